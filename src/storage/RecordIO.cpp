/*
 * Record streams over one buffer of kMaxRecordSize bytes. The writers append big-endian values at
 * position_, and WriteRecord hands the written bytes to DumpRecord. ReadRecord has GetRecord
 * refill the buffer and resets the position for the readers. The base class's DumpRecord and
 * GetRecord do nothing, so only a subclass moves real data. RecordIOFile checks a file's record
 * list and cuts each record out of a window of the file; after InitReadWhole that window is the
 * whole-file image, which ReadRecordBytes hands out to records as shared ranges.
 */
#include "storage/RecordIO.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "storage/ByteOrder.h"
#include "storage/LargeBlock.h"
#include "storage/UIDMap.h"

namespace corvane {

// The base sink takes nothing and the base source has no records, so on the base class WriteRecord
// yields 0 for every record and ReadRecord reports none left.
int RecordIO::DumpRecord(std::uint8_t, const std::uint8_t*) { return 0; }
int RecordIO::GetRecord(std::uint8_t*, std::uint8_t*) { return 0; }

void RecordIO::Init() {
  // The buffer is reallocated only when its size differs, so a repeated Init keeps it; the
  // counters restart, including the ordinal the UID map is fed.
  if (buffer_.size() != kMaxRecordSize) buffer_.assign(kMaxRecordSize, 0);
  position_ = 0;
  length_ = 0;
  recordCount_ = 0;
  overflow_ = false;
}

void RecordIO::Putc(std::uint8_t byte) { Write(&byte, 1); }

void RecordIO::Write(const void* bytes, std::size_t n) {
  // A stream used before Init gets its buffer here.
  if (buffer_.empty()) Init();
  // position_ is clamped because after an overflow it can pass the buffer's end. At 65534 a 2-byte
  // write finds 1 byte of room and overflows. position_ still advances, so GetBufLen reports the
  // length the record would have had, and every later non-empty write overflows too.
  if (n > kMaxRecordSize - std::min(position_, kMaxRecordSize)) {
    overflow_ = true;
    position_ += n;
    return;
  }
  if (n) std::memcpy(buffer_.data() + position_, bytes, n);
  position_ += n;
}

void RecordIO::WriteShort(std::uint16_t v) {
  std::uint8_t b[2];
  StoreBE16(b, v);
  Write(b, 2);
}
void RecordIO::WriteLong(std::int32_t v) { WriteULong(static_cast<std::uint32_t>(v)); }
void RecordIO::WriteULong(std::uint32_t v) {
  std::uint8_t b[4];
  StoreBE32(b, v);
  Write(b, 4);
}

// Copies what is left before length_, zero-fills the rest and advances by the full n even past the
// end, so CheckReadError turns 0. With length_ 3 and position_ 2, a ReadShort gets one real byte
// and one zero, and position_ 4 makes it fail.
int RecordIO::Read(void* target, std::size_t n) {
  auto* out = static_cast<std::uint8_t*>(target);
  const std::size_t avail = position_ < length_ ? length_ - position_ : 0;
  const std::size_t copy = std::min(avail, n);
  if (copy) std::memcpy(out, buffer_.data() + position_, copy);
  if (n > copy) std::memset(out + copy, 0, n - copy);
  position_ += n;
  return CheckReadError();
}

int RecordIO::ReadByte(std::uint8_t* out) { return Read(out, 1); }
int RecordIO::ReadChar(signed char* out) {
  std::uint8_t b;
  const int r = Read(&b, 1);
  *out = static_cast<signed char>(b);
  return r;
}
int RecordIO::ReadShort(std::uint16_t* out) {
  std::uint8_t b[2];
  const int r = Read(b, 2);
  *out = LoadBE16(b);
  return r;
}
int RecordIO::ReadShort(std::int32_t* out) {
  std::uint8_t b[2];
  const int r = Read(b, 2);
  *out = static_cast<std::int16_t>(LoadBE16(b));
  return r;
}
int RecordIO::ReadLong(std::int32_t* out) {
  std::uint8_t b[4];
  const int r = Read(b, 4);
  *out = static_cast<std::int32_t>(LoadBE32(b));
  return r;
}
int RecordIO::ReadULong(std::uint32_t* out) {
  std::uint8_t b[4];
  const int r = Read(b, 4);
  *out = LoadBE32(b);
  return r;
}

void RecordIO::GetUID(std::uint8_t out[3]) const { std::copy(uid_.begin(), uid_.end(), out); }

int RecordIO::WriteRecord(std::uint8_t attr, const std::uint8_t uid[3]) {
  // An overflowed record never reaches the sink. Reset runs either way, so the next record starts
  // at position 0 with the overflow flag cleared.
  const int result = overflow_ ? 0 : DumpRecord(attr, uid);
  Reset();
  return result;
}

int RecordIO::ReadRecord(std::uint8_t* attr, std::uint8_t uid[3]) {
  // Null out-parameters are redirected to scratch, so attr_ and uid_ always take the record's
  // values. The UID map gets each UID with the record's zero-based ordinal, read before
  // recordCount_ is incremented.
  if (buffer_.empty()) Init();
  std::uint8_t scratchAttr = 0;
  std::uint8_t scratchUid[3] = {0, 0, 0};
  const int result = GetRecord(attr ? attr : &scratchAttr, uid ? uid : scratchUid);
  attr_ = attr ? *attr : scratchAttr;
  std::copy_n(uid ? uid : scratchUid, 3, uid_.begin());
  position_ = 0;
  overflow_ = false;
  if (map_) map_->AddUID(uid_.data(), recordCount_);
  ++recordCount_;
  return result;
}

int RecordIO::ReadRecordBytes(RecordBytes& out, std::uint8_t* attr, std::uint8_t uid[3]) {
  const int result = ReadRecord(attr, uid);
  // The base stream copies the buffer's valid bytes, so `out` owns its own copy.
  if (result)
    out.assign(buffer_.data(), buffer_.data() + length_);
  else
    out.clear();
  return result;
}

RecordIOFile::~RecordIOFile() = default;

int RecordIOFile::ReadRecordBytes(RecordBytes& out, std::uint8_t* attr, std::uint8_t uid[3]) {
  // direct_ is set only around this ReadRecord, so GetRecord hands the bytes straight to `out`
  // instead of the buffer; once it is cleared, a plain ReadRecord fills the buffer again.
  out.clear();
  direct_ = &out;
  const int result = ReadRecord(attr, uid);
  direct_ = nullptr;
  if (!result) out.clear();
  return result;
}

void RecordIOFile::InitWrite(std::FILE* file) {
  Init();
  // Closes any file opened for reading; the file given here stays the caller's.
  owned_.reset();
  file_ = file;
}

int RecordIOFile::InitRead(const std::string& path, int entryCount, long listOffset) {
  return Open(path, entryCount, listOffset, false);
}

int RecordIOFile::InitReadWhole(const std::string& path, int entryCount, long listOffset) {
  return Open(path, entryCount, listOffset, true);
}

std::span<const std::uint8_t> RecordIOFile::Image() const {
  // Empty unless the window is still the image read from byte 0; once a record outside it forces a
  // new window, shared_ falls and no image is reported.
  if (!shared_ || windowStart_ != 0) return {};
  return {window_.get(), windowLength_};
}

int RecordIOFile::Open(const std::string& path, int entryCount, long listOffset, bool whole) {
  Init();
  entries_.clear();
  next_ = 0;
  error_.clear();
  windowLength_ = 0;
  windowStart_ = 0;
  shared_ = false;
  owned_.reset(std::fopen(path.c_str(), "rb"));
  file_ = owned_.get();
  if (!file_) {
    error_ = "the file cannot be opened";
    return 0;
  }
  // The file size bounds every later check; an ftell failure counts as an empty file.
  if (std::fseek(file_, 0, SEEK_END) != 0) {
    error_ = "the file cannot be measured";
    return 0;
  }
  const long size = std::ftell(file_);
  fileSize_ = size < 0 ? 0 : static_cast<std::uint64_t>(size);
  // Each list entry takes 8 bytes, so 10 entries at offset 78 need a file of at least 158 bytes.
  // The sum is done in 64 bits so that a large count cannot wrap.
  if (entryCount < 0 || listOffset < 0 ||
      static_cast<std::uint64_t>(listOffset) + std::uint64_t(entryCount) * 8 > fileSize_) {
    error_ = "the record list runs past the end of the file";
    return 0;
  }
  // Read whole, the file starts with its header and the record list.
  const std::size_t skip = whole ? static_cast<std::size_t>(listOffset) : 0;
  if (std::fseek(file_, whole ? 0 : listOffset, SEEK_SET) != 0) {
    error_ = "cannot seek to the record list";
    return 0;
  }
  std::vector<std::uint8_t> head(skip + std::size_t(entryCount) * 8);
  if (!head.empty() && std::fread(head.data(), 1, head.size(), file_) != head.size()) {
    error_ = "the record list cannot be read";
    return 0;
  }
  entries_.resize(entryCount);
  // lastStart begins at the list's end, so the image always covers the header and list, and
  // imageSize - head.size() below cannot underflow.
  std::uint64_t lastStart = head.size();
  for (int i = 0; i < entryCount; ++i) {
    const std::uint8_t* e = head.data() + skip + std::size_t(i) * 8;
    RecordEntry& entry = entries_[i];
    // Each entry holds a big-endian 4-byte offset, the attribute byte, then three UID bytes, which
    // are reversed here.
    entry.offset = LoadBE32(e);
    entry.attr = e[4];
    entry.uid = {e[7], e[6], e[5]};
    lastStart = std::max<std::uint64_t>(lastStart, entry.offset);
  }
  if (!whole) return 1;
  // No record ends further than a record's length past the last start; a
  // longer file is refused at its last record and is not read beyond that.
  const auto imageSize =
      static_cast<std::size_t>(std::min<std::uint64_t>(fileSize_, lastStart + kMaxRecordSize));
  LargeBlock image = NewLargeBlock(imageSize);
  // A failed allocation throws instead of returning 0, so LastError is not set for it.
  if (!image) throw std::bad_alloc();
  window_ = std::move(image);
  windowCapacity_ = std::max<std::size_t>(imageSize, 1);
  std::memcpy(window_.get(), head.data(), head.size());
  // The head read left the file position right after the list, so this fread carries on from
  // there. A short read leaves windowLength_ below imageSize, and a record past it makes GetRecord
  // read a fresh window.
  windowLength_ = head.size() + std::fread(window_.get() + head.size(), 1, imageSize - head.size(), file_);
  shared_ = true;
  return 1;
}

int RecordIOFile::GetRecord(std::uint8_t* attr, std::uint8_t uid[3]) {
  // A record runs from its entry's offset to the next entry's, and the last record to the end of
  // the file; indexes in the messages are zero-based. For example, offsets 100 then 90 fail as
  // record 1 starting before record 0.
  if (!file_ || next_ >= static_cast<int>(entries_.size())) return 0;
  const RecordEntry& entry = entries_[next_];
  const int index = next_++;
  const std::uint64_t start = entry.offset;
  const std::uint64_t end =
      next_ < static_cast<int>(entries_.size()) ? entries_[next_].offset : fileSize_;
  if (start > fileSize_) {
    error_ = "record " + std::to_string(index) + " starts past the end of the file";
    return 0;
  }
  if (end > fileSize_) {
    error_ = "record " + std::to_string(index + 1) + " starts past the end of the file";
    return 0;
  }
  if (end < start) {
    error_ = "record " + std::to_string(index + 1) + " starts before record " +
             std::to_string(index) + " (the record list points backwards)";
    return 0;
  }
  if (end - start > kMaxRecordSize) {
    error_ = "record " + std::to_string(index) + " is " + std::to_string(end - start) +
             " bytes long, more than a record can hold";
    return 0;
  }
  const std::size_t want = static_cast<std::size_t>(end - start);
  std::size_t got = 0;
  if (want) {
    // A read happens only for a record that is not wholly inside the current window, and the new
    // window starts at this record.
    if (start < windowStart_ || end > windowStart_ + windowLength_) {
      if (!FillWindow(start, want)) {
        error_ = "cannot seek to record " + std::to_string(index);
        return 0;
      }
    }
    // A file that shrank while it was read gives what is left of the record.
    const std::uint64_t held = windowStart_ + windowLength_;
    got = start >= held ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(want, held - start));
    const std::uint8_t* bytes = window_.get() + (start - windowStart_);
    // With a shared image the record keeps a reference to the window instead of a copy. Otherwise
    // its bytes are copied, so the next refill may reuse the window. Either way length_ becomes 0,
    // and the buffer readers see the record as empty.
    if (direct_ && got) {
      if (shared_)
        *direct_ = RecordBytes::Shared(window_, static_cast<std::size_t>(start - windowStart_), got);
      else
        direct_->assign(bytes, bytes + got);
      got = 0;  // the buffer holds nothing of this record
    } else if (got) {
      std::memcpy(buffer_.data(), bytes, got);
    }
  }
  // An empty record, whose offset equals the next one, also succeeds, with length 0.
  SetLineLen(got);
  if (attr) *attr = entry.attr;
  if (uid) std::copy(entry.uid.begin(), entry.uid.end(), uid);
  return 1;
}

bool RecordIOFile::FillWindow(std::uint64_t start, std::size_t want) {
  constexpr std::size_t kWindowSize = std::size_t{1} << 20;
  // Reads at least 1 MiB, or the whole record when it is longer, but never past the end of the
  // file, so later records are usually served from the same read.
  const std::uint64_t left = fileSize_ > start ? fileSize_ - start : 0;
  const std::size_t size = static_cast<std::size_t>(
      std::min<std::uint64_t>(std::max(want, kWindowSize), left));
  return ReadIntoWindow(start, size);
}

bool RecordIOFile::ReadIntoWindow(std::uint64_t start, std::size_t size) {
  // The start is set and the length cleared before the seek, so a failed seek leaves an empty
  // window and the next record retries the read.
  windowStart_ = start;
  windowLength_ = 0;
  if (std::fseek(file_, static_cast<long>(start), SEEK_SET) != 0) return false;
  // Records may still share the old window: they keep it alive.
  if (shared_ || windowCapacity_ < size) {
    // The new window's bytes are left uninitialised; only the first windowLength_ of them are ever
    // read.
    window_ = std::make_shared_for_overwrite<std::uint8_t[]>(std::max<std::size_t>(size, 1));
    windowCapacity_ = std::max<std::size_t>(size, 1);
    shared_ = false;
  }
  // fread may deliver fewer bytes than asked near the end of the file; windowLength_ records only
  // what arrived.
  windowLength_ = size ? std::fread(window_.get(), 1, size, file_) : 0;
  return true;
}

int RecordIOFile::DumpRecord(std::uint8_t, const std::uint8_t*) {
  if (!file_) return 0;
  // Only the bytes are written, and this sink does not store attr or uid. An empty record succeeds
  // without touching the file.
  const std::size_t n = GetBufLen();
  return (n == 0 || std::fwrite(buffer_.data(), 1, n, file_) == n) ? 1 : 0;
}

}  // namespace corvane
