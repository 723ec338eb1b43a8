// Adding, replacing, moving and deleting records of a database object: the
// storage operations as the engine's database object runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "FixedClock.h"
#include "StorageTestUtil.h"
#include "engine/Database.h"
#include "engine/Links.h"
#include "storage/CorvanePDB.h"

namespace corvane {
namespace {

using testing::GetText;
using testing::MakeLocalTime;
using testing::PutText;
using testing::ScopedFixedClock;

// Fixture whose database has a text field 0 and an integer field 1, read and written through a
// clock held at a fixed time, so the stamps that saving and adding write can be compared to 1440.
class RecordOpsTest : public ::testing::Test {
 protected:
  RecordOpsTest() {
    testing::DefineField(db_.GetMasterRecord(), 0, kFieldText);
    testing::DefineField(db_.GetMasterRecord(), 1, kFieldInteger);
  }
  // Starts from a blank working record of the fixture's schema and puts the text into field 0, the
  // only field that Names reads back.
  WorkingRecord Working(const std::string& text) {
    WorkingRecord w = InitWorkingRecordHandle(db_.GetMasterRecord());
    PutText(w, 0, text);
    return w;
  }
  // Adds records named r0, r1, … in that order, so each row's name shows which record was added
  // where. An ASSERT failing here leaves only this helper, not the calling test.
  void AddNamed(int count) {
    for (int i = 0; i < count; ++i) {
      WorkingRecord w = Working("r" + std::to_string(i));
      ASSERT_EQ(db_.AddRecord(w), 1);
    }
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < db_.GetNumRecords(); ++i) {
      auto w = db_.ReadRecord(i);
      names.push_back(w ? GetText(*w, 0) : "<none>");
    }
    return names;
  }
  // Turns original positions into the names AddNamed gave them, e.g. {2, 1, 0} gives r2, r1, r0.
  static std::vector<std::string> Expected(std::initializer_list<int> order) {
    std::vector<std::string> names;
    for (int i : order) names.push_back("r" + std::to_string(i));
    return names;
  }

  // Members are built in the order they are declared: the context needs the clock and the database
  // needs the context, so these three must stay in this order.
  ScopedFixedClock clock_{MakeLocalTime(2000, 1, 2, 0, 0)};  // stamp 1440
  EngineContext context_{clock_.clock()};
  Database db_{context_};
};

// The last argument of SaveRecord asks for a stamp. With it, the modified time 5 that the header
// carries is replaced by 1440; without it, the 5 is kept. A new record is appended, its index is
// written back as 0, and its attribute is exactly the dirty bit.
TEST_F(RecordOpsTest, SaveRecordAppendsWithModifiedBitAndStamp) {
  WorkingRecord w = Working("first");
  RecordHeader h;
  SetStamp(h.modified, 5);
  SetHeader(h, w);
  int index = kNewRecord;
  ASSERT_EQ(db_.SaveRecord(&index, w, false, true), 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(db_.GetNumRecords(), 1);
  EXPECT_EQ(db_.GetRecord(0)->attr, kAttrDirty);
  EXPECT_EQ(db_.GetRecord(0)->uid(), 0u);
  EXPECT_TRUE(db_.DBChanged());
  RecordHeader stored;
  ASSERT_TRUE(db_.GetRecordHeader(0, &stored));
  EXPECT_EQ(StampValue(stored.modified), 1440u);
  EXPECT_EQ(db_.GetRecordSize(0), CalculateSaveSize(w, db_.GetMasterRecord()));

  WorkingRecord again = Working("second");
  SetHeader(h, again);
  ASSERT_EQ(db_.SaveRecord(&index, again, false, false), 1);
  ASSERT_TRUE(db_.GetRecordHeader(0, &stored));
  EXPECT_EQ(StampValue(stored.modified), 5u) << "no stamp asked for";
  EXPECT_EQ(db_.GetNumRecords(), 1);
  // With only one record in the table, index 3 names no record, so the save is refused and returns
  // 0.
  int bad = 3;
  EXPECT_EQ(db_.SaveRecord(&bad, again, false, true), 0);
}

// Uses a database of its own with one text field and no fixed clock, since only the position of
// the records is checked here.
TEST_F(RecordOpsTest, ResortMovesTheRecordAndReportsItsPlace) {
  EngineContext context;
  Database db(context);
  testing::DefineField(db.GetMasterRecord(), 0, kFieldText);
  db.GetMasterRecord().Sorts[0] = SortType{0, 0};  // descending: "z" goes first
  // Saved without resorting, so the table holds a, b, c in the order saved, whatever the sort
  // says.
  for (const char* t : {"a", "b", "c"}) {
    WorkingRecord w = InitWorkingRecordHandle(db.GetMasterRecord());
    PutText(w, 0, t);
    int index = kNewRecord;
    ASSERT_EQ(db.SaveRecord(&index, w, false, true), 1);
  }
  WorkingRecord w = InitWorkingRecordHandle(db.GetMasterRecord());
  PutText(w, 0, "z");
  // Overwrites the record at row 2 ("c") with "z" and asks for a resort. Only that record moves: a
  // and b keep their order, so the table becomes z, a, b rather than a fully descending z, b, a,
  // and the index written back is 0.
  int index = 2;
  ASSERT_EQ(db.SaveRecord(&index, w, true, true), 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(GetText(*db.ReadRecord(0), 0), "z");
  EXPECT_EQ(GetText(*db.ReadRecord(2), 0), "b");
}

// Each AddRecord takes its identity from the master record's counter and advances it by one, so
// two adds get next and next + 1. Both get the created stamp 1440 and the dirty bit.
TEST_F(RecordOpsTest, AddRecordGivesANewIdentity) {
  const std::uint16_t next = db_.GetMasterRecord().recordunique;
  WorkingRecord a = Working("a");
  WorkingRecord b = Working("b");
  ASSERT_EQ(db_.AddRecord(a), 1);
  ASSERT_EQ(db_.AddRecord(b), 1);
  RecordHeader ha, hb;
  ASSERT_TRUE(db_.GetRecordHeader(0, &ha));
  ASSERT_TRUE(db_.GetRecordHeader(1, &hb));
  EXPECT_EQ(ha.unique, next);
  EXPECT_EQ(hb.unique, next + 1);
  EXPECT_EQ(StampValue(ha.created), 1440u);
  EXPECT_EQ(db_.GetRecord(1)->attr & kAttrDirty, kAttrDirty);

  // Carries a's header into c; adding with false keeps that identity, so rows 0 and 2 then compare
  // as the same identity.
  WorkingRecord c = Working("c");
  SetHeader(ha, c);
  ASSERT_EQ(db_.AddRecord(c, false), 1);
  RecordHeader hc;
  ASSERT_TRUE(db_.GetRecordHeader(2, &hc));
  EXPECT_EQ(CompareHeaderIDs(hc, ha), 0) << "the given identity is kept";
}

// A null record is refused with -1. With adding not allowed the call returns 0 and adds nothing.
// With the password setting it also returns 0, yet the record is added, so only the record count
// tells these two cases apart.
TEST_F(RecordOpsTest, AddNewRecordRespectsPermissions) {
  EXPECT_EQ(db_.AddNewRecord(nullptr, false), -1);
  WorkingRecord w = Working("x");
  SetPermissions(db_.GetMasterRecord(), kPermAdd, kPermNotAllowed);
  EXPECT_EQ(db_.AddNewRecord(&w, true), 0);
  EXPECT_EQ(db_.GetNumRecords(), 0);
  SetPermissions(db_.GetMasterRecord(), kPermAdd, kPermPassword);
  EXPECT_EQ(db_.AddNewRecord(&w, true), 0);
  EXPECT_EQ(db_.GetNumRecords(), 1);
}

// One move: the row taken, the target row, and the names expected afterwards, given as positions
// in the original table.
struct MoveCase {
  int from, to;
  std::vector<int> order;
};

// Lets gtest print a case as its from/to pair in failure messages, rather than as raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << "from " << c.from << " to " << c.to; }

class MoveTest : public RecordOpsTest, public ::testing::WithParamInterface<MoveCase> {};

// The target counts in the numbering before the move: the record lands in front of the record that
// was at `to`. So 2→5 ends at row 4, while 3→4 leaves the table as it was.
TEST_P(MoveTest, DmMoveRecord) {
  AddNamed(10);
  const auto& c = GetParam();
  db_.Store().DmMoveRecord(c.from, c.to);
  std::vector<std::string> expected;
  for (int i : c.order) expected.push_back("r" + std::to_string(i));
  EXPECT_EQ(Names(), expected);
}

// Targets of 10 and 99 both put the record last. A from outside the table (10 or -1) moves
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Moves, MoveTest,
    ::testing::Values(MoveCase{2, 5, {0, 1, 3, 4, 2, 5, 6, 7, 8, 9}},   // ends at 4
                      MoveCase{5, 2, {0, 1, 5, 2, 3, 4, 6, 7, 8, 9}},   // ends at 2
                      MoveCase{3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      MoveCase{3, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      MoveCase{0, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},  // to the end
                      MoveCase{0, 99, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
                      MoveCase{9, 0, {9, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
                      MoveCase{10, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // no such record
                      MoveCase{-1, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}));

// Swapping rows 0 and 2 exchanges r0 and r2. A swap naming row 3, past the end of a three-record
// table, changes nothing.
TEST_F(RecordOpsTest, SwapRecords) {
  AddNamed(3);
  db_.Store().DmSwapRecords(0, 2);
  EXPECT_EQ(Names(), Expected({2, 1, 0}));
  db_.Store().DmSwapRecords(0, 3);
  EXPECT_EQ(Names(), Expected({2, 1, 0}));
}

// A reorder moves the records of its range as the permutation says and
// nothing else; an order that is no permutation of the range, or a range
// that leaves the table, moves nothing.
TEST_F(RecordOpsTest, ReorderRecordsByAPermutation) {
  // One reorder: its name, the first row of the range, the new order as positions within the
  // range, the result expected from ReorderRecords, and the names the table should then hold.
  struct Case {
    const char* name;
    int first;
    std::vector<int> order;
    bool moved;
    std::vector<std::string> names;
  };
  // New range position k takes the record at range position order[k]. For "a range inside", rows
  // 1–3 hold r1, r2, r3, and {2, 0, 1} makes them r3, r1, r2, so the table reads r0, r3, r1, r2,
  // r4. A start of 5 with an empty order is accepted; a start of 6 is refused.
  const Case cases[] = {
      {"the whole table", 0, {4, 3, 2, 1, 0}, true, Expected({4, 3, 2, 1, 0})},
      {"a range inside", 1, {2, 0, 1}, true, Expected({0, 3, 1, 2, 4})},
      {"the identity", 2, {0, 1, 2}, true, Expected({0, 1, 2, 3, 4})},
      {"an empty range at the end", 5, {}, true, Expected({0, 1, 2, 3, 4})},
      {"a record taken twice", 0, {0, 0, 1}, false, Expected({0, 1, 2, 3, 4})},
      {"a position outside the range", 2, {0, 3, 1}, false, Expected({0, 1, 2, 3, 4})},
      {"a negative position", 0, {-1, 0}, false, Expected({0, 1, 2, 3, 4})},
      {"a range past the end", 3, {1, 0, 2}, false, Expected({0, 1, 2, 3, 4})},
      {"a range before the start", -1, {0}, false, Expected({0, 1, 2, 3, 4})},
      {"a start past the end", 6, {}, false, Expected({0, 1, 2, 3, 4})},
  };
  // Each case rebuilds five records r0–r4 after Init, defining field 0 again, so that no case sees
  // what an earlier one did.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db_.Init();
    testing::DefineField(db_.GetMasterRecord(), 0, kFieldText);
    AddNamed(5);
    // Keeps the item addresses from before the reorder, to prove afterwards that the same objects
    // are still in the table.
    std::vector<const RecordItem*> items;
    for (int i = 0; i < db_.GetNumRecords(); ++i) items.push_back(db_.GetRecord(i));
    // Cleared first, so the check below shows that a reorder, accepted or refused, does not set
    // the changed flag.
    db_.Store().SetDBChanged(false);
    EXPECT_EQ(db_.Store().ReorderRecords(c.first, c.order), c.moved);
    EXPECT_EQ(Names(), c.names);
    EXPECT_FALSE(db_.DBChanged());
    // The records themselves move: none is copied.
    std::vector<const RecordItem*> after;
    for (int i = 0; i < db_.GetNumRecords(); ++i) after.push_back(db_.GetRecord(i));
    // Sorting both address lists compares them as sets: the rows may change order, but no item may
    // be added, lost or replaced.
    std::sort(items.begin(), items.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, items);
  }
}

// Replacing the records takes the given items over (their addresses stay)
// and finds them again by their identities.
TEST_F(RecordOpsTest, ReplaceRecordsKeepsTheItemsAndTheirIdentities) {
  AddNamed(3);
  std::vector<std::unique_ptr<RecordItem>> records;
  // Copies of records 2 and 0, in that order, given new low identity bytes so that they can be
  // found apart from the records they copy.
  for (int i : {2, 0}) records.push_back(std::make_unique<RecordItem>(*db_.GetRecord(i)));
  records[0]->uidLow = 0x21;
  records[1]->uidLow = 0x22;
  records.push_back(nullptr);  // a slot kept empty by a deletion
  // Kept so the test can check that the table holds this very item after the hand-over, not a copy
  // of it.
  const RecordItem* first = records[0].get();
  db_.Store().ReplaceRecords(std::move(records));
  EXPECT_EQ(db_.GetNumRecords(), 3);
  EXPECT_EQ(db_.GetRecord(0), first);
  EXPECT_EQ(db_.GetRecord(2), nullptr);
  EXPECT_EQ(Names(), (std::vector<std::string>{"r2", "r0", "<none>"}));
  // Looked up by their new identities, the items now at rows 0 and 1 are expected to give 101 and
  // 102.
  EXPECT_EQ(db_.FindRecordByUID(0x21), 101);
  EXPECT_EQ(db_.FindRecordByUID(0x22), 102);
}

// Builds the same records (same identities) in any database.
void BuildSame(Database& db) {
  // The same seed in both databases makes them hand out the same identities, so their deletion
  // logs can be compared entry for entry.
  db.Identities().Seed(17);
  testing::DefineField(db.GetMasterRecord(), 0, kFieldText);
  for (int i = 0; i < 6; ++i) {
    WorkingRecord w = InitWorkingRecordHandle(db.GetMasterRecord());
    PutText(w, 0, "r" + std::to_string(i));
    ASSERT_EQ(db.AddRecord(w), 1);
  }
}

// Deleting rows 2 and 4 with their slots kept, then compacting, must match plain deletes of rows 2
// and then 3: once row 2 is removed, the record first at row 4 has moved to row 3.
TEST_F(RecordOpsTest, KeptSlotDeleteThenCompactEqualsPlainDelete) {
  EngineContext ca, cb;
  Database a(ca), b(cb);
  BuildSame(a);
  BuildSame(b);
  a.Store().DeleteRecord(2, true, true);
  a.Store().DeleteRecord(4, true, true);
  // Kept-slot deletes leave a null item in place, so the row count stays at 6 until
  // DeleteMarkedRecords removes the slots.
  EXPECT_EQ(a.GetNumRecords(), 6) << "slots kept until compacted";
  EXPECT_EQ(a.GetRecord(2), nullptr);
  a.Store().DeleteMarkedRecords();
  b.Store().DeleteRecord(2, false, true);
  b.Store().DeleteRecord(3, false, true);
  ASSERT_EQ(a.GetNumRecords(), 4);
  ASSERT_EQ(b.GetNumRecords(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a.GetRecord(i)->data, b.GetRecord(i)->data) << i;
  EXPECT_EQ(a.Store().Deleted().entries, b.Store().Deleted().entries);
  EXPECT_EQ(a.Store().Deleted().Count(), 2);
  EXPECT_TRUE(a.DBChanged());
}

TEST_F(RecordOpsTest, DeleteWithoutLogAndOnMissingIndex) {
  AddNamed(3);
  // With its last argument false, the delete leaves no entry in the deletion log.
  db_.Store().DeleteRecord(1, false, false);
  EXPECT_EQ(db_.Store().Deleted().Count(), 0);
  EXPECT_EQ(Names(), Expected({0, 2}));
  db_.Store().SetDBChanged(false);
  // Rows 7 and -1 name no record, so nothing is removed and the changed flag stays clear.
  db_.Store().DeleteRecord(7, false, true);
  db_.Store().DeleteRecord(-1, true, true);
  EXPECT_FALSE(db_.DBChanged());
  EXPECT_EQ(db_.GetNumRecords(), 2);
  // Empties the table without writing to the deletion log, which stays at 0 entries.
  db_.Store().DeleteAllRecordsNoSaveHeader();
  EXPECT_EQ(db_.GetNumRecords(), 0);
  EXPECT_EQ(db_.Store().Deleted().Count(), 0);
}

// One call of DeleteRecords: the mode, whether the filter is applied, and the names expected to be
// left.
struct DeleteModeCase {
  int mode;
  bool filtered;
  std::vector<std::string> left;
};

void PrintTo(const DeleteModeCase& c, std::ostream* os) { *os << "mode " << c.mode << (c.filtered ? " filtered" : ""); }

// Not built on RecordOpsTest: each case makes its own database, with a filter the fixture does not
// have.
class DeleteRecordsTest : public ::testing::TestWithParam<DeleteModeCase> {};

TEST_P(DeleteRecordsTest, DeletesByModeAndLogsEach) {
  const auto& c = GetParam();
  EngineContext context;
  Database db(context);
  testing::DefineField(db.GetMasterRecord(), 0, kFieldText);
  // Shows only the records whose text holds a "k".
  FilterType keep = EnabledFilter(0);
  keep.expressions[0][0] = 'k';
  db.GetMasterRecord().Filters[0] = keep;
  // Only k1 and k2 pass the filter; x1, x2 and x3 are hidden by it.
  const std::vector<std::string> names = {"k1", "x1", "k2", "x2", "x3"};
  for (const auto& n : names) {
    WorkingRecord w = InitWorkingRecordHandle(db.GetMasterRecord());
    PutText(w, 0, n);
    ASSERT_EQ(db.AddRecord(w), 1);
  }
  LinkedChanges linked;
  // Every case is expected to return 0, whatever it deletes.
  EXPECT_EQ(db.DeleteRecords(c.mode, true, c.filtered, &linked), 0);
  std::vector<std::string> left;
  for (int i = 0; i < db.GetNumRecords(); ++i) left.push_back(GetText(*db.ReadRecord(i), 0));
  EXPECT_EQ(left, c.left);
  // Each record removed must leave one entry in the log; e.g. filtered mode 0 removes k1 and k2,
  // so 2 entries.
  const int deleted = static_cast<int>(names.size() - left.size());
  EXPECT_EQ(db.Store().Deleted().Count(), deleted);
  // Without Link fields there is nothing linked to delete.
  EXPECT_EQ(linked.deleted, 0);
  EXPECT_TRUE(linked.children.empty());
}

// Unfiltered, mode 0 and mode 2 delete everything, while modes 1 and 3 delete nothing. Filtered,
// mode 0 deletes the shown k records, mode 1 the hidden x records, and mode 2 still deletes all.
INSTANTIATE_TEST_SUITE_P(
    Modes, DeleteRecordsTest,
    ::testing::Values(DeleteModeCase{0, false, {}},
                      DeleteModeCase{1, false, {"k1", "x1", "k2", "x2", "x3"}},
                      DeleteModeCase{2, false, {}},
                      DeleteModeCase{0, true, {"x1", "x2", "x3"}},
                      DeleteModeCase{1, true, {"k1", "k2"}},
                      DeleteModeCase{2, true, {}},
                      DeleteModeCase{3, false, {"k1", "x1", "k2", "x2", "x3"}}));

// Deleting all three records logs the last record first: entry 0 holds record 2's identity and
// entry 2 holds record 0's.
TEST_F(RecordOpsTest, DeleteAllLogsNewestFirst) {
  AddNamed(3);
  std::vector<RecordHeader> headers(3);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(db_.GetRecordHeader(i, &headers[i]));
  db_.DeleteRecords(2, false, false);
  ASSERT_EQ(db_.Store().Deleted().Count(), 3);
  EXPECT_EQ(db_.Store().Deleted().Entry(0).unique, headers[2].unique);
  EXPECT_EQ(db_.Store().Deleted().Entry(2).unique, headers[0].unique);
}

TEST_F(RecordOpsTest, SetRecordClearsTheModifiedBit) {
  AddNamed(2);
  // After two adds, GetModified(true) reports 1 and GetModified(false) reports 0.
  EXPECT_EQ(db_.Store().GetModified(true), 1);
  EXPECT_EQ(db_.Store().GetModified(false), 0);
  const Bytes bytes = db_.GetRecord(0)->data.ToBytes();
  // Writing bytes into a record with SetRecord clears its dirty bit; once both records are
  // written, no record counts as modified.
  ASSERT_EQ(db_.Store().SetRecord(0, bytes), 1);
  ASSERT_EQ(db_.Store().SetRecord(1, bytes), 1);
  EXPECT_EQ(db_.GetRecord(0)->attr & kAttrDirty, 0);
  EXPECT_EQ(db_.Store().GetModified(true), 0);
  // Row 2 does not exist, so SetRecord returns 0; likewise SetModified on row 5.
  EXPECT_EQ(db_.Store().SetRecord(2, bytes), 0);
  EXPECT_EQ(db_.Store().SetModified(0, false), 1);
  EXPECT_EQ(db_.Store().GetModified(true), 1);
  EXPECT_EQ(db_.Store().SetModified(5, true), 0);
  // The schema's own dirty bit is set directly. The first reset, with false first, leaves that
  // bit, so one modification is still reported; the reset with true first clears it.
  db_.Store().SchemaAttr() = kAttrDirty;
  db_.Store().ResetAllAttrs(false, true, true);
  EXPECT_EQ(db_.Store().GetModified(true), 1) << "the schema's bit was not reset";
  db_.Store().ResetAllAttrs(true, false, false);
  EXPECT_EQ(db_.Store().GetModified(true), 0);
}

// Not marked new: the bytes are stored unchanged, with attribute 0. The three identity bytes are
// read low byte first, so {1, 2, 3} gives 0x030201, and the master counter does not advance.
// Without identity bytes the identity is 0.
TEST_F(RecordOpsTest, AddRawRecordNotNewKeepsHeaderAndID) {
  AddNamed(1);
  const Bytes original = db_.GetRecord(0)->data.ToBytes();
  const std::uint8_t uid[3] = {1, 2, 3};
  const std::uint16_t next = db_.GetMasterRecord().recordunique;
  const int index = db_.AddRawRecord(original, false, uid);
  ASSERT_EQ(index, 1);
  EXPECT_EQ(db_.GetRecord(1)->data, original);
  EXPECT_EQ(db_.GetRecord(1)->uid(), 0x030201u);
  EXPECT_EQ(db_.GetRecord(1)->attr, 0);
  EXPECT_EQ(db_.GetMasterRecord().recordunique, next);
  EXPECT_EQ(db_.AddRawRecord(original, false, nullptr), 2);
  EXPECT_EQ(db_.GetRecord(2)->uid(), 0u);
}

TEST_F(RecordOpsTest, AddRawRecordNewGetsANewHeaderAndKeepsTheFields) {
  AddNamed(1);
  RecordHeader old;
  ASSERT_TRUE(db_.GetRecordHeader(0, &old));
  const std::uint16_t next = db_.GetMasterRecord().recordunique;
  // Marked new: the record gets a fresh header whose unique value comes from the counter, so its
  // identity differs from record 0's, while its fields still read back "r0".
  const int index = db_.AddRawRecord(db_.GetRecord(0)->data, true, nullptr);
  ASSERT_EQ(index, 1);
  RecordHeader h;
  ASSERT_TRUE(db_.GetRecordHeader(1, &h));
  EXPECT_EQ(h.unique, next);
  EXPECT_NE(CompareHeaderIDs(h, old), 0);
  EXPECT_EQ(GetText(*db_.ReadRecord(1), 0), "r0");
}

// Raw field data gets room for a header and keeps its fields.
TEST_F(RecordOpsTest, AddRawDataRecordPlacesDataAfterTheHeader) {
  const Bytes data = {3, 0, 'h', 'i', 0, 4, 0, 9, 0, 0, 0, 0xFF, 0xFF};
  // The 13 bytes of field data are stored after a 23-byte header, 36 bytes in all, and the fields
  // still read back through the schema.
  const int index = db_.AddRawDataRecord(data);
  ASSERT_EQ(index, 0);
  const RecordBytes& stored = db_.GetRecord(0)->data;
  ASSERT_EQ(stored.size(), 23 + data.size());
  EXPECT_EQ(stored[0], 22);
  EXPECT_EQ(Bytes(stored.begin() + 23, stored.end()), data);
  auto w = db_.ReadRecord(0);
  ASSERT_TRUE(w);
  EXPECT_EQ(GetText(*w, 0), "hi");
  EXPECT_EQ(LoadLE32(WorkingSlot(1, *w).data()), 9u);
  RecordHeader h;
  ASSERT_TRUE(db_.GetRecordHeader(0, &h));
  EXPECT_NE(h.unique, 0);
}

// Replaces only the fields and keeps the header: 6 bytes of data give a stored size of 23 + 6 =
// 29, and the identity stays unchanged.
TEST_F(RecordOpsTest, UpdateRawDataRecordReplacesTheFields) {
  AddNamed(1);
  RecordHeader before;
  ASSERT_TRUE(db_.GetRecordHeader(0, &before));
  const Bytes data = {2, 0, 'z', 0, 0xFF, 0xFF};
  ASSERT_EQ(db_.Store().UpdateRawDataRecord(0, data), 1);
  EXPECT_EQ(db_.GetRecordSize(0), 23 + 6);
  RecordHeader after;
  ASSERT_TRUE(db_.GetRecordHeader(0, &after));
  EXPECT_EQ(CompareHeaderIDs(before, after), 0);
  EXPECT_EQ(GetText(*db_.ReadRecord(0), 0), "z");
  // Row 3 does not exist, so the update is refused with 0.
  EXPECT_EQ(db_.Store().UpdateRawDataRecord(3, data), 0);
}

TEST_F(RecordOpsTest, RecordsOverTheLimitAreRefused) {
  MasterRecord& m = db_.GetMasterRecord();
  // 38 note fields of 2000 characters each make about 76000 bytes, past the 65535 a record may
  // hold.
  for (int f = 2; f < 40; ++f) testing::DefineField(m, f, kFieldNote);
  WorkingRecord w = InitWorkingRecordHandle(m);
  for (int f = 2; f < 40; ++f) PutText(w, f, std::string(2000, 'n'));
  ASSERT_GT(CalculateSaveSize(w, m), 65535);
  int index = kNewRecord;
  EXPECT_EQ(db_.SaveRecord(&index, w, false, true), 0);
  EXPECT_EQ(db_.GetNumRecords(), 0) << "nothing was reserved";
  EXPECT_FALSE(db_.LastError().empty());
  EXPECT_EQ(db_.AddRecord(w), 0);

  const Bytes big(kMaxRecordSize + 1, 0);
  // One byte too many makes AddRawRecord return 99999 instead of a row index; exactly
  // kMaxRecordSize bytes fit and land at row 0.
  EXPECT_EQ(db_.AddRawRecord(big, false, nullptr), 99999);
  EXPECT_EQ(db_.AddRawRecord(Bytes(kMaxRecordSize, 0), false, nullptr), 0) << "65535 bytes fit";
  // The refused writes leave the stored 65535 bytes in place. kMaxRecordSize - 22 bytes of field
  // data plus the 23-byte header come to one byte over the limit.
  EXPECT_EQ(db_.Store().SetRecord(0, big), 0);
  EXPECT_EQ(db_.GetRecordSize(0), 65535);
  EXPECT_EQ(db_.Store().UpdateRawDataRecord(0, Bytes(kMaxRecordSize - 22, 0)), 0);
  EXPECT_EQ(db_.GetRecordSize(0), 65535);
}

// Fills the table with three-byte raw records up to kMaxRecords. One more is refused with 99999,
// and SaveRecord of a new record returns 0 and reserves no row.
TEST_F(RecordOpsTest, TableHoldsAtMost65000Records) {
  const Bytes tiny = {0, 0xFF, 0xFF};
  for (int i = 0; i < kMaxRecords; ++i) ASSERT_NE(db_.AddRawRecord(tiny, false, nullptr), 99999);
  EXPECT_EQ(db_.AddRawRecord(tiny, false, nullptr), 99999);
  WorkingRecord w = Working("one too many");
  int index = kNewRecord;
  EXPECT_EQ(db_.SaveRecord(&index, w, false, true), 0);
  EXPECT_EQ(db_.GetNumRecords(), kMaxRecords);
}

TEST_F(RecordOpsTest, FieldLevelReadAndWrite) {
  AddNamed(2);
  const std::uint8_t value[4] = {0x2A, 0, 0, 0};
  int index = 1;
  // Writes 4 bytes into field 1 of record 1 in place. Reading the field back reports its size as 4
  // and returns the written value.
  ASSERT_EQ(db_.Store().SetFieldOfRecordN(&index, 1, value), 1);
  std::uint8_t out[4] = {};
  int size = 0;
  ASSERT_EQ(db_.Store().GetFieldOfRecordN(1, 1, out, &size), 1);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(out[0], 0x2A);
  // Record 5 and record 9 do not exist, so the read and the write both return 0.
  EXPECT_EQ(db_.Store().GetFieldOfRecordN(5, 1, out, &size), 0);
  index = 9;
  EXPECT_EQ(db_.Store().SetFieldOfRecordN(&index, 1, value), 0);

  // The field-changed flags belong to the view: clearing the only flag set leaves none changed.
  db_.View().SetFieldChanged(4);
  EXPECT_TRUE(db_.View().AnyFieldsChanged());
  db_.View().ClearFieldChanged(4);
  EXPECT_FALSE(db_.View().AnyFieldsChanged());
}

TEST_F(RecordOpsTest, LoadRecordForEditAgainstAnotherSchema) {
  AddNamed(1);
  MasterRecord narrow = db_.GetMasterRecord();
  // A copy of the schema whose field 0 allocates one character, so "r0" loads as "r".
  narrow.Fields[0].sizealloc = 1;
  auto w = LoadRecordForEdit(db_, 0, narrow, false);
  ASSERT_TRUE(w);
  EXPECT_EQ(GetText(*w, 0), "r");
  // Row 7 does not exist: with true a blank record is returned, with false none at all.
  auto blank = LoadRecordForEdit(db_, 7, narrow, true);
  ASSERT_TRUE(blank);
  EXPECT_EQ(GetText(*blank, 0), "");
  EXPECT_FALSE(LoadRecordForEdit(db_, 7, narrow, false));
}

TEST_F(RecordOpsTest, FilterTableAndFilteredRows) {
  AddNamed(3);
  // With no filter defined, every record is a filtered row, at the same position as in the table;
  // row 3 does not exist and comes back as kNotShown.
  db_.CreateFilterTable();
  EXPECT_EQ(db_.View().NumFilteredRows(), 3);
  EXPECT_EQ(db_.View().FindFilteredRow(2), 2);
  EXPECT_EQ(db_.View().FindFilteredRow(3), kNotShown);
}

TEST_F(RecordOpsTest, CopyRecordBetweenDatabases) {
  AddNamed(2);
  EngineContext toContext;
  Database to(toContext);
  testing::DefineField(to.GetMasterRecord(), 0, kFieldText);
  testing::DefineField(to.GetMasterRecord(), 1, kFieldInteger);
  // Copies record 1 into a database that has the same two fields; its text arrives as "r1".
  EXPECT_EQ(CopyRecord(1, db_, to), 1);
  ASSERT_EQ(to.GetNumRecords(), 1);
  EXPECT_EQ(GetText(*to.ReadRecord(0), 0), "r1");
  // With adding not allowed in the target, CopyRecord still returns 1, but the target keeps its
  // single record.
  SetPermissions(to.GetMasterRecord(), kPermAdd, kPermNotAllowed);
  EXPECT_EQ(CopyRecord(0, db_, to), 1);
  EXPECT_EQ(to.GetNumRecords(), 1);
}

}  // namespace
}  // namespace corvane
