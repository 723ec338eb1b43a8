// Field-level enciphering of working records: the enciphered layout of every
// field type, checksums, and the per-record decipher with its key check.
#include <gtest/gtest.h>

#include "CryptoTestDb.h"
#include "crypto/FieldCrypto.h"
#include "crypto/PasswordKey.h"
#include "storage/ByteOrder.h"

namespace corvane {
namespace {

using namespace cryptotest;

// The parameter is taken by value, so saferEncrypt enciphers a private copy in place and the
// caller's bytes stay plain.
Bytes Enciphered(Bytes plain, const SaferKey& key) {
  saferEncrypt(plain.data(), plain.size(), key);
  return plain;
}

// Each instance covers one field type, taken from GetParam; the instantiation below runs every
// type from 1 to kMaxFieldType.
class FieldCryptoTest : public ::testing::TestWithParam<int> {
 protected:
  // SetUp rebuilds m_ for every test, so a change one test makes to the schema never reaches
  // another.
  void SetUp() override { DefineAllTypes(m_, 1); }
  // Builds a fresh working record: a handle shaped by m_, a default header written into it, then
  // FillRecord with the requested fill.
  WorkingRecord Record(Fill fill) {
    WorkingRecord w = InitWorkingRecordHandle(m_);
    RecordHeader header;
    SetHeader(header, w);
    FillRecord(m_, w, 3, fill);
    return w;
  }
  MasterRecord m_{};
  // key_ goes both to the field functions and, as a SaferKey, to ExpectedSlot, so the record and
  // the expectation are enciphered with the same key.
  PasswordKey key_{"s3cret"};
};

// The slot a field of the given type must hold once enciphered, built
// directly from the layout rules.
Bytes ExpectedSlot(int type, const Bytes& plainSlot, const SaferKey& key) {
  // Starting from a copy means every byte a layout does not rewrite keeps its plain value, such as
  // the tail after an enciphered string.
  Bytes out = plainSlot;
  // Counts bytes from `from` up to the first zero, stopping at the slot end, so a value with no
  // terminator counts as the rest of the slot.
  auto strlen_at = [&](std::size_t from) {
    std::size_t n = 0;
    while (from + n < plainSlot.size() && plainSlot[from + n] != 0) ++n;
    return n;
  };
  switch (type) {
    case kFieldText:
    case kFieldFloat:
    case kFieldDBPopup:
    case kFieldCalculated:
    case kFieldConditional: {
      // For "hello" in a 41-byte slot, n is 5: out[0] becomes 5, out[1..5] hold the five cipher
      // bytes, and bytes from 6 on stay as they were.
      const std::size_t n = strlen_at(0);
      // An empty string leaves the slot untouched; its first byte is already the zero that would
      // have been the length.
      if (n == 0) return out;
      const Bytes c = Enciphered(Bytes(plainSlot.begin(), plainSlot.begin() + n), key);
      // Only one byte holds the length, so this layout cannot record more than 255;
      // ValuesTooLongToHoldEncipheredAreRefusedUntouched expects EncryptField to refuse such a
      // value.
      out[0] = static_cast<std::uint8_t>(n);
      std::copy(c.begin(), c.end(), out.begin() + 1);
      return out;
    }
    case kFieldNote: {
      const std::size_t n = strlen_at(0);
      if (n == 0) return out;
      const Bytes c = Enciphered(Bytes(plainSlot.begin(), plainSlot.begin() + n), key);
      // Notes keep a 16-bit little-endian length in bytes 0 and 1, with the cipher starting at
      // byte 2.
      StoreLE16(out.data(), static_cast<std::uint16_t>(n));
      std::copy(c.begin(), c.end(), out.begin() + 2);
      return out;
    }
    // The 24 leading bytes and the string after them are enciphered in one stream call; the length
    // byte is then placed between them. With "abc" at 24, 27 bytes are enciphered, out[24] is 3,
    // and out[25..27] hold the last three cipher bytes.
    case kFieldLinked: {
      const std::size_t n = strlen_at(24);
      // Unlike text, there is no empty shortcut here: the 24 leading bytes are enciphered even
      // when n is 0.
      const Bytes c = Enciphered(Bytes(plainSlot.begin(), plainSlot.begin() + 24 + n), key);
      std::copy(c.begin(), c.begin() + 24, out.begin());
      out[24] = static_cast<std::uint8_t>(n);
      std::copy(c.begin() + 24, c.end(), out.begin() + 25);
      return out;
    }
    case kFieldImage: {
      // A zero first byte marks an empty image, left as is; otherwise that byte stays plain and
      // everything after it is enciphered.
      if (plainSlot[0] == 0) return out;
      const Bytes c = Enciphered(Bytes(plainSlot.begin() + 1, plainSlot.end()), key);
      std::copy(c.begin(), c.end(), out.begin() + 1);
      return out;
    }
    // These two types are expected to come through unchanged.
    case kFieldHeading:
    case kFieldRelationship:
      return out;
    default:
      // Any other type is enciphered across its whole slot at its full width.
      return Enciphered(plainSlot, key);
  }
}

TEST_P(FieldCryptoTest, EnciphersInTheTypesLayoutAndDeciphersBack) {
  const int type = GetParam();
  const int field = FieldOfType(type);
  // Each fill gets a new record, so one pass cannot leave enciphered bytes behind for the next.
  for (Fill fill : {Fill::kTypical, Fill::kEmpty, Fill::kLongest}) {
    SCOPED_TRACE(::testing::Message() << FieldTypeName(type) << " fill " << static_cast<int>(fill));
    WorkingRecord w = Record(fill);
    // slot is read again after the calls, so the plain bytes and their checksum are copied out
    // first.
    const auto slot = WorkingSlot(field, w);
    const Bytes plain(slot.begin(), slot.end());
    const std::uint8_t plainSum = ChecksumUnencryptedField(m_, field, w);

    ASSERT_EQ(EncryptField(m_, field, w, key_), 1);
    EXPECT_EQ(Bytes(slot.begin(), slot.end()), ExpectedSlot(type, plain, key_));
    // DecryptField runs on the same slot next, so the test needs DecryptFieldForChecksum to give
    // the plain checksum while leaving the slot enciphered.
    EXPECT_EQ(DecryptFieldForChecksum(m_, field, w, key_), plainSum);

    ASSERT_EQ(DecryptField(m_, field, w, key_), 1);
    // Only the checksum-sized prefix has to match, because removing the length prefix can leave
    // other bytes after the string.
    const int plainBytes = GetChecksumFieldSize(m_, field, plain);
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + plainBytes, slot.begin()));
    // Relationship is skipped since its checksum size is 0 and nothing is stored there to
    // terminate.
    if (plainBytes < static_cast<int>(slot.size()) && type != kFieldRelationship) {
      EXPECT_EQ(slot[plainBytes], 0) << "string not terminated";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryType, FieldCryptoTest, ::testing::Range(1, kMaxFieldType + 1),
                         [](const auto& info) {
                           std::string name = FieldTypeName(info.param);
                           // Spaces are removed because gtest accepts only letters, digits and
                           // underscores in parameter names.
                           std::erase(name, ' ');
                           return name;
                         });

// Linked is 24 plus the string (24 + 3 = 27), Text is only the string (5 of 41 bytes), and Integer
// and Image count their whole slot.
TEST(FieldCryptoEdges, ChecksumSizesFollowTheType) {
  MasterRecord m{};
  DefineAllTypes(m, 1);
  Bytes linked(280, 0);
  std::memcpy(linked.data() + 24, "abc", 3);
  EXPECT_EQ(GetChecksumFieldSize(m, FieldOfType(kFieldLinked), linked), 27);
  Bytes text(41, 0);
  std::memcpy(text.data(), "hello", 5);
  EXPECT_EQ(GetChecksumFieldSize(m, FieldOfType(kFieldText), text), 5);
  EXPECT_EQ(GetChecksumFieldSize(m, FieldOfType(kFieldInteger), Bytes(4, 9)), 4);
  EXPECT_EQ(GetChecksumFieldSize(m, FieldOfType(kFieldImage), Bytes(2001, 0)), 2001);
  // Relationship and Heading values are never stored.
  EXPECT_EQ(GetChecksumFieldSize(m, FieldOfType(kFieldRelationship), Bytes(254, 0)), 0);
}

TEST(FieldCryptoEdges, AdjustedFieldDropsTheLengthPrefix) {
  MasterRecord m{};
  DefineAllTypes(m, 1);
  Bytes dest;
  const Bytes text = {3, 0xAA, 0xBB, 0xCC, 0, 0};
  // The text's length byte 3 is dropped: dest gets the three value bytes plus a terminating zero,
  // and the count returned is 3.
  EXPECT_EQ(GetEncryptionAdjustedField(dest, m, text, FieldOfType(kFieldText)), 3);
  EXPECT_EQ(dest, (Bytes{0xAA, 0xBB, 0xCC, 0}));
  const Bytes note = {2, 0, 0x11, 0x22, 0};
  EXPECT_EQ(GetEncryptionAdjustedField(dest, m, note, FieldOfType(kFieldNote)), 2);
  EXPECT_EQ(dest, (Bytes{0x11, 0x22, 0}));
  Bytes linked(30, 7);
  linked[24] = 2;
  // For Linked, the 24 leading bytes plus the length 2 give 26.
  EXPECT_EQ(GetEncryptionAdjustedField(dest, m, linked, FieldOfType(kFieldLinked)), 26);
  // A length byte larger than the slot is cut at the slot.
  const Bytes hostile = {200, 1, 2};
  // Only two bytes follow the length byte 200, so the count is cut to 2.
  EXPECT_EQ(GetEncryptionAdjustedField(dest, m, hostile, FieldOfType(kFieldText)), 2);
}

TEST(FieldCryptoEdges, ValuesTooLongToHoldEncipheredAreRefusedUntouched) {
  MasterRecord m{};
  DefineAllTypes(m, 1);
  // 300 bytes give the slot room for 256 characters, which one length byte cannot express.
  m.Fields[0].sizealloc = 300;  // a Text field wider than a one-byte length
  WorkingRecord w = InitWorkingRecordHandle(m);
  SetHeader(RecordHeader{}, w);
  PutText(WorkingSlot(0, w), std::string(256, 'x'));
  const PasswordKey key("pw");
  const WorkingRecord before = w;
  EXPECT_EQ(EncryptField(m, 0, w, key), -1);
  EXPECT_EQ(EncryptLiveFieldsByKey(m, w, key), -1);
  // Both the single-field call and the whole-record call are expected to leave every byte of the
  // record as it was.
  EXPECT_EQ(w, before);

  WorkingRecord note = InitWorkingRecordHandle(m);
  SetHeader(RecordHeader{}, note);
  auto slot = WorkingSlot(FieldOfType(kFieldNote), note);
  // The slot is 2002 bytes, but enciphering needs 2 length bytes plus 2001, which is 2003, so
  // EncryptField is expected to return -1.
  PutText(slot, std::string(slot.size() - 1, 'n'));  // 2001 characters
  EXPECT_EQ(EncryptField(m, FieldOfType(kFieldNote), note, key), -1);
}

TEST(FieldCryptoEdges, MissingFieldAnswersZero) {
  MasterRecord m{};
  DefineAllTypes(m, 1);
  WorkingRecord empty;
  const PasswordKey key("pw");
  // A record with no slots, and field 100, give 0 rather than the -1 used for values too long.
  EXPECT_EQ(EncryptField(m, 0, empty, key), 0);
  EXPECT_EQ(DecryptField(m, 0, empty, key), 0);
  EXPECT_EQ(EncryptField(m, 100, empty, key), 0);
}

class LiveFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DefineAllTypes(m_, 1);
    plain_ = InitWorkingRecordHandle(m_);
    SetHeader(RecordHeader{}, plain_);
    // plain_ is built once per test and every test works on a copy, so it stays a plain reference.
    FillRecord(m_, plain_, 5, Fill::kTypical);
  }
  MasterRecord m_{};
  WorkingRecord plain_;
  PasswordKey key_{"right"};
};

TEST_F(LiveFieldsTest, RoundTripWithTheRightKey) {
  WorkingRecord w = plain_;
  ASSERT_EQ(EncryptLiveFieldsByKey(m_, w, key_), 1);
  EXPECT_TRUE(Flags(w) & kFlagFieldsEnciphered);
  EXPECT_NE(w, plain_);
  // The unmarked field is left alone.
  EXPECT_EQ(RecordSlot(kPlainField, w).size(), RecordSlot(kPlainField, plain_).size());
  EXPECT_TRUE(std::ranges::equal(RecordSlot(kPlainField, w), RecordSlot(kPlainField, plain_)));
  // The header flag is already set, so a second call is expected to return 0.
  EXPECT_EQ(EncryptLiveFieldsByKey(m_, w, key_), 0) << "enciphered twice";

  ASSERT_EQ(DecryptLiveFieldsByKey(m_, w, key_), 1);
  EXPECT_FALSE(Flags(w) & kFlagFieldsEnciphered);
  // Everything but the stored checksum is as before.
  WorkingRecord expected = plain_;
  // expected takes byte 21 from w, so the loop compares every other byte.
  expected[21] = w[21];
  ASSERT_EQ(w.size(), expected.size());
  // Byte by byte, so a failure names the first index that differs.
  for (std::size_t i = 0; i < w.size(); ++i) ASSERT_EQ(w[i], expected[i]) << "at " << i;
}

TEST_F(LiveFieldsTest, WrongKeyChangesNothing) {
  WorkingRecord w = plain_;
  ASSERT_EQ(EncryptLiveFieldsByKey(m_, w, key_), 1);
  const WorkingRecord enciphered = w;
  const PasswordKey wrong("wrong");
  // A wrong key is expected to return 0 with the record byte-for-byte unchanged, so nothing may be
  // deciphered before the key check.
  EXPECT_EQ(DecryptLiveFieldsByKey(m_, w, wrong), 0);
  EXPECT_EQ(w, enciphered);
}

TEST_F(LiveFieldsTest, RecordsWithoutHeaderOrBitAreNotDeciphered) {
  MasterRecord noHeaders = m_;
  noHeaders.saveusername = 0;
  WorkingRecord w = InitWorkingRecordHandle(noHeaders);
  // Without saved headers there is no flag to test: deciphering is expected to answer -1 and
  // enciphering 0.
  EXPECT_EQ(DecryptLiveFieldsByKey(noHeaders, w, key_), -1);
  EXPECT_EQ(EncryptLiveFieldsByKey(noHeaders, w, key_), 0);
  WorkingRecord plain = plain_;
  // A record whose header lacks kFlagFieldsEnciphered is expected to answer 0 and stay unchanged,
  // even with the right key.
  EXPECT_EQ(DecryptLiveFieldsByKey(m_, plain, key_), 0);
  EXPECT_EQ(plain, plain_);
}

TEST(FieldTests, AnyEncryptedAndIsFieldEncrypted) {
  MasterRecord m{};
  DefineAllTypes(m, 1);
  EXPECT_EQ(AnyEncryptedFields(m), 1);
  WorkingRecord w = InitWorkingRecordHandle(m);
  RecordHeader header;
  SetHeader(header, w);
  // IsFieldEncrypted needs the header flag and a field marked for encryption; kPlainField stays 0
  // even with the flag set.
  EXPECT_EQ(IsFieldEncrypted(w, 0, m), 0);
  header.flags = kFlagFieldsEnciphered;
  SetHeader(header, w);
  EXPECT_EQ(IsFieldEncrypted(w, 0, m), 1);
  EXPECT_EQ(IsFieldEncrypted(w, kPlainField, m), 0);
  for (auto& f : m.Fields) f.encrypt = 0;
  // Once every field's encrypt is cleared, AnyEncryptedFields turns 0.
  EXPECT_EQ(AnyEncryptedFields(m), 0);
}

}  // namespace
}  // namespace corvane
