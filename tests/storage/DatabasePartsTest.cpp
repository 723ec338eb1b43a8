// The parts a database object is composed of, each on its own: they work on
// a schema and a changed flag their owner keeps, and hand refusals back as
// messages for the owner to report.
#include <gtest/gtest.h>

#include <string>

#include "FixedClock.h"
#include "StorageTestUtil.h"
#include "storage/DeletedRecords.h"
#include "storage/PopupListStore.h"
#include "storage/RecordTable.h"
#include "storage/Schema.h"

namespace corvane {
namespace {

using testing::MemoryRecordSink;
using testing::MemoryRecordSource;
using testing::ScopedFixedClock;

// What the owner keeps for its parts.
struct Owner {
  Owner() { SetDefaultRecordInfo(master, clock.ids()); }
  ScopedFixedClock clock;
  MasterRecord master{};
  bool changed = false;
};

TEST(DatabasePartsTest, RecordTableSetsTheOwnersChangedFlagOnlyWhenItChangesSomething) {
  Owner owner;
  RecordTable table(owner.master, owner.clock.ids(), owner.changed);
  // Deleting from an empty table returns false and must leave the owner's flag unset, since
  // nothing was changed.
  EXPECT_FALSE(table.DeleteRecord(0, false)) << "nothing to delete";
  EXPECT_FALSE(owner.changed);
  // On a table with no slots, compacting has nothing to drop, so the flag stays false.
  table.DeleteMarkedRecords();
  EXPECT_FALSE(owner.changed) << "compacting only drops emptied slots";

  // A four-byte raw record, so the table has one slot to work on.
  const Bytes raw = {0, 2, 'a', 0};
  // The table writes through to the owner's flag: adding the record sets owner.changed.
  ASSERT_EQ(table.AddRawRecord(raw, false, nullptr), 0);
  EXPECT_TRUE(owner.changed);
  // Clear the flag so the next check sees only what the delete does.
  owner.changed = false;
  // With true, the record is emptied but its slot stays counted. GetRecord then gives null, and a
  // second delete finds nothing, until DeleteMarkedRecords drops the emptied slot.
  EXPECT_TRUE(table.DeleteRecord(0, true));
  EXPECT_TRUE(owner.changed);
  EXPECT_EQ(table.Count(), 1) << "the slot is kept";
  EXPECT_EQ(table.GetRecord(0), nullptr);
  EXPECT_FALSE(table.DeleteRecord(0, true)) << "an emptied slot holds nothing to delete";
  table.DeleteMarkedRecords();
  EXPECT_EQ(table.Count(), 0);
}

// One refused change to a table that holds a single 30-byte record at index 0.
struct RefusalCase {
  const char* name;
  int index;        // of the record changed; the table holds one record
  std::size_t size;  // bytes given
  bool update;       // UpdateRawDataRecord rather than SetRecord
  const char* why;   // empty: refused without a message
};

class RecordTableRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// Whatever the refusal, the call returns 0, sets why to the case's message (or leaves it empty)
// and leaves the flag false. The stored record must still match the bytes first added.
TEST_P(RecordTableRefusalTest, RefusesWithTheMessageTheOwnerReports) {
  const RefusalCase& c = GetParam();
  Owner owner;
  RecordTable table(owner.master, owner.clock.ids(), owner.changed);
  // Stored bytes are 1s and given bytes are 7s, so any partial write shows up in the final
  // comparison.
  const Bytes raw(30, 1);
  ASSERT_EQ(table.AddRawRecord(raw, false, nullptr), 0);
  owner.changed = false;

  const Bytes given(c.size, 7);
  std::string why;
  // The case's update field picks UpdateRawDataRecord or SetRecord. Both write their refusal
  // through the same why pointer.
  const int result = c.update ? table.UpdateRawDataRecord(c.index, given, &why)
                              : table.SetRecord(c.index, given, &why);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(why, c.why);
  EXPECT_FALSE(owner.changed);
  EXPECT_EQ(Bytes(table.GetRawRecord(0).begin(), table.GetRawRecord(0).end()), raw);
}

// SetRecord reports the size it was given: 70000. UpdateRawDataRecord reports the size the record
// would reach: 65513 given bytes become 65536, one past the 65535 limit. Index 1 is past the
// single record and -1 is before it, and both are refused with no message. The lambda turns each
// case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordTableRefusalTest,
    ::testing::Values(
        RefusalCase{"SetTooLarge", 0, 70000, false,
                    "The record has 70000 bytes, more than the 65535 a record can hold"},
        RefusalCase{"UpdateTooLarge", 0, 65513, true,
                    "The record would have 65536 bytes, more than the 65535 a record can hold"},
        RefusalCase{"SetMissing", 1, 4, false, ""},
        RefusalCase{"UpdateMissing", -1, 4, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The database reports a part's refusal through LastError. A refusal without a message, here index
// 5 of a one-record database, leaves the earlier message in place rather than clearing it.
TEST(DatabasePartsTest, DatabaseKeepsItsLastErrorWhenAPartRefusesSilently) {
  ScopedFixedClock clock;
  CorvanePDB db(&clock.ids());
  ASSERT_EQ(db.AddRawRecord(Bytes(30, 1), false, nullptr), 0);
  EXPECT_EQ(db.SetRecord(0, Bytes(70000, 0)), 0);
  const std::string told = db.LastError();
  EXPECT_EQ(told, "The record has 70000 bytes, more than the 65535 a record can hold");
  EXPECT_EQ(db.SetRecord(5, Bytes(4, 0)), 0);
  EXPECT_EQ(db.LastError(), told);
}

TEST(DatabasePartsTest, PopupListStoreNumbersNewItemsFromTheOwnersSchema) {
  Owner owner;
  PopupListStore store(owner.master, owner.clock.ids(), owner.changed);
  // The counter is set after the store is built, yet the new item gets 41. So the store reads the
  // owner's schema when it adds an item, and then advances the counter to 42.
  owner.master.recordunique = 41;
  EXPECT_EQ(store.AddPopupValue("Red", 3), 0);
  EXPECT_TRUE(owner.changed);
  EXPECT_EQ(store.GetPopupList(3)->items[0].header.unique, 41) << "numbered by the owner's schema";
  EXPECT_EQ(owner.master.recordunique, 42);

  owner.changed = false;
  VeskGUID identity;
  // Looking up "Red" in field 3 fills identity. GetPopupValue then maps that identity back to the
  // text.
  EXPECT_EQ(store.GetPopupVal(3, "Red", &identity), 0);
  EXPECT_FALSE(owner.changed) << "finding an item changes nothing";
  EXPECT_EQ(store.GetPopupValue(3, identity), "Red");
  // kNumFields is one past the last field, so it has no list.
  EXPECT_EQ(store.GetPopupList(kNumFields), nullptr);
}

TEST(DatabasePartsTest, PopupListStoreSaysWhichListCouldNotBeRead) {
  Owner owner;
  PopupListStore store(owner.master, owner.clock.ids(), owner.changed);
  // ReadPopups takes one list per field from the source. Five lists read empty, and the sixth read
  // fails, so the message names field 6 and the call returns 0.
  std::vector<Bytes> lists(5);  // fields 1 ... 5 read empty; field 6 is missing
  MemoryRecordSource io(lists);
  std::string why;
  EXPECT_EQ(store.ReadPopups(io, &why), 0);
  EXPECT_EQ(why, "Could not read file: the popup list of field 6 is unreadable (missing)");
}

TEST(DatabasePartsTest, DeletedRecordsRoundTripThroughTheLogRecord) {
  Owner owner;
  DeletedRecords deleted(owner.master, owner.clock.ids());
  deleted.Init(true);
  RecordHeader header;
  InitNewHeader(header, owner.master, owner.clock.ids());
  deleted.Add(header);
  DeletedRecordGUID found;
  // IsDeleted returns 1 for a header that was added and fills found with the entry it matched.
  EXPECT_EQ(deleted.IsDeleted(header, &found), 1);

  MemoryRecordSink sink;
  // Write puts the whole log into one record.
  ASSERT_EQ(deleted.Write(sink), 1);
  ASSERT_EQ(sink.records.size(), 1u);
  DeletedRecords back(owner.master, owner.clock.ids());
  MemoryRecordSource source(sink.records);
  std::string why;
  // A fresh DeletedRecords reads that record back with no message and holds the same single entry.
  EXPECT_EQ(back.Read(source, &why), 1);
  EXPECT_TRUE(why.empty());
  EXPECT_EQ(back.Log().Count(), 1);
  EXPECT_EQ(back.IsDeleted(header, nullptr), 1);
  // Removing by the GUID found earlier takes the entry out, so the header no longer counts as
  // deleted.
  EXPECT_EQ(back.Remove(found), 1);
  EXPECT_EQ(back.IsDeleted(header, nullptr), 0);

  MemoryRecordSource empty({});
  // A missing log record gives -1 here, whereas the popup reader refuses with 0.
  EXPECT_EQ(back.Read(empty, &why), -1);
  EXPECT_EQ(why, "Could not read file: the deleted-record log is unreadable (missing)");
}

}  // namespace
}  // namespace corvane
