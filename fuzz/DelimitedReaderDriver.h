// One fuzz input as delimited text, read by every reader: the streaming
// reader (whole and in small chunks, as bytes and as UTF-8), the line reader
// and scanners over a stream, and the readers of text in memory. The first
// byte chooses the delimiter, the chunk size, UTF-8 and the header line.
// Readers that see the same characters must find the same records.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzSetup.h"
#include "engine/DelimitedReader.h"
#include "engine/TextSource.h"

namespace corvane::fuzz {

// Text in memory handed on at most `chunk` bytes a read.
class ChunkedTextSource final : public TextSource {
 public:
  ChunkedTextSource(std::string_view text, std::size_t chunk) : text_(text), chunk_(chunk) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, chunk_, text_.size() - position_});
    std::copy_n(text_.data() + position_, n, buffer);
    position_ += n;
    return n;
  }
  std::uint64_t SizeHint() const override { return text_.size(); }
  std::uint64_t Position() const override { return position_; }

 private:
  std::string_view text_;
  std::size_t chunk_;
  std::size_t position_ = 0;
};

struct ReadOptions {
  char delimiter = ',';
  std::size_t chunk = 1;
  bool utf8 = false;
  bool fieldNames = false;
};

inline ReadOptions DecodeReadOptions(std::uint8_t b) {
  static constexpr std::array<char, 8> kDelimiters = {',', ';', '\t', '|', ' ', ':', 'x', '\x93'};
  static constexpr std::array<std::size_t, 8> kChunks = {1, 2, 3, 5, 7, 16, 61, 4096};
  ReadOptions o;
  o.delimiter = kDelimiters[b & 7];
  o.chunk = kChunks[(b >> 3) & 7];
  o.utf8 = (b & 0x40) != 0;
  o.fieldNames = (b & 0x80) != 0;
  return o;
}

// The same field counts and kept values; with `lines` also the same line
// numbers (the line readers start every record at line 1). A reader that
// reuses its splitter may hold more (empty) values past the fields found.
inline bool SameRecord(const DelimitedRecord& x, const DelimitedRecord& y, bool lines) {
  if (x.fieldCount != y.fieldCount || (lines && x.line != y.line)) return false;
  const int kept = std::min(x.fieldCount, kMaxKeptFields);
  for (int k = 0; k < kept; ++k)
    if (GetRecordItem(x, k) != GetRecordItem(y, k)) return false;
  return true;
}

inline bool SameRecords(const std::vector<DelimitedRecord>& a, const std::vector<DelimitedRecord>& b,
                        bool lines) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [lines](const auto& x, const auto& y) { return SameRecord(x, y, lines); });
}

// Every record of the source through the streaming reader.
inline std::vector<DelimitedRecord> StreamRecords(TextSource& source, char delimiter,
                                                  DelimitedReadResult& result) {
  std::vector<DelimitedRecord> records;
  result = ReadDelimitedRecords(source, delimiter, [&](const DelimitedRecord& record) {
    CORVANE_FUZZ_CHECK(record.values.size() >= static_cast<std::size_t>(kMinRecordValues),
                       "a record holds fewer than 100 values");
    records.push_back(record);
    return true;
  });
  return records;
}

inline void RunDelimitedReader(std::span<const std::uint8_t> data) {
  StartInput();
  if (data.empty()) return;
  const ReadOptions o = DecodeReadOptions(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data.data()) + 1, data.size() - 1);

  // The streaming reader: whole, then in small chunks.
  std::vector<DelimitedRecord> whole, chunked;
  DelimitedReadResult wholeResult, chunkedResult;
  bool failed = false;
  if (o.utf8) {
    MemoryTextSource a(text);
    Utf8TextSource ua(a);
    whole = StreamRecords(ua, o.delimiter, wholeResult);
    ChunkedTextSource b(text, o.chunk);
    Utf8TextSource ub(b);
    chunked = StreamRecords(ub, o.delimiter, chunkedResult);
    failed = ua.Failed() || ub.Failed();
    CORVANE_FUZZ_CHECK(ua.Failed() == ub.Failed(), "UTF-8 failure depends on the chunk size");
  } else {
    MemoryTextSource a(text);
    whole = StreamRecords(a, o.delimiter, wholeResult);
    ChunkedTextSource b(text, o.chunk);
    chunked = StreamRecords(b, o.delimiter, chunkedResult);
  }
  CORVANE_FUZZ_CHECK(wholeResult == chunkedResult, "the read result depends on the chunk size");
  if (!failed)
    CORVANE_FUZZ_CHECK(SameRecords(whole, chunked, true), "the records depend on the chunk size");

  // UTF-8 with unmappable characters replaced: the same bytes, count and
  // lines whatever the chunks.
  if (o.utf8) {
    MemoryTextSource a(text);
    Utf8TextSource ua(a, '?');
    ChunkedTextSource b(text, o.chunk);
    Utf8TextSource ub(b, '?');
    const auto drain = [](TextSource& source) {
      std::string out;
      char buffer[97];
      while (const std::size_t n = source.Read(buffer, sizeof buffer)) out.append(buffer, n);
      return out;
    };
    const std::string wa = drain(ua), wb = drain(ub);
    CORVANE_FUZZ_CHECK(ua.Failed() == ub.Failed(), "UTF-8 failure with replacement depends on the chunk size");
    CORVANE_FUZZ_CHECK(ua.Replaced().count == ub.Replaced().count,
                       "the replaced characters depend on the chunk size");
    CORVANE_FUZZ_CHECK(ua.Replaced().first.size() == ub.Replaced().first.size() &&
                           std::equal(ua.Replaced().first.begin(), ua.Replaced().first.end(),
                                      ub.Replaced().first.begin(),
                                      [](const auto& x, const auto& y) {
                                        return x.line == y.line && x.character == y.character;
                                      }),
                       "the lines of replaced characters depend on the chunk size");
    if (!ua.Failed()) CORVANE_FUZZ_CHECK(wa == wb, "the replaced text depends on the chunk size");
    CORVANE_FUZZ_CHECK(ua.Replaced().count <= static_cast<long>(text.size()), "more replacements than bytes");
  }

  // The line reader over a stream sees the raw bytes.
  const std::string raw(text);
  std::istringstream in(raw);
  std::vector<DelimitedRecord> lines;
  (void)GetLineLength(in, o.delimiter);
  DelimitedRecord record;
  int fieldCount = 0;
  while (ReadNextLine(in, record, fieldCount, o.delimiter)) {
    CORVANE_FUZZ_CHECK(lines.size() <= raw.size(), "the line reader does not advance");
    CORVANE_FUZZ_CHECK(fieldCount == record.fieldCount, "the field count is not the record's");
    lines.push_back(record);
  }
  if (!o.utf8) CORVANE_FUZZ_CHECK(SameRecords(whole, lines, false), "the line reader finds other records");
  const int count = GetNumberOfRecords(in, o.fieldNames, o.delimiter);
  const int expected = static_cast<int>(lines.size()) - (o.fieldNames && !lines.empty() ? 1 : 0);
  CORVANE_FUZZ_CHECK(count == expected, "the record count is not the number of lines read");
  (void)GetLargestSizeOfField(in, data[0] % 7, o.fieldNames, o.delimiter);

  // The readers of text in memory stop at a NUL.
  std::vector<DelimitedRecord> buffered;
  std::size_t position = 0;
  (void)GetBufferLineLength(raw, o.delimiter);
  while (ReadNextBufferLine(raw, position, record, fieldCount, o.delimiter)) {
    CORVANE_FUZZ_CHECK(buffered.size() <= raw.size(), "the buffer reader does not advance");
    buffered.push_back(record);
  }
  CORVANE_FUZZ_CHECK(GetNumberOfRecordsInBuffer(raw, o.delimiter) == static_cast<int>(buffered.size()),
                     "the buffer record count is not the number of lines read");
  if (raw.find('\0') == std::string::npos)
    CORVANE_FUZZ_CHECK(SameRecords(lines, buffered, false), "the buffer reader finds other records");
}

}  // namespace corvane::fuzz
