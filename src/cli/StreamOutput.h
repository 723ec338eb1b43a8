// The output of the commands that print many records as they read them:
// one large buffer, written with fwrite whenever it fills. Values go in as
// Windows-1252 and come out as UTF-8: plain, as one delimited item or as a
// JSON string.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace corvane::cli {

class StreamOutput {
 public:
  explicit StreamOutput(std::FILE* out);

  void Put(std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(end_ - at_)) return PutLong(bytes);
    std::copy(bytes.begin(), bytes.end(), at_);  // no null pointer for an empty view
    at_ += bytes.size();
  }
  void Put(char c) {
    if (at_ == end_) Flush();
    *at_++ = c;
  }
  void PutSpaces(std::size_t n);
  // `spaces` spaces, then the text as PutUtf8 writes it.
  void PutAfterSpaces(std::size_t spaces, std::string_view text, bool oneLine) {
    if (NeedsWork(text) || spaces + text.size() > static_cast<std::size_t>(end_ - at_)) {
      PutSpaces(spaces);
      return PutUtf8(text, oneLine);
    }
    std::memset(at_, ' ', spaces);
    std::copy(text.begin(), text.end(), at_ + spaces);
    at_ += spaces + text.size();
  }
  // Windows-1252 text as UTF-8; with `oneLine` tabs and line breaks become
  // spaces.
  void PutUtf8(std::string_view text, bool oneLine = false) {
    if (!NeedsWork(text)) return Put(text);
    PutUtf8Slowly(text, oneLine);
  }
  // A value as one delimited item: enclosed in quotes, with each quote
  // doubled, when it holds a quote, the delimiter, CR or LF.
  void PutDelimited(std::string_view value, char delimiter);
  // A value as a JSON string.
  void PutJson(std::string_view value);

  // Writes what is buffered, then flushes the stream; false when any
  // write failed.
  bool Finish();

 private:
  static constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  static constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  // The high bit of some byte is set when a byte of x equals c (exact for
  // whether any does).
  static constexpr std::uint64_t Equal(std::uint64_t x, unsigned char c) {
    const std::uint64_t v = x ^ (kOnes * c);
    return (v - kOnes) & ~v & kHighs;
  }
  // ... when a byte of x is a control character (below 0x20) or above ASCII.
  static constexpr std::uint64_t ControlOrHigh(std::uint64_t x) {
    return ((x - kOnes * 0x20) & ~x & kHighs) | (x & kHighs);
  }
  // Whether `pick` takes a byte of the text, looked at eight bytes at a
  // time; the last bytes are padded with 'A', which no pick takes. Most
  // values need nothing done to them and are copied whole.
  template <typename Pick>
  static bool Finds(std::string_view text, Pick pick) {
    std::size_t i = 0;
    std::uint64_t x;
    for (; i + 8 <= text.size(); i += 8) {
      std::memcpy(&x, text.data() + i, 8);
      if (pick(x)) return true;
    }
    if (i == text.size()) return false;
    char tail[8] = {'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A'};
    std::memcpy(tail, text.data() + i, text.size() - i);
    std::memcpy(&x, tail, 8);
    return pick(x) != 0;
  }
  static bool NeedsWork(std::string_view text) { return Finds(text, ControlOrHigh); }

  void PutLong(std::string_view bytes);
  void PutUtf8Slowly(std::string_view text, bool oneLine);
  // The text as UTF-8 in utf8_.
  void ToUtf8(std::string_view text);
  void Flush();

  std::FILE* out_;
  std::unique_ptr<char[]> buffer_;
  char* at_;
  char* end_;
  std::array<std::string, 128> high_;  // UTF-8 of 0x80 ... 0xFF
  std::string utf8_, quoted_;  // for the values that need converting and quoting
  bool ok_ = true;
};

}  // namespace corvane::cli
