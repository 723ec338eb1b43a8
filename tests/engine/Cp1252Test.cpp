#include "engine/Cp1252.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(Cp1252, KnownCharactersBothWays) {
  const struct {
    std::string cp1252;
    std::string utf8;
  } cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"\x80", "\xE2\x82\xAC"},                // euro sign
      {"\x9F", "\xC5\xB8"},                    // Y with diaeresis
      {"\x92", "\xE2\x80\x99"},                // right single quotation mark
      {"caf\xE9", "caf\xC3\xA9"},              // e acute
      {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // undefined: C1
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
    std::string back;
    std::size_t bad = 99;
    EXPECT_TRUE(Utf8ToCp1252(c.utf8, back, &bad));
    EXPECT_EQ(back, c.cp1252);
  }
}

TEST(Cp1252, EveryByteRoundTrips) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string back;
  ASSERT_TRUE(Utf8ToCp1252(Cp1252ToUtf8(all), back, nullptr));
  EXPECT_EQ(back, all);
}

TEST(Cp1252, RefusesWhatItCannotHold) {
  const struct {
    std::string utf8;
    std::size_t offset;
  } cases[] = {
      {"ab\xE2\x82", 2},             // truncated sequence
      {"a\xC2\x80z", 1},             // U+0080: 0x80 is the euro sign here
      {"ab\xE4\xB8\xAD", 2},         // a CJK character
      {"\xF0\x9F\x98\x80", 0},       // an emoji
      {"x\xC0\xAF", 1},              // overlong
      {"xy\xED\xA0\x80", 2},         // surrogate
      {"\xFF", 0},                   // never valid
      {"ok\x80", 2},                 // stray continuation byte
      {"\xF4\x90\x80\x80", 0},       // beyond U+10FFFF
  };
  for (const auto& c : cases) {
    std::string out = "untouched";
    std::size_t bad = 999;
    EXPECT_FALSE(Utf8ToCp1252(c.utf8, out, &bad));
    EXPECT_EQ(bad, c.offset);
    EXPECT_EQ(out, "untouched");
  }
}

}  // namespace
}  // namespace corvane
