// The differences between two copies: what each copy holds that the other
// does not, field by field, and what the merge would keep of each.
#include <gtest/gtest.h>

#include <fstream>

#include "DifferenceCases.h"
#include "FileMergeFixture.h"
#include "merge/DatabaseDiff.h"

namespace corvane::mergetest {
namespace {

std::string NameIn(const DiffOneSided& record) {
  for (const DiffFieldValue& v : record.values)
    if (v.field == kNameField) return v.text;
  return "<no name>";
}

std::string FieldsOf(const DiffChanged& record) {
  std::string out;
  for (const DiffField& f : record.fields)
    out += (out.empty() ? "" : ",") + f.name + "=" + f.first + "|" + f.second;
  return out;
}

// The differences in a few words each, in the order fields, schema, popup
// items, records of the first only, of the second only, changed records,
// conflicts.
std::string DescribeDiff(const DatabaseDiff& d) {
  std::vector<std::string> words;
  for (const DiffFieldDefinition& f : d.fields)
    words.push_back("field:" + std::to_string(f.field) + ":" + f.firstName + "|" + f.secondName);
  if (d.schemaDiffers) words.push_back(std::string("schema:") + DiffTakeName(d.schemaTake));
  for (const DiffPopupItem& p : d.popups) {
    if (p.inFirst && p.inSecond)
      words.push_back("item:" + p.firstText + "|" + p.secondText + ":" + DiffTakeName(p.take));
    else
      words.push_back("item:" + (p.inFirst ? p.firstText : p.secondText) + ":" +
                      (p.inFirst ? "first:" : "second:") + DiffFateName(p.fate));
  }
  for (const DiffOneSided& r : d.onlyInFirst) words.push_back("first:" + NameIn(r) + ":" + DiffFateName(r.fate));
  for (const DiffOneSided& r : d.onlyInSecond) words.push_back("second:" + NameIn(r) + ":" + DiffFateName(r.fate));
  for (const DiffChanged& c : d.changed) words.push_back("changed:" + std::string(DiffTakeName(c.take)) + ":" + FieldsOf(c));
  for (const DiffChanged& c : d.conflicts) words.push_back("conflict:" + FieldsOf(c));
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// Each case starts from the base copies made at the base minute.
class Diff : public FileMerge {
 protected:
  void SetUp() override {
    clock_.SetMinute(kBaseMinute);
    FileMerge::SetUp();
  }
};

TEST_F(Diff, NamesEveryDifferenceMadeOnEitherSide) {
  for (const DifferenceCase& c : DifferenceCases()) {
    SCOPED_TRACE(c.title);
    SetUp();
    SaveBoth(c.steps);
    DatabaseDiff diff;
    ASSERT_TRUE(DiffDatabaseFiles(hhPath, dtPath, context_, diff).ok());
    EXPECT_EQ(DescribeDiff(diff), c.diff);
    EXPECT_EQ(diff.Empty(), std::string(c.diff).empty());
    EXPECT_EQ(diff.compatible, 1);
    // Records in one copy only are logged deleted in the other exactly
    // when the merge deletes or puts them back.
    for (const auto* side : {&diff.onlyInFirst, &diff.onlyInSecond})
      for (const DiffOneSided& r : *side) EXPECT_EQ(r.loggedDeletedInOther, r.fate != DiffFate::kAdded);
  }
}

// The records both copies hold unchanged are counted, not listed; the
// positions given are where each copy holds the record.
TEST_F(Diff, CountsEqualRecordsAndGivesEachCopysPositions) {
  SaveBoth({{On::Handheld, 2000, Do::Rename, "B", "B-hh"}, {On::Desktop, 2100, Do::Remove, "A"},
            {On::Desktop, 2100, Do::Rename, "B", "B-dt"}});
  DatabaseDiff diff;
  ASSERT_TRUE(DiffDatabaseFiles(hhPath, dtPath, context_, diff).ok());
  EXPECT_EQ(diff.same, 1u);  // C
  ASSERT_EQ(diff.changed.size(), 1u);
  CorvanePDB hh(&clock_.ids()), dt(&clock_.ids());
  ASSERT_EQ(hh.OpenFile(hhPath), kFileOK);
  ASSERT_EQ(dt.OpenFile(dtPath), kFileOK);
  EXPECT_EQ(NameOf(hh, diff.changed[0].firstIndex), "B-hh");
  EXPECT_EQ(NameOf(dt, diff.changed[0].secondIndex), "B-dt");
  EXPECT_EQ(StampValue(diff.changed[0].first.modified), 2000u);
  EXPECT_EQ(StampValue(diff.changed[0].second.modified), 2100u);
  ASSERT_EQ(diff.onlyInFirst.size(), 1u);
  EXPECT_EQ(NameOf(hh, diff.onlyInFirst[0].index), "A");
  // Without values only the identities are given.
  DiffOptions bare;
  bare.withValues = false;
  ASSERT_TRUE(DiffDatabaseFiles(hhPath, dtPath, context_, diff, bare).ok());
  ASSERT_EQ(diff.onlyInFirst.size(), 1u);
  EXPECT_TRUE(diff.onlyInFirst[0].values.empty());
  EXPECT_EQ(CompareHeaderIDs(diff.onlyInFirst[0].header, HeaderOf(hh, "A")), 0);
}

// A copy holding one identity twice: the second record of it is compared
// with the other copy's record of that identity, as the merge's second
// pass does, and is not taken for a record of its own.
TEST_F(Diff, ASecondRecordOfOneIdentityIsComparedWithItsCounterpart) {
  const int b = FindNamed(*desktop, "B");
  ASSERT_GE(b, 0);
  Bytes twin(desktop->GetRawRecord(b).begin(), desktop->GetRawRecord(b).end());
  RecordHeader header = HeaderOf(*desktop, "B");
  SetStamp(header.modified, 2100);
  WriteRecordHeaderIntoMemory(header, twin.data() + 1);
  ASSERT_NE(desktop->AddRawRecord(twin, false, nullptr), kRecordNotAdded);
  Rename(*desktop, "C", "C-dt");  // stamped at the base minute: not newer
  SaveBoth({});
  DatabaseDiff diff;
  ASSERT_TRUE(DiffDatabaseFiles(hhPath, dtPath, context_, diff).ok());
  EXPECT_TRUE(diff.onlyInSecond.empty());
  ASSERT_EQ(diff.changed.size(), 1u);
  EXPECT_EQ(diff.changed[0].take, DiffTake::kSecond);
  EXPECT_EQ(diff.changed[0].secondIndex, 3);
  ASSERT_EQ(diff.conflicts.size(), 1u);  // C, renamed in the base's minute
}

// Different databases and different field types are told, as the merge
// would answer; the records are still compared (none match across
// different databases).
TEST_F(Diff, TellsCopiesTheMergeWouldRefuse) {
  struct Case {
    const char* title;
    int fieldType;  // of field 99 on the desktop; 0 changes the schema identity
    int compatible;
    std::size_t same;
  };
  const Case cases[] = {{"different field types", kFieldInteger, -2, 3}, {"different databases", 0, -1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SetUp();
    if (c.fieldType)
      desktop->GetMasterRecord(1).Fields[99].fieldtype = c.fieldType;
    else
      desktop->GetMasterRecord(1).masterrecordheader.unique ^= 0x5555;
    SaveBoth({});
    DatabaseDiff diff;
    ASSERT_TRUE(DiffDatabaseFiles(hhPath, dtPath, context_, diff).ok());
    EXPECT_EQ(diff.compatible, c.compatible);
    EXPECT_EQ(diff.same, c.same);  // the records carry their own identities
    if (c.fieldType) {
      ASSERT_EQ(diff.fields.size(), 1u);
      EXPECT_TRUE(diff.fields[0].typeDiffers);
      EXPECT_EQ(diff.fields[0].secondType, kFieldInteger);
    }
  }
}

TEST_F(Diff, RefusesFilesItCannotReadAndNamesThem) {
  SaveBoth({});
  const std::string garbage = dir_.Path("garbage.pdb");
  std::ofstream(garbage) << "not a database";
  for (const std::string& bad : {dir_.Path("missing.pdb"), garbage}) {
    DatabaseDiff diff;
    const Result r = DiffDatabaseFiles(hhPath, bad, context_, diff);
    EXPECT_FALSE(r.ok()) << bad;
    EXPECT_NE(r.message.find(bad), std::string::npos) << r.message;
  }
}

}  // namespace
}  // namespace corvane::mergetest
