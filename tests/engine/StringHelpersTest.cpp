/*
 * Table-driven tests for the string and path helpers: item extraction, the bounded strcpymax
 * family, leading-space stripping, replacement within a capacity, case-insensitive search,
 * line-break conversion, the all-digits check, path splitting and file-name adjustment. Many cases
 * fill their outputs with a marker first, so a test can tell a written result from an untouched
 * one.
 */
#include "engine/StringHelpers.h"

#include <gtest/gtest.h>

#include <array>

namespace corvane {
namespace {

// GetItem counts only nonempty items: in ",,a,,b", item 0 is a and item 1 is b. Asking past the
// last item, for a negative index or in empty text returns -1 and leaves out as it was.
TEST(GetItem, SkipsEmptyItems) {
  const struct {
    const char* text;
    int n;
    int result;
    const char* item;
  } cases[] = {
      {"a,b,c", 0, 0, "a"},   {"a,b,c", 2, 0, "c"},     {"a,b,c", 3, -1, "untouched"},
      {",,a,,b", 0, 0, "a"},  {",,a,,b", 1, 0, "b"},    {",,a,,b,,", 2, -1, "untouched"},
      {"", 0, -1, "untouched"}, {"abc", 0, 0, "abc"},   {"a,b", -1, -1, "untouched"},
  };
  for (const auto& c : cases) {
    std::string out = "untouched";
    EXPECT_EQ(GetItem(c.text, out, c.n, ','), c.result) << c.text << " " << c.n;
    EXPECT_EQ(out, c.item) << c.text << " " << c.n;
  }
}

TEST(GetItem, StopCharacterEndsTheCopy) {
  std::string out;
  // The stop character ends the copy: item 1 of "12:15 pm:30" starts after the first colon and
  // stops at the space, giving 15.
  EXPECT_EQ(GetItem("12:15 pm:30", out, 1, ':', ' '), 0);
  EXPECT_EQ(out, "15");
  // When the stop character never appears, later separators do not end the item either.
  EXPECT_EQ(GetItem("a,b,c", out, 1, ',', ';'), 0);
  EXPECT_EQ(out, "b,c");  // no stop character: the rest of the text
}

TEST(Strcpymax, PadsAndNeverWritesPastTheBuffer) {
  std::array<char, 8> dst;
  dst.fill('#');
  // strcpymax copies 3 characters and zero-fills up to index 5, one past max, leaving bytes 6 and
  // 7 as they were.
  EXPECT_EQ(strcpymax(dst, "abc", 5), 3u);
  EXPECT_EQ(std::string(dst.data(), 8), std::string("abc\0\0\0#", 7) + "#");
  dst.fill('#');
  EXPECT_EQ(strcpymaxwithnull(dst, "abcdefghijk", 100), 7u);  // cut to the buffer
  EXPECT_EQ(std::string(dst.data(), 8), std::string("abcdefg\0", 8));
  dst.fill('#');
  // The nopadding form writes at most max characters plus one NUL, and nothing after that.
  EXPECT_EQ(strcpymaxnopadding(dst, "abc", 2), 2u);
  EXPECT_EQ(std::string(dst.data(), 8), std::string("ab\0#####", 8));
  dst.fill('#');
  // An embedded NUL in the source ends the copy, so only "a" is copied.
  EXPECT_EQ(strcpymaxwithnullnopadding(dst, std::string_view("a\0bc", 4), 5), 1u);
  EXPECT_EQ(std::string(dst.data(), 3), std::string("a\0#", 3));
  std::span<char> none;
  // An empty destination gets nothing, and the result is 0.
  EXPECT_EQ(strcpymax(none, "abc", 3), 0u);
}

TEST(Strcpystrip, DropsLeadingSpacesOnly) {
  // Only spaces are dropped from the front; a leading tab stops the strip, and trailing spaces
  // stay.
  EXPECT_EQ(strcpystrip("   3.14 "), "3.14 ");
  EXPECT_EQ(strcpystrip("\t x"), "\t x");
  EXPECT_EQ(strcpystrip("    "), "");
}

TEST(StringReplace, CasesAndCapacity) {
  const struct {
    const char* src;
    const char* find;
    const char* repl;
    bool caseSensitive;
    std::size_t capacity;
    int result;
    const char* out;
  } cases[] = {
      {"aXbxc", "x", "--", true, 100, 0, "aXb--c"},
      {"aXbxc", "x", "--", false, 100, 0, "a--b--c"},
      {"aaa", "a", "aa", true, 100, 0, "aaaaaa"},  // replaced text is not rescanned
      {"abab", "ab", "", true, 100, 0, ""},
      {"abc", "", "z", true, 100, 0, "abc"},
      {"abc", "b", "xyz", true, 5, 0, "axyzc"},
      {"abc", "b", "xyz", true, 4, -1, "untouched"},
  };
  // The capacity bounds the result: "axyzc" has 5 characters, so capacity 5 succeeds and 4 fails
  // with -1, leaving dst unchanged. An empty find string leaves the text as it is.
  for (const auto& c : cases) {
    std::string dst = "untouched";
    EXPECT_EQ(StringReplace(c.src, dst, c.capacity, c.find, c.repl, c.caseSensitive), c.result)
        << c.src;
    EXPECT_EQ(dst, c.out) << c.src;
  }
}

TEST(StrStrI, FindsIgnoringCase) {
  // The result is the index of the match, 6 here.
  EXPECT_EQ(strstri("Hello No Value", "no value"), 6u);
  EXPECT_EQ(strstri("abc", "d"), std::string_view::npos);
}

TEST(LineBreaks, EachBreakSwallowsOneFollowingBreakCharacter) {
  const struct {
    std::string src;
    std::size_t capacity;
    std::string crlf;
    std::string lf;
  } cases[] = {
      {"a\nb", std::string::npos, "a\r\nb", "a\nb"},
      {"a\r\nb", std::string::npos, "a\r\nb", "a\nb"},
      {"a\n\rb", std::string::npos, "a\r\nb", "a\nb"},
      {"a\r\rb", std::string::npos, "a\r\nb", "a\nb"},
      {"a\n\nb", std::string::npos, "a\r\nb", "a\nb"},
      {"a\n\n\nb", std::string::npos, "a\r\n\r\nb", "a\n\nb"},
      {"abcdef", 4, "abc", "abc"},  // at most capacity - 1 source characters
      {"ab\ncd", 4, "ab\r\n", "ab\n"},
      {"abc", 0, "", ""},
      {std::string("ab\0cd", 5), 100, "ab", "ab"},
  };
  // Both conversions treat a CR or LF plus one directly following CR or LF as a single break, so
  // "\n\r", "\r\r" and "\n\n" each collapse, and "a\n\n\nb" gives two breaks. The capacity limits
  // the source characters read, not the output: "ab\ncd" with capacity 4 reads "ab\n" and writes
  // "ab\r\n". A NUL ends the source.
  for (const auto& c : cases) {
    EXPECT_EQ(ChangeLFToCRLF(c.src, c.capacity), c.crlf);
    EXPECT_EQ(GetRidOfExtraCRs(c.src, c.capacity), c.lf);
  }
  std::string text = "a\r\nb\nc";
  // Each CR and each LF becomes its own space; nothing collapses here.
  ChangeLFToSpace(text);
  EXPECT_EQ(text, "a  b c");
}

TEST(IsAllDigit, NonEmptyDigitsOnly) {
  EXPECT_EQ(isalldigit("0123"), 1);
  EXPECT_EQ(isalldigit(""), 0);
  EXPECT_EQ(isalldigit("12a"), 0);
  EXPECT_EQ(isalldigit("-1"), 0);
  EXPECT_EQ(isalldigit(" 1"), 0);
}

TEST(Myfnsplit, PartsAndBits) {
  const struct {
    std::string path;
    const char* drive;
    const char* dir;
    const char* name;
    const char* ext;
    int bits;
  } cases[] = {
      {"C:\\data\\Contacts.PDB", "C:", "\\data\\", "Contacts", ".PDB",
       kFnDrive | kFnDirectory | kFnFilename | kFnExtension},
      {"/Users/me/db.tar.gz", "", "/Users/me/", "db.tar", ".gz",
       kFnDirectory | kFnFilename | kFnExtension},
      {"name", "", "", "name", "", kFnFilename},
      {"dir/", "", "dir/", "", "", kFnDirectory},
      {"a/b/..", "", "a/b/..", "", "", kFnDirectory},
      {".", "", ".", "", "", kFnDirectory},
      {"x/*.pdb", "", "x/", "*", ".pdb", kFnDirectory | kFnFilename | kFnExtension | kFnWildcards},
      {"x/file?", "", "x/", "file?", "", kFnDirectory | kFnFilename | kFnWildcards},
      {"", "", "", "", "", 0},
      {"ab:c", "", "", "ab:c", "", kFnFilename},
  };
  // The outputs start as "?", so each case checks that absent parts are set to empty strings. The
  // extension starts at the last dot, "." and ".." count as directories, * and ? set kFnWildcards,
  // and the colon in "ab:c" makes no drive.
  for (const auto& c : cases) {
    std::string drive = "?", dir = "?", name = "?", ext = "?";
    EXPECT_EQ(myfnsplit(c.path, drive, dir, name, ext), c.bits) << c.path;
    EXPECT_EQ(drive, c.drive) << c.path;
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(ext, c.ext) << c.path;
  }
}

TEST(Myfnsplit, LongPathsAreCut) {
  std::string drive, dir, name, ext;
  const std::string path = std::string(300, 'd') + "/" + "file.txt";
  // 300 d's plus "/file.txt" is cut to 260 characters, all d's, so there is no separator: the
  // whole is taken as a name, itself cut to 255.
  EXPECT_EQ(myfnsplit(path, drive, dir, name, ext), kFnFilename);  // cut to 260: no separator
  EXPECT_EQ(name.size(), 255u);
  // 100 d's, a slash and 200 n's are cut to 260: the directory keeps 101 characters including the
  // slash, and the name keeps the remaining 159.
  myfnsplit(std::string(100, 'd') + "/" + std::string(200, 'n'), drive, dir, name, ext);
  EXPECT_EQ(dir.size(), 101u);
  EXPECT_EQ(name.size(), 159u);
}

TEST(AdjustDatabaseFileName, SpacesBecomeUnderscores) {
  std::string name = " My Data base ";
  // Every space, including those at either end, becomes an underscore.
  AdjustDatabaseFileName(name);
  EXPECT_EQ(name, "_My_Data_base_");
}

}  // namespace
}  // namespace corvane
