// Popup lists: record format, lookups, renames and deletions.
#include <gtest/gtest.h>

#include "FixedClock.h"
#include "StorageTestUtil.h"
#include "storage/PopupList.h"

namespace corvane {
namespace {

using testing::MakeLocalTime;
using testing::ScopedFixedClock;

// Each item gets fixed user bytes, created stamp 10 and modified stamp 11, plus the given unique
// and nesting level. Its text offset is left for the encoder to fill.
PopupItem Item(const std::string& text, std::uint16_t unique, std::uint8_t level = 0) {
  PopupItem item;
  item.text = text;
  item.header.user = {'d', 'u', 'v', 'i', 'd', 1, 2, 3};
  item.header.created = {10, 0, 0};
  item.header.unique = unique;
  item.header.modified = {11, 0, 0};
  item.header.level = level;
  return item;
}

TEST(PopupRecordTest, EmptyListIsThirtyOneBytes) {
  PopupField list;
  list.header.unique = 0x0102;
  // With no items and no deleted entries, the record is byte 0 = 22, the 22-byte header, four
  // count bytes from byte 23 (the item count at 23, the deleted count at 25) and four trailing
  // zero bytes.
  const Bytes bytes = EncodePopupRecord(list);
  ASSERT_EQ(bytes.size(), 31u);
  EXPECT_EQ(bytes[0], 22);
  EXPECT_EQ(bytes[13], 0x01) << "the header's unique, most significant first";
  EXPECT_EQ(bytes[14], 0x02);
  // All eight bytes after the header are zero: both counts and the trailing bytes.
  EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.end()), Bytes(8, 0));
  EXPECT_EQ(PopupRecordSize(list), 31u);
}

TEST(PopupRecordTest, TwoItemsHaveTextOffsets67And69) {
  PopupField list;
  list.items = {Item("A", 1), Item("BC", 2)};
  const Bytes bytes = EncodePopupRecord(list);
  // Item headers are 20 bytes each from byte 27, so the texts start at 27 + 2 * 20 = 67. "A\0"
  // fills 67–68 and "BC\0" starts at 69. Four trailing zero bytes make 76 in all.
  ASSERT_EQ(bytes.size(), 76u);
  EXPECT_EQ(PopupRecordSize(list), 76u);
  EXPECT_EQ(bytes[23], 2);
  EXPECT_EQ(bytes[24], 0);
  // Each item's text offset sits 18 bytes into its header, most significant first, and counts from
  // the start of the record.
  EXPECT_EQ(LoadBE16(bytes.data() + 27 + 18), 67);
  EXPECT_EQ(LoadBE16(bytes.data() + 47 + 18), 69);
  // The encoder also writes the offsets it computes back into the list's own items.
  EXPECT_EQ(list.items[1].header.offset, 69);
  EXPECT_EQ(Bytes(bytes.begin() + 67, bytes.end()), (Bytes{'A', 0, 'B', 'C', 0, 0, 0, 0, 0}));
}

TEST(PopupRecordTest, DeletedEntriesShiftTheTexts) {
  PopupField list;
  list.items = {Item("A", 1)};
  // AddToDeletedPopupLog returns 0 when the entry is added.
  ASSERT_EQ(AddToDeletedPopupLog(list, Item("old", 7).header), 0);
  ASSERT_EQ(AddToDeletedPopupLog(list, Item("older", 8).header), 0);
  const Bytes bytes = EncodePopupRecord(list);
  // Deleted entries are 16 bytes each and sit between the item headers and the texts, so two of
  // them push the text "A" from 47 to 79.
  EXPECT_EQ(bytes.size(), 31u + 20 + 32 + 2);
  EXPECT_EQ(bytes[25], 2);
  EXPECT_EQ(list.items[0].header.offset, 27 + 20 + 32);
  // Newest first: the entry for unique 8 comes first.
  EXPECT_EQ(LoadBE16(bytes.data() + 47 + 14), 8);
  EXPECT_EQ(LoadBE16(bytes.data() + 63 + 14), 7);
}

TEST(PopupRecordTest, ParseAndEncodeRoundTrip) {
  PopupField list;
  list.header.unique = 77;
  list.items = {Item("Top", 1), Item("Child", 2, 1), Item("", 3, 2), Item("Last", 4)};
  AddToDeletedPopupLog(list, Item("gone", 9).header);
  const Bytes bytes = EncodePopupRecord(list);
  PopupField back;
  std::string why;
  // ParsePopups returns 0 on success. Levels, empty texts, the deleted log and the list header all
  // survive, and encoding again gives the same bytes.
  ASSERT_EQ(ParsePopups(back, bytes, &why), 0) << why;
  ASSERT_EQ(back.numpopups(), 4);
  EXPECT_EQ(back.items[1].text, "Child");
  EXPECT_EQ(back.items[1].header.level, 1);
  EXPECT_EQ(back.items[2].text, "");
  EXPECT_EQ(back.numdeletedpopups(), 1);
  EXPECT_EQ(back.header.unique, 77);
  EXPECT_EQ(EncodePopupRecord(back), bytes);
}

TEST(PopupRecordTest, ItemWithoutTextOffsetHasEmptyText) {
  PopupField list;
  list.items = {Item("A", 1)};
  Bytes bytes = EncodePopupRecord(list);
  // Setting a text offset to zero means the item has no text. Parsing accepts this and gives an
  // empty string rather than an error.
  bytes[27 + 18] = bytes[27 + 19] = 0;
  PopupField back;
  ASSERT_EQ(ParsePopups(back, bytes), 0);
  EXPECT_EQ(back.items.at(0).text, "");
}

struct DamagedPopupCase {
  const char* name;
  void (*damage)(Bytes&);
};

void PrintTo(const DamagedPopupCase& c, std::ostream* os) { *os << c.name; }

class DamagedPopupTest : public ::testing::TestWithParam<DamagedPopupCase> {};

// A damaged record gives -2 and a nonempty reason, and the target list ends up with no items.
TEST_P(DamagedPopupTest, IsRefusedWithAReason) {
  PopupField list;
  list.items = {Item("A", 1), Item("BC", 2)};
  Bytes bytes = EncodePopupRecord(list);
  GetParam().damage(bytes);
  PopupField back;
  std::string why;
  EXPECT_EQ(ParsePopups(back, bytes, &why), -2) << GetParam().name;
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(back.numpopups(), 0);
}

// The damage cases: an item count of 61, a second text offset equal to the record size (76),
// offset 0xFFFF, the record cut at 71 bytes just after "BC" so its terminator is missing, a
// deleted count of 5 whose entries would run past the end, and a cut through the header.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedPopupTest,
    ::testing::Values(
        DamagedPopupCase{"61 items", [](Bytes& b) { b[23] = 61; }},
        DamagedPopupCase{"text past the end", [](Bytes& b) { StoreBE16(b.data() + 47 + 18, 76); }},
        DamagedPopupCase{"text far past the end",
                         [](Bytes& b) { StoreBE16(b.data() + 27 + 18, 0xFFFF); }},
        DamagedPopupCase{"unterminated text",
                         [](Bytes& b) { b.resize(71); }},
        DamagedPopupCase{"log past the end", [](Bytes& b) { b[25] = 5; }},
        DamagedPopupCase{"cut fixed part", [](Bytes& b) { b.resize(20); }}));

TEST(PopupRecordTest, NoBytesIsMinusOne) {
  PopupField list;
  // An empty buffer returns -1, which lets callers tell "no record" apart from the -2 of a damaged
  // one.
  EXPECT_EQ(ParsePopups(list, ByteView()), -1);
}

TEST(PopupRecordTest, HasSubItems) {
  PopupField list;
  list.items = {Item("a", 1, 0), Item("b", 2, 1), Item("c", 3, 1), Item("d", 4, 0)};
  // An item has sub-items when the next item's level is deeper. Item 0 (level 0) is followed by
  // level 1, while item 1 is followed by an item at the same level. Indexes outside the list give
  // false.
  EXPECT_TRUE(HasSubItems(list, 0));
  EXPECT_FALSE(HasSubItems(list, 1));
  EXPECT_FALSE(HasSubItems(list, 2));
  EXPECT_FALSE(HasSubItems(list, 3)) << "the last item never has sub-items";
  EXPECT_FALSE(HasSubItems(list, 4));
  EXPECT_FALSE(HasSubItems(list, -1));
}

TEST(PopupRecordTest, NoValueIdentity) {
  VeskGUID id;
  id.unique = 5;
  SetNoValue(id);
  EXPECT_TRUE(NoValue(id));
  EXPECT_EQ(id.unique, 0);
  std::uint8_t bytes[14];
  // The no-value identity is 0xFF in all eight user bytes and zero for created, flags and unique,
  // written in the 14-byte GUID form.
  ReadPopupValueIntoMemory(id, bytes);
  EXPECT_EQ(Bytes(bytes, bytes + 14), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));
  VeskGUID other;
  other.user.fill(0xFF);
  other.unique = 9;  // any identity whose user bytes are all 0xFF counts as no value
  EXPECT_TRUE(NoValue(other));
  other.user[3] = 0;
  EXPECT_FALSE(NoValue(other));
}

// ---- the database object's list operations ---------------------------------

class PopupOpsTest : public ::testing::Test {
 protected:
  // db_ is built with clock_'s identity source, and members are initialised in declaration order,
  // so clock_ must stay declared before db_.
  ScopedFixedClock clock_{MakeLocalTime(2000, 1, 1, 1, 0)};  // stamp 60
  CorvanePDB db_{&clock_.ids()};
  // This returns the database's list for a field by reference. Field 3 is the default used
  // throughout.
  PopupField& List(int field = 3) { return *db_.GetPopupList(field); }
};

TEST_F(PopupOpsTest, GetPopupValAppendsFindsAndIsCaseSensitive) {
  VeskGUID red;
  // GetPopupVal returns the text's index in the list. A text that is not found is appended (here
  // at 0) and the database is marked changed.
  EXPECT_EQ(db_.GetPopupVal(3, "Red", &red), 0);
  EXPECT_EQ(List().numpopups(), 1);
  EXPECT_TRUE(db_.DBChanged());
  VeskGUID again;
  EXPECT_EQ(db_.GetPopupVal(3, "Red", &again), 0);
  EXPECT_EQ(CompareGUIDs(red, again), 0);
  VeskGUID lower;
  // A case-only difference counts as a new text, so "red" is appended at index 1 with its own
  // identity.
  EXPECT_EQ(db_.GetPopupVal(3, "red", &lower), 1) << "texts compare case-sensitively";
  EXPECT_NE(CompareGUIDs(red, lower), 0);
  EXPECT_EQ(db_.GetPopupValue(3, red), "Red");
  // New items take their created stamp from the clock, 60 here, and consecutive uniques from the
  // master counter.
  EXPECT_EQ(StampValue(List().items[0].header.created), 60u);
  EXPECT_EQ(List().items[0].header.unique + 1, List().items[1].header.unique);
}

TEST_F(PopupOpsTest, NoValueTextsInAnyCase) {
  db_.AddPopupValue("Red", 3);
  // An empty text, or any text containing "no value" in any case (even with other letters around
  // it, as in "xno valuex"), gives the no-value identity and adds nothing.
  for (const char* text : {"", "no value", "NO VALUE", "No Value", "xno valuex"}) {
    VeskGUID id;
    id.unique = 42;
    EXPECT_EQ(db_.GetPopupVal(3, text, &id), 0) << text;
    EXPECT_TRUE(NoValue(id)) << text;
  }
  EXPECT_EQ(List().numpopups(), 1) << "nothing was added";
  VeskGUID none;
  SetNoValue(none);
  EXPECT_EQ(db_.GetPopupValue(3, none), "No Value");
  VeskGUID unknown;
  unknown.unique = 999;
  EXPECT_EQ(db_.GetPopupValue(3, unknown), "No Value");
  // GetPopupValue shows "No Value" for the no-value identity, for an unknown unique, and for field
  // 100, which has no list.
  EXPECT_EQ(db_.GetPopupValue(100, unknown), "No Value");
}

TEST_F(PopupOpsTest, AFullListTakesNoMore) {
  // AddPopupValue returns the new item's index until the list holds kMaxPopups items.
  for (int i = 0; i < kMaxPopups; ++i) ASSERT_EQ(db_.AddPopupValue("item" + std::to_string(i), 3), i);
  // Once the list is full, AddPopupValue returns -1. GetPopupVal then returns 0 without setting
  // the identity, so a 0 result does not by itself mean the text was found.
  EXPECT_EQ(db_.AddPopupValue("one more", 3), -1);
  VeskGUID id;
  id.unique = 4242;
  EXPECT_EQ(db_.GetPopupVal(3, "one more", &id), 0);
  EXPECT_EQ(id.unique, 4242) << "identity untouched";
  // A value set at an index past the end of the list returns an empty string and adds nothing.
  EXPECT_EQ(db_.SetPopupValue("one more", 3, 60, true), "");
  EXPECT_EQ(List().numpopups(), kMaxPopups);
  EXPECT_EQ(db_.GetPopupVal(3, "item59", &id), 59);
}

TEST_F(PopupOpsTest, RenameKeepsIdentityAndStampsOnlyAChange) {
  VeskGUID id;
  db_.GetPopupVal(3, "Gren", &id);
  clock_.Set(MakeLocalTime(2000, 1, 1, 2, 0), 0);  // stamp 120
  // A rename changes only the item's text, so identities already stored in records still resolve,
  // now to the new text.
  EXPECT_EQ(db_.SetPopupValue("Green", 3, 0, true), "Green");
  EXPECT_EQ(db_.GetPopupValue(3, id), "Green");
  // With stamping asked for and a changed text, modified takes the clock's minute (120). Created
  // stays at 60.
  EXPECT_EQ(StampValue(List().items[0].header.modified), 120u);
  EXPECT_EQ(StampValue(List().items[0].header.created), 60u);
  clock_.Set(MakeLocalTime(2000, 1, 1, 3, 0), 0);
  db_.SetPopupValue("Green", 3, 0, true);
  EXPECT_EQ(StampValue(List().items[0].header.modified), 120u) << "same text, no new stamp";
  db_.SetPopupValue("Greener", 3, 0, false);
  EXPECT_EQ(StampValue(List().items[0].header.modified), 120u) << "stamping not asked for";
  EXPECT_EQ(db_.GetPopupValue(3, id), "Greener");
}

// Builds the same list in any database: fixed clock and seeded identities.
void BuildList(CorvanePDB& db) {
  // Reseeding here makes each database draw the same identity bytes, which the encoding comparison
  // below relies on.
  db.Identities().Seed(5);
  for (const char* t : {"a", "b", "c", "d"}) db.AddPopupValue(t, 3);
}

TEST_F(PopupOpsTest, DeleteWithKeptSlotThenCompactEqualsPlainDelete) {
  CorvanePDB other(&clock_.ids());
  BuildList(db_);
  BuildList(other);
  ASSERT_EQ(EncodePopupRecord(List()), EncodePopupRecord(*other.GetPopupList(3)));
  const VeskGUID deletedId = PopupIdentity(List().items[1].header);

  // With the third argument true, the deleted item's slot stays in the list until
  // DeleteMarkedPopups compacts it. The result then matches a plain delete byte for byte.
  db_.DeletePopupItem(1, 3, true);
  EXPECT_EQ(List().numpopups(), 4) << "the slot stays until compacted";
  db_.DeleteMarkedPopups(3);
  other.DeletePopupItem(1, 3, false);

  EXPECT_EQ(List().numpopups(), 3);
  EXPECT_EQ(EncodePopupRecord(List()), EncodePopupRecord(*other.GetPopupList(3)));
  EXPECT_EQ(List().numdeletedpopups(), 1);
  DeletedRecordGUID found;
  EXPECT_EQ(db_.IsPopupDeleted(deletedId, &found, 3), 1);
  EXPECT_EQ(found.unique, deletedId.unique);
  // The logged entry keeps the item's own identity, and its modified stamp is 60, the fixture's
  // minute.
  EXPECT_EQ(StampValue(found.modified), 60u);
  EXPECT_EQ(db_.RemoveDeletedPopupHeader(found, 3), 1);
  EXPECT_EQ(db_.IsPopupDeleted(deletedId, nullptr, 3), 0);
  // A second removal of the same entry finds nothing and returns 0.
  EXPECT_EQ(db_.RemoveDeletedPopupHeader(found, 3), 0);
}

TEST_F(PopupOpsTest, DeletingAMissingItemDoesNothing) {
  BuildList(db_);
  db_.SetDBChanged(false);
  // Index 4 in a four-item list, index -1 and field 100 are all ignored without even setting the
  // changed flag.
  db_.DeletePopupItem(4, 3, false);
  db_.DeletePopupItem(-1, 3, false);
  db_.DeletePopupItem(0, 100, false);
  EXPECT_EQ(List().numpopups(), 4);
  EXPECT_EQ(List().numdeletedpopups(), 0);
  EXPECT_FALSE(db_.DBChanged());
}

TEST_F(PopupOpsTest, IsPopupDeletedIgnoresStamps) {
  BuildList(db_);
  VeskGUID id = PopupIdentity(List().items[0].header);
  db_.DeletePopupItem(0, 3, false);
  // IsPopupDeleted matches on identity only, so flags are ignored and a different unique does not
  // match.
  id.flags = 0x55;  // not part of the identity
  EXPECT_EQ(db_.IsPopupDeleted(id, nullptr, 3), 1);
  id.unique++;
  EXPECT_EQ(db_.IsPopupDeleted(id, nullptr, 3), 0);
}

TEST_F(PopupOpsTest, FreeKeepsTheDeletedLog) {
  BuildList(db_);
  db_.DeletePopupItem(0, 3, false);
  // FreeAllPopupsInField empties the items but keeps the deleted log, so deletions can still be
  // looked up afterwards.
  db_.FreeAllPopupsInField(3);
  EXPECT_EQ(List().numpopups(), 0);
  EXPECT_EQ(List().numdeletedpopups(), 1);
}

TEST_F(PopupOpsTest, ModifiedBit) {
  EXPECT_EQ(db_.GetModified(false), 0);
  // SetPopupModified sets the field's list attr to kAttrDirty, and GetModified(false) then reports
  // 1.
  db_.SetPopupModified(7);
  EXPECT_EQ(List(7).attr, kAttrDirty);
  EXPECT_EQ(db_.GetModified(false), 1);
  db_.ResetAllAttrs(false, true, false);
  EXPECT_EQ(db_.GetModified(false), 0);
}

// A slot kept by a deletion is not an item: saving before the list is
// compacted must not write it as an item with an empty identity.
TEST_F(PopupOpsTest, KeptSlotIsNotSavedAsAnItem) {
  BuildList(db_);
  db_.DeletePopupItem(1, 3, true);
  // The kept slot counts as neither an item nor a text: 3 item headers, 1 deleted entry and three
  // two-byte texts ("a\0", "c\0", "d\0").
  EXPECT_EQ(PopupRecordSize(List()), 31u + 3 * 20 + 16 + 3 * 2);
  const Bytes bytes = EncodePopupRecord(List());
  PopupField back;
  ASSERT_EQ(ParsePopups(back, bytes), 0);
  ASSERT_EQ(back.numpopups(), 3);
  EXPECT_EQ(back.items[1].text, "c");
  for (const auto& item : back.items) EXPECT_NE(item.header.unique, 0);
}

// Giving a kept slot a text again makes a real item with its own identity.
TEST_F(PopupOpsTest, TextIntoAKeptSlotGetsAnIdentity) {
  BuildList(db_);
  db_.DeletePopupItem(1, 3, true);
  // The master counter's value before the call is the unique that the refilled slot should
  // receive.
  const std::uint16_t next = db_.GetMasterRecord().recordunique;
  db_.SetPopupValue("new b", 3, 1, true);
  EXPECT_EQ(List().items[1].header.unique, next);
  EXPECT_EQ(std::string(List().items[1].header.user.begin(), List().items[1].header.user.begin() + 5),
            "duvid");
  VeskGUID id;
  EXPECT_EQ(db_.GetPopupVal(3, "new b", &id), 1);
  EXPECT_EQ(id.unique, next);
}

// The deleted-item log never grows the list's record beyond what a record
// can hold: the oldest entries make room.
TEST_F(PopupOpsTest, DeletedLogKeepsTheRecordWithinTheLimit) {
  PopupField& list = List();
  // 4200 entries of 16 bytes would not fit in a record, so the log keeps its newest entries first
  // and drops the oldest to stay within kMaxRecordSize.
  for (int i = 0; i < 4200; ++i) AddToDeletedPopupLog(list, Item("x", static_cast<std::uint16_t>(i)).header);
  EXPECT_LE(PopupRecordSize(list), kMaxRecordSize);
  EXPECT_EQ(LoadBE16(list.deletedpopups.data() + 14), 4199) << "newest entry first";
  db_.AddPopupValue("abc", 3);
  db_.DeletePopupItem(0, 3, false);
  EXPECT_LE(PopupRecordSize(list), kMaxRecordSize);
  testing::MemoryRecordSink sink;
  // A later deletion also trims the log to stay within the limit, so the list can still be written
  // and WritePopup returns 1.
  EXPECT_EQ(db_.WritePopup(3, sink), 1);
}

}  // namespace
}  // namespace corvane
