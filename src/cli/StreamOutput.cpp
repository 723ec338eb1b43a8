/*
 * Implements the buffered writer: bytes pile up in one buffer and reach the stream through fwrite
 * when it fills or at Finish. The constructor builds a UTF-8 table for bytes 0x80 to 0xFF, and
 * values with no special byte are copied as they are. Values that need work are converted into
 * utf8_ and then quoted into quoted_ by the engine's helpers. A failed write clears ok_, and from
 * then on nothing more is written.
 */
#include "cli/StreamOutput.h"

#include "cli/RecordStream.h"
#include "engine/Cp1252.h"
#include "engine/DelimitedExport.h"

namespace corvane::cli {
namespace {
// 1 << 20, that is 1,048,576 bytes.
constexpr std::size_t kBufferSize = std::size_t{1} << 20;
constexpr char kSpaces[] = "                                                                ";
}  // namespace

StreamOutput::StreamOutput(std::FILE* out)
    : out_(out), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)), at_(buffer_.get()),
      end_(buffer_.get() + kBufferSize) {
  // One entry per high byte, e.g. byte 0x80 at index 0 and 0xFF at index 127.
  for (int c = 0x80; c <= 0xFF; ++c) high_[c - 0x80] = Cp1252ToUtf8(std::string(1, static_cast<char>(c)));
}

void StreamOutput::Flush() {
  const auto n = static_cast<std::size_t>(at_ - buffer_.get());
  // Once ok_ is false nothing more is written, but the buffer is still emptied so that Put can go
  // on.
  if (n > 0 && ok_ && std::fwrite(buffer_.get(), 1, n, out_) != n) ok_ = false;
  at_ = buffer_.get();
}

void StreamOutput::PutLong(std::string_view bytes) {
  Flush();
  // After the flush the buffer is empty, so a value up to the buffer size fits; a larger one goes
  // straight to the stream.
  if (bytes.size() <= kBufferSize) {
    std::copy(bytes.begin(), bytes.end(), at_);
    at_ += bytes.size();
  } else if (ok_ && std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size()) {
    ok_ = false;
  }
}

void StreamOutput::PutSpaces(std::size_t n) {
  // Writes in chunks of the 64-space run, e.g. n = 150 gives 64, 64 and 22.
  for (; n > sizeof kSpaces - 1; n -= sizeof kSpaces - 1) Put(std::string_view(kSpaces, sizeof kSpaces - 1));
  Put(std::string_view(kSpaces, n));
}

void StreamOutput::PutUtf8Slowly(std::string_view text, bool oneLine) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Runs of unchanged bytes are copied whole; other control bytes pass through as they are, and
    // only high bytes, or tab, CR and LF in oneLine mode, break the run.
    if (c < 0x80 && !(oneLine && (c == '\t' || c == '\r' || c == '\n'))) continue;
    Put(text.substr(start, i - start));
    if (c < 0x80)
      Put(' ');
    else
      Put(high_[c - 0x80]);
    start = i + 1;
  }
  Put(text.substr(start));
}

void StreamOutput::ToUtf8(std::string_view text) {
  utf8_.clear();
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80)
      utf8_.push_back(c);
    else
      utf8_.append(high_[u - 0x80]);
  }
}

void StreamOutput::PutDelimited(std::string_view value, char delimiter) {
  const auto special = [delimiter](std::uint64_t x) {
    return ControlOrHigh(x) | Equal(x, '"') | Equal(x, static_cast<unsigned char>(delimiter));
  };
  // Values with no control, high, quote or delimiter byte are written as they are.
  if (!Finds(value, special)) return Put(value);
  ToUtf8(value);
  quoted_.clear();
  AppendDelimitedValue(quoted_, utf8_, delimiter, false);
  Put(quoted_);
}

void StreamOutput::PutJson(std::string_view value) {
  const auto special = [](std::uint64_t x) { return ControlOrHigh(x) | Equal(x, '"') | Equal(x, '\\'); };
  // Without any special byte the value only needs its surrounding quotes.
  if (!Finds(value, special)) {
    Put('"');
    Put(value);
    return Put('"');
  }
  ToUtf8(value);
  quoted_.clear();
  AppendJsonString(quoted_, utf8_);
  Put(quoted_);
}

bool StreamOutput::Finish() {
  Flush();
  // Failures of both the last write and the flush are reported through ok_.
  if (std::fflush(out_) != 0) ok_ = false;
  return ok_;
}

}  // namespace corvane::cli
