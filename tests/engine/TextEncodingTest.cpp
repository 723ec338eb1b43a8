// UTF-8 text in and out of the engine: characters Windows-1252 cannot hold
// replaced and counted with their lines, the scan that names them before an
// import, an import that keeps the replacement, and export bytes in either
// encoding.
#include "engine/TextEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ResultPrinter.h"
#include "engine/Database.h"
#include "engine/DelimitedImport.h"
#include "engine/FieldText.h"

namespace corvane {
namespace {

// Hands its text on a few bytes at a time, so that sequences are cut.
class ChunkedSource final : public TextSource {
 public:
  // The step caps every Read, so a step of 1, 2 or 3 hands over a multi-byte UTF-8 sequence in
  // pieces across separate reads, and the decoder under test has to carry partial sequences
  // between calls.
  ChunkedSource(std::string text, std::size_t step) : text_(std::move(text)), step_(step) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    // Takes the smallest of the caller's room, the step and what is left. Once position_ reaches
    // the end this is 0, which ends ReadAll's loop. The subtraction cannot wrap because position_
    // only ever grows by n.
    const std::size_t n = std::min({size, step_, text_.size() - position_});
    text_.copy(buffer, n, position_);
    position_ += n;
    return n;
  }
  std::uint64_t Position() const override { return position_; }

 private:
  std::string text_;
  std::size_t step_;
  std::size_t position_ = 0;
};

// The 7-byte buffer is smaller than most of the inputs, so even a step of 4096 still takes several
// reads. The loop stops at the first read that returns zero bytes.
std::string ReadAll(TextSource& source) {
  std::string out;
  char buffer[7];
  while (std::size_t n = source.Read(buffer, sizeof buffer)) out.append(buffer, n);
  return out;
}

using Found = std::vector<std::pair<long, char32_t>>;

// Flattens the kept entries into (line, character) pairs so they can be compared with a table row
// in a single EXPECT_EQ.
Found Listed(const UnmappableCharacters& u) {
  Found out;
  for (const auto& at : u.first) out.emplace_back(at.line, at.character);
  return out;
}

const struct UnmappableCase {
  const char* name;
  std::string text;
  std::string read;  // as Windows-1252 with '?' for each one
  // count totals every character that was replaced, while first holds only the leading ones that
  // were kept.
  long count;
  Found first;
} kUnmappable[] = {
    {"none", "caf\xC3\xA9,\xE2\x82\xAC" "5\n", "caf\xE9,\x80" "5\n", 0, {}},
    {"one", "a,b\r\nZ\xD0\x96,c\r\n", "a,b\r\nZ?,c\r\n", 1, {{2, 0x0416}}},
    {"several on one line and others",
     "\xE4\xB8\xAD\xE6\x96\x87,x\n\nok\ny \xF0\x9F\x98\x80\n",
     "??,x\n\nok\ny ?\n", 3, {{1, 0x4E2D}, {1, 0x6587}, {4, 0x1F600}}},
    {"inside a quoted value across lines", "\"a\nb\xD0\x96\"\n", "\"a\nb?\"\n", 1, {{2, 0x0416}}},
    {"more than are kept", std::string(7, 'x') + "\xD0\x96\xD0\x96\n\xD0\x96\n\xD0\x96\xD0\x96\xD0\x96\n",
     std::string(7, 'x') + "??\n?\n???\n", 6, {{1, 0x416}, {1, 0x416}, {2, 0x416}, {3, 0x416}, {3, 0x416}}},
};

TEST(Unmappable, ReplacedAndCountedWithTheirLines) {
  for (const auto& c : kUnmappable) {
    // Each case runs at several chunk sizes. The result must not depend on where a read happens to
    // cut a sequence.
    for (std::size_t step : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4096}}) {
      ChunkedSource inner(c.text, step);
      // Passing '?' turns on replacement: characters that cannot be mapped become this byte
      // instead of failing the read.
      Utf8TextSource source(inner, '?');
      EXPECT_EQ(ReadAll(source), c.read) << c.name << ", step " << step;
      EXPECT_FALSE(source.Failed()) << c.name << ": " << source.FailureText();
      EXPECT_EQ(source.Replaced().count, c.count) << c.name << ", step " << step;
      EXPECT_EQ(Listed(source.Replaced()), c.first) << c.name << ", step " << step;
    }
  }
}

// With no replacement character, the first unmappable character fails the source. Its line is the
// first kept line from the table, and nothing is counted as replaced.
TEST(Unmappable, WithoutAReplacementTheFirstOneStillFails) {
  for (const auto& c : kUnmappable) {
    MemoryTextSource inner(c.text);
    Utf8TextSource source(inner);
    ReadAll(source);
    EXPECT_EQ(source.Failed(), c.count > 0) << c.name;
    if (c.count > 0) {
      EXPECT_EQ(source.FailureLine(), c.first.front().first) << c.name;
    }
    EXPECT_EQ(source.Replaced().count, 0) << c.name;
  }
}

TEST(Unmappable, TextThatIsNotUtf8IsNotReplaced) {
  MemoryTextSource inner("a\xD0\x96\nb\xFF\n");
  Utf8TextSource source(inner, '?');
  ReadAll(source);
  EXPECT_TRUE(source.Failed());
  EXPECT_EQ(source.FailureLine(), 2);
  EXPECT_NE(source.FailureText().find("not valid UTF-8"), std::string::npos) << source.FailureText();

  MemoryTextSource broken("ok\n\xC3(\n");
  const UnmappableScan scan = ScanUnmappable(broken);
  EXPECT_FALSE(scan.ok);
  // Calling rfind with position 0 is a starts-with test, so the reason must begin with the line
  // number.
  EXPECT_EQ(scan.why.rfind("line 2: ", 0), 0u) << scan.why;
}

// The text is empty when nothing is found and singular for one character. Characters are grouped
// by line. Past the five kept entries the rest are summed: 6 found minus 5 kept gives "and 1
// more".
TEST(Unmappable, ScanCountsEveryOneAndDescribesThem) {
  const struct {
    std::string text;
    std::string said;
  } cases[] = {
      {"plain, \xC3\xA9t\xC3\xA9\n", ""},
      {"a\nb\xD0\x96\n", "1 character that Windows-1252 cannot hold, on line 2 (U+0416)"},
      {"\xE4\xB8\xAD\n\xF0\x9F\x98\x80\n",
       "2 characters that Windows-1252 cannot hold, on line 1 (U+4E2D) and line 2 (U+1F600)"},
      {kUnmappable[4].text,
       "6 characters that Windows-1252 cannot hold, on line 1 (U+0416, U+0416), line 2 (U+0416), "
       "line 3 (U+0416, U+0416) and 1 more"},
  };
  for (const auto& c : cases) {
    MemoryTextSource inner(c.text);
    const UnmappableScan scan = ScanUnmappable(inner);
    // Unmappable characters do not make the scan fail; only text that is not UTF-8 does.
    EXPECT_TRUE(scan.ok) << scan.why;
    EXPECT_EQ(DescribeUnmappable(scan.found), c.said);
  }
}

TEST(Unmappable, AnImportKeepsTheReplacement) {
  EngineContext context;
  context.identities.Seed(5);
  Database db(context);
  MemoryTextSource inner("Name,City\nZo\xC3\xAB,\xE5\x8C\x97\xE4\xBA\xAC\nAnn \xD0\x96,Oslo\n");
  Utf8TextSource source(inner, '?');
  int added = 0;
  // Three lines produce two records, so the first line is not counted among the added records.
  const Result imported = CSVToPDB(source, db, true, &added, kImportNewDatabase, ",");
  ASSERT_TRUE(imported) << imported.message;
  EXPECT_EQ(added, 2);
  const struct {
    int record, field;
    const char* value;
  } expected[] = {{0, 0, "Zo\xEB"}, {0, 1, "??"}, {1, 0, "Ann ?"}, {1, 1, "Oslo"}};
  for (const auto& e : expected) {
    std::string out;
    GetFieldOfRecordNStr(db, e.record, e.field, out, kUnbounded, 1);
    EXPECT_EQ(out, e.value) << e.record << "," << e.field;
  }
  // Two replacements come from the city and one from the name.
  EXPECT_EQ(source.Replaced().count, 3);
}

// Windows-1252 output passes the engine bytes through unchanged. UTF-8 output maps each byte
// through Windows-1252, so 0x80 becomes three bytes. 0x81, which Windows-1252 leaves undefined,
// becomes the two-byte form of U+0081.
TEST(ExportEncoding, BytesFollowTheChoice) {
  const std::string engine = "Zo\xEB,\x80" "5,\x93q\x94,\x81\n";
  EXPECT_EQ(EncodeText(engine, TextEncoding::kWindows1252), engine);
  EXPECT_EQ(EncodeText(engine, TextEncoding::kUtf8),
            "Zo\xC3\xAB,\xE2\x82\xAC" "5,\xE2\x80\x9Cq\xE2\x80\x9D,\xC2\x81\n");
  EXPECT_EQ(EncodeText("", TextEncoding::kUtf8), "");
}

}  // namespace
}  // namespace corvane
