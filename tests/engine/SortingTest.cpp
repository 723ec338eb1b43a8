/*
 * Checks the record sort and the functions around it, using SortFilterDb databases built in memory
 * or read back from saved files. Two parameterised suites drive one key field of each type, either
 * through field texts or through hand-built record bytes, and compare record order after ascending
 * and descending sorts. Other tests cover several keys and ties, partial ranges, a large random
 * sort, repositioning a saved record, which fields may be keys, and the pending re-sort flag. A
 * reference quicksort written against CompareRecords pins PerformQuickSort's exact order,
 * including where equal records land. The file-based tests check that a database opened without
 * its view is sorted but never builds a filter table.
 */
#include "engine/Sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <tuple>

#include <unistd.h>

#include "SortFilterSupport.h"
#include "TempDir.h"
#include "engine/RecordEdit.h"
#include "storage/DateTime.h"

namespace corvane {
namespace {

using test::FieldTexts;
using test::LE32Bytes;
using test::RawRecord;
using test::SortFilterDb;
using test::TextBytes;

// One sort case driven through field texts: the key is field 0 of the given type, records are
// added from the values in order, and the expected texts are read back after each sort.
struct TextOrderCase {
  const char* name;
  int type;
  int numeric;  // 1: decimal comma
  std::vector<std::string> popupItems;
  std::vector<std::string> values;     // in insertion order
  std::vector<std::string> ascending;  // expected texts after an ascending sort
};

class SortOrderByType : public ::testing::TestWithParam<TextOrderCase> {};

TEST_P(SortOrderByType, AscendingAndDescending) {
  const TextOrderCase& c = GetParam();
  EngineContext context;
  // The third DisplayFormats value is the case's numeric setting, so the FloatWithDecimalComma
  // case enters and reads back texts like "10,5".
  context.formats = DisplayFormats{1, 2, c.numeric};
  SortFilterDb t{context};
  test::DefineField(t.db, 0, c.type, 40, "Key");
  // Popup items are registered before any record so each value can be stored as one of them.
  // PopupByItemText adds them as zebra, Apple, mango, yet expects Apple, mango, zebra: the order
  // follows the item text, not the order the items were added.
  for (const auto& item : c.popupItems) t.db.Store().AddPopupValue(item, 0);
  for (const auto& v : c.values) t.Add({{0, v}});

  t.SetSort(0, 0, 1);
  Sort(t.db);
  EXPECT_EQ(t.Column(0), c.ascending);
  EXPECT_EQ(t.Shown(0), c.ascending) << "the filter table follows the new order";

  // Direction 0 is descending. The expectation is the ascending list reversed, which also holds
  // for the checkbox case because equal texts are interchangeable.
  t.SetSort(0, 0, 0);
  Sort(t.db);
  std::vector<std::string> descending(c.ascending.rbegin(), c.ascending.rend());
  EXPECT_EQ(t.Column(0), descending);
}

INSTANTIATE_TEST_SUITE_P(
    Types, SortOrderByType,
    ::testing::Values(
        TextOrderCase{"TextIgnoresCase", kFieldText, 0, {}, {"cherry", "apple", "Banana"},
                      {"apple", "Banana", "cherry"}},
        TextOrderCase{"NoteIgnoresCase", kFieldNote, 0, {}, {"b2", "B1", "a"}, {"a", "B1", "b2"}},
        TextOrderCase{"IntegerIsSigned", kFieldInteger, 0, {}, {"3", "-5", "12"}, {"-5", "3", "12"}},
        TextOrderCase{"FloatWithDecimalComma", kFieldFloat, 1, {}, {"10,5", "9,75", "-1,25"},
                      {"-1,25", "9,75", "10,5"}},
        TextOrderCase{"FloatWithDecimalPoint", kFieldFloat, 0, {}, {"100", "20.5", "3"},
                      {"3", "20.5", "100"}},
        TextOrderCase{"EmptyTimeLast", kFieldTime, 0, {}, {"No Time", "13:00:00", "09:30:00"},
                      {"09:30:00", "13:00:00", "No Time"}},
        TextOrderCase{"Date", kFieldDate, 0, {}, {"03/01/2024", "12/31/1999", "01/15/2024"},
                      {"12/31/1999", "01/15/2024", "03/01/2024"}},
        TextOrderCase{"CheckboxUncheckedFirst", kFieldCheckbox, 0, {}, {"1", "0", "1", "0"},
                      {"0", "0", "1", "1"}},
        TextOrderCase{"Unique", kFieldUnique, 0, {}, {"30", "7", "100"}, {"7", "30", "100"}},
        TextOrderCase{"PopupByItemText", kFieldPopup, 0, {"zebra", "Apple", "mango"},
                      {"mango", "zebra", "Apple"}, {"Apple", "mango", "zebra"}}),
    [](const ::testing::TestParamInfo<TextOrderCase>& info) { return std::string(info.param.name); });

// Records set up byte by byte: field 0 is the key, field 1 an id.
struct RawOrderCase {
  const char* name;
  int type;
  // Written into byte 19 of field 0's dbname before any record is added; only the Calculated cases
  // use a nonzero value.
  int calcKind;
  std::vector<Bytes> keys;       // key entry of record i (id i)
  std::vector<int> ascending;    // ids after an ascending sort
  std::vector<int> descending;   // ids after a descending sort
};

class RawSortOrder : public ::testing::TestWithParam<RawOrderCase> {};

// A linked-field entry: 24 zero bytes with byte 0 set to 7, followed by the NUL-terminated display
// text when one is given. An empty text leaves just the 24 bytes, the entry the Linked case
// expects to sort lowest.
Bytes LinkedEntry(const std::string& text) {
  Bytes b(24, 0);
  b[0] = 7;
  if (text.empty()) return b;  // no display text
  Bytes t = TextBytes(text);
  b.insert(b.end(), t.begin(), t.end());
  return b;
}

TEST_P(RawSortOrder, AscendingAndDescending) {
  const RawOrderCase& c = GetParam();
  EngineContext context;
  context.formats = DisplayFormats{1, 2, 0};
  SortFilterDb t{context};
  test::DefineField(t.db, 0, c.type);
  test::DefineField(t.db, 1, kFieldInteger);
  t.Master().Fields[0].dbname[19] = static_cast<char>(c.calcKind);
  // Each record gets its key in slot 0 and its position i as a four-byte little-endian integer in
  // slot 1, so the ids read back show where each original record moved.
  for (std::size_t i = 0; i < c.keys.size(); ++i)
    t.AddRaw(RawRecord({c.keys[i], LE32Bytes(static_cast<std::uint32_t>(i))}));
  auto ids = [&] {
    std::vector<int> out;
    // Column(1) gives the id texts in record order; they are parsed back to ints to compare with
    // the case's id lists.
    for (const auto& s : t.Column(1)) out.push_back(std::stoi(s));
    return out;
  };
  t.SetSort(0, 0, 1);
  Sort(t.db);
  EXPECT_EQ(ids(), c.ascending);
  t.SetSort(0, 0, 0);
  Sort(t.db);
  EXPECT_EQ(ids(), c.descending);
}

// Ids name the record that held keys[i]. In the Linked case the record without text (id 1) comes
// first ascending and last descending, with "alpha" before "Beta" because case is ignored. The
// Calculated cases compare numbers: as text "10.50" would come before "9.75", yet the expected
// order is -2.00, 9.75, 10.50. Kind 9 leaves both directions as inserted. The unterminated case
// expects "az", "b", "bb", so each comparison stays within its own entry's length.
INSTANTIATE_TEST_SUITE_P(
    Types, RawSortOrder,
    ::testing::Values(
        RawOrderCase{"LinkedWithoutTextFirstAscendingLastDescending", kFieldLinked, 0,
                     {LinkedEntry("Beta"), LinkedEntry(""), LinkedEntry("alpha")},
                     {1, 2, 0}, {0, 2, 1}},
        RawOrderCase{"CalculatedRealResult", kFieldCalculated, 5,
                     {TextBytes("10.50"), TextBytes("9.75"), TextBytes("-2.00")}, {2, 1, 0}, {0, 1, 2}},
        RawOrderCase{"CalculatedIntegerResult", kFieldCalculated, 1,
                     {TextBytes("10"), TextBytes("9"), TextBytes("-3")}, {2, 1, 0}, {0, 1, 2}},
        RawOrderCase{"CalculatedUnknownKindNeverOrders", kFieldCalculated, 9,
                     {TextBytes("1"), TextBytes("3")}, {0, 1}, {0, 1}},
        RawOrderCase{"ConditionalAsText", kFieldConditional, 0,
                     {TextBytes("Yes"), TextBytes("no"), TextBytes("maybe")}, {2, 1, 0}, {0, 1, 2}},
        RawOrderCase{"UnterminatedTextStaysInsideItsEntry", kFieldText, 0,
                     {Bytes{'b', 'b'}, Bytes{'b'}, Bytes{'a', 'z'}}, {2, 1, 0}, {0, 1, 2}}),
    [](const ::testing::TestParamInfo<RawOrderCase>& info) { return std::string(info.param.name); });

TEST(Sorting, RecordsWithoutTheKeyEntrySortFirstInBothDirections) {
  EngineContext context;
  SortFilterDb t{context};
  test::DefineField(t.db, 0, kFieldText, 10, "Name");
  test::DefineField(t.db, 1, kFieldInteger, 0, "Score");
  t.Add({{0, "full"}, {1, "5"}});
  // A single slot plus the end marker: the record stops before field 1, which is the sort key.
  t.AddRaw(RawRecord({TextBytes("short1")}));  // ends before field 1
  t.Add({{0, "full"}, {1, "-9"}});
  t.AddRaw(RawRecord({TextBytes("short2")}));
  t.Add({{0, "full"}, {1, "40"}});
  // Both directions run on the same database, the second starting from the order the first left.
  // The two short records must lead either way, and the full records follow by score.
  for (int direction : {1, 0}) {
    t.SetSort(0, 1, direction);
    Sort(t.db);
    const auto names = t.Column(0);
    EXPECT_TRUE(names[0].starts_with("short")) << direction;
    EXPECT_TRUE(names[1].starts_with("short")) << direction;
    const auto scores = t.Column(1);
    const std::vector<std::string> expected =
        direction ? std::vector<std::string>{"-9", "5", "40"} : std::vector<std::string>{"40", "5", "-9"};
    EXPECT_EQ(std::vector<std::string>(scores.begin() + 2, scores.end()), expected);
  }
}

TEST(Sorting, LaterKeysBreakTiesAndKeyOneUnsetSortsNothing) {
  EngineContext context;
  SortFilterDb t{context};
  test::DefineField(t.db, 0, kFieldText, 10);
  test::DefineField(t.db, 1, kFieldInteger);
  test::DefineField(t.db, 2, kFieldText, 10);
  // The rows are (x,2,q), (y,1,p), (x,1,b), (x,2,a); field 2 is read back to identify them.
  for (const auto& [a, b, c] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"x", "2", "q"}, {"y", "1", "p"}, {"x", "1", "b"}, {"x", "2", "a"}})
    t.Add({{0, a}, {1, b}, {2, c}});
  const auto before = t.Column(2);

  t.SetSort(1, 0, 1);
  t.SetSort(2, 1, 1);
  Sort(t.db);  // key 1 unset
  EXPECT_EQ(t.Column(2), before);

  t.SetSort(0, 0, 1);  // x before y
  t.SetSort(1, 1, 0);  // then by number, descending
  t.SetSort(2, 2, 1);  // then by text
  Sort(t.db);
  // With name ascending, number descending and text ascending, the x rows order as the two 2s,
  // whose tie the text breaks into a then q, then b with 1; y's p comes last.
  EXPECT_EQ(t.Column(2), (std::vector<std::string>{"a", "q", "b", "p"}));

  // Key 2 unset: key 3 still breaks the ties of key 1.
  t.Master().Sorts[1].whichfield = kNoField;
  Sort(t.db);
  // Without key 2, the x rows order by text alone, giving a, b, q, then p.
  EXPECT_EQ(t.Column(2), (std::vector<std::string>{"a", "b", "q", "p"}));
}

TEST(Sorting, SortClearsThePendingResortAndMarksTheDatabaseChanged) {
  EngineContext context;
  SortFilterDb t{context};
  test::DefineField(t.db, 0, kFieldText);
  t.Add({{0, "b"}});
  t.Add({{0, "a"}});
  // Set by hand as a pending re-sort, so the test can see Sort clear it.
  t.Master().resort = 1;
  // The Adds above already marked the database changed; clearing the flag makes the later check
  // see the change made by Sort itself.
  t.db.Store().SetDBChanged(false);
  t.SetSort(0, 0);
  Sort(t.db);
  EXPECT_EQ(t.Master().resort, 0);
  EXPECT_TRUE(t.db.DBChanged());
  EXPECT_EQ(t.Column(0), (std::vector<std::string>{"a", "b"}));
}

// The sort exactly as stated on the record slots, comparing the stored
// records every time and holding the pivot record aside.
void ReferenceQuickSort(Database& db, int lo, int hi) {
  // Pending ranges (lo, hi) are kept here instead of recursing; each pass partitions one range and
  // goes on with its smaller part.
  std::vector<std::pair<int, int>> stack;
  for (;;) {
    while (hi > lo) {
      // Median of three: after these three compare-and-swaps, lo <= mid <= hi. For keys c, a, b at
      // lo, mid, hi, the first swap gives a, c, b and the third gives a, b, c.
      const int mid = (lo + hi) / 2;
      if (CompareRecords(db, lo, mid) > 0) db.Store().DmSwapRecords(lo, mid);
      if (CompareRecords(db, lo, hi) > 0) db.Store().DmSwapRecords(lo, hi);
      if (CompareRecords(db, mid, hi) > 0) db.Store().DmSwapRecords(mid, hi);
      // A range of two or three records is fully ordered by the median step, so it is done and the
      // next pending range is taken.
      if (hi - lo <= 2) break;
      // Every later comparison in this partition is made against this record.
      const RecordItem* pivot = db.GetRecord(mid);
      // The pivot is parked at hi - 1. hi holds a record not below it and lo one not above it, so
      // the scans stop at the ends, and the partition works on lo + 1 to hi - 2.
      db.Store().DmSwapRecords(mid, hi - 1);
      int i = lo, j = hi - 1;
      for (;;) {
        // Scan right while records order before the pivot and left while they order after it.
        // Records equal to the pivot stop both scans and get swapped, which spreads ties over both
        // sides.
        while (CompareRecordToHandle(db, ++i, *pivot) < 0 && i < hi) {}
        while (CompareRecordToHandle(db, --j, *pivot) > 0 && j > lo) {}
        // Once the scans cross, every record left of i orders no later than the pivot and every
        // record right of j no earlier.
        if (j < i) break;
        db.Store().DmSwapRecords(i, j);
      }
      // The pivot goes to i, its final position, leaving lo..j and i+1..hi to sort.
      db.Store().DmSwapRecords(i, hi - 1);
      // The larger side is pushed and the smaller is worked on next, which keeps the stack depth
      // logarithmic in the range size.
      if (j - lo <= hi - i) {
        stack.emplace_back(i + 1, hi);
        hi = j;
      } else {
        stack.emplace_back(lo, j);
        lo = i + 1;
      }
    }
    if (stack.empty()) return;
    std::tie(lo, hi) = stack.back();
    stack.pop_back();
  }
}

TEST(Sorting, OrderMatchesTheInPlaceAlgorithmIncludingTies) {
  EngineContext context;
  context.formats = DisplayFormats{1, 2, 0};
  // A fixed seed makes the 700 records, and so the pattern of ties, the same on every run.
  std::mt19937 rng(1234);
  SortFilterDb a{context}, b{context};
  for (SortFilterDb* t : {&a, &b}) {
    test::DefineField(t->db, 0, kFieldText, 10);
    test::DefineField(t->db, 1, kFieldTime);
    test::DefineField(t->db, 2, kFieldInteger);
  }
  // Oak and oak differ only in case. With the tiny time ranges below, they give many records that
  // compare equal on both keys, where the sort's exact moves decide the order.
  const char* words[] = {"Oak", "oak", "ash", "Elm", "birch"};
  for (int i = 0; i < 700; ++i) {
    const std::string word = words[rng() % 5];
    // The time bytes are kept to a few values so that many times collide; byte 2 is 255 for
    // roughly one record in four.
    std::uint8_t time[4] = {0, static_cast<std::uint8_t>(rng() % 3), static_cast<std::uint8_t>(rng() % 4 ? rng() % 3 : 255), 0};
    // About one record in seventeen has the text only, so a missing time entry takes part in
    // comparisons. The others carry i in slot 2, which makes their bytes distinct, so a misplaced
    // tie shows up.
    Bytes record = rng() % 17 == 0 ? RawRecord({TextBytes(word)})  // no time entry
                                   : RawRecord({TextBytes(word), Bytes(time, time + 4), LE32Bytes(i)});
    a.AddRaw(record);
    b.AddRaw(record);
  }
  for (SortFilterDb* t : {&a, &b}) {
    // Key 1 is the time, descending, and key 2 the text, ascending; both databases get the same
    // keys.
    t->SetSort(0, 1, 0);
    t->SetSort(1, 0, 1);
  }
  // Both algorithms run on the whole range. The byte-by-byte comparison below passes only if the
  // two made the same moves, equal records included.
  PerformQuickSort(a.db, 0, a.db.GetNumRecords() - 1);
  ReferenceQuickSort(b.db, 0, b.db.GetNumRecords() - 1);
  for (int i = 0; i < a.db.GetNumRecords(); ++i)
    ASSERT_EQ(a.db.GetRecord(i)->data, b.db.GetRecord(i)->data) << "position " << i;
}

TEST(Sorting, PartialRangeLeavesTheRestAlone) {
  EngineContext context;
  SortFilterDb t{context};
  test::DefineField(t.db, 0, kFieldText);
  for (const char* v : {"z", "d", "c", "b", "a", "y"}) t.Add({{0, v}});
  t.SetSort(0, 0);
  // Only positions 1 to 4 (d, c, b, a) are sorted; z at 0 and y at 5 stay where they are, although
  // they belong elsewhere.
  PerformQuickSort(t.db, 1, 4);
  EXPECT_EQ(t.Column(0), (std::vector<std::string>{"z", "a", "b", "c", "d", "y"}));
}

// Many records on three keys of different types: every neighbouring pair
// is in order and no record is lost.
TEST(Sorting, SixtyFiveThousandRecordsEndInOrder) {
  EngineContext context;
  // The decimal comma matches the float texts built below, such as "-37,4".
  context.formats = DisplayFormats{1, 2, 1};
  SortFilterDb t{context};
  test::DefineField(t.db, 0, kFieldText, 10);
  test::DefineField(t.db, 1, kFieldInteger);
  test::DefineField(t.db, 2, kFieldFloat, 2);
  test::DefineField(t.db, 3, kFieldTime);
  test::DefineField(t.db, 4, kFieldDate);
  std::mt19937 rng(99);
  const int count = kMaxRecords;
  for (int i = 0; i < count; ++i) {
    // One to three letters from a-f or A-F in random case, so many keys tie when case is ignored.
    std::string word(1 + rng() % 3, 'a');
    for (char& c : word) c = static_cast<char>((rng() % 2 ? 'a' : 'A') + rng() % 6);
    // A float text such as "-37,4": an integer from -100 to 99, a comma and one digit.
    const std::string real = std::to_string(static_cast<int>(rng() % 200) - 100) + "," + std::to_string(rng() % 10);
    std::uint8_t time[4] = {static_cast<std::uint8_t>(rng() % 60), static_cast<std::uint8_t>(rng() % 60),
                            static_cast<std::uint8_t>(rng() % 10 ? rng() % 24 : 255), 0};
    // The integer slot subtracts 25 after the unsigned cast, so values below 25 wrap. For example,
    // rng() % 50 == 3 gives 0xFFFFFFEA, the two's-complement pattern of -22.
    t.AddRaw(RawRecord({TextBytes(word), LE32Bytes(static_cast<std::uint32_t>(rng() % 50) - 25),
                        TextBytes(real), Bytes(time, time + 4), LE32Bytes(rng() % 40000)}));
  }
  // Sorted copies of every record's bytes. If they are equal before and after, the sorts neither
  // lost nor duplicated a record, whatever order they left.
  std::vector<Bytes> before;
  for (int i = 0; i < count; ++i) before.push_back(t.db.GetRecord(i)->data.ToBytes());
  std::sort(before.begin(), before.end());

  // Each configuration lists (field, direction) pairs for keys 1, 2 and so on; direction 1 is
  // ascending.
  const std::vector<std::vector<std::pair<int, int>>> configurations = {
      {{0, 1}, {1, 0}, {2, 1}}, {{3, 0}, {4, 1}}, {{4, 1}, {0, 0}}, {{2, 0}}};
  for (const auto& keys : configurations) {
    // All keys are cleared first, so a longer earlier configuration leaves no extra keys behind.
    for (int k = 0; k < kNumSorts; ++k) t.SetSort(k, kNoField);
    for (std::size_t k = 0; k < keys.size(); ++k) t.SetSort(static_cast<int>(k), keys[k].first, keys[k].second);
    Sort(t.db);
    ASSERT_EQ(t.db.GetNumRecords(), count);
    // Every neighbouring pair must compare <= 0 under the current keys.
    for (int i = 0; i + 1 < count; ++i)
      ASSERT_LE(CompareRecords(t.db, i, i + 1), 0) << "positions " << i << " and " << i + 1;
  }
  std::vector<Bytes> after;
  for (int i = 0; i < count; ++i) after.push_back(t.db.GetRecord(i)->data.ToBytes());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before);
}

class Reposition : public ::testing::Test {
 protected:
  // Four records named a, b, b, c with ids 1 to 4, already in name order, with key 1 set to the
  // name ascending.
  Reposition() {
    test::DefineField(t.db, 0, kFieldText, 10, "Name");
    test::DefineField(t.db, 1, kFieldInteger, 0, "Id");
    for (const auto& [name, id] : std::vector<std::pair<const char*, const char*>>{
             {"a", "1"}, {"b", "2"}, {"b", "3"}, {"c", "4"}})
      t.Add({{0, name}, {1, id}});
    t.SetSort(0, 0, 1);
  }
  // Saves record `index` (kNewRecord for a new one) with a name and id,
  // asking for repositioning; returns the number it ends at.
  int Save(int index, const std::string& name, const std::string& id) {
    // For an existing index, the stored record is loaded into the working record first; both
    // fields are then overwritten.
    WorkingRecord working = InitWorkingRecordHandle(t.Master());
    if (index != kNewRecord) t.db.Store().GetRecord(index, working);
    SetFieldStr(t.db, 0, name, t.Master(), working);
    SetFieldStr(t.db, 1, id, t.Master(), working);
    EXPECT_EQ(t.db.SaveRecord(&index, working, true, true), 1);
    return index;
  }
  EngineContext context_;
  SortFilterDb t{context_};
};

TEST_F(Reposition, SavedRecordGoesAfterEveryEqualRecord) {
  // B compares equal to both b records when case is ignored, so the new record lands after them at
  // 3, ahead of c.
  EXPECT_EQ(Save(kNewRecord, "B", "5"), 3);
  EXPECT_EQ(t.Column(1), (std::vector<std::string>{"1", "2", "3", "5", "4"}));
}

TEST_F(Reposition, EditedRecordMovesBothWays) {
  // Renaming a to d moves it past b, b, c to position 3. Then c (id 4, now at 2), renamed to a,
  // moves up to 0, which gives the names a, b, b, d.
  EXPECT_EQ(Save(0, "d", "1"), 3);
  EXPECT_EQ(t.Column(1), (std::vector<std::string>{"2", "3", "4", "1"}));
  EXPECT_EQ(Save(2, "a", "4"), 0);
  EXPECT_EQ(t.Column(1), (std::vector<std::string>{"4", "2", "3", "1"}));
  EXPECT_EQ(Save(3, "e", "1"), 3) << "already last";
}

TEST_F(Reposition, NoKeyOrEmptySlotLeavesTheRecordInPlace) {
  t.db.Store().DeleteRecord(1, true, false);  // leaves an empty slot at 1
  EXPECT_EQ(FixRecordOutOfPlace(t.db, 3), 3) << "the scan stops at the empty slot";
  // The empty slot itself is not moved.
  EXPECT_EQ(FixRecordOutOfPlace(t.db, 1), 1);
  // With no key set, even "z" at position 0 is saved where it is.
  t.SetSort(0, kNoField);
  EXPECT_EQ(Save(0, "z", "1"), 0);
}

TEST(Sorting, AnySortFieldsChangedLooksAtKeyFieldsOnly) {
  EngineContext context;
  SortFilterDb t{context};
  // The keys use fields 4 and 7. Changing field 5 is ignored; only a change to key field 7 is
  // reported.
  t.SetSort(0, 4);
  t.SetSort(2, 7);
  t.db.View().SetFieldChanged(5);
  EXPECT_EQ(AnySortFieldsChanged(t.db), 0);
  t.db.View().SetFieldChanged(7);
  EXPECT_EQ(AnySortFieldsChanged(t.db), 1);
}

TEST(Sorting, SortableFields) {
  EngineContext context;
  SortFilterDb t{context};
  const struct {
    int type;
    int expected;
  } cases[] = {{kFieldUnused, 0},  {kFieldText, 1},    {kFieldInteger, 1},  {kFieldFloat, 1},
               {kFieldPopup, 1},   {kFieldCheckbox, 1}, {kFieldUnique, 1},  {kFieldImage, 0},
               {kFieldDate, 1},    {kFieldTime, 1},    {kFieldLink, 0},     {kFieldLinked, 1},
               {kFieldNote, 1},    {kFieldHeading, 0}, {kFieldDBPopup, 1},  {kFieldCalculated, 1},
               {kFieldRelationship, 1}, {kFieldConditional, 1}, {kFieldExternal, 0}, {40, 0}};
  // Each case changes only field 0's type before both checks run.
  for (const auto& c : cases) {
    t.Master().Fields[0].fieldtype = c.type;
    EXPECT_EQ(Sortable(t.db, 0), c.expected) << "type " << c.type;
    const Result key = CheckSortKey(t.db, 0);
    EXPECT_EQ(key.code, c.expected ? kResultOK : kSortKeyRefused) << "type " << c.type;
    // A refused key always comes with a message, and an accepted one with none.
    EXPECT_EQ(key.message.empty(), c.expected == 1) << "type " << c.type;
  }
  // Field numbers -1 and 100 are refused by both checks.
  EXPECT_EQ(Sortable(t.db, 100), 0);
  EXPECT_EQ(Sortable(t.db, -1), 0);
  EXPECT_EQ(CheckSortKey(t.db, 100).code, kSortKeyRefused);
  EXPECT_EQ(CheckSortKey(t.db, -1).code, kSortKeyRefused);
}

TEST(Sorting, EncryptedFieldIsRefusedWithItsMessage) {
  EngineContext context;
  SortFilterDb t{context};
  test::DefineField(t.db, 3, kFieldText, 40, "Secret");
  t.Master().Fields[3].encrypt = 1;
  // The check answers why and leaves the database's error text alone.
  const Result key = CheckSortKey(t.db, 3);
  EXPECT_EQ(key.code, kSortKeyEnciphered);
  EXPECT_EQ(key.message, "This field (Secret) is flagged for encrypted, and therefore cannot be sorted!");
  EXPECT_TRUE(t.db.LastError().empty());
  // Sortable refuses the same field and, unlike CheckSortKey, leaves the message in LastError.
  EXPECT_EQ(Sortable(t.db, 3), 0);
  EXPECT_NE(t.db.LastError().find("This field (Secret) is flagged for encrypted, and therefore cannot be sorted!"),
            std::string::npos);
}

// A formula of field references (kind 5) given as reference bytes.
void SetFormula(FieldDefType& f, const std::vector<std::int8_t>& refs) {
  // Marks the field calculated with one operand per reference. dbgroupnum holds the count; the
  // first four references go to operations, the next four to operatefieldnums and the rest to
  // numoperands; byte 19 + i of defaultval is set to 5 for each. For {6, 5}: operations[0] = 6,
  // operations[1] = 5, dbgroupnum = 2, defaultval[19] = defaultval[20] = 5.
  f.fieldtype = kFieldCalculated;
  f.dbgroupnum = static_cast<std::uint8_t>(refs.size());
  for (std::size_t i = 0; i < refs.size(); ++i) {
    // A negative reference such as -1 is stored as byte 255.
    const auto byte = static_cast<std::uint8_t>(refs[i]);
    if (i < 4) f.operations[i] = byte;
    else if (i < 8) f.operatefieldnums[i - 4] = byte;
    else f.numoperands[i - 8] = byte;
    f.defaultval[19 + i] = 5;
  }
}

TEST(Sorting, FieldsThatReadThePreviousRecordCannotBeKeys) {
  EngineContext context;
  SortFilterDb t{context};
  test::DefineField(t.db, 0, kFieldInteger);
  SetFormula(t.Master().Fields[1], {1});       // field 0 of this record
  SetFormula(t.Master().Fields[2], {-1});      // field 0 of the previous record
  SetFormula(t.Master().Fields[3], {3});       // field 2, which reads the previous record
  SetFormula(t.Master().Fields[4], {6, 5});    // fields 5 and 4: a cycle without previous records
  SetFormula(t.Master().Fields[5], {5});
  FieldDefType& cond = t.Master().Fields[6];
  cond.fieldtype = kFieldConditional;
  cond.operatefieldnums[0] = 0;
  cond.operatefieldnums[1] = 3;  // operand 2 depends on the previous record
  // Field 2 reads the previous record directly and field 3 does so through field 2, so both are
  // refused. The cycle between fields 4 and 5 does not stop the check from returning 1 for field
  // 4.
  EXPECT_EQ(Sortable(t.db, 1), 1);
  EXPECT_EQ(Sortable(t.db, 2), 0);
  EXPECT_EQ(Sortable(t.db, 3), 0);
  EXPECT_EQ(Sortable(t.db, 4), 1);
  // The conditional field is refused because of operand field 3 and accepted once that operand is
  // cleared to kNoField.
  EXPECT_EQ(Sortable(t.db, 6), 0);
  cond.operatefieldnums[1] = kNoField;
  EXPECT_EQ(Sortable(t.db, 6), 1);
}

TEST(Sorting, PendingResortIsAppliedWhenTheFileOpens) {
  const testing::TempDir dir;
  const std::string path = dir.File("resort.pdb");
  EngineContext context;
  {
    SortFilterDb t{context};
    test::DefineField(t.db, 0, kFieldText);
    for (const char* v : {"pear", "Apple", "fig"}) t.Add({{0, v}});
    t.SetSort(0, 0, 1);
    // The pending re-sort flag is saved with the records still in insertion order: pear, Apple,
    // fig.
    t.Master().resort = 1;
    t.db.SetFileName(path);
    ASSERT_EQ(t.db.Save(t.db.GetFileName()), kFileOK);
  }
  // A second database in the same context reads the file back.
  SortFilterDb opened{context};
  ASSERT_EQ(opened.db.OpenFile(path), kFileOK);
  // Opening sorted the records, built the filter table in the new order and cleared the flag.
  EXPECT_EQ(opened.Column(0), (std::vector<std::string>{"Apple", "fig", "pear"}));
  EXPECT_EQ(opened.Shown(0), (std::vector<std::string>{"Apple", "fig", "pear"}));
  EXPECT_EQ(opened.Master().resort, 0);
}

// Opened without its view, as a merge or a sync opens a file, a database is
// read and re-sorted as always, but no filter table is built, at the open
// or after a later sort, until it is opened with its view again.
TEST(Sorting, OpeningWithoutTheViewSortsButBuildsNoFilterTable) {
  const testing::TempDir dir;
  const std::string path = dir.File("resort.pdb");
  EngineContext context;
  {
    SortFilterDb t{context};
    test::DefineField(t.db, 0, kFieldText);
    for (const char* v : {"pear", "Apple", "fig"}) t.Add({{0, v}});
    t.SetSort(0, 0, 1);
    t.Master().resort = 1;
    t.db.SetFileName(path);
    ASSERT_EQ(t.db.Save(t.db.GetFileName()), kFileOK);
  }
  SortFilterDb opened{context};
  // The context counts every filter table built, so a count left unchanged by the open and by Sort
  // shows that none was built.
  const std::uint64_t before = opened.db.Context().filterTablesBuilt;
  ASSERT_TRUE(opened.db.OpenFile(path, nullptr, OpenView::kWithoutView).ok());
  EXPECT_FALSE(opened.db.KeepsView());
  EXPECT_EQ(opened.Column(0), (std::vector<std::string>{"Apple", "fig", "pear"}));
  EXPECT_EQ(opened.Master().resort, 0);
  EXPECT_TRUE(opened.db.View().FilterTable().empty());
  Sort(opened.db);
  EXPECT_TRUE(opened.db.View().FilterTable().empty());
  EXPECT_EQ(opened.db.Context().filterTablesBuilt, before);

  // Reopening the same database with its view builds exactly one table.
  ASSERT_TRUE(opened.db.OpenFile(path).ok());
  EXPECT_TRUE(opened.db.KeepsView());
  EXPECT_EQ(opened.Shown(0), (std::vector<std::string>{"Apple", "fig", "pear"}));
  EXPECT_EQ(opened.db.Context().filterTablesBuilt, before + 1);
}

// Every change that rebuilds the rows of a database opened with its view
// builds none for one opened without it: the rows stay empty and the
// context counts no table. Opened with the view, the same change shows the
// rows it leaves, so each case is seen to rebuild them.
TEST(Sorting, ChangesOfADatabaseWithoutItsViewBuildNoFilterTable) {
  const testing::TempDir dir;
  const std::string path = dir.File("view.pdb");
  EngineContext context;
  {
    SortFilterDb t{context};
    test::DefineField(t.db, 0, kFieldText);
    for (const char* v : {"pear", "Apple", "fig"}) t.Add({{0, v}});
    t.SetSort(0, 0, 1);
    t.Master().resort = 1;  // opened as Apple, fig, pear
    t.db.SetFileName(path);
    ASSERT_EQ(t.db.Save(t.db.GetFileName()), kFileOK);
  }
  // Each case is a change made to an opened database, together with the rows it should leave when
  // the view is kept.
  struct Case {
    const char* name;
    std::function<void(SortFilterDb&)> change;
    std::vector<std::string> shownWithView;
  };
  const Case cases[] = {
      {"a record edited and stored",
       [](SortFilterDb& t) {
         // After the open's re-sort, record 0 is Apple. It is renamed so that it belongs last, and
         // its key field is marked changed; the expected rows show it moved to the end.
         auto working = LoadRecordForForm(t.db, 0, false, nullptr);
         ASSERT_TRUE(working);
         ASSERT_EQ(SetFieldStr(t.db, 0, "zucchini", t.Master(), *working), 1);
         t.db.View().SetFieldChanged(0);
         int record = 0;
         ASSERT_EQ(SaveRecordToPDB(t.db, *working, &record, false), 1);
       },
       {"fig", "pear", "zucchini"}},
      {"a record added",
       [](SortFilterDb& t) {
         WorkingRecord working = InitWorkingRecordHandle(t.Master());
         ASSERT_EQ(SetFieldStr(t.db, 0, "banana", t.Master(), working), 1);
         int record = 0;
         ASSERT_EQ(SaveRecordToPDB(t.db, working, &record, true), 1);
       },
       {"Apple", "banana", "fig", "pear"}},
      {"a record deleted",
       [](SortFilterDb& t) { ASSERT_EQ(DeleteRecordFromForm(t.db, 1), 1); },
       {"Apple", "pear"}},
      {"a quick search",
       [](SortFilterDb& t) {
         t.Master().quicksearchfield = 0;
         // Only pear is expected, although Apple also contains a p.
         t.db.View().SetQuickSearchText("p");
         t.db.CreateFilterTable();
       },
       {"pear"}},
      {"a pending re-sort acted on",
       [](SortFilterDb& t) {
         t.SetSort(0, 0, 0);
         // The flag is set by hand so ReCheckFlags has a pending re-sort to act on; the expected
         // rows come out descending.
         t.Master().resort = 1;
         t.db.ReCheckFlags(false);
       },
       {"pear", "fig", "Apple"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each side of each case opens its own database from the saved file.
    SortFilterDb without{context};
    ASSERT_TRUE(without.db.OpenFile(path, nullptr, OpenView::kWithoutView).ok());
    const std::uint64_t before = without.db.Context().filterTablesBuilt;
    c.change(without);
    EXPECT_TRUE(without.db.View().FilterTable().empty());
    EXPECT_EQ(without.db.Context().filterTablesBuilt, before);

    SortFilterDb with{context};
    ASSERT_TRUE(with.db.OpenFile(path).ok());
    const std::uint64_t beforeWith = with.db.Context().filterTablesBuilt;
    c.change(with);
    EXPECT_EQ(with.Shown(0), c.shownWithView);
    // Greater rather than equal: the check only needs at least one table counted for the change.
    EXPECT_GT(with.db.Context().filterTablesBuilt, beforeWith);
  }
}

}  // namespace
}  // namespace corvane
