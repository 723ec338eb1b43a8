// Password-to-key rule, the feedback stream and the in-record variants.

#include <crypto/Safer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "SaferTestUtil.h"

namespace corvane {
namespace {

using testutil::Bytes;
using testutil::fromText;
using testutil::pattern;
using Block = std::array<std::uint8_t, kSaferBlockSize>;

// saferMakeKey turns a C-string password into a full key schedule.
SaferKey keyFromPassword(const char* password) {
  SaferKey key{};
  saferMakeKey(key, password);
  return key;
}

SaferKey keyFromUserKey(const Bytes& userKey) {
  SaferKey key{};
  // Expands a 16-byte user key with 10 rounds and the strengthened schedule, which SaferPassword
  // expects saferMakeKey to match.
  saferExpandKey(key, testutil::toArray<kSaferUserKeySize>(userKey), 10, true);
  return key;
}

// Both helpers take the data by value and work in place on the copy, so the argument stays
// unchanged.
Bytes encrypted(Bytes data, const SaferKey& key) {
  saferEncrypt(data.data(), data.size(), key);
  return data;
}

Bytes decrypted(Bytes data, const SaferKey& key) {
  saferDecrypt(data.data(), data.size(), key);
  return data;
}

// ---------------------------------------------------------------------------
// Password to key

struct PasswordCase {
  const char* name;
  std::string password;
  std::string userKey;  // the 16 bytes the password must turn into
};

// The password is repeated with a space after each copy and cut at 16 bytes: "abc" becomes "abc "
// four times, a longer password loses its tail, and an empty one gives 16 spaces.
const PasswordCase kPasswordCases[] = {
    {"exactly16", "0123456789abcdef", "0123456789abcdef"},
    {"fifteen", "0123456789abcde", "0123456789abcde "},
    {"eight", "ABCDEFGH", "ABCDEFGH ABCDEFG"},
    {"three", "abc", "abc abc abc abc "},
    {"single", "x", "x x x x x x x x "},
    {"longer", "0123456789abcdefXYZ", "0123456789abcdef"},
    {"empty", "", "                "},
    {"spaces_kept", " a ", " a   a   a   a  "},
    {"high_bytes", "\xC4\xD6\xFF", "\xC4\xD6\xFF \xC4\xD6\xFF \xC4\xD6\xFF \xC4\xD6\xFF "},
};

void PrintTo(const PasswordCase& c, std::ostream* os) { *os << c.name; }

class SaferPassword : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(SaferPassword, RepeatsPasswordWithSpacesCutAtSixteenBytes) {
  const PasswordCase& c = GetParam();
  // Guards the table itself, since toArray throws on any other size.
  ASSERT_EQ(c.userKey.size(), kSaferUserKeySize);
  EXPECT_EQ(keyFromPassword(c.password.c_str()), keyFromUserKey(fromText(c.userKey)));
}

INSTANTIATE_TEST_SUITE_P(Padding, SaferPassword, ::testing::ValuesIn(kPasswordCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaferPasswordKey, OnlyTheFirstSixteenBytesCount) {
  EXPECT_EQ(keyFromPassword("0123456789abcdefONE"), keyFromPassword("0123456789abcdefTWO"));
  EXPECT_EQ(keyFromPassword("0123456789abcdef"), keyFromPassword("0123456789abcdef!"));
  // Fifteen bytes differ from sixteen because the padding puts a space where the 16th byte would
  // be 'f'.
  EXPECT_NE(keyFromPassword("0123456789abcde"), keyFromPassword("0123456789abcdef"));
}

TEST(SaferPasswordKey, IsCaseSensitive) {
  EXPECT_NE(keyFromPassword("Secret"), keyFromPassword("secret"));
}

TEST(SaferPasswordKey, UsesTenRoundsAndNullMeansEmpty) {
  EXPECT_EQ(keyFromPassword("abc")[0], 10);
  // A null password is expected to give the same key as an empty one.
  EXPECT_EQ(keyFromPassword(nullptr), keyFromPassword(""));
}

// ---------------------------------------------------------------------------
// Stream

TEST(SaferStream, ZeroLengthLeavesBufferUnchanged) {
  const SaferKey key = keyFromPassword("pw");
  const Bytes original = pattern(8, 3);
  Bytes buffer = original;
  saferEncrypt(buffer.data(), 0, key);
  EXPECT_EQ(buffer, original);
  saferDecrypt(buffer.data(), 0, key);
  EXPECT_EQ(buffer, original);
  // A null buffer with length 0 must be accepted without touching memory.
  saferEncrypt(nullptr, 0, key);
  saferDecrypt(nullptr, 0, key);
}

class SaferRoundTrip : public ::testing::TestWithParam<std::size_t> {};

TEST_P(SaferRoundTrip, DecryptRestoresAndNothingOutsideTheRangeIsTouched) {
  const std::size_t length = GetParam();
  const SaferKey key = keyFromPassword("round trip");
  const Bytes plain = pattern(length, 11);

  // Guard bytes after the value must survive both calls.
  Bytes buffer = plain;
  // Eight 0xEE guard bytes after the value catch any write past the given length.
  buffer.resize(length + 8, 0xEE);
  saferEncrypt(buffer.data(), length, key);
  const Bytes cipher(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
  EXPECT_NE(cipher, plain);
  EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(length), buffer.end(),
                          [](std::uint8_t b) { return b == 0xEE; }));

  saferDecrypt(buffer.data(), length, key);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length)), plain);
  EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(length), buffer.end(),
                          [](std::uint8_t b) { return b == 0xEE; }));

  // A different password does not give the plaintext back.
  EXPECT_NE(decrypted(cipher, keyFromPassword("round trap")), plain);
}

// The lengths sit around the 8-byte block size, so partial, exact and one-over final blocks are
// all covered.
INSTANTIATE_TEST_SUITE_P(Lengths, SaferRoundTrip, ::testing::Values(1, 7, 8, 9, 16, 17, 100));

TEST(SaferStream, FeedbackRegisterStartsFromRoundCountAndKeyBytesEightToFourteen) {
  // "ABCDEFGH" becomes the user key "ABCDEFGH ABCDEFG", so the register
  // starts as 10, ' ', 'A' ... 'F'.
  const SaferKey key = keyFromPassword("ABCDEFGH");
  // The register starts as key[0], the round count, followed by bytes 8 to 14 of the user key;
  // "ABCDEFGH ABCDEFG" gives ' ', then 'A' through 'F'.
  Block reg = {10, ' ', 'A', 'B', 'C', 'D', 'E', 'F'};

  // Enciphering zeros exposes the keystream.
  const Bytes cipher = encrypted(Bytes(20, 0), key);

  saferEncryptBlock(reg, key);
  EXPECT_EQ(Bytes(cipher.begin(), cipher.begin() + 8), Bytes(reg.begin(), reg.end()));

  // Each later block is the encryption of the previous ciphertext block.
  std::copy(cipher.begin(), cipher.begin() + 8, reg.begin());
  saferEncryptBlock(reg, key);
  EXPECT_EQ(Bytes(cipher.begin() + 8, cipher.begin() + 16), Bytes(reg.begin(), reg.end()));

  std::copy(cipher.begin() + 8, cipher.begin() + 16, reg.begin());
  saferEncryptBlock(reg, key);
  // 20 bytes use only the first 4 bytes of the third keystream block.
  EXPECT_EQ(Bytes(cipher.begin() + 16, cipher.end()), Bytes(reg.begin(), reg.begin() + 4));
}

TEST(SaferStream, EveryCallRestartsFromTheSameRegister) {
  const SaferKey key = keyFromPassword("restart");
  const Bytes value = fromText("same plaintext, same ciphertext");
  // There is no per-call starting value, so equal input always gives equal output.
  EXPECT_EQ(encrypted(value, key), encrypted(value, key));

  // Two 8-byte calls are not one 16-byte call: the second call starts over.
  const Bytes first = pattern(8, 1);
  const Bytes second = pattern(8, 2);
  Bytes joined = first;
  joined.insert(joined.end(), second.begin(), second.end());
  const Bytes whole = encrypted(joined, key);
  const Bytes separate = encrypted(second, key);
  EXPECT_EQ(Bytes(whole.begin(), whole.begin() + 8), encrypted(first, key));
  // In one call the second block is keyed by the first cipher block; alone it starts from the
  // initial register, so the two differ.
  EXPECT_NE(Bytes(whole.begin() + 8, whole.end()), separate);
  // ... and both of its calls use the same first keystream block.
  const Bytes zeroKeystream = encrypted(Bytes(8, 0), key);
  for (std::size_t i = 0; i < 8; ++i) {
    // The block on its own is just the plaintext XORed with the first keystream block.
    EXPECT_EQ(separate[i], static_cast<std::uint8_t>(second[i] ^ zeroKeystream[i])) << i;
  }
}

TEST(SaferStream, ValuesWithACommonPrefixEncipherTheirPrefixAlike) {
  const SaferKey key = keyFromPassword("prefix");
  const Bytes shortValue = fromText("Bob");
  const Bytes longValue = fromText("Bobby Tables");
  ASSERT_EQ(longValue.size(), 12u);
  const Bytes a = encrypted(shortValue, key);
  const Bytes b = encrypted(longValue, key);
  EXPECT_EQ(a.size(), 3u);
  // Each call restarts the register, so values that share a prefix share the cipher bytes of that
  // prefix.
  EXPECT_EQ(a, Bytes(b.begin(), b.begin() + 3));
}

// ---------------------------------------------------------------------------
// In-record variants

struct RangeCase {
  std::size_t offset;
  std::size_t length;
};

void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << "offset " << c.offset << ", length " << c.length;
}

class SaferRecordRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(SaferRecordRange, TouchesOnlyItsRangeAndMatchesTheStreamOnACopy) {
  const auto [offset, length] = GetParam();
  const SaferKey key = keyFromPassword("record");
  const Bytes original = pattern(48, 5);
  ASSERT_LE(offset + length, original.size());

  Bytes record = original;
  // DmSaferEncrypt works on a range of the record, in place.
  DmSaferEncrypt(record, offset, length, key);

  const auto begin = static_cast<std::ptrdiff_t>(offset);
  const auto end = static_cast<std::ptrdiff_t>(offset + length);
  // The expected bytes come from enciphering a copy of the range on its own, so the range restarts
  // the stream at its own offset.
  const Bytes expected = encrypted(Bytes(original.begin() + begin, original.begin() + end), key);
  EXPECT_EQ(Bytes(record.begin() + begin, record.begin() + end), expected);
  EXPECT_TRUE(std::equal(record.begin(), record.begin() + begin, original.begin()));
  EXPECT_TRUE(std::equal(record.begin() + end, record.end(), original.begin() + end));

  DmSaferDecrypt(record, offset, length, key);
  EXPECT_EQ(record, original);
}

// These cover the whole record, a range ending exactly at the end, an empty range, single bytes
// and the last byte.
INSTANTIATE_TEST_SUITE_P(Ranges, SaferRecordRange,
                         ::testing::Values(RangeCase{0, 48}, RangeCase{23, 25}, RangeCase{5, 0},
                                           RangeCase{5, 1}, RangeCase{3, 9}, RangeCase{47, 1}),
                         [](const auto& info) {
                           return "at" + std::to_string(info.param.offset) + "_len" +
                                  std::to_string(info.param.length);
                         });

TEST(SaferRecordRange, RangePastTheEndIsCutAtTheEndOfTheRecord) {
  const SaferKey key = keyFromPassword("record");
  const Bytes original = pattern(30, 9);

  Bytes record = original;
  // 25 + 100 runs past the 30-byte record, so only bytes 25 to 29 are expected to be enciphered.
  DmSaferEncrypt(record, 25, 100, key);
  EXPECT_TRUE(std::equal(record.begin(), record.begin() + 25, original.begin()));
  EXPECT_EQ(Bytes(record.begin() + 25, record.end()),
            encrypted(Bytes(original.begin() + 25, original.end()), key));

  Bytes untouched = original;
  // An offset equal to or past the record size touches nothing.
  DmSaferEncrypt(untouched, 30, 4, key);
  DmSaferDecrypt(untouched, 31, 4, key);
  EXPECT_EQ(untouched, original);
}

}  // namespace
}  // namespace corvane
