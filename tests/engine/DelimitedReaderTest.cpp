// Splitting delimited text into records and values: the splitter alone, in
// chunks of every size, the stream and in-memory line readers, the
// streaming reader's progress and the UTF-8 source.
#include "engine/DelimitedReader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace corvane {
namespace {

using Values = std::vector<std::string>;

// A copy of a split record that can be compared and printed after the splitter reuses its record.
struct Parsed {
  Values values;  // the first fieldCount values
  int count = 0;
  long line = 0;
  bool operator==(const Parsed&) const = default;
};

// Prints a Parsed in gtest failure messages as its count, line and bracketed values.
std::ostream& operator<<(std::ostream& out, const Parsed& p) {
  out << p.count << " fields from line " << p.line << ":";
  for (const auto& v : p.values) out << " [" << v << "]";
  return out;
}

// Takes the first fieldCount values. It also checks that the record keeps at least
// kMinRecordValues slots and that every slot past fieldCount is empty, so values left over from an
// earlier record fail the test.
Parsed Take(const DelimitedRecord& record) {
  Parsed p;
  p.count = record.fieldCount;
  p.line = record.line;
  for (int i = 0; i < record.fieldCount; ++i) p.values.emplace_back(GetRecordItem(record, i));
  EXPECT_GE(record.values.size(), static_cast<std::size_t>(kMinRecordValues));
  for (std::size_t i = record.fieldCount; i < record.values.size(); ++i)
    EXPECT_TRUE(record.values[i].empty()) << "value " << i << " left over";
  return p;
}

// Splits the text by feeding chunks of `chunk` characters.
std::vector<Parsed> Split(std::string_view text, char delimiter, std::size_t chunk) {
  // Each record the splitter completes is taken at once, and the sink returns true to keep going.
  // Finish returns true when a last record without a line end is pending, and that record is then
  // read from Record().
  std::vector<Parsed> out;
  DelimitedSplitter splitter(delimiter);
  const auto sink = [&](const DelimitedRecord& r) {
    out.push_back(Take(r));
    return true;
  };
  // The last chunk may be shorter than chunk, because substr stops at the end of the text.
  for (std::size_t i = 0; i < text.size(); i += chunk)
    splitter.FeedChunk(text.substr(i, chunk), sink);
  if (splitter.Finish()) out.push_back(Take(splitter.Record()));
  return out;
}

// Builds an expected record, taking the count from the number of values. The line defaults to 1.
Parsed P(Values values, long line = 1) {
  Parsed p;
  p.count = static_cast<int>(values.size());
  p.values = std::move(values);
  p.line = line;
  return p;
}

TEST(DelimitedSplitter, CasesInEveryChunkSize) {
  const struct {
    const char* name;
    std::string text;
    char delimiter;
    std::vector<Parsed> expected;
  } cases[] = {
      {"quoted delimiter and doubled quote", "a,\"b,c\",\"d\"\"e\"\n", ',', {P({"a", "b,c", "d\"e"})}},
      {"empty value between", "a,,b\n", ',', {P({"a", "", "b"})}},
      {"trailing delimiter", "a,b,\n", ',', {P({"a", "b", ""})}},
      {"only delimiters", ",\n", ',', {P({"", ""})}},
      {"quoted CR LF kept as CR CR", "\"x\r\ny\",z\r\n", ',', {P({"x\r\ry", "z"})}},
      {"CR LF blank line is an empty record", "a,b\r\n\r\nc,d\r\n", ',',
       {P({"a", "b"}, 1), P({}, 2), P({"c", "d"}, 3)}},
      {"LF blank line joins the line end", "a,b\n\nc,d\n", ',', {P({"a", "b"}, 1), P({"c", "d"}, 3)}},
      {"LF CR is one line end", "a\n\rb", ',', {P({"a"}, 1), P({"b"}, 3)}},
      {"CR only line ends", "a\rb\r", ',', {P({"a"}, 1), P({"b"}, 2)}},
      {"last line without line end", "a,b\nc,d", ',', {P({"a", "b"}, 1), P({"c", "d"}, 2)}},
      {"last line ends in a delimiter", "a,b,", ',', {P({"a", "b", ""})}},
      {"last value quoted without line end", "a,\"b\"", ',', {P({"a", "b"})}},
      {"unterminated quote at the end", "a,\"bc", ',', {P({"a", "bc"})}},
      {"quote inside an unquoted value is data", "12\" pizza,9.99\n", ',', {P({"12\" pizza", "9.99"})}},
      {"quote before a delimiter is data", "5'11\",x\n", ',', {P({"5'11\"", "x"})}},
      {"doubled quote inside an unquoted value", "ab\"\"c\n", ',', {P({"ab\"c"})}},
      {"text after a closing quote starts a value", "\"ab\"cd,e\n", ',', {P({"ab", "cd", "e"})}},
      {"tab delimiter", "a\tb,c\t\"d\te\"\n", '\t', {P({"a", "b,c", "d\te"})}},
      {"NUL ends a record", std::string("a\0b\n", 4), ',', {P({"a"}), P({"b"})}},
      {"NUL inside quotes is dropped", std::string("\"a\0b\"\n", 6), ',', {P({"ab"})}},
      {"quoted line break counts its lines", "\"x\ny\",1\nz\n", ',', {P({"x\ry", "1"}, 1), P({"z"}, 3)}},
      {"empty text", "", ',', {}},
  };
  // Each case runs with chunk sizes of 1, 2, 3, 7 and 4096. A quote pair, a CR LF or a delimiter
  // cut between chunks must split the same way as whole text. Note the rules shown: a quoted line
  // break becomes CR, and an LF blank line is part of the line end. A CR LF blank line, by
  // contrast, is an empty record.
  for (const auto& c : cases)
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{4096}})
      EXPECT_EQ(Split(c.text, c.delimiter, chunk), c.expected) << c.name << ", chunks of " << chunk;
}

TEST(DelimitedSplitter, OverlongValuesAreCutAndWideLinesCounted) {
  std::string text(kMaxKeptValueChars + 500, 'v');
  text += ",x";
  // One overlong value, then "x", then kMaxKeptFields + 10 more values.
  for (int i = 0; i < kMaxKeptFields + 10; ++i) text += ",y";
  const auto records = Split(text, ',', 4096);
  ASSERT_EQ(records.size(), 1u);
  // The count covers every value, so 1 + 1 + kMaxKeptFields + 10. Only the first value is checked
  // for its cut.
  EXPECT_EQ(records[0].count, kMaxKeptFields + 12);
  EXPECT_EQ(records[0].values[0].size(), kMaxKeptValueChars);
  EXPECT_EQ(records[0].values[1], "x");
}

TEST(DelimitedReader, StreamLineReaderAndScanner) {
  std::istringstream in("Name,Note\r\nAnn,\"two\r\nlines\"\r\nBob,\r\n\r\nCy,x");
  // 11 is "Name,Note" (9 characters) plus CR LF.
  EXPECT_EQ(GetLineLength(in, ','), 11u);  // Name,Note CR LF
  EXPECT_EQ(in.tellg(), 0);                // position unchanged
  // There are 5 records, the CR LF blank line included. Skipping the header leaves 4.
  EXPECT_EQ(GetNumberOfRecords(in, false, ','), 5);
  EXPECT_EQ(GetNumberOfRecords(in, true, ','), 4);
  // The longest value in column 1 is "two", CR, CR, "lines", which is 10 characters. Column 0
  // without its header is at most "Ann", "Bob" or "Cy", so 3. Column 7 does not exist, so 0.
  EXPECT_EQ(GetLargestSizeOfField(in, 1, false, ','), 10);  // "two" CR CR "lines"
  EXPECT_EQ(GetLargestSizeOfField(in, 0, true, ','), 3);
  EXPECT_EQ(GetLargestSizeOfField(in, 7, false, ','), 0);

  DelimitedRecord record;
  int count = -1;
  std::vector<Parsed> read;
  // ReadNextLine returns false at the end of the stream and sets count to 0 there.
  while (ReadNextLine(in, record, count, ',')) {
    EXPECT_EQ(count, record.fieldCount);
    read.push_back(Take(record));
  }
  EXPECT_EQ(count, 0);
  ASSERT_EQ(read.size(), 5u);
  EXPECT_EQ(read[1].values, (Values{"Ann", "two\r\rlines"}));
  EXPECT_EQ(read[3].count, 0);
  EXPECT_EQ(read[4].values, (Values{"Cy", "x"}));
  // After the end, field 0 of the record reads as the number 0.
  EXPECT_EQ(GetFieldLongValue(record, 0), 0);
}

TEST(DelimitedReader, InMemoryTwinsStopAtNul) {
  // The length is given so the NUL and the text after it are part of the string. The in-memory
  // readers must stop at that NUL.
  const std::string text("db1,/a/b.pdb\n\"x,y\",2\n\0junk\n", 27);
  // "db1,/a/b.pdb" is 12 characters, plus LF, which gives 13.
  EXPECT_EQ(GetBufferLineLength(text, ','), 13u);
  EXPECT_EQ(GetNumberOfRecordsInBuffer(text, ','), 2);
  DelimitedRecord record;
  int count = 0;
  std::size_t position = 0;
  ASSERT_TRUE(ReadNextBufferLine(text, position, record, count, ','));
  EXPECT_EQ(GetFieldPtr(record, 1), "/a/b.pdb");
  EXPECT_EQ(position, 13u);
  ASSERT_TRUE(ReadNextBufferLine(text, position, record, count, ','));
  EXPECT_EQ(GetFieldPtr(record, 0), "x,y");
  EXPECT_EQ(GetFieldLongValue(record, 1), 2);
  EXPECT_EQ(GetFieldSize(record, 0), 3);
  EXPECT_FALSE(ReadNextBufferLine(text, position, record, count, ','));
  // An index past the kept values gives empty text.
  EXPECT_EQ(GetRecordItem(record, 500), "");

  // The in-memory reader takes the context's csvseparator.
  DelimitedTextSettings settings;
  settings.csvseparator = ';';
  EXPECT_EQ(GetNumberOfRecordsInBuffer("a;b\n", settings.csvseparator), 1);
  position = 0;
  ASSERT_TRUE(ReadNextBufferLine("a;b\n", position, record, count, settings.csvseparator));
  EXPECT_EQ(count, 2);
}

// Hands out its text a few bytes at a time.
class TrickleSource : public TextSource {
 public:
  // Read hands out at most step characters per call. SizeHint gives the full length, so the
  // progress total is known from the start.
  TrickleSource(std::string text, std::size_t step) : text_(std::move(text)), step_(step) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, step_, text_.size() - position_});
    text_.copy(buffer, n, position_);
    position_ += n;
    return n;
  }
  std::uint64_t SizeHint() const override { return text_.size(); }
  std::uint64_t Position() const override { return position_; }

 private:
  std::string text_;
  std::size_t step_;
  std::size_t position_ = 0;
};

class CountingProgress : public DelimitedProgress {
 public:
  explicit CountingProgress(int cancelAfter) : cancelAfter_(cancelAfter) {}
  void Start(std::uint64_t total) override { total_ = total; }
  // Update counts each call and returns false on the cancelAfter-th one. With cancelAfter 2, the
  // second update cancels.
  bool Update(std::uint64_t done) override {
    last_ = done;
    return ++updates_ < cancelAfter_;
  }
  void End() override { ended_ = true; }
  std::uint64_t total_ = 0, last_ = 0;
  int updates_ = 0;
  int cancelAfter_;
  bool ended_ = false;
};

TEST(DelimitedReader, StreamingReportsProgressAndCancels) {
  std::string text;
  // Each row's second value is quoted with a doubled quote, so it reads back as v" followed by the
  // row number.
  for (int i = 0; i < 1000; ++i) text += "row" + std::to_string(i) + ",\"v\"\"" + std::to_string(i) + "\"\n";
  {
    TrickleSource source(text, 1000);
    // 1 << 30 updates are never reached, so this run is never cancelled.
    CountingProgress progress(1 << 30);
    int rows = 0;
    const auto result = ReadDelimitedRecords(source, ',', [&](const DelimitedRecord& r) {
      EXPECT_EQ(GetFieldPtr(r, 1), "v\"" + std::to_string(rows));
      ++rows;
      return true;
    }, &progress);
    EXPECT_EQ(result, DelimitedReadResult::kDone);
    EXPECT_EQ(rows, 1000);
    EXPECT_EQ(progress.total_, text.size());
    EXPECT_EQ(progress.last_, text.size());
    EXPECT_TRUE(progress.ended_);
  }
  {
    TrickleSource source(text, 1000);
    // Cancelling through progress gives kCancelled, stops before all 1000 rows and still calls
    // End.
    CountingProgress progress(2);
    int rows = 0;
    EXPECT_EQ(ReadDelimitedRecords(source, ',', [&](const DelimitedRecord&) { return ++rows, true; },
                                   &progress),
              DelimitedReadResult::kCancelled);
    EXPECT_LT(rows, 1000);
    EXPECT_TRUE(progress.ended_);
  }
  {
    MemoryTextSource source(text);
    int rows = 0;
    // A sink that returns false gives kStopped, which differs from cancelling. The sink ran
    // exactly 10 times.
    EXPECT_EQ(ReadDelimitedRecords(source, ',', [&](const DelimitedRecord&) { return ++rows < 10; }),
              DelimitedReadResult::kStopped);
    EXPECT_EQ(rows, 10);
  }
}

// Reads 5 bytes per call until Read returns 0, so multi-byte sequences also cross buffer
// boundaries.
std::string ReadAll(TextSource& source) {
  std::string out;
  char buffer[5];
  while (std::size_t n = source.Read(buffer, sizeof buffer)) out.append(buffer, n);
  return out;
}

TEST(Utf8TextSource, ConvertsAcrossChunksAndSkipsTheMark) {
  // Euro sign, e acute and a curly quote, split at every byte.
  TrickleSource inner("\xEF\xBB\xBF" "caf\xC3\xA9 \xE2\x82\xAC" "5 \xE2\x80\x99" "x\n", 1);
  Utf8TextSource source(inner);
  EXPECT_EQ(ReadAll(source), "caf\xE9 \x80" "5 \x92x\n");
  EXPECT_FALSE(source.Failed());
}

TEST(Utf8TextSource, ReportsTheLineOfAnUnwritableCharacter) {
  const struct {
    std::string text;
    long line;
    const char* why;
  } cases[] = {
      {"a\r\nb\r\n\xD0\x96x\n", 3, "U+0416"},  // Cyrillic Zhe
      {"a\nb\n\nc \xF0\x9F\x98\x80\n", 4, "U+1F600"},
      {"a\rb\xFF\n", 2, "not valid UTF-8"},
      {"ab\xC3", 1, "not valid UTF-8"},  // cut short at the end
  };
  // Line counts treat CR LF, CR and LF each as one line end, and a blank line counts too. A
  // sequence cut short at the end of the text fails as invalid UTF-8.
  for (const auto& c : cases) {
    TrickleSource inner(c.text, 2);
    Utf8TextSource source(inner);
    ReadAll(source);
    EXPECT_TRUE(source.Failed()) << c.text;
    EXPECT_EQ(source.FailureLine(), c.line) << c.text;
    EXPECT_NE(source.FailureText().find(c.why), std::string::npos) << source.FailureText();
  }
}

}  // namespace
}  // namespace corvane
