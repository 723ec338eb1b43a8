// The schema record: layout, defaults, repairs and the questions answered
// from it.
#include <gtest/gtest.h>

#include <random>

#include "FixedClock.h"
#include "StorageTestUtil.h"
#include "storage/Schema.h"

namespace corvane {
namespace {

using testing::DecodeSchema;
using testing::EncodeSchema;
using testing::MakeLocalTime;
using testing::ScopedFixedClock;

// Builds a schema the way a new database gets one, taking its identities from `ids`.
// DefaultsOfANewSchema passes a fixed clock's source so that the creation stamp and the unique
// counters come out as known numbers.
MasterRecord NewSchema(IdentitySource& ids) {
  MasterRecord m;
  SetDefaultRecordInfo(m, ids);
  return m;
}

// Same as the overload above, with a fresh IdentitySource of its own, for tests that do not check
// stamps or unique counters.
MasterRecord NewSchema() {
  IdentitySource ids;
  return NewSchema(ids);
}

// A new schema encodes to exactly one full record, and decoding then re-encoding gives identical
// bytes, so no default is changed by the reader's repairs.
TEST(SchemaTest, NewSchemaRoundTripsByteForByte) {
  const MasterRecord m = NewSchema();
  const Bytes bytes = EncodeSchema(m);
  ASSERT_EQ(bytes.size(), kMasterRecordSize);
  // The last two bytes of the record are zero in a new schema; the random round trip below zeroes
  // them as well before decoding.
  EXPECT_EQ(bytes[35850], 0);
  EXPECT_EQ(bytes[35851], 0);
  MasterRecord back;
  ASSERT_TRUE(DecodeSchema(bytes, back));
  EXPECT_EQ(EncodeSchema(back), bytes);
}

// Any schema record whose repaired members already hold valid values reads
// and writes back unchanged: this pins the size and order of every member.
TEST(SchemaTest, ArbitrarySchemaBytesRoundTrip) {
  // A fixed seed keeps the random record the same on every run, so a failure can be reproduced.
  std::mt19937 rng(1234);
  Bytes bytes(kMasterRecordSize);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
  // Patches every byte the reader would otherwise repair: the schema order becomes the permutation
  // 99..0, each 116-byte field entry from 630 gets a zero at name offset 66+19, and each of the 20
  // view orders (1142-byte views from 12972, order at 66) is reduced below 100. Duplicates in view
  // orders are kept by the reader, so the modulo alone is enough there.
  for (int i = 0; i < 100; ++i) {
    bytes[12275 + i] = static_cast<std::uint8_t>(99 - i);                   // fieldorder
    bytes[630 + 116 * i + 66 + 19] = 0;                                      // fieldname end
    for (int v = 0; v < 20; ++v) bytes[12972 + 1142 * v + 66 + i] %= 100;  // view orders
  }
  // Terminates the two fixed text members so that their bytes after the terminator are not
  // dropped.
  bytes[610 + 19] = 0;    // Password end
  bytes[12232 + 34] = 0;  // SearchForStr end
  // The view count is stored big-endian in 16 bits; 0 then 20 gives 20, the largest count the
  // reader keeps without clamping.
  bytes[35812] = 0;
  bytes[35813] = 20;  // numviews
  bytes[35850] = bytes[35851] = 0;
  MasterRecord m;
  ASSERT_TRUE(DecodeSchema(bytes, m));
  EXPECT_EQ(EncodeSchema(m), bytes);
}

// One expected placement: `member` names the case in output, `set` changes a new schema before
// encoding, and `expected` is the exact byte run at `offset`.
struct OffsetCase {
  const char* member;
  std::size_t offset;
  void (*set)(MasterRecord&);
  Bytes expected;
};

// Makes GoogleTest print the member name for a case instead of dumping its bytes.
void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.member; }

class SchemaOffsetTest : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(SchemaOffsetTest, MemberLandsAtItsOffset) {
  const auto& c = GetParam();
  MasterRecord m = NewSchema();
  c.set(m);
  const Bytes bytes = EncodeSchema(m);
  ASSERT_EQ(bytes.size(), kMasterRecordSize);
  // Compares only the slice at the offset, so each case pins one member without restating the
  // whole record.
  EXPECT_EQ(Bytes(bytes.begin() + c.offset, bytes.begin() + c.offset + c.expected.size()),
            c.expected)
      << c.member;
}

// Multi-byte members are big-endian: Unique 0x01020304 lands as 1,2,3,4 and recordunique 0x1234 as
// 0x12,0x34. The Sorts case shows a set entry {7,0} followed by the default 255,1 pairs, and the
// fieldtype case shows the 16-bit type 12 directly followed by the default sizealloc 40.
INSTANTIATE_TEST_SUITE_P(
    Members, SchemaOffsetTest,
    ::testing::Values(
        OffsetCase{"header", 22, [](MasterRecord&) {}, {'C', 'o', 'r', 'v', 'a', 3}},
        OffsetCase{"Unique", 28, [](MasterRecord& m) { m.Unique = 0x01020304; }, {1, 2, 3, 4}},
        OffsetCase{"Sorts", 596,
                   [](MasterRecord& m) { m.Sorts[0] = {7, 0}; },
                   {7, 0, 255, 1, 255, 1}},
        OffsetCase{"BackupDatabase", 609, [](MasterRecord&) {}, {1}},
        OffsetCase{"Fields[1].fieldtype", 630 + 116, [](MasterRecord& m) { m.Fields[1].fieldtype = 12; },
                   {0, 12, 0, 40}},
        OffsetCase{"Fields[1].fieldname", 630 + 116 + 66, [](MasterRecord&) {},
                   {'F', 'i', 'e', 'l', 'd', ' ', '2', 0}},
        OffsetCase{"SearchFieldNum", 12230, [](MasterRecord&) {}, {255}},
        OffsetCase{"saveusername", 12268, [](MasterRecord&) {}, {0, 1}},
        OffsetCase{"fieldorder", 12275, [](MasterRecord&) {}, {0, 1, 2, 3}},
        OffsetCase{"permissions", 12576,
                   [](MasterRecord& m) { SetPermissions(m, kPermDeleteDatabase, 3); },
                   {0x0C, 0x00}},
        OffsetCase{"Author", 12578, [](MasterRecord&) {}, testing::ToBytes("Other Corvane")},
        OffsetCase{"recalc", 12918, [](MasterRecord& m) { m.recalc = 102; }, {0, 102}},
        OffsetCase{"recordunique", 12940, [](MasterRecord& m) { m.recordunique = 0x1234; },
                   {0x12, 0x34}},
        OffsetCase{"alarm", 12962, [](MasterRecord&) {}, {0, 1, 1, 0, 0, 1, 0, 1}},
        OffsetCase{"views[0].fieldorder", 12972 + 66, [](MasterRecord&) {}, {0, 1, 2}},
        OffsetCase{"views[1].viewname", 12972 + 1142,
                   [](MasterRecord& m) { SetFixedText(m.views[1].viewname, "V2"); },
                   {'V', '2', 0}},
        OffsetCase{"views[19].Sorts", 12972 + 19 * 1142 + 1136, [](MasterRecord&) {},
                   {255, 1, 255, 1, 255, 1}},
        OffsetCase{"numviews", 35812, [](MasterRecord& m) { m.numviews = 2; }, {0, 2, 0, 0, 231, 3}},
        OffsetCase{"lastsyncedon", 35838, [](MasterRecord& m) { m.lastsyncedon = 0xA0B0C0D0; },
                   {0xA0, 0xB0, 0xC0, 0xD0}},
        OffsetCase{"currentuser", 35842, [](MasterRecord&) {}, {'d', 'u', 'v', 'i', 'd'}}));

// The fixed clock and its identity source make the creation stamp and the counters checkable
// exactly.
TEST(SchemaTest, DefaultsOfANewSchema) {
  ScopedFixedClock clock(MakeLocalTime(2000, 1, 1, 0, 5));
  const MasterRecord m = NewSchema(clock.ids());
  EXPECT_EQ(FixedText(m.header), "Corva");
  EXPECT_EQ(m.version, 3);
  EXPECT_EQ(m.Unique, 1u);
  EXPECT_EQ(m.saveusername, 1);
  EXPECT_EQ(m.GlobalFind, 1);
  EXPECT_EQ(m.BackupDatabase, 1);
  EXPECT_EQ(m.permissions, 0);
  EXPECT_EQ(FixedText(m.Author), "Other Corvane");
  EXPECT_EQ(m.quicksearchfield, 231);
  EXPECT_EQ(m.SearchFieldNum, 255);
  EXPECT_EQ(m.encryptionsetting, 3);
  EXPECT_EQ(m.numviews, 0);
  EXPECT_EQ(m.alarmenabled, 1);
  EXPECT_EQ(m.snoozetime, 1);
  EXPECT_EQ(m.alarmtimefield, 1);
  EXPECT_EQ(m.showfield2, 1);
  EXPECT_EQ(m.showfield1, 0);
  for (int i = 0; i < kNumFields; ++i) {
    const FieldDefType& f = m.Fields[i];
    EXPECT_EQ(FixedText(f.fieldname), "Field " + std::to_string(i + 1));
    EXPECT_EQ(f.fieldtype, kFieldUnused);
    EXPECT_EQ(f.sizealloc, 40);
    EXPECT_EQ(f.pixelsshown, 58);
    EXPECT_EQ(f.visible, 1);
    EXPECT_EQ(f.exportable, 1);
    EXPECT_EQ(f.behavior, 1);
    EXPECT_EQ(f.operatefieldnums[0], 255);
    EXPECT_EQ(f.operatefieldnums[1], 255);
    EXPECT_EQ(m.fieldorder[i], i);
  }
  for (const auto& s : m.Sorts) {
    EXPECT_EQ(s.whichfield, 255);
    EXPECT_EQ(s.direction, 1);
  }
  for (const auto& f : m.Filters) {
    EXPECT_EQ(f.enabled, 0);
    EXPECT_EQ(f.values[0], 0);
    EXPECT_EQ(f.values[1], 65000);
  }
  for (const auto& v : m.views) {
    EXPECT_EQ(v.fieldorder[42], 42);
    EXPECT_EQ(v.Fields[42].pixelsshown, 58);
    EXPECT_EQ(v.Fields[42].visible, 1);
    EXPECT_EQ(v.Filters[5].values[1], 65000);
    EXPECT_EQ(v.Sorts[2].whichfield, 255);
  }
  // The schema's own header consumed recordunique 1.
  EXPECT_EQ(m.masterrecordheader.unique, 1);
  // After the header takes unique 1, the next one handed out is 2.
  EXPECT_EQ(m.recordunique, 2);
  EXPECT_EQ(StampValue(m.masterrecordheader.created), 5u);
  EXPECT_EQ(std::string(m.currentuser.begin(), m.currentuser.begin() + 5), "duvid");
  EXPECT_EQ(std::string(m.lastsynceduser.begin(), m.lastsynceduser.begin() + 5), "duvid");
  // With every field unused this is the base size. WorkingSizeTest shows it drops to 201 when
  // saveusername is 0, so 22 of these bytes depend on that setting.
  EXPECT_EQ(CalculateMaxWorkingSize(m), 223);
}

// One display-order repair case. `value` is poked at `position` in either the schema order or view
// 3's order, and `expected` is the byte read back.
struct OrderRepairCase {
  const char* name;
  std::size_t position;
  std::uint8_t value;
  bool inView;
  std::uint8_t expected;  // the byte read back at the position
  bool identity;          // the whole schema order reads back as the identity
};

void PrintTo(const OrderRepairCase& c, std::ostream* os) { *os << c.name; }

class OrderRepairTest : public ::testing::TestWithParam<OrderRepairCase> {};

// Both orders start reversed, so a reset to the identity cannot be mistaken for the values left in
// place.
TEST_P(OrderRepairTest, RepairsDisplayOrder) {
  const auto& c = GetParam();
  MasterRecord m = NewSchema();
  // A reversed order, so that a reset to the identity is visible.
  for (int i = 0; i < 100; ++i) {
    m.fieldorder[i] = static_cast<std::uint8_t>(99 - i);
    m.views[3].fieldorder[i] = static_cast<std::uint8_t>(99 - i);
  }
  (c.inView ? m.views[3].fieldorder : m.fieldorder)[c.position] = c.value;
  MasterRecord back;
  ASSERT_TRUE(DecodeSchema(EncodeSchema(m), back));
  const auto& order = c.inView ? back.views[3].fieldorder : back.fieldorder;
  EXPECT_EQ(order[c.position], c.expected) << c.name;
  // An invalid schema order is replaced as a whole by 0..99. Otherwise the schema order must still
  // be reversed, with 99 first.
  if (c.identity) {
    for (int i = 0; i < 100; ++i) ASSERT_EQ(back.fieldorder[i], i) << c.name;
  } else {
    EXPECT_EQ(back.fieldorder[0], 99) << c.name;
  }
}

// "valid" writes 94 where the reversed order already holds 99-5=94, so the order stays a
// permutation. A duplicate, 100, or 200 (negative as a signed byte) each reset the schema order,
// so position 5 reads 5. In a view, bytes above 99 read back as 0 and a duplicate is left as it
// is.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderRepairTest,
    ::testing::Values(OrderRepairCase{"valid", 5, 94, false, 94, false},
                      OrderRepairCase{"duplicate", 5, 0, false, 5, true},
                      OrderRepairCase{"above 99", 5, 100, false, 5, true},
                      OrderRepairCase{"negative as signed", 5, 200, false, 5, true},
                      OrderRepairCase{"view byte 120", 7, 120, true, 0, false},
                      OrderRepairCase{"view byte 200", 7, 200, true, 0, false},
                      OrderRepairCase{"view duplicate kept", 7, 3, true, 3, false}));

// A record even one byte shorter than a schema is refused outright rather than read partially.
TEST(SchemaTest, ReadRefusesARecordShorterThanASchema) {
  Bytes bytes = EncodeSchema(NewSchema());
  bytes.resize(kMasterRecordSize - 1);
  MasterRecord m;
  EXPECT_FALSE(DecodeSchema(bytes, m));
}

// A stored count above the table size reads back as 20, the number of entries in `views`.
TEST(SchemaTest, ViewCountIsKeptWithinTheTable) {
  MasterRecord m = NewSchema();
  m.numviews = 300;
  MasterRecord back;
  ASSERT_TRUE(DecodeSchema(EncodeSchema(m), back));
  EXPECT_EQ(back.numviews, 20);
}

// 16-bit members come back sign-extended, so 0xFFFF reads as -1.
TEST(SchemaTest, SixteenBitMembersAreSignExtended) {
  MasterRecord m = NewSchema();
  m.Fields[0].sizealloc = -3;
  m.fieldwidth = 0xFFFF;
  MasterRecord back;
  ASSERT_TRUE(DecodeSchema(EncodeSchema(m), back));
  EXPECT_EQ(back.Fields[0].sizealloc, -3);
  EXPECT_EQ(back.fieldwidth, -1);
  // The working size follows the field type: an unused field takes nothing whatever its size. As
  // text, the size -3 is taken as 0, plus one byte, as in Text 40 giving 41.
  EXPECT_EQ(GetFieldWorkingSize(0, back), 0) << "unused";
  back.Fields[0].fieldtype = kFieldText;
  EXPECT_EQ(GetFieldWorkingSize(0, back), 1) << "a negative size counts as 0";
}

// The field type, its sizealloc, and the working size it should take.
struct WorkingSizeCase {
  int type;
  int sizealloc;
  int working;
};

void PrintTo(const WorkingSizeCase& c, std::ostream* os) { *os << FieldTypeName(c.type); }

class WorkingSizeTest : public ::testing::TestWithParam<WorkingSizeCase> {};

// Defines field 3 and checks that its size adds to the base total, both with saveusername set
// (223) and cleared (201).
TEST_P(WorkingSizeTest, FromTheTypeTable) {
  const auto& c = GetParam();
  MasterRecord m = NewSchema();
  testing::DefineField(m, 3, c.type, c.sizealloc);
  EXPECT_EQ(GetFieldWorkingSize(3, m), c.working) << FieldTypeName(c.type);
  EXPECT_EQ(CalculateMaxWorkingSize(m), 223 + c.working);
  m.saveusername = 0;
  EXPECT_EQ(CalculateMaxWorkingSize(m), 201 + c.working);
}

// Some sizes follow sizealloc (Text 40 gives 41, DBPopup 10 gives 11, External 6 gives 6); others
// are fixed by the type alone, such as Float giving 17 with 2 places. Type 19 is outside the table
// and takes 0.
INSTANTIATE_TEST_SUITE_P(
    Types, WorkingSizeTest,
    ::testing::Values(WorkingSizeCase{kFieldUnused, 40, 0}, WorkingSizeCase{kFieldText, 40, 41},
                      WorkingSizeCase{kFieldInteger, 40, 4}, WorkingSizeCase{kFieldFloat, 2, 17},
                      WorkingSizeCase{kFieldPopup, 40, 14}, WorkingSizeCase{kFieldCheckbox, 40, 1},
                      WorkingSizeCase{kFieldUnique, 40, 4}, WorkingSizeCase{kFieldImage, 40, 2001},
                      WorkingSizeCase{kFieldDate, 40, 4}, WorkingSizeCase{kFieldTime, 40, 4},
                      WorkingSizeCase{kFieldLink, 40, 4}, WorkingSizeCase{kFieldLinked, 40, 280},
                      WorkingSizeCase{kFieldNote, 40, 2002}, WorkingSizeCase{kFieldHeading, 40, 0},
                      WorkingSizeCase{kFieldDBPopup, 10, 11},
                      WorkingSizeCase{kFieldCalculated, 40, 17},
                      WorkingSizeCase{kFieldRelationship, 40, 254},
                      WorkingSizeCase{kFieldConditional, 40, 254},
                      WorkingSizeCase{kFieldExternal, 6, 6}, WorkingSizeCase{19, 40, 0}));

// Among these types only Text and Note get the default width of 58. GetNumListViewFields counts
// them, giving 2, but it also reads the stored width, since zeroing field 7's width drops the
// count to 1.
TEST(SchemaTest, PixelsShownIsZeroForNonColumnTypes) {
  MasterRecord m = NewSchema();
  const int types[] = {kFieldText, kFieldImage, kFieldLink, kFieldHeading, kFieldExternal,
                       kFieldUnused, 19, kFieldNote};
  const int expected[] = {58, 0, 0, 0, 0, 0, 0, 58};
  for (int i = 0; i < 8; ++i) {
    testing::DefineField(m, i, types[i]);
    EXPECT_EQ(GetPixelsShown(i, m), expected[i]) << "type " << types[i];
  }
  EXPECT_EQ(GetNumListViewFields(m), 2);
  m.Fields[7].pixelsshown = 0;
  EXPECT_EQ(GetNumListViewFields(m), 1);
}

// The swap shows field 30 first and puts field 0 at position 30, so the lookups work both ways.
TEST(SchemaTest, OrderQuestions) {
  MasterRecord m = NewSchema();
  testing::DefineField(m, 10, kFieldText);
  testing::DefineField(m, 20, kFieldInteger);
  testing::DefineField(m, 30, kFieldNote);
  std::swap(m.fieldorder[0], m.fieldorder[30]);  // field 30 shown first
  EXPECT_EQ(WhereInOrder(30, m), 0);
  EXPECT_EQ(WhereInOrder(0, m), 30);
  // Field 100 is past the last field, so it has no place in the order.
  EXPECT_EQ(WhereInOrder(100, m), -1);
  // The CSV order counts only defined fields in display order: 30, 10, 20 become 0, 1, 2.
  EXPECT_EQ(WhereInCSVOrder(30, m), 0);
  EXPECT_EQ(WhereInCSVOrder(10, m), 1);
  EXPECT_EQ(WhereInCSVOrder(20, m), 2);
  // AnyMoreFields asks whether any field numbered from the given one upward is defined: field 30
  // exists past 21 but none past 31. The ordered variant scans positions instead, and positions 21
  // and on hold only unused fields and field 0.
  EXPECT_EQ(AnyMoreFields(21, m), 1);
  EXPECT_EQ(AnyMoreFields(31, m), 0);
  EXPECT_EQ(AnyMoreFieldsUsingOrder(1, m), 1);
  EXPECT_EQ(AnyMoreFieldsUsingOrder(21, m), 0);
  EXPECT_EQ(AnyLinks(m), 0);
  testing::DefineField(m, 40, kFieldLink);
  EXPECT_EQ(AnyLinks(m), 1);
  // The order is a valid permutation until position 1 duplicates the 0 held at position 30.
  EXPECT_EQ(CheckFieldOrder(m), 1);
  m.fieldorder[1] = 0;
  EXPECT_EQ(CheckFieldOrder(m), 0);
}

// A calculated field's result kind is read from the byte at dbname[19]. Kinds 0, 4, 5 and 6 are
// floats with 4, 3, 2 and 1 places; 1, 2 and 3 are treated as integer, time and date.
TEST(SchemaTest, CalculatedResultKinds) {
  MasterRecord m = NewSchema();
  testing::DefineField(m, 0, kFieldCalculated);
  const struct {
    std::uint8_t kind;
    int places;
    int treatedAs;
  } cases[] = {{0, 4, kFieldFloat}, {4, 3, kFieldFloat}, {5, 2, kFieldFloat}, {6, 1, kFieldFloat},
               {1, 0, kFieldInteger}, {2, 0, kFieldTime}, {3, 0, kFieldDate}};
  for (const auto& c : cases) {
    m.Fields[0].dbname[19] = static_cast<char>(c.kind);
    EXPECT_EQ(GetPlaces(0, m), c.places) << int{c.kind};
    EXPECT_EQ(GetFieldTypeTreatCalculatedAs(0, m), c.treatedAs) << int{c.kind};
  }
  // A plain Float takes its places from sizealloc.
  testing::DefineField(m, 1, kFieldFloat, 2);
  EXPECT_EQ(GetPlaces(1, m), 2);
  EXPECT_EQ(GetFieldTypeTreatCalculatedAs(1, m), kFieldFloat);
}

// Every one of the six operations is checked with every value from 0 to 3. Permissible maps the
// values 0, 1, 2, 3 to 1, 3, 0, 2, and the password checks give 0 or 1 for values 0 and 1 and -1
// for the rest.
TEST(SchemaTest, PermissionsForEveryOperationAndValue) {
  const int permissible[] = {1, 3, 0, 2};
  const int password[] = {0, 1, -1, -1};
  for (int op = 0; op < 6; ++op) {
    for (int value = 0; value < 4; ++value) {
      MasterRecord m = NewSchema();
      // Neighbouring operations hold other values and must not change.
      for (int other = 0; other < 6; ++other)
        if (other != op) SetPermissions(m, other, (value + 1) % 4);
      SetPermissions(m, op, value);
      SCOPED_TRACE("op " + std::to_string(op) + " value " + std::to_string(value));
      EXPECT_EQ(CheckPermissions(m, op), value);
      EXPECT_EQ(Permissible(m, op), permissible[value]);
      for (int other = 0; other < 6; ++other) {
        if (other != op) {
          EXPECT_EQ(CheckPermissions(m, other), (value + 1) % 4);
        }
      }
      if (op == kPermOpen) {
        EXPECT_EQ(OpenRequiresPassword(m), password[value]);
      } else if (op == kPermProperties) {
        EXPECT_EQ(DBPropertiesRequiresPassword(m), password[value]);
      } else if (op == kPermDeleteDatabase) {
        EXPECT_EQ(DeleteDBRequiresPassword(m), password[value]);
      }
    }
  }
}

// Name lookup ignores case, spaces and hyphens, so three spellings find DB Popup. Unknown text,
// and even a bare hyphen, gives -1.
TEST(SchemaTest, FieldTypeNames) {
  EXPECT_STREQ(FieldTypeName(kFieldDBPopup), "DB Popup");
  EXPECT_STREQ(FieldTypeName(19), "Invalid");
  EXPECT_EQ(FieldTypeFromName("db popup"), kFieldDBPopup);
  EXPECT_EQ(FieldTypeFromName("dbpopup"), kFieldDBPopup);
  EXPECT_EQ(FieldTypeFromName("DB-Popup"), kFieldDBPopup);
  EXPECT_EQ(FieldTypeFromName("linked"), kFieldLinked);
  EXPECT_EQ(FieldTypeFromName("Nothing"), -1);
  EXPECT_EQ(FieldTypeFromName("-"), -1);
  EXPECT_FALSE(IsSearchableType(kFieldExternal));
  EXPECT_TRUE(IsSearchableType(kFieldNote));
  EXPECT_FALSE(IsListColumnType(kFieldHeading));
}

// The schema is saved through a whole database file and read back by path. The reader returns 1
// when the file reads and 0 when it is missing.
TEST(SchemaTest, ReadRecordInfoFromAPath) {
  testing::TempDir dir;
  CorvanePDB db;
  db.GetMasterRecord().Fields[4].fieldtype = kFieldNote;
  db.SetFileName(dir.File("s.pdb"));
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  MasterRecord m;
  EXPECT_EQ(ReadRecordInfo(m, dir.File("s.pdb")), 1);
  EXPECT_EQ(m.Fields[4].fieldtype, kFieldNote);
  EXPECT_EQ(ReadRecordInfo(m, dir.File("missing.pdb")), 0);
}

}  // namespace
}  // namespace corvane
