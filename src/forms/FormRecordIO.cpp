/*
 * Converts one form between CVRecordType and its record bytes, field by field in file order. The
 * Put helpers and WriteFormRecord emit each part through a RecordIO, and the Reader class reads
 * the same parts back in the same order, so any layout change has to be made on both sides.
 * ReadFormRecord reads the common 198-byte part first, then lets the control count and the stream
 * length choose the short or full format, and fills defaults for a short one. WriteFormRecord
 * always writes the full format. MemoryStream lets DecodeFormRecord and EncodeFormRecord do the
 * same over plain bytes.
 */
#include "forms/FormRecordIO.h"

#include <algorithm>

#include "storage/RecordIO.h"

namespace corvane {
namespace {

// 3 × 2 + 1 + 128 + 5 = 140 bytes, kTextBlockSize.
void PutTextBlock(RecordIO& io, const CVTextType& t) {
  for (std::int16_t v : t.values) io.WriteShort(static_cast<std::uint16_t>(v));
  io.Putc(t.flag);
  io.Write(t.text.data(), t.text.size());
  io.Write(t.tail.data(), t.tail.size());
}

// The cast writes only the low byte of the 32-bit byte0; the fields add up to 1 + 1 + 2 + 1 + 1 +
// 2 + 1 + 1 + 4 + 11 = 25 bytes, kAttributeSize.
void PutAttributes(RecordIO& io, const CVAttributeType& a) {
  io.Putc(static_cast<std::uint8_t>(a.byte0));
  io.Putc(a.byte1);
  io.WriteShort(a.word2);
  io.Putc(a.byte4);
  io.Putc(a.byte5);
  io.WriteShort(static_cast<std::uint16_t>(a.word6));
  io.Putc(a.byte8);
  io.Putc(a.byte9);
  io.WriteULong(a.long10);
  io.Write(a.bytes14.data(), a.bytes14.size());
}

// Three 16-bit words, 6 bytes, kActionSize.
void PutAction(RecordIO& io, const CVActionType& a) {
  io.WriteShort(static_cast<std::uint16_t>(a.word0));
  io.WriteShort(a.word2);
  io.WriteShort(static_cast<std::uint16_t>(a.word4));
}

// 2 + 2 + 140 + 140 + 8 + 25 + 1 + 6 + 6 = 330 bytes, kControlSize; the zero byte after the
// attributes is written for every control.
void PutControl(RecordIO& io, const CVResourceType& c) {
  io.Write(c.bytes0.data(), c.bytes0.size());
  io.WriteShort(c.resourceID);
  PutTextBlock(io, c.text1);
  PutTextBlock(io, c.text2);
  io.WriteShort(static_cast<std::uint16_t>(c.bounds.topLeft.x));
  io.WriteShort(static_cast<std::uint16_t>(c.bounds.topLeft.y));
  io.WriteShort(static_cast<std::uint16_t>(c.bounds.extent.x));
  io.WriteShort(static_cast<std::uint16_t>(c.bounds.extent.y));
  PutAttributes(io, c.attributes);
  io.Putc(0);
  PutAction(io, c.actions[0]);
  PutAction(io, c.actions[1]);
}

// Readers over a stream whose length was checked beforehand; each keeps the
// stream's own read check so that a miscount cannot go unnoticed.
class Reader {
 public:
  explicit Reader(RecordIO& io) : io_(io) {}
  bool ok() const { return ok_; }

  std::uint8_t Byte() {
    std::uint8_t b = 0;
    // The read runs before the && so every call still consumes its bytes and returns 0 on failure,
    // while ok_ stays false once any read has failed; callers check ok() once at the end.
    ok_ = io_.ReadByte(&b) && ok_;
    return b;
  }
  std::uint16_t Word() {
    std::uint16_t w = 0;
    ok_ = io_.ReadShort(&w) && ok_;
    return w;
  }
  std::int16_t SignedWord() { return static_cast<std::int16_t>(Word()); }
  std::uint32_t Long() {
    std::uint32_t v = 0;
    ok_ = io_.ReadULong(&v) && ok_;
    return v;
  }
  template <typename T, std::size_t N>
  void Raw(std::array<T, N>& out) {
    // Limited to byte-sized elements, so N is also the byte count passed to Read.
    static_assert(sizeof(T) == 1);
    ok_ = io_.Read(out.data(), N) && ok_;
  }

  void TextBlock(CVTextType& t) {
    for (std::int16_t& v : t.values) v = SignedWord();
    t.flag = Byte();
    Raw(t.text);
    Raw(t.tail);
  }
  void Attributes(CVAttributeType& a) {
    a.byte0 = Byte();
    a.byte1 = Byte();
    a.word2 = Word();
    a.byte4 = Byte();
    a.byte5 = Byte();
    a.word6 = SignedWord();
    a.byte8 = Byte();
    a.byte9 = Byte();
    a.long10 = Long();
    Raw(a.bytes14);
  }
  void Action(CVActionType& a) {
    a.word0 = SignedWord();
    a.word2 = Word();
    a.word4 = SignedWord();
  }
  // Mirrors PutControl step for step, so both must change together.
  void Control(CVResourceType& c) {
    Raw(c.bytes0);
    c.resourceID = Word();
    TextBlock(c.text1);
    TextBlock(c.text2);
    c.bounds.topLeft.x = SignedWord();
    c.bounds.topLeft.y = SignedWord();
    c.bounds.extent.x = SignedWord();
    c.bounds.extent.y = SignedWord();
    Attributes(c.attributes);
    Byte();  // always zero
    Action(c.actions[0]);
    Action(c.actions[1]);
  }

 private:
  RecordIO& io_;
  bool ok_ = true;
};

// RecordIO over caller-supplied bytes, for the plain-bytes helpers.
class MemoryStream : public RecordIO {
 public:
  MemoryStream() { Init(); }
  // Copies at most kMaxRecordSize bytes into the stream's buffer, rewinds and sets the line length
  // to the count copied; DecodeFormRecord rejects longer input first, so the cut never applies
  // there.
  void Load(ByteView bytes) {
    const std::size_t n = bytes.size() < kMaxRecordSize ? bytes.size() : kMaxRecordSize;
    if (n) std::copy_n(bytes.begin(), n, buffer_.begin());
    Reset();
    SetLineLen(n);
  }
};

}  // namespace

// Short is one exact length, full any length from its minimum up; for 2 controls, 858 bytes is
// short, 1082 or more is full and 900 fits neither. Since 198 < 422, no length can match both.
FormRecordFormat ClassifyFormRecord(std::size_t length, int controlCount) {
  if (controlCount < 0 || controlCount > kMaxFormControls) return FormRecordFormat::kInvalid;
  const std::size_t controls = kControlSize * static_cast<std::size_t>(controlCount);
  if (length == kShortFormHeaderSize + controls) return FormRecordFormat::kShort;
  if (length >= kFormHeaderSize + controls) return FormRecordFormat::kFull;
  return FormRecordFormat::kInvalid;
}

int ReadFormRecord(RecordIO& io, CVRecordType& record, std::string* why) {
  auto fail = [&](std::string text) {
    if (why) *why = std::move(text);
    return 0;
  };
  // All remaining bytes of the stream belong to this record; the check below guarantees the 198
  // bytes read before the format is known.
  const std::size_t length = io.GetReadLen();
  if (length < kShortFormHeaderSize) {
    return fail("the record is " + std::to_string(length) +
                " bytes long, shorter than the 198 bytes every form starts with");
  }
  // Reset so that no field of an earlier form survives in the parts a short record does not carry.
  record = CVRecordType{};
  Reader in(io);
  record.byte0 = in.Byte();
  // Palm kind 1 is stored before kind 0, at offsets 1 and 2; each platform's pair sits where
  // CVRecordType's offsets list it.
  record.startForm[kPlatformPalm][1] = in.Byte();
  record.startForm[kPlatformPalm][0] = in.Byte();
  record.byte3 = in.Byte();
  in.Raw(record.bytes4);
  in.Raw(record.text8);
  record.word38 = in.Word();
  record.formID = in.Word();
  record.byte42 = in.Byte();
  record.startForm[kPlatformPPC][1] = in.Byte();
  in.TextBlock(record.text44);
  record.word184 = in.SignedWord();
  in.Raw(record.bytes186);
  record.startForm[kPlatformPPC][0] = in.Byte();
  record.words190[0] = in.SignedWord();
  record.words190[1] = in.SignedWord();
  record.startForm[kPlatformDesktop][1] = in.Byte();
  record.startForm[kPlatformDesktop][0] = in.Byte();
  // Read as signed, so a stored 0xFFFF becomes -1 and is rejected below instead of counting as
  // 65535.
  const int count = in.SignedWord();

  if (count < 0 || count > kMaxFormControls) {
    return fail("the form has a control count of " + std::to_string(count) +
                "; a form holds 0 to 100 controls");
  }
  const FormRecordFormat format = ClassifyFormRecord(length, count);
  if (format == FormRecordFormat::kInvalid) {
    return fail("the record is " + std::to_string(length) + " bytes long, which fits neither " +
                std::to_string(kShortFormHeaderSize + kControlSize * count) + " (short) nor " +
                std::to_string(kFormHeaderSize + kControlSize * count) + " (full) bytes for " +
                std::to_string(count) + " controls");
  }
  // Bytes 198 to 421: version, byte199, the fourth platform's start forms, four 5-byte scale
  // factors and the 200-byte block; any bytes after the controls are left unread.
  if (format == FormRecordFormat::kFull) {
    record.version = in.Byte();
    record.byte199 = in.Byte();
    record.startForm[kPlatformFourth][1] = in.Byte();
    record.startForm[kPlatformFourth][0] = in.Byte();
    for (auto& factor : record.scaleFactors) in.Raw(factor);
    in.Raw(record.bytes222);
  } else {
    // A short record carries none of these bytes, so it gets version 1 and the default scale
    // factors; saving writes it back in full.
    record.version = 1;
    SetScaleFactorText(record.scaleFactors[0], "1.5");
    SetScaleFactorText(record.scaleFactors[1], "1");
    SetScaleFactorText(record.scaleFactors[2], "1.5");
    SetScaleFactorText(record.scaleFactors[3], "2");
  }
  record.controls.resize(static_cast<std::size_t>(count));
  for (CVResourceType& control : record.controls) in.Control(control);
  // Only checked here: the Reader keeps going with zeros after a failed read, so a failure
  // anywhere is reported once.
  if (!in.ok()) return fail("the record ended inside a control");
  return 1;
}

int WriteFormRecord(const CVRecordType& record, RecordIO& io) {
  // Checked before any byte is written, so a refused form leaves the stream as it was.
  if (record.controls.size() > static_cast<std::size_t>(kMaxFormControls)) return 0;
  io.Putc(record.byte0);
  io.Putc(record.startForm[kPlatformPalm][1]);
  io.Putc(record.startForm[kPlatformPalm][0]);
  io.Putc(static_cast<std::uint8_t>(record.byte3));
  io.Write(record.bytes4.data(), record.bytes4.size());
  io.Write(record.text8.data(), record.text8.size());
  io.WriteShort(record.word38);
  io.WriteShort(record.formID);
  io.Putc(record.byte42);
  io.Putc(record.startForm[kPlatformPPC][1]);
  PutTextBlock(io, record.text44);
  io.WriteShort(static_cast<std::uint16_t>(record.word184));
  io.Write(record.bytes186.data(), record.bytes186.size());
  io.Putc(record.startForm[kPlatformPPC][0]);
  io.WriteShort(static_cast<std::uint16_t>(record.words190[0]));
  io.WriteShort(static_cast<std::uint16_t>(record.words190[1]));
  io.Putc(record.startForm[kPlatformDesktop][1]);
  io.Putc(record.startForm[kPlatformDesktop][0]);
  // The count comes from the vector, so it always matches the controls written after it.
  io.WriteShort(static_cast<std::uint16_t>(record.controls.size()));
  io.Putc(record.version);
  io.Putc(record.byte199);
  io.Putc(record.startForm[kPlatformFourth][1]);
  io.Putc(record.startForm[kPlatformFourth][0]);
  for (const auto& factor : record.scaleFactors) io.Write(factor.data(), factor.size());
  io.Write(record.bytes222.data(), record.bytes222.size());
  for (const CVResourceType& control : record.controls) PutControl(io, control);
  return 1;
}

int DecodeFormRecord(ByteView bytes, CVRecordType& record, std::string* why) {
  // Checked before loading, because Load would otherwise cut the bytes to the buffer size without
  // a word.
  if (bytes.size() > kMaxRecordSize) {
    if (why) *why = "the record is longer than a record can be";
    return 0;
  }
  MemoryStream io;
  io.Load(bytes);
  return ReadFormRecord(io, record, why);
}

Bytes EncodeFormRecord(const CVRecordType& record) {
  MemoryStream io;
  // An empty result means the form holds more than 100 controls.
  if (!WriteFormRecord(record, io)) return {};
  return Bytes(io.GetBuf(), io.GetBuf() + io.GetBufLen());
}

}  // namespace corvane
