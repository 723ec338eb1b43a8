// Whole databases: deciphering with the password, re-enciphering at save
// and reading the result back, for every encryption setting.
#include <gtest/gtest.h>

#include "CryptoTestDb.h"
#include "crypto/DatabaseCrypto.h"
#include "crypto/FieldCrypto.h"
#include "crypto/PasswordKey.h"
#include "crypto/RecordCrypto.h"
#include "crypto/Verifier.h"
#include "engine/Database.h"

namespace corvane {
namespace {

using namespace cryptotest;

// The password every round trip enciphers with; ExpectEnciphered requires the stored verifier to
// accept it.
const std::string kPassword = "Open Sesame";

// A password other than kPassword that the stored verifier refuses.
std::string RefusedPassword(const MasterRecord& m) {
  // Tries "wrong0", "wrong1", … in turn and returns the first candidate for which
  // MatchesPreviousPassword gives 0, so the result is refused by this master record's verifier,
  // whatever that verifier holds.
  for (int i = 0;; ++i) {
    std::string candidate = "wrong" + std::to_string(i);
    if (!MatchesPreviousPassword(m, candidate)) return candidate;
  }
}

// Records compared without the header bits that only bookkeeping changes:
// the stored checksum and the "re-encipher at save" flag.
std::vector<Bytes> Comparable(std::vector<Bytes> records) {
  // Records without a header are compared as they are. For the others, byte 12 is the flags byte
  // and byte 21 the checksum, the same offsets the Flags and Checksum helpers read.
  for (Bytes& r : records)
    if (HasRecordHeader(r)) {
      r[12] = static_cast<std::uint8_t>(r[12] & ~kFlagReencipherAtSave);
      r[21] = 0;
    }
  return records;
}

// Runs each test under settings 0, 1 and 2. ExpectEnciphered treats 0 as whole-record encryption
// and the others as field encryption.
class DatabaseRoundTrip : public ::testing::TestWithParam<int> {
 protected:
  int Setting() const { return GetParam(); }

  // A plain database of the current setting with sample records; under
  // setting 2 they are marked as deciphered, so that the save enciphers them.
  std::unique_ptr<Database> PlainDatabase() {
    auto db = std::make_unique<Database>(context_);
    DefineAllTypes(db->GetMasterRecord(), Setting());
    AddSampleRecords(db->Store());
    // Without the kFlagReencipherAtSave bit in the flags byte, the save under setting 2 would
    // write these records as they are.
    if (Setting() == 2)
      for (int i = 0; i < db->GetNumRecords(); ++i) db->Store().GetRecord(i)->data.Mutable()[12] |= kFlagReencipherAtSave;
    db->SetFileName(dir_.File("plain.pdb"));
    return db;
  }

  // A failed open only records a non-fatal expectation; the database is returned anyway, so the
  // caller's checks still run.
  std::unique_ptr<Database> Reopen(const std::string& path) {
    auto db = std::make_unique<Database>(context_);
    EXPECT_EQ(db->OpenFile(path), kFileOK);
    return db;
  }

  // Every record as the file holds it must be in its enciphered form and
  // accepted by the read side.
  void ExpectEnciphered(const CorvanePDB& db) {
    // The master record must show enciphered records and accept kPassword. Each record is then
    // checked by setting: setting 0 needs the record flag and a clean whole-record decipher; the
    // field settings need the fields flag set, the save flag cleared, and a 1 from deciphering the
    // live fields of the record loaded for edit.
    const MasterRecord& m = db.GetMasterRecord();
    const PasswordKey key(kPassword);
    EXPECT_EQ(m.anyencryptedrecords, 1);
    EXPECT_EQ(MatchesPreviousPassword(m, kPassword), 1);
    for (int i = 0; i < db.GetNumRecords(); ++i) {
      SCOPED_TRACE(i);
      const ByteView raw = db.GetRawRecord(i);
      if (Setting() == 0) {
        EXPECT_TRUE(db.IsDatabaseEncrypted());
        EXPECT_TRUE(Flags(raw) & kFlagRecordEnciphered);
        EXPECT_TRUE(EntireRecordDeciphersCleanly(raw, key));
        continue;
      }
      EXPECT_TRUE(Flags(raw) & kFlagFieldsEnciphered);
      EXPECT_FALSE(Flags(raw) & kFlagReencipherAtSave);
      auto working = LoadRecordForEdit(db, i, m, false);
      ASSERT_TRUE(working);
      EXPECT_EQ(DecryptLiveFieldsByKey(m, *working, key), 1);
    }
  }

  // One engine context is shared by every database a test makes, so a reopened file is read with
  // the same settings it was written with.
  EngineContext context_;
  TempDir dir_;
};

TEST_P(DatabaseRoundTrip, DecipherReencipherOnSaveAndDecipherAgain) {
  auto db = PlainDatabase();
  const std::vector<Bytes> plain = StoredRecords(db->Store());

  // First save: the held records stay plain, the file gets enciphered ones.
  db->Store().ReencryptOnSave(kPassword);
  ASSERT_EQ(db->Save(db->GetFileName()), kFileOK) << db->LastError();
  EXPECT_EQ(StoredRecords(db->Store()), plain);

  auto first = Reopen(dir_.File("plain.pdb"));
  ExpectEnciphered(first->Store());

  // Decipher with the password, work, save again, and read back.
  DecipherCounts counts;
  // Deciphering everything must touch every record. Afterwards the records may differ from the
  // plain ones only in the save flag and the checksum, which Comparable masks.
  ASSERT_EQ(DecryptDatabase(first->Store(), kPassword, true, &counts), 1);
  EXPECT_EQ(counts.deciphered, first->GetNumRecords());
  EXPECT_EQ(Comparable(StoredRecords(first->Store())), Comparable(plain));
  const std::vector<Bytes> deciphered = StoredRecords(first->Store());

  // A second cycle, saved to a new file, checks that records deciphered from a file can be
  // enciphered and read back again.
  first->Store().ReencryptOnSave(kPassword);
  first->SetFileName(dir_.File("again.pdb"));
  ASSERT_EQ(first->Save(first->GetFileName()), kFileOK) << first->LastError();
  EXPECT_EQ(StoredRecords(first->Store()), deciphered) << "held records changed by the save";

  auto second = Reopen(dir_.File("again.pdb"));
  ExpectEnciphered(second->Store());
  ASSERT_EQ(DecryptDatabase(second->Store(), kPassword, true), 1);
  EXPECT_EQ(Comparable(StoredRecords(second->Store())), Comparable(plain));
}

// A refused password must return -1 and leave everything alone: the records, the first ten
// verifier bytes, and the changed state.
TEST_P(DatabaseRoundTrip, WrongPasswordChangesNothing) {
  auto db = PlainDatabase();
  db->Store().ReencryptOnSave(kPassword);
  ASSERT_EQ(db->Save(db->GetFileName()), kFileOK);
  auto enc = Reopen(dir_.File("plain.pdb"));
  const std::vector<Bytes> before = StoredRecords(enc->Store());
  const MasterRecord master = enc->GetMasterRecord();

  EXPECT_EQ(DecryptDatabase(enc->Store(), RefusedPassword(master), true), -1);
  EXPECT_EQ(StoredRecords(enc->Store()), before);
  EXPECT_EQ(std::memcmp(&enc->GetMasterRecord().encryptionteststr, &master.encryptionteststr, 10), 0);
  EXPECT_FALSE(enc->DBChanged());

  // A wrong password that gets past the verifier (here: none stored) is
  // still caught: by the record checksums, or for whole records by what
  // the records decipher into.
  enc->GetMasterRecord().anyencryptedrecords = 0;
  DecipherCounts counts;
  const int result = DecryptDatabase(enc->Store(), "not it", true, &counts);
  // Setting 0 rejects the wrong password from what the records decipher into (-1). The field
  // settings return 0 with no record deciphered, because every record fails its checksum.
  EXPECT_EQ(result, Setting() == 0 ? -1 : 0);
  EXPECT_EQ(counts.deciphered, 0);
  EXPECT_EQ(StoredRecords(enc->Store()), before);
}

// The name generator turns parameter 0 into "Setting0", and so on.
INSTANTIATE_TEST_SUITE_P(Settings, DatabaseRoundTrip, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return "Setting" + std::to_string(info.param); });

class DatabaseCryptoTest : public ::testing::Test {
 protected:
  // Inside the class, Database names this member function, so the type has to be written as
  // corvane::Database.
  std::unique_ptr<corvane::Database> Database(int setting) {
    auto db = std::make_unique<corvane::Database>(context_);
    DefineAllTypes(db->GetMasterRecord(), setting);
    AddSampleRecords(db->Store());
    return db;
  }
  EngineContext context_;
  TempDir dir_;
};

// Enciphered under setting 1, then switched to setting 2. A call without "all" must leave the
// records enciphered; a call with "all" marks each record for re-enciphering at save.
TEST_F(DatabaseCryptoTest, OnDemandSettingDeciphersOnlyWhenAskedForAll) {
  auto db = Database(1);
  ASSERT_EQ(EncryptDatabase(db->Store(), kPassword), 1);
  db->GetMasterRecord().encryptionsetting = 2;
  const std::vector<Bytes> enciphered = StoredRecords(db->Store());

  EXPECT_EQ(DecryptDatabase(db->Store(), kPassword, false), 1);
  EXPECT_EQ(StoredRecords(db->Store()), enciphered);

  ASSERT_EQ(DecryptDatabase(db->Store(), kPassword, true), 1);
  for (int i = 0; i < db->GetNumRecords(); ++i) {
    EXPECT_TRUE(Flags(db->GetRawRecord(i)) & kFlagReencipherAtSave);
    EXPECT_FALSE(Flags(db->GetRawRecord(i)) & kFlagFieldsEnciphered);
  }
  // Only the records deciphered on demand are enciphered again.
  WorkingRecord fresh = InitWorkingRecordHandle(db->GetMasterRecord());
  FillRecord(db->GetMasterRecord(), fresh, 9, Fill::kTypical);
  // A record added after the decipher has no save flag. EncryptDatabase must leave it byte for
  // byte as added while it enciphers the flagged ones and clears their flag.
  ASSERT_EQ(db->AddRecord(fresh), 1);
  const int last = db->GetNumRecords() - 1;
  const Bytes freshStored(db->GetRawRecord(last).begin(), db->GetRawRecord(last).end());
  ASSERT_EQ(EncryptDatabase(db->Store(), kPassword), 1);
  for (int i = 0; i < last; ++i) {
    EXPECT_TRUE(Flags(db->GetRawRecord(i)) & kFlagFieldsEnciphered);
    EXPECT_FALSE(Flags(db->GetRawRecord(i)) & kFlagReencipherAtSave);
  }
  EXPECT_TRUE(std::ranges::equal(db->GetRawRecord(last), freshStored));
}

// Even records are enciphered under "first" and odd ones under "second". With the four sample
// records, deciphering with "first" succeeds on two and fails on two, which gives the mixed result
// 0.
TEST_F(DatabaseCryptoTest, RecordsUnderAnotherKeyStayWhileOthersAreDeciphered) {
  auto db = Database(1);
  MasterRecord& m = db->GetMasterRecord();
  const PasswordKey first("first"), second("second");
  for (int i = 0; i < db->GetNumRecords(); ++i) {
    auto w = LoadRecordForEdit(*db, i, m, false);
    ASSERT_EQ(EncryptLiveFieldsByKey(m, *w, i % 2 ? second : first), 1);
    // The enciphered working record is written back as the stored bytes, so the store holds the
    // enciphered form.
    db->Store().GetRecord(i)->data = WriteWorkingRecord(*w, m);
  }
  const std::vector<Bytes> before = StoredRecords(db->Store());
  DecipherCounts counts;
  EXPECT_EQ(DecryptDatabase(db->Store(), "first", true, &counts), 0);
  EXPECT_EQ(counts.deciphered, 2);
  EXPECT_EQ(counts.failed, 2);
  for (int i = 0; i < db->GetNumRecords(); ++i) {
    const bool underFirst = i % 2 == 0;
    EXPECT_EQ(Flags(db->GetRawRecord(i)) & kFlagFieldsEnciphered, underFirst ? 0 : kFlagFieldsEnciphered);
    if (!underFirst) {
      // A record that fails to decipher stays byte for byte as it was before.
      EXPECT_TRUE(std::ranges::equal(db->GetRawRecord(i), before[i]));
    }
  }
}

// Setting 3 makes both calls return 0 and change neither the records nor anyencryptedrecords.
TEST_F(DatabaseCryptoTest, NoEncryptionSettingDoesNothing) {
  auto db = Database(3);
  const std::vector<Bytes> before = StoredRecords(db->Store());
  EXPECT_EQ(EncryptDatabase(db->Store(), kPassword), 0);
  EXPECT_EQ(DecryptDatabase(db->Store(), kPassword, true), 0);
  EXPECT_EQ(StoredRecords(db->Store()), before);
  EXPECT_EQ(db->GetMasterRecord().anyencryptedrecords, 0);
}

TEST_F(DatabaseCryptoTest, SaveFailsCleanlyWhenAValueCannotBeHeldEnciphered) {
  auto db = Database(1);
  MasterRecord& m = db->GetMasterRecord();
  WorkingRecord w = InitWorkingRecordHandle(m);
  auto note = WorkingSlot(FieldOfType(kFieldNote), w);
  // The Note fills its slot up to the terminator, one byte longer than FillRecord's longest
  // enciphered Note, which keeps two bytes for the length. So the save must fail with "too long",
  // keep the records and the schema flag, and create no file.
  PutText(note, std::string(note.size() - 1, 'n'));
  ASSERT_EQ(db->AddRecord(w), 1);
  const std::vector<Bytes> before = StoredRecords(db->Store());
  db->SetFileName(dir_.File("full.pdb"));
  db->Store().ReencryptOnSave(kPassword);
  EXPECT_EQ(db->Save(db->GetFileName()), kWriteFailed);
  EXPECT_NE(db->LastError().find("too long"), std::string::npos) << db->LastError();
  EXPECT_EQ(StoredRecords(db->Store()), before);
  EXPECT_EQ(m.anyencryptedrecords, 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("full.pdb")));
}

TEST_F(DatabaseCryptoTest, AnotherPasswordCannotTakeOverRemainingRecords) {
  auto db = Database(1);
  ASSERT_EQ(EncryptDatabase(db->Store(), kPassword), 1);
  const std::vector<Bytes> before = StoredRecords(db->Store());
  const std::string other = RefusedPassword(db->GetMasterRecord());
  // The verifier refuses the other password while records enciphered under kPassword remain. The
  // call returns -1, changes nothing, and the old verifier still accepts kPassword.
  EXPECT_EQ(EncryptDatabase(db->Store(), other), -1);
  EXPECT_EQ(StoredRecords(db->Store()), before);
  EXPECT_EQ(MatchesPreviousPassword(db->GetMasterRecord(), kPassword), 1);
  // Once everything is deciphered the password may change.
  ASSERT_EQ(DecryptDatabase(db->Store(), kPassword, true), 1);
  EXPECT_EQ(EncryptDatabase(db->Store(), other), 1);
  EXPECT_EQ(MatchesPreviousPassword(db->GetMasterRecord(), other), 1);
}

// Under setting 0, a record without a header is never enciphered. Enciphering or deciphering a
// record twice returns 0 the second time and leaves its bytes unchanged, and the round trip must
// leave a well-formed record.
TEST_F(DatabaseCryptoTest, WholeRecordEncryptionSkipsShortHeaderlessAndEncipheredRecords) {
  auto db = Database(0);
  const PasswordKey key(kPassword);
  const MasterRecord& m = db->GetMasterRecord();
  ASSERT_NE(db->AddRawRecord(Bytes{0, 3, 0, 'a', 'b', 0, 0xFF, 0xFF}, false, nullptr), 99999);  // no header
  const int headerless = db->GetNumRecords() - 1;
  const Bytes headerlessBytes(db->GetRawRecord(headerless).begin(), db->GetRawRecord(headerless).end());
  EXPECT_EQ(EncryptEntireRecord(db->Store(), m, headerless, key), 0);
  EXPECT_EQ(EncryptEntireRecord(db->Store(), m, 0, key), 1);
  const Bytes once(db->GetRawRecord(0).begin(), db->GetRawRecord(0).end());
  EXPECT_EQ(EncryptEntireRecord(db->Store(), m, 0, key), 0) << "enciphered twice";
  EXPECT_TRUE(std::ranges::equal(db->GetRawRecord(0), once));
  EXPECT_EQ(DecryptEntireRecord(db->Store(), 0, key), 1);
  EXPECT_EQ(DecryptEntireRecord(db->Store(), 0, key), 0);
  EXPECT_TRUE(IsWellFormedStoredRecord(db->GetRawRecord(0)));
  EXPECT_TRUE(std::ranges::equal(db->GetRawRecord(headerless), headerlessBytes));
}

// The accepted eight-byte record becomes invalid once one extra byte follows it. A short record,
// an empty one and a two-byte one are refused as well.
TEST(WellFormedRecord, SlotsMustRunToTheEnd) {
  EXPECT_TRUE(IsWellFormedStoredRecord(Bytes{0, 3, 0, 'a', 'b', 0, 0xFF, 0xFF}));
  EXPECT_FALSE(IsWellFormedStoredRecord(Bytes{0, 3, 0, 'a', 'b', 0, 0xFF, 0xFF, 0}));
  EXPECT_FALSE(IsWellFormedStoredRecord(Bytes{0, 9, 0, 'a'}));
  EXPECT_FALSE(IsWellFormedStoredRecord(Bytes{}));
  EXPECT_FALSE(IsWellFormedStoredRecord(Bytes{22, 0}));
}

}  // namespace
}  // namespace corvane
