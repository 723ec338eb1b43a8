/*
 * Implements the text sources: a file read with fread, text in memory, a std::istream, and a UTF-8
 * decoder that wraps any of them and hands on Windows-1252. Each Read copies up to size bytes,
 * advances its own position and answers 0 at the end or after Fail, so a reader pulls until 0 and
 * then checks Failed. Utf8TextSource pulls 64 KiB chunks from its inner source into pending_,
 * converts whole UTF-8 sequences into ready_ and serves callers from ready_. LineCounter follows
 * the converted text so that a failure can name its line.
 */
#include "engine/TextSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/Cp1252.h"

namespace corvane {
namespace {

// Size of each read from the inner source in Utf8TextSource::Read; a chunk array of this size sits
// on the stack there.
constexpr std::size_t kChunkSize = 64 * 1024;

// The length of the UTF-8 sequence a lead byte starts (1 for a byte that
// starts none).
std::size_t SequenceLength(unsigned char lead) {
  // Only the lead byte's value is looked at: 0xE2 gives 3 and 0xC3 gives 2, while continuation
  // bytes (0x80-0xBF) and ASCII give 1.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The code point of a well-formed sequence at text[pos], or -1.
long DecodeSequence(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  const std::size_t length = SequenceLength(lead);
  if (lead < 0x80) return lead;
  // Refuses a continuation byte as lead, 0xC0 and 0xC1 (which could only start overlong two-byte
  // forms) and leads above 0xF4 (beyond U+10FFFF).
  if ((lead & 0xC0) == 0x80 || lead < 0xC2 || lead > 0xF4) return -1;
  if (text.size() - pos < length) return -1;
  // Keeps the lead's payload bits, 0x7F >> 3 = 0x0F for a three-byte lead: E2 82 AC gives 0x2,
  // then 0x82, then 0x20AC.
  long cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if ((b & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr long kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (a value below the smallest that needs this length), values past
  // U+10FFFF and UTF-16 surrogates.
  if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  return cp;
}

}  // namespace

FileTextSource::FileTextSource(const std::string& path)
    : file_(std::fopen(path.c_str(), "rb"), &std::fclose) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // When the size cannot be found, size_ stays 0 and SizeHint reports it as unknown.
  if (!ec) size_ = size;
}

std::size_t FileTextSource::Read(char* buffer, std::size_t size) {
  if (!file_ || Failed()) return 0;
  const std::size_t n = std::fread(buffer, 1, size, file_.get());
  position_ += n;
  // A short count alone means the end of the file; only ferror turns it into a failure, and the
  // bytes just read are then not handed on. An errno of 0 is reported as EIO.
  if (n < size && std::ferror(file_.get())) {
    const int error = errno;
    Fail(std::string("cannot read the file: ") + std::strerror(error ? error : EIO));
    return 0;
  }
  return n;
}

std::size_t MemoryTextSource::Read(char* buffer, std::size_t size) {
  // position_ never passes text_.size(), so at the end n is 0 and memcpy copies nothing.
  const std::size_t n = std::min(size, text_.size() - position_);
  std::memcpy(buffer, text_.data() + position_, n);
  position_ += n;
  return n;
}

std::size_t StreamTextSource::Read(char* buffer, std::size_t size) {
  // Once eof or fail is set, no further read is tried; the last short read still returns its
  // bytes, because it sets eof and fail but not bad.
  if (Failed() || !in_.good()) return 0;
  in_.read(buffer, static_cast<std::streamsize>(size));
  const auto n = static_cast<std::size_t>(in_.gcount());
  position_ += n;
  if (in_.bad()) {
    Fail("cannot read the text");
    return 0;
  }
  return n;
}

void UnmappableCharacters::Note(long line, char32_t character) {
  ++count;
  if (first.size() < kKeep) first.push_back({line, character});
}

void LineCounter::Count(std::string_view text) {
  for (char c : text) {
    if (c == '\r') {
      ++line_;
      previousCR_ = true;
    } else {
      if (c == '\n' && !previousCR_) ++line_;
      previousCR_ = false;
    }
  }
}

bool Utf8TextSource::ConvertPending(bool atEnd) {
  std::size_t cut = pending_.size();
  if (!atEnd) {
    // Keep a sequence cut short by the chunk's end for the next chunk.
    for (std::size_t k = 1; k <= std::min<std::size_t>(3, pending_.size()); ++k) {
      const auto b = static_cast<unsigned char>(pending_[pending_.size() - k]);
      if ((b & 0xC0) == 0x80) continue;
      // Walks back over up to three trailing bytes, skipping continuation bytes. The first lead
      // byte found is held back when its sequence needs more bytes than remain: with pending_
      // ending E2 82, k reaches 2 at E2, whose length 3 exceeds 2, so both bytes wait.
      if (b >= 0xC0 && SequenceLength(b) > k) cut = pending_.size() - k;
      break;
    }
  }
  std::string_view part(pending_.data(), cut);
  std::string converted;
  std::size_t bad = 0;
  // Each pass stops at the first byte that does not convert, at offset bad, appends the text
  // before it and then the replacement byte, and drops that character from part. Lines are counted
  // up to bad first, so Fail names the line of the offending character.
  while (!Utf8ToCp1252(part, converted, &bad)) {
    lines_.Count(part.substr(0, bad));
    const long cp = DecodeSequence(part, bad);
    if (cp < 0 || replacement_ == '\0') {
      char why[96];
      if (cp < 0)
        std::snprintf(why, sizeof why, "the text is not valid UTF-8");
      else
        std::snprintf(why, sizeof why, "the character U+%04lX cannot be written in Windows-1252",
                      static_cast<unsigned long>(cp));
      Fail(why, lines_.Line());
      ready_.clear();
      return false;
    }
    // The part before the character converts, as it did up to it.
    Utf8ToCp1252(part.substr(0, bad), converted, nullptr);
    ready_ += converted;
    ready_ += replacement_;
    replaced_.Note(lines_.Line(), static_cast<char32_t>(cp));
    part.remove_prefix(bad + SequenceLength(static_cast<unsigned char>(part[bad])));
  }
  ready_ += converted;
  lines_.Count(part);
  // Only converted bytes leave pending_; a held-back partial sequence stays at its front for the
  // next chunk.
  pending_.erase(0, cut);
  return true;
}

std::size_t Utf8TextSource::Read(char* buffer, std::size_t size) {
  if (Failed()) return 0;
  // Loops because a chunk can yield no output, for example when the text so far is only a
  // byte-order mark or a partial sequence held back.
  while (readyPos_ >= ready_.size()) {
    ready_.clear();
    readyPos_ = 0;
    if (innerDone_ && pending_.empty()) return 0;
    if (!innerDone_) {
      char chunk[kChunkSize];
      const std::size_t n = inner_.Read(chunk, sizeof chunk);
      if (inner_.Failed()) {
        Fail(inner_.FailureText(), inner_.FailureLine());
        return 0;
      }
      if (n == 0)
        innerDone_ = true;
      else
        pending_.append(chunk, n);
    }
    if (!started_) {
      // The byte-order-mark test needs three bytes, so reading goes on until there are three or
      // the inner source has ended.
      if (pending_.size() < 3 && !innerDone_) continue;
      if (pending_.compare(0, 3, "\xEF\xBB\xBF") == 0) pending_.erase(0, 3);
      started_ = true;
    }
    // At the inner end nothing is held back, so a trailing partial sequence reaches the converter
    // and fails as invalid UTF-8.
    if (!ConvertPending(innerDone_)) return 0;
  }
  const std::size_t n = std::min(size, ready_.size() - readyPos_);
  std::memcpy(buffer, ready_.data() + readyPos_, n);
  readyPos_ += n;
  return n;
}

}  // namespace corvane
