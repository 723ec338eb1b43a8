// Key schedule and block transform against published SAFER known answers.

#include <crypto/Safer.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "SaferTestUtil.h"

namespace corvane {
namespace {

using testutil::Bytes;
using testutil::fromHex;
using Block = std::array<std::uint8_t, kSaferBlockSize>;
using UserKey = std::array<std::uint8_t, kSaferUserKeySize>;

struct KnownAnswer {
  const char* name;
  // 16 hex bytes: the first 8 are the half rotated left by 5 bits, the last
  // 8 the half that becomes the first subkey.  An 8-byte key (the 64-bit
  // variants) is listed as itself twice.
  const char* key;
  unsigned rounds;
  bool strengthened;
  const char* plain;
  const char* cipher;
};

// Sources:
//  - LibTomCrypt, src/ciphers/safer/safer.c, safer_sk128_test()
//    (SAFER SK-128, default 10 rounds, key = bytes 0..7 | bytes 8..15).
//  - Crypto++, TestData/saferval.dat as run by ValidateSAFER() in
//    validat1.cpp: four groups of four vectors, in order SAFER K-64 with
//    6 rounds, K-128 with 12 rounds, SK-64 with 6 rounds, SK-128 with
//    10 rounds (a 64-bit key is used for both halves).
// The last two SK-128 entries use the same 8-byte half on either side and so
// pin down which key half is which.
const KnownAnswer kKnownAnswers[] = {
    {"ltc_sk128", "01020304050607080000000000000000", 10, true, "0102030405060708", "FF7811E4B3A72E71"},

    {"k64_a", "00000000000000000000000000000000", 6, false, "0000000000000000", "032808C90EE7AB7F"},
    {"k64_b", "00000000000000000000000000000000", 6, false, "0102030405060708", "7D28038633B92EB4"},
    {"k64_c", "01020304050607080102030405060708", 6, false, "1011121314151617", "71E5CF7F083A59C5"},
    {"k64_d", "01020304050607080102030405060708", 6, false, "18191A1B1C1D1E1F", "356F702CC7FA8161"},

    {"k128_a", "08070605040302010807060504030201", 12, false, "5051525354555657", "38E64DBF6E0F896E"},
    {"k128_b", "08070605040302010807060504030201", 12, false, "58595A5B5C5D5E5F", "7D8F014A902480FE"},
    {"k128_c", "01020304050607080807060504030201", 12, false, "6061626364656667", "113511C22E7936DF"},
    {"k128_d", "01020304050607080807060504030201", 12, false, "68696A6B6C6D6E6F", "9EEB2D17C0581437"},

    {"sk64_a", "00000000000000010000000000000001", 6, true, "7071727374757677", "9ABE2C85BE2D7614"},
    {"sk64_b", "00000000000000010000000000000001", 6, true, "78797A7B7C7D7E7F", "EBC4A9C6C25CF215"},
    {"sk64_c", "01020304050607080102030405060708", 6, true, "8081828384858687", "54E72BA2D744C566"},
    {"sk64_d", "01020304050607080102030405060708", 6, true, "88898A8B8C8D8E8F", "57F55D0F7EB6F8FE"},

    {"sk128_a", "00000000000000010000000000000001", 10, true, "9091929394959697", "9EAA4DF1E0EFF445"},
    {"sk128_b", "00000000000000010000000000000001", 10, true, "98999A9B9C9D9E9F", "4CC14838399E532D"},
    {"sk128_c", "01020304050607080000000000000000", 10, true, "A0A1A2A3A4A5A6A7", "41246B65F1DC6AFA"},
    {"sk128_d", "00000000000000000102030405060708", 10, true, "A0A1A2A3A4A5A6A7", "5CBD77B03626FE3B"},
};

void PrintTo(const KnownAnswer& v, std::ostream* os) { *os << v.name; }

class SaferKnownAnswer : public ::testing::TestWithParam<KnownAnswer> {};

TEST_P(SaferKnownAnswer, EncryptAndDecryptMatchPublishedVector) {
  const KnownAnswer& v = GetParam();
  SaferKey key{};
  saferExpandKey(key, testutil::toArray<kSaferUserKeySize>(fromHex(v.key)), v.rounds, v.strengthened);
  EXPECT_EQ(key[0], v.rounds);

  Block block = testutil::toArray<kSaferBlockSize>(fromHex(v.plain));
  saferEncryptBlock(block, key);
  EXPECT_EQ(Bytes(block.begin(), block.end()), fromHex(v.cipher));

  saferDecryptBlock(block, key);
  EXPECT_EQ(Bytes(block.begin(), block.end()), fromHex(v.plain));
}

INSTANTIATE_TEST_SUITE_P(Published, SaferKnownAnswer, ::testing::ValuesIn(kKnownAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaferKeySchedule, LayoutIsRoundCountThenSecondHalfThenRoundSubkeys) {
  const UserKey userKey = testutil::toArray<kSaferUserKeySize>(
      fromHex("00112233445566778899AABBCCDDEEFF"));
  SaferKey key{};
  key.fill(0xA5);
  saferExpandKey(key, userKey, 10, true);

  EXPECT_EQ(key[0], 10);
  for (std::size_t j = 0; j < 8; ++j) EXPECT_EQ(key[1 + j], userKey[8 + j]) << j;
  // 10 rounds fill 1 + 21 * 8 = 169 bytes and leave the rest of the buffer alone.
  for (std::size_t i = 169; i < key.size(); ++i) EXPECT_EQ(key[i], 0xA5) << i;
}

TEST(SaferKeySchedule, RoundCountIsClippedToThirteen) {
  const UserKey userKey = testutil::toArray<kSaferUserKeySize>(fromHex("000102030405060708090A0B0C0D0E0F"));
  SaferKey clipped{};
  SaferKey thirteen{};
  saferExpandKey(clipped, userKey, 200, true);
  saferExpandKey(thirteen, userKey, 13, true);
  EXPECT_EQ(clipped[0], 13);
  EXPECT_EQ(clipped, thirteen);
}

TEST(SaferKeySchedule, StrengthenedFlagChangesTheSubkeys) {
  const UserKey userKey = testutil::toArray<kSaferUserKeySize>(fromHex("000102030405060708090A0B0C0D0E0F"));
  SaferKey plain{};
  SaferKey strengthened{};
  saferExpandKey(plain, userKey, 10, false);
  saferExpandKey(strengthened, userKey, 10, true);
  // Identical up to and including the first subkey, different afterwards.
  EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 9, strengthened.begin()));
  EXPECT_NE(plain, strengthened);
}

struct InverseCase {
  unsigned rounds;
  bool strengthened;
};

void PrintTo(const InverseCase& c, std::ostream* os) {
  *os << c.rounds << " rounds" << (c.strengthened ? ", SK schedule" : "");
}

class SaferBlockInverse : public ::testing::TestWithParam<InverseCase> {};

TEST_P(SaferBlockInverse, DecryptUndoesEncrypt) {
  const auto [rounds, strengthened] = GetParam();
  const UserKey userKey = testutil::toArray<kSaferUserKeySize>(testutil::pattern(16, static_cast<std::uint8_t>(rounds)));
  SaferKey key{};
  saferExpandKey(key, userKey, rounds, strengthened);

  for (std::uint8_t seed = 0; seed < 32; ++seed) {
    const Block plain = testutil::toArray<kSaferBlockSize>(testutil::pattern(8, seed));
    Block block = plain;
    saferEncryptBlock(block, key);
    EXPECT_NE(block, plain);
    saferDecryptBlock(block, key);
    EXPECT_EQ(block, plain) << "seed " << int(seed);
  }

  // Chains of encryptions come back as well (exercises all byte values).
  Block block{};
  for (int i = 0; i < 1000; ++i) saferEncryptBlock(block, key);
  for (int i = 0; i < 1000; ++i) saferDecryptBlock(block, key);
  EXPECT_EQ(block, Block{});
}

INSTANTIATE_TEST_SUITE_P(Rounds, SaferBlockInverse,
                         ::testing::Values(InverseCase{1, true}, InverseCase{6, false},
                                           InverseCase{10, true}, InverseCase{10, false},
                                           InverseCase{13, true}),
                         [](const auto& info) {
                           return "r" + std::to_string(info.param.rounds) +
                                  (info.param.strengthened ? "_sk" : "_k");
                         });

}  // namespace
}  // namespace corvane
