// Saving a database whose records are held deciphered: the file gets the
// enciphered records, byte for byte as kept in tests/data/save, while the
// records held stay in clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "EncipheredSaveFixture.h"
#include "crypto/DatabaseCrypto.h"
#include "crypto/Verifier.h"
#include "engine/Database.h"

namespace corvane {
namespace {

using namespace cryptotest;

// The verifier's random bytes and its checksum in these files: the one
// part of a save that differs from run to run.
constexpr std::size_t kVerifierAt = 36794;
constexpr std::size_t kVerifierSize = 11;

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

MasterRecord ReadBack(const std::string& path) {
  CorvanePDB back;
  EXPECT_TRUE(back.Read(path));
  return back.GetMasterRecord();
}

// Compares a saved file with the kept one of `setting`, the verifier
// aside: that must accept the password.
void ExpectKeptBytes(const std::string& path, int setting) {
  const Bytes kept = ReadFile(EncipheredFixturePath(setting));
  Bytes saved = ReadFile(path);
  ASSERT_EQ(saved.size(), kept.size());
  ASSERT_GE(saved.size(), kVerifierAt + kVerifierSize);
  CorvanePDB back;
  ASSERT_TRUE(back.Read(path));
  EXPECT_EQ(back.GetMasterRecord().anyencryptedrecords, 1);
  EXPECT_EQ(MatchesPreviousPassword(back.GetMasterRecord(), kFixturePassword), 1);
  std::copy_n(kept.begin() + kVerifierAt, kVerifierSize, saved.begin() + kVerifierAt);
  const auto differ = std::mismatch(saved.begin(), saved.end(), kept.begin());
  EXPECT_TRUE(differ.first == saved.end()) << "first differing byte at " << (differ.first - saved.begin());
}

class EncipheredSaveTest : public ::testing::TestWithParam<int> {
 protected:
  TempDir dir_;
};

TEST_P(EncipheredSaveTest, WritesTheKeptBytesAndLeavesTheRecordsInClear) {
  const int setting = GetParam();
  auto clock = FixtureClock();
  CorvanePDB db(&clock.ids());
  BuildEncipheredFixture(db, setting);
  const std::vector<Bytes> clear = StoredRecords(db);
  const MasterRecord schema = db.GetMasterRecord();
  const std::string path = dir_.File("saved.pdb");
  db.ReencryptOnSave(kFixturePassword);
  DatabaseEncipher encipher;
  ASSERT_TRUE(db.Save(path, nullptr, &encipher)) << db.LastError();

  EXPECT_EQ(StoredRecords(db), clear) << "the records held were changed by the save";
  EXPECT_EQ(db.GetMasterRecord().masterrecordheader.flags, schema.masterrecordheader.flags);
  EXPECT_FALSE(db.DBChanged());
  // The schema held keeps the verifier written, as the file now has it.
  EXPECT_EQ(db.GetMasterRecord().anyencryptedrecords, 1);
  EXPECT_EQ(db.GetMasterRecord().encryptionteststr, ReadBack(path).encryptionteststr);

  ExpectKeptBytes(path, setting);
}

// Enciphering the records in place (what a change of the encryption setting
// tries) makes the same records: saved in clear, the file is the same.
TEST_P(EncipheredSaveTest, EncipheringInPlaceMakesTheSameFile) {
  const int setting = GetParam();
  auto clock = FixtureClock();
  CorvanePDB db(&clock.ids());
  BuildEncipheredFixture(db, setting);
  ASSERT_EQ(EncryptDatabase(db, kFixturePassword), 1) << db.LastError();
  const std::string path = dir_.File("in-place.pdb");
  ASSERT_TRUE(db.Save(path)) << db.LastError();
  ExpectKeptBytes(path, setting);
}

INSTANTIATE_TEST_SUITE_P(Settings, EncipheredSaveTest, ::testing::Values(0, 1, 2));

}  // namespace
}  // namespace corvane
