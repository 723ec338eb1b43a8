/*
 * Tests the record value buffers that carry one text per field. RecordValueSize gives each field
 * type a text capacity, AllocateReadRecordFieldStrings gives a slot of that size to each defined
 * field that takes text, and AddRecord, GetRecord, SetRecord and SetFieldOFRecordNStr move those
 * texts into and out of a Database. Slots are allocated before they are filled; InitializeRecord
 * empties their texts while DeallocateReadRecordFieldStrings removes them. The fixture defines
 * seven fields of different types and drives the Database from a fixed clock, so created and
 * modified stamps can be compared with CurrentStamp.
 */
#include "engine/RecordValues.h"

#include <gtest/gtest.h>

#include <vector>

#include "EngineTestSupport.h"
#include "engine/FieldText.h"
#include "storage/ByteOrder.h"

namespace corvane {
namespace {

using test::ClockAt;
using test::DefineField;
using test::kTestUnixTime;

class RecordValuesTest : public ::testing::Test {
 protected:
  RecordValuesTest() {
    context_.formats = DisplayFormats{1, 2, 0};
    DefineField(db_, 0, kFieldText, 400);
    DefineField(db_, 1, kFieldInteger);
    DefineField(db_, 2, kFieldDate);
    DefineField(db_, 3, kFieldImage);
    DefineField(db_, 4, kFieldCheckbox);
    DefineField(db_, 5, kFieldPopup);
    DefineField(db_, 6, kFieldUnique);
  }

  // Members are built in declaration order, so the clock must come before the context that reads
  // it and the context before the Database that uses it.
  testing::FixedClock clock_ = ClockAt(LocalTime{2024, 3, 15, 10, 30, 0, false});
  EngineContext context_{clock_};
  Database db_{context_};
};

// The table is indexed by field type from 0 to kMaxFieldType; a type number past it, such as 40,
// gets 255.
TEST(RecordValueSize, BufferSizesByFieldType) {
  const std::size_t expected[] = {0,  255, 25, 25, 81,  10,  25, 0,   25, 25,
                                  25, 300, 2001, 0, 255, 255, 255, 255, 255};
  for (int type = 0; type <= kMaxFieldType; ++type)
    EXPECT_EQ(RecordValueSize(type), expected[type]) << FieldTypeName(type);
  EXPECT_EQ(RecordValueSize(40), 255u);
}

// Sizes follow RecordValueSize: 255 for the text field, 25 for the integer field, and no string
// for the Image field or the undefined slot 50.
TEST_F(RecordValuesTest, AllocateGivesTextsOnlyToFieldsThatTakeThem) {
  CapiRecordValueType values;
  AllocateReadRecordFieldStrings(values, db_);
  EXPECT_TRUE(values.fields[0].has_value());
  EXPECT_EQ(values.sizes[0], 255u);
  EXPECT_EQ(values.sizes[1], 25u);
  EXPECT_FALSE(values.fields[3].has_value());  // Image
  EXPECT_FALSE(values.fields[50].has_value());  // unused
  values.fields[0] = "text";
  // InitializeRecord clears the text but keeps the slot, while deallocating drops it and zeroes
  // the size.
  InitializeRecord(values);
  EXPECT_EQ(values.fields[0], "");
  DeallocateReadRecordFieldStrings(values);
  EXPECT_FALSE(values.fields[0].has_value());
  EXPECT_EQ(values.sizes[0], 0u);
}

TEST_F(RecordValuesTest, AddThenGetARecord) {
  CapiRecordValueType values;
  AllocateReadRecordFieldStrings(values, db_);
  values.fields[0] = std::string(300, 't');
  values.fields[1] = "17";
  values.fields[2] = "02/29/2000";
  values.fields[4] = "TRUE";
  values.fields[5] = "Green";
  // The given record number is ignored; AddRecord writes back the index of the new record, 0 here.
  values.recordNumber = 99;
  db_.GetMasterRecord().Unique = 5;
  ASSERT_EQ(AddRecord(db_, values), 1);
  EXPECT_EQ(values.recordNumber, 0);
  EXPECT_TRUE(db_.DBChanged());
  EXPECT_TRUE(db_.GetRecord(0)->attr & kAttrDirty);
  RecordHeader header;
  ASSERT_TRUE(GetHeaderOfRecord(db_.GetRawRecord(0), header));
  EXPECT_EQ(StampValue(header.created), CurrentStamp(context_.clock()));
  EXPECT_EQ(db_.GetMasterRecord().Unique, 5u);  // an empty Unique slot is not set

  CapiRecordValueType read;
  AllocateReadRecordFieldStrings(read, db_);
  read.recordNumber = 0;
  ASSERT_EQ(GetRecord(db_, read), 1);
  // A 300-character text is cut to fit a 255-byte slot, leaving 254 characters.
  EXPECT_EQ(read.fields[0], std::string(254, 't'));  // the slot holds size - 1 characters
  EXPECT_EQ(read.fields[1], "17");
  EXPECT_EQ(read.fields[2], "02/29/2000");
  // A checkbox stored from "TRUE" reads back as "1", and the Unique field left empty reads "0".
  EXPECT_EQ(read.fields[4], "1");
  EXPECT_EQ(read.fields[5], "Green");
  EXPECT_EQ(read.fields[6], "0");

  read.recordNumber = 7;
  // An out-of-range record number returns 0 and leaves the slots empty.
  EXPECT_EQ(GetRecord(db_, read), 0);
  EXPECT_EQ(read.fields[1], "");
}

TEST_F(RecordValuesTest, SetRecordChangesOnlyTheGivenTexts) {
  CapiRecordValueType values;
  AllocateReadRecordFieldStrings(values, db_);
  values.fields[0] = "first";
  values.fields[1] = "1";
  ASSERT_EQ(AddRecord(db_, values), 1);
  // Resetting the attributes after the add lets the kAttrDirty check below show SetRecord's own
  // effect.
  db_.Store().ResetAllAttrs(false, false, true);

  // Every slot is now "", and an empty slot leaves its stored field unchanged, so only field 1 is
  // rewritten.
  InitializeRecord(values);
  values.fields[1] = "2";
  ASSERT_EQ(SetRecord(db_, values), 1);
  std::string text;
  GetFieldOfRecordNStr(db_, 0, 0, text);
  EXPECT_EQ(text, "first");
  GetFieldOfRecordNStr(db_, 0, 1, text);
  EXPECT_EQ(text, "2");
  EXPECT_TRUE(db_.GetRecord(0)->attr & kAttrDirty);

  values.recordNumber = 3;
  EXPECT_EQ(SetRecord(db_, values), 0);
}

TEST_F(RecordValuesTest, OneFieldUpdateRunsTheSaveSequenceInOrder) {
  CapiRecordValueType values;
  AllocateReadRecordFieldStrings(values, db_);
  for (const char* name : {"a", "b"}) {
    values.fields[0] = name;
    ASSERT_EQ(AddRecord(db_, values), 1);
  }
  // The clock moves on 30 minutes so the modified stamp can differ from the created one.
  clock_.Set(LocalTime{2024, 3, 15, 11, 0, 0, false}, kTestUnixTime);
  // The counter is read before the update to prove that the filter table gets rebuilt.
  const std::uint64_t tablesBefore = db_.Context().filterTablesBuilt;

  int record = 1;
  ASSERT_EQ(SetFieldOFRecordNStr(db_, &record, 0, "changed"), 1);
  EXPECT_EQ(record, 1);
  EXPECT_GT(db_.Context().filterTablesBuilt, tablesBefore) << "the filter table is rebuilt";
  EXPECT_EQ(db_.View().FilterTable(), (std::vector<std::int32_t>{0, 1}));
  std::string text;
  GetFieldOfRecordNStr(db_, 1, 0, text);
  EXPECT_EQ(text, "changed");
  RecordHeader header;
  ASSERT_TRUE(GetHeaderOfRecord(db_.GetRawRecord(1), header));
  EXPECT_EQ(StampValue(header.modified), CurrentStamp(context_.clock()));
  EXPECT_NE(StampValue(header.created), StampValue(header.modified));

  // The changed flag is cleared first so the failed calls with record 5 and a null record pointer
  // can be shown to leave it unset.
  db_.Store().SetDBChanged(false);
  record = 5;
  EXPECT_EQ(SetFieldOFRecordNStr(db_, &record, 0, "x"), 0);
  EXPECT_FALSE(db_.DBChanged());
  EXPECT_EQ(SetFieldOFRecordNStr(db_, nullptr, 0, "x"), 0);
}

}  // namespace
}  // namespace corvane
