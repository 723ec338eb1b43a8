// The database object's file lifecycle: new, save, open, close and errors.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "FixedClock.h"
#include "engine/Database.h"
#include "StorageTestUtil.h"
#include "base/AtomicFile.h"
#include "storage/CorvanePDB.h"

namespace corvane {
namespace {

using testing::EntryOffset;
using testing::MakeLocalTime;
using testing::ReadBytes;
using testing::ScopedFixedClock;
using testing::TempDir;

constexpr std::int64_t kJan2020 = 1577836800;  // 2020-01-01 00:00:00 UTC

// Each test gets a fixed clock and a fresh temporary folder. Every database is built on the
// clock's ID source, so times and IDs repeat between runs.
class DatabaseFileTest : public ::testing::Test {
 protected:
  ScopedFixedClock clock_{MakeLocalTime(2020, 1, 1, 9, 30), kJan2020};
  TempDir dir_;
};

// Even with no records, a saved file lists 102 entries. Entry 0 is the schema (35852 bytes, from
// 936 to 36788), then come 100 entries of 31 bytes each, then a last entry of 28 bytes.
TEST_F(DatabaseFileTest, EmptyDatabaseFileLayout) {
  CorvanePDB db(&clock_.ids());
  db.SetFileName(dir_.File("empty.pdb"));
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  const Bytes file = ReadBytes(dir_.File("empty.pdb"));
  ASSERT_EQ(file.size(), 936u + 35852 + 100 * 31 + 28);
  EXPECT_EQ(testing::NumRecordsField(file), 102);
  EXPECT_EQ(LoadBE32(file.data() + 52), 896u) << "appInfoOffset";
  EXPECT_EQ(EntryOffset(file, 0), 936u);
  EXPECT_EQ(EntryOffset(file, 1), 36788u);
  EXPECT_EQ(EntryOffset(file, 100), 36788u + 99 * 31);
  EXPECT_EQ(EntryOffset(file, 101), 36788u + 100 * 31);
  // The header and 102 eight-byte list entries end at 894. So the 42 bytes up to the first record
  // at 936 must be zero, and they include the app-info area that starts at 896.
  EXPECT_EQ(Bytes(file.begin() + 894, file.begin() + 936), Bytes(42, 0));
  EXPECT_EQ(std::string(file.begin() + 936 + 22, file.begin() + 936 + 27), "Corva");
  // The backup flag is set by default. The modification time comes from the fixed clock.
  EXPECT_EQ(LoadBE16(file.data() + 32) & kBackupFlag, kBackupFlag);
  EXPECT_EQ(LoadBE32(file.data() + 40), static_cast<std::uint32_t>(kJan2020));

  CorvanePDB back(&clock_.ids());
  ASSERT_EQ(back.OpenFile(dir_.File("empty.pdb")), kFileOK) << back.LastError();
  // The fixed entries are not counted as records, so the reopened database holds zero records and
  // is not marked changed.
  EXPECT_EQ(back.GetNumRecords(), 0);
  EXPECT_TRUE(back.FileOpen());
  EXPECT_FALSE(back.DBChanged());
  EXPECT_EQ(back.FindRecordByUID(0), 0) << "the schema's record-list ID";
}

// The creation time is set after the clock's time, and the clock reports a daylight-saving local
// time.
TEST_F(DatabaseFileTest, SaveSetsTimesAndTheBackupBit) {
  CorvanePDB db(&clock_.ids());
  db.SetFileName(dir_.File("t.pdb"));
  db.GetMasterRecord().BackupDatabase = 0;
  db.Header().creationTime = kJan2020 + 10000;  // later than now
  clock_.Set(MakeLocalTime(2020, 7, 1, 12, 0, 0, true), kJan2020);
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  // The save takes the modification time from the clock plus one hour, then lowers the creation
  // time to five seconds before it.
  EXPECT_EQ(db.Header().modificationTime, kJan2020 + 3600u);
  EXPECT_EQ(db.Header().creationTime, kJan2020 + 3600u - 5);
  const Bytes file = ReadBytes(dir_.File("t.pdb"));
  // The header's backup flag follows the schema's BackupDatabase setting on each save.
  EXPECT_EQ(LoadBE16(file.data() + 32) & kBackupFlag, 0);
  EXPECT_EQ(LoadBE32(file.data() + 36), kJan2020 + 3600u - 5);
  db.GetMasterRecord().BackupDatabase = 1;
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  EXPECT_EQ(LoadBE16(ReadBytes(dir_.File("t.pdb")).data() + 32) & kBackupFlag, kBackupFlag);
}

TEST_F(DatabaseFileTest, ChangedFlagMarksTheSchemaAndClearsOnSave) {
  CorvanePDB db(&clock_.ids());
  db.SetFileName(dir_.File("c.pdb"));
  db.SetDBChanged(true);
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  EXPECT_FALSE(db.DBChanged());
  // A changed database marks the schema's list entry, at byte 4 of entry 0, with the dirty
  // attribute. DBChanged clears once the save succeeds.
  EXPECT_EQ(ReadBytes(dir_.File("c.pdb"))[kPdbHeaderSize + 4], kAttrDirty);
}

// Compares two saved files, ignoring the header's modification time.
void ExpectSameFile(const Bytes& a, const Bytes& b) {
  ASSERT_EQ(a.size(), b.size());
  Bytes x = a, y = b;
  std::fill(x.begin() + 40, x.begin() + 44, 0);
  std::fill(y.begin() + 40, y.begin() + 44, 0);
  for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(x[i], y[i]) << "first difference at " << i;
}

// Opening a saved file and saving it again under another name must give the same bytes, so every
// field survives the round trip.
TEST_F(DatabaseFileTest, OpenThenSaveReproducesTheFile) {
  {
    CorvanePDB db(&clock_.ids());
    testing::BuildSampleDatabase(db);
    db.SetFileName(dir_.File("a.pdb"));
    ASSERT_EQ(db.Save(db.GetFileName()), kFileOK) << db.LastError();
  }
  CorvanePDB db(&clock_.ids());
  ASSERT_EQ(db.OpenFile(dir_.File("a.pdb")), kFileOK) << db.LastError();
  ASSERT_EQ(db.GetNumRecords(), 5);
  EXPECT_EQ(db.GetDatabaseName(), "Sample");
  EXPECT_EQ(db.GetRecord(0)->attr, 0x80);
  EXPECT_EQ(db.GetRecord(2)->attr, 0x41);
  EXPECT_EQ(db.GetRecord(4)->uid(), 0x123456u);
  EXPECT_EQ(db.GetPopupList(2)->numpopups(), 3);
  EXPECT_EQ(db.GetPopupList(2)->numdeletedpopups(), 1);
  EXPECT_EQ(db.GetPopupList(2)->items[1].header.level, 1);
  EXPECT_EQ(db.Deleted().Count(), 1);
  WorkingRecord w = InitWorkingRecordHandle(db.GetMasterRecord());
  ASSERT_EQ(db.GetRecord(1, w), 1);
  EXPECT_EQ(testing::GetText(w, 0), "charlie");

  // The clock is moved so that the second save writes a different modification time, which
  // ExpectSameFile ignores.
  clock_.Set(MakeLocalTime(2021, 3, 3, 3, 3), kJan2020 + 5000000);
  db.SetFileName(dir_.File("b.pdb"));
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  ExpectSameFile(ReadBytes(dir_.File("a.pdb")), ReadBytes(dir_.File("b.pdb")));
}

// The list positions show the order: the schema at 0, popup list 0 at 1, and the records from 101
// on.
TEST_F(DatabaseFileTest, RecordIDsMapToPositions) {
  CorvanePDB db(&clock_.ids());
  testing::BuildSampleDatabase(db);
  db.GetRecord(0)->uidLow = 0x21;
  db.GetPopupList(0)->uid = {5, 0, 0};
  db.SchemaUID() = {9, 0, 0};
  db.SetFileName(dir_.File("u.pdb"));
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  CorvanePDB back(&clock_.ids());
  ASSERT_EQ(back.OpenFile(dir_.File("u.pdb")), kFileOK);
  EXPECT_EQ(back.FindRecordByUID(9), 0);
  EXPECT_EQ(back.FindRecordByUID(5), 1);
  EXPECT_EQ(back.FindRecordByUID(0x21), 101);
  EXPECT_EQ(back.FindRecordByUID(0x123456), 105);
  // An ID that is not in the list gives -1.
  EXPECT_EQ(back.FindRecordByUID(0x777777), -1);
  const Bytes file = ReadBytes(dir_.File("u.pdb"));
  const std::uint8_t* last = file.data() + kPdbHeaderSize + 8 * 106;
  EXPECT_EQ(Bytes(last + 5, last + 8), (Bytes{0x12, 0x34, 0x56})) << "most significant first on disk";
}

TEST_F(DatabaseFileTest, MissingFileIs1003) {
  CorvanePDB db(&clock_.ids());
  testing::BuildSampleDatabase(db);
  const std::string path = dir_.File("none.pdb");
  // A missing file clears the records but keeps the previous header, so the name stays "Sample".
  EXPECT_EQ(db.OpenFile(path), kCannotOpen);
  EXPECT_NE(db.LastError().find("ERROR: Cannot Open File: " + path + " for reading"), std::string::npos)
      << db.LastError();
  EXPECT_EQ(db.GetNumRecords(), 0);
  EXPECT_FALSE(db.FileOpen());
  EXPECT_EQ(db.GetDatabaseName(), "Sample") << "the previous header stays";
}

TEST_F(DatabaseFileTest, OtherCreatorIs3001) {
  CorvanePDB db(&clock_.ids());
  db.SetFileName(dir_.File("x.pdb"));
  db.SetDatabaseName("Other");
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  Bytes file = ReadBytes(dir_.File("x.pdb"));
  // Overwriting the creator code at offset 64 makes the file foreign.
  std::memcpy(file.data() + 64, "Xorv", 4);
  testing::WriteBytes(dir_.File("x.pdb"), file);
  CorvanePDB back(&clock_.ids());
  testing::BuildSampleDatabase(back);
  // The records built before the open are cleared. Because the header is read before the creator
  // is rejected, the rejected file's name replaces "Sample".
  EXPECT_EQ(back.OpenFile(dir_.File("x.pdb")), kHeaderWrong);
  EXPECT_EQ(back.GetNumRecords(), 0);
  EXPECT_EQ(back.LastError(),
            "ERROR: Reading header!\nMake sure you are converting a Corvane data file!\n");
  EXPECT_EQ(back.GetDatabaseName(), "Other") << "the rejected file's header";
  EXPECT_FALSE(back.FileOpen());
}

TEST_F(DatabaseFileTest, RecordListCountsDecideEmptyOrUnreadable) {
  CorvanePDB db(&clock_.ids());
  db.SetFileName(dir_.File("e.pdb"));
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  Bytes file = ReadBytes(dir_.File("e.pdb"));
  // The count field at 76 is set to 101, one less than the 102 entries actually written. That
  // mismatch makes the open fail.
  StoreBE16(file.data() + 76, 101);
  testing::WriteBytes(dir_.File("e.pdb"), file);
  CorvanePDB back(&clock_.ids());
  EXPECT_EQ(back.OpenFile(dir_.File("e.pdb")), kCouldNotRead);
  EXPECT_NE(back.LastError().find("Could not read file"), std::string::npos) << back.LastError();
}

TEST_F(DatabaseFileTest, CloseFileFreesRecordsAndKeepsSchema) {
  CorvanePDB db(&clock_.ids());
  testing::BuildSampleDatabase(db);
  db.SetFileName(dir_.File("s.pdb"));
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  // OpenFile with no path reopens the stored file name.
  ASSERT_EQ(db.OpenFile(), kFileOK);
  // CloseFile drops the records and popup items but keeps the schema's field definitions and the
  // header name.
  db.CloseFile();
  EXPECT_EQ(db.GetNumRecords(), 0);
  EXPECT_FALSE(db.FileOpen());
  EXPECT_EQ(db.GetPopupList(2)->numpopups(), 0);
  EXPECT_EQ(db.GetMasterRecord().Fields[0].fieldtype, kFieldText);
  EXPECT_EQ(db.GetDatabaseName(), "Sample");
}

TEST_F(DatabaseFileTest, PasswordOnlyWhenOpeningAsksForIt) {
  CorvanePDB db(&clock_.ids());
  // A password is stored but not returned until the open permission asks for one. It is withheld
  // again when opening is not allowed.
  SetFixedText(db.GetMasterRecord().Password, "pw");
  EXPECT_FALSE(db.GetPassword().has_value());
  SetPermissions(db.GetMasterRecord(), kPermOpen, kPermPassword);
  ASSERT_TRUE(db.GetPassword().has_value());
  EXPECT_EQ(*db.GetPassword(), "pw");
  SetPermissions(db.GetMasterRecord(), kPermOpen, kPermNotAllowed);
  EXPECT_FALSE(db.GetPassword().has_value());
  EXPECT_FALSE(db.IsDatabaseEncrypted());
  // Encryption is judged by the schema header's flag alone.
  db.GetMasterRecord().masterrecordheader.flags = kFlagRecordEnciphered;
  EXPECT_TRUE(db.IsDatabaseEncrypted());
  EXPECT_FALSE(db.AnyCalcFields());
  // Defining a conditional field is enough for AnyCalcFields to report one.
  testing::DefineField(db.GetMasterRecord(), 9, kFieldConditional);
  EXPECT_TRUE(db.AnyCalcFields());
}

TEST_F(DatabaseFileTest, ResortFlagStaysWhenNothingSorts) {
  CorvanePDB db(&clock_.ids());
  db.GetMasterRecord().resort = 1;
  // With no calculated field, the recalc request is cleared on open. The resort request is kept.
  db.GetMasterRecord().recalc = 102;  // no calculated field: cleared on open
  db.SetFileName(dir_.File("r.pdb"));
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  CorvanePDB back(&clock_.ids());
  ASSERT_EQ(back.OpenFile(dir_.File("r.pdb")), kFileOK);
  EXPECT_EQ(back.GetMasterRecord().recalc, 0);
  EXPECT_EQ(back.GetMasterRecord().resort, 1);
}

TEST_F(DatabaseFileTest, EngineOpenAppliesThePendingResort) {
  {
    CorvanePDB db(&clock_.ids());
    db.GetMasterRecord().resort = 1;
    db.SetFileName(dir_.File("f.pdb"));
    ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  }
  // The engine's Database carries out a pending resort when it opens the file and clears the
  // request. CorvanePDB alone does not.
  EngineContext context(clock_.clock());
  Database db(context);
  ASSERT_EQ(db.OpenFile(dir_.File("f.pdb")), kFileOK);
  EXPECT_EQ(db.GetMasterRecord().resort, 0);
  EXPECT_TRUE(db.FileOpen());

  // Opened by storage alone the request stays for whoever opens it next.
  CorvanePDB plain(&clock_.ids());
  ASSERT_EQ(plain.OpenFile(dir_.File("f.pdb")), kFileOK);
  EXPECT_EQ(plain.GetMasterRecord().resort, 1);
}

// Records held deciphered are never written in clear: without something to
// encipher them the save is refused and nothing is written.
TEST_F(DatabaseFileTest, SaveRefusesToWriteRecordsThatMustBeEnciphered) {
  CorvanePDB db(&clock_.ids());
  db.SetFileName(dir_.File("p.pdb"));
  // Asking to re-encrypt with no encipher given makes Save refuse: no file is created, the changed
  // flag stays, and an error is left.
  db.ReencryptOnSave("secret");
  db.SetDBChanged(true);
  EXPECT_EQ(db.Save(db.GetFileName()), kWriteFailed);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("p.pdb")));
  EXPECT_TRUE(db.DBChanged());
  EXPECT_FALSE(db.LastError().empty());
  // EncodeFile also returns nothing while the records still need enciphering.
  EXPECT_TRUE(db.EncodeFile().empty());

}

// A stand-in for the real encipher: records at or after `from` are written
// with every byte after the first inverted, and the schema written gets a
// mark; `failAt` makes Begin (-1) or that record's copy fail.
class InvertingEncipher : public RecordEncipher {
 public:
  InvertingEncipher(int from, int failAt) : from_(from), failAt_(failAt) {}
  // Keeps the password it was given. With failAt -1 it fails before any record is processed.
  Result Begin(const CorvanePDB&, const std::string& password) override {
    asked = password;
    return failAt_ == -1 ? Result::Fail(0, "no key today") : Result::Ok();
  }
  // The failing index is checked first, so a record before `from` can fail too. Returning success
  // without filling `out` makes the save write the held bytes, as the check on record 0 later
  // shows.
  Result Record(int index, ByteView clear, Bytes& out) override {
    if (index == failAt_) return Result::Fail(0, "record " + std::to_string(index + 1) + " refused");
    if (index < from_) return Result::Ok();
    out.assign(clear.begin(), clear.end());
    for (std::size_t i = 1; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(~out[i]);
    return Result::Ok();
  }
  // Schema marks only the copy that is written. Saved changes the schema that stays in memory, and
  // only after a successful save.
  void Schema(MasterRecord& written) override { written.anyencryptedrecords = 7; }
  void Saved(MasterRecord& held) override { held.quicksearchfield = 5; }

  // The password that Begin received, checked after the save.
  std::string asked;

 private:
  int from_, failAt_;
};

TEST_F(DatabaseFileTest, SaveWritesTheEncipheredCopiesAndKeepsTheRecordsHeld) {
  CorvanePDB db(&clock_.ids());
  testing::BuildSampleDatabase(db);
  ASSERT_GE(db.GetNumRecords(), 3);
  db.ReencryptOnSave("secret");
  std::vector<Bytes> held;
  for (int i = 0; i < db.GetNumRecords(); ++i) held.push_back(db.GetRecord(i)->data.ToBytes());

  // With from 1 and failAt -2 (an index never reached), record 0 is written as held and every
  // later record is inverted.
  InvertingEncipher encipher(1, -2);
  const std::string path = dir_.File("e.pdb");
  ASSERT_TRUE(db.Save(path, nullptr, &encipher)) << db.LastError();
  EXPECT_EQ(encipher.asked, "secret");
  // The records in memory stay deciphered after the save. Only the written copies change.
  for (int i = 0; i < db.GetNumRecords(); ++i) EXPECT_EQ(db.GetRecord(i)->data, held[i]) << "record " << i;
  EXPECT_EQ(db.GetMasterRecord().anyencryptedrecords, 0) << "the schema written is a copy";
  EXPECT_EQ(db.GetMasterRecord().quicksearchfield, 5) << "what the schema keeps once saved";
  // Saving to a path with an encipher does not adopt that path as the file name.
  EXPECT_TRUE(db.GetFileName().empty()) << "a save names nothing";

  CorvanePDB back(&clock_.ids());
  // Read loads the stored bytes, so GetRawRecord shows exactly what was written.
  ASSERT_TRUE(back.Read(path)) << back.LastError();
  ASSERT_EQ(back.GetNumRecords(), db.GetNumRecords());
  EXPECT_EQ(back.GetMasterRecord().anyencryptedrecords, 7);
  EXPECT_EQ(back.GetRawRecord(0).size(), held[0].size());
  EXPECT_TRUE(std::equal(held[0].begin(), held[0].end(), back.GetRawRecord(0).begin())) << "written as held";
  for (int i = 1; i < db.GetNumRecords(); ++i) {
    const ByteView stored = back.GetRawRecord(i);
    ASSERT_EQ(stored.size(), held[i].size());
    for (std::size_t b = 1; b < stored.size(); ++b)
      ASSERT_EQ(stored[b], static_cast<std::uint8_t>(~held[i][b])) << "record " << i << " byte " << b;
  }
}

// A failure before or part way through the copies writes nothing: the file
// saved before stays, and so does what is held.
TEST_F(DatabaseFileTest, AFailedEncipherWritesNothing) {
  // Failures are tried in Begin, in the first record and in a later record. Each must return
  // kWriteFailed with the same message as LastError, leave the earlier file byte for byte, and
  // keep the changed flag and the schema in memory.
  for (int failAt : {-1, 0, 2}) {
    SCOPED_TRACE(failAt);
    CorvanePDB db(&clock_.ids());
    testing::BuildSampleDatabase(db);
    const std::string path = dir_.File("kept.pdb");
    ASSERT_TRUE(db.Save(path));
    const Bytes before = ReadBytes(path);
    db.ReencryptOnSave("secret");
    db.SetDBChanged(true);
    const MasterRecord schema = db.GetMasterRecord();

    InvertingEncipher encipher(0, failAt);
    const Result saved = db.Save(path, nullptr, &encipher);
    EXPECT_EQ(saved, kWriteFailed);
    EXPECT_NE(saved.message.find("Could not encipher the records for saving"), std::string::npos) << saved.message;
    EXPECT_EQ(saved.message, db.LastError());
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(db.DBChanged());
    EXPECT_EQ(db.GetMasterRecord().anyencryptedrecords, schema.anyencryptedrecords);
    EXPECT_EQ(db.GetMasterRecord().quicksearchfield, schema.quicksearchfield);
  }
}

// ---- failed saves ---------------------------------------------------------------

class FailingDevice : public WriteDevice {
 public:
  // Each Write passes through at most `limit` bytes. Any longer write comes up short, which the
  // save must treat as a failed write.
  explicit FailingDevice(std::size_t limit) : limit_(limit) {}
  std::size_t Write(std::FILE* file, const std::uint8_t* bytes, std::size_t n) const override {
    const std::size_t take = std::min(n, limit_);
    return std::fwrite(bytes, 1, take, file);
  }

 private:
  std::size_t limit_;
};

class FailedSaveTest : public DatabaseFileTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FailedSaveTest, LeavesTheOriginalAndTheChangedFlag) {
  CorvanePDB db(&clock_.ids());
  testing::BuildSampleDatabase(db);
  db.SetFileName(dir_.File("keep.pdb"));
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  const Bytes before = ReadBytes(dir_.File("keep.pdb"));

  WorkingRecord w = InitWorkingRecordHandle(db.GetMasterRecord());
  testing::PutText(w, 0, "unsaved");
  ASSERT_GE(db.AppendRecord(w), 0);
  ASSERT_TRUE(db.DBChanged());
  const FailingDevice device(GetParam());
  // A short write makes the save fail without replacing the original file or leaving a temporary
  // file beside it.
  EXPECT_EQ(db.Save(db.GetFileName(), &device), kWriteFailed);
  EXPECT_TRUE(db.DBChanged()) << "the unsaved state is not forgotten";
  EXPECT_FALSE(db.LastError().empty());
  EXPECT_EQ(ReadBytes(dir_.File("keep.pdb")), before);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"keep.pdb"}) << "no temporary file left";
  // A later save succeeds.
  EXPECT_EQ(db.Save(db.GetFileName()), kFileOK);
  CorvanePDB back(&clock_.ids());
  ASSERT_EQ(back.OpenFile(dir_.File("keep.pdb")), kFileOK);
  EXPECT_EQ(back.GetNumRecords(), 6);
}

// Limits from 0 upward make the first short write happen at different points in the file.
INSTANTIATE_TEST_SUITE_P(Limits, FailedSaveTest, ::testing::Values(0u, 1u, 78u, 900u, 36000u, 39000u));

// A record the format cannot hold fails the save instead of writing a file
// whose later records would all be misplaced.
TEST_F(DatabaseFileTest, RecordTooLargeForTheFormatFailsTheSave) {
  CorvanePDB db(&clock_.ids());
  testing::BuildSampleDatabase(db);
  db.SetFileName(dir_.File("big.pdb"));
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  const Bytes before = ReadBytes(dir_.File("big.pdb"));

  // Two 40000-byte values in popup list 5 make that list's record too large. The message names
  // field 6, since it counts from one.
  db.AddPopupValue(std::string(40000, 'a'), 5);
  db.AddPopupValue(std::string(40000, 'b'), 5);
  EXPECT_EQ(db.Save(db.GetFileName()), kWriteFailed);
  EXPECT_NE(db.LastError().find("field 6"), std::string::npos) << db.LastError();
  EXPECT_TRUE(db.DBChanged());
  EXPECT_EQ(ReadBytes(dir_.File("big.pdb")), before);

  // Removing one value brings the list back within the limit.
  db.DeletePopupItem(1, 5, false);
  // Copies of every record, made so the sound set and the oversize set can each be swapped in with
  // ReplaceRecords.
  auto copies = [&db] {
    std::vector<std::unique_ptr<RecordItem>> records;
    for (int i = 0; i < db.GetNumRecords(); ++i)
      records.push_back(std::make_unique<RecordItem>(*db.GetRecord(i)));
    return records;
  };
  auto sound = copies();
  auto withLarge = copies();
  withLarge.push_back(std::make_unique<RecordItem>());
  // A sixth record one byte over the limit is reported as record 6, again counting from one.
  // Nothing is written and no temporary file remains.
  withLarge.back()->data = Bytes(kMaxRecordSize + 1, 0);
  db.ReplaceRecords(std::move(withLarge));
  EXPECT_EQ(db.Save(db.GetFileName()), kWriteFailed);
  EXPECT_NE(db.LastError().find("record 6"), std::string::npos) << db.LastError();
  EXPECT_EQ(ReadBytes(dir_.File("big.pdb")), before);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"big.pdb"});

  db.ReplaceRecords(std::move(sound));
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK) << db.LastError();
  CorvanePDB back(&clock_.ids());
  ASSERT_EQ(back.OpenFile(dir_.File("big.pdb")), kFileOK) << back.LastError();
  // A single 40000-byte popup value fits and survives reopening.
  EXPECT_EQ(back.GetPopupList(5)->items.at(0).text, std::string(40000, 'a'));
}

TEST_F(DatabaseFileTest, SaveIntoAMissingFolderFails) {
  CorvanePDB db(&clock_.ids());
  db.SetFileName(dir_.File("no-such-folder/x.pdb"));
  db.SetDBChanged(true);
  // A save into a folder that does not exist fails and keeps the changed flag.
  EXPECT_EQ(db.Save(db.GetFileName()), kWriteFailed);
  EXPECT_TRUE(db.DBChanged());
  EXPECT_FALSE(db.LastError().empty());
}

TEST_F(DatabaseFileTest, SaveKeepsTheFilePermissions) {
  CorvanePDB db(&clock_.ids());
  db.SetFileName(dir_.File("m.pdb"));
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  // A file changed to mode 0640 keeps that mode after the next save replaces it.
  ASSERT_EQ(::chmod(dir_.File("m.pdb").c_str(), 0640), 0);
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  struct stat st {};
  ASSERT_EQ(::stat(dir_.File("m.pdb").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A new file gets rw-rw-rw- narrowed by the umask, and the save leaves the
// umask as it found it (another thread may be creating files meanwhile).
TEST_F(DatabaseFileTest, NewFileFollowsTheUmaskWithoutChangingIt) {
  const mode_t previous = ::umask(027);
  CorvanePDB db(&clock_.ids());
  db.SetFileName(dir_.File("n.pdb"));
  const Result result = db.Save(db.GetFileName());
  const mode_t during = ::umask(previous);
  ASSERT_EQ(result, kFileOK);
  EXPECT_EQ(during, 027u);
  struct stat st {};
  ASSERT_EQ(::stat(dir_.File("n.pdb").c_str(), &st), 0);
  // With umask 027, a new file's 0666 becomes 0640. The value umask returns while restoring shows
  // that the save left 027 in place.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A replaced file keeps its mode exactly, even bits the umask would remove,
// and no temporary file is left behind.
TEST_F(DatabaseFileTest, ReplacedFileKeepsItsModeWhateverTheUmask) {
  CorvanePDB db(&clock_.ids());
  db.SetFileName(dir_.File("k.pdb"));
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  ASSERT_EQ(::chmod(dir_.File("k.pdb").c_str(), 0664), 0);
  // Umask 077 would give a new file 0600, but the replaced file keeps its 0664.
  const mode_t previous = ::umask(077);
  const Result result = db.Save(db.GetFileName());
  ::umask(previous);
  ASSERT_EQ(result, kFileOK);
  struct stat st {};
  ASSERT_EQ(::stat(dir_.File("k.pdb").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
  EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"k.pdb"});
}

// A path longer than the historical 1023 characters must not be cut: a cut
// path would write some other file.
TEST_F(DatabaseFileTest, LongPathsAreKeptWhole) {
  std::string path = dir_.path().string();
  // Nested 200-character folders are added until the path reaches 1100 characters. The stored name
  // and the saved file must both use the full path.
  while (path.size() < 1100) {
    path += "/" + std::string(200, 'd');
    ASSERT_TRUE(std::filesystem::create_directory(path));
  }
  path += "/long.pdb";
  CorvanePDB db(&clock_.ids());
  db.SetFileName(path);
  EXPECT_EQ(db.GetFileName(), path);
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace corvane
