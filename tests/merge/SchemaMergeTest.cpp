// Compatibility, the schema record, the sync bookkeeping and what a merge
// asks of the engine.
#include <gtest/gtest.h>

#include "TwoDevices.h"
#include "engine/Database.h"

namespace corvane::mergetest {
namespace {

// Sets every counter listed in kMultiSyncCounters to 77 through its pointer to member. A test can
// then tell a results struct the merge reset from one it never wrote, which a default
// MultiSyncResults could not show.
MultiSyncResults Junk() {
  MultiSyncResults r;
  for (const auto& counter : kMultiSyncCounters) r.*counter.member = 77;
  return r;
}

// Both copies are opened from the same base file in SetUp, so the check answers 1.
TEST_F(TwoDevices, CopiesOfOneDatabaseAreCompatible) {
  EXPECT_EQ(DatabasesCompatible(*handheld, *desktop), 1);
}

// Copies that cannot be merged are left exactly as they were, and the
// counters are zero.
TEST_F(TwoDevices, IncompatibleCopiesAreLeftAlone) {
  // Each case names one way to spoil the desktop copy and the code that both the merge and
  // DatabasesCompatible must return for it.
  struct Case {
    const char* title;
    void (*spoil)(CorvanePDB&);
    int result;
  };
  // The first two cases flip one bit of the header's unique value or of its eighth user byte and
  // expect kMergeDifferentDatabases. The third changes field 99's type and expects
  // kMergeDifferentFieldTypes.
  const Case cases[] = {
      {"another database", [](CorvanePDB& db) { db.GetMasterRecord(1).masterrecordheader.unique ^= 1; },
       kMergeDifferentDatabases},
      {"another creator", [](CorvanePDB& db) { db.GetMasterRecord(1).masterrecordheader.user[7] ^= 1; },
       kMergeDifferentDatabases},
      {"a field type changed", [](CorvanePDB& db) { db.GetMasterRecord(1).Fields[99].fieldtype = kFieldInteger; },
       kMergeDifferentFieldTypes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // SetUp runs again so each case starts from fresh copies; otherwise the desktop spoiled by the
    // previous case would carry over.
    SetUp();
    // Both sides hold pending changes, so a merge that went ahead would alter both files;
    // unchanged bytes afterwards show it stopped before writing anything.
    Apply({{On::Desktop, 2000, Do::Add, "D"}, {On::Handheld, 2000, Do::Remove, "A"}});
    c.spoil(*desktop);
    const Bytes hhBefore = FileBytes(*handheld);
    const Bytes dtBefore = FileBytes(*desktop);
    // Because of the junk fill, the comparison with a default MultiSyncResults below proves the
    // merge reset every counter.
    MultiSyncResults counts = Junk();
    EXPECT_EQ(MultiSyncDatabasesVerbose(*handheld, *desktop, 1, MultiSyncOptions::All(), &counts),
              c.result);
    EXPECT_EQ(counts, MultiSyncResults{});
    // The plain compatibility check must give the same code as the refused merge.
    EXPECT_EQ(DatabasesCompatible(*handheld, *desktop), c.result);
    EXPECT_EQ(FileBytes(*handheld), hhBefore);
    EXPECT_EQ(FileBytes(*desktop), dtBefore);
  }
}

// Equal stamps also answer 1: 10 vs 20 and 20 vs 20 give 1, and only 21 vs 20 gives 0.
TEST(WhichIsNewer, TheSecondWinsUnlessTheFirstIsLater) {
  struct Case {
    std::uint32_t first, second;
    int answer;
  };
  for (const Case& c : {Case{10, 20, 1}, Case{20, 20, 1}, Case{21, 20, 0}}) {
    CorvanePDB a, b;
    SetStamp(a.GetMasterRecord(1).masterrecordheader.modified, c.first);
    SetStamp(b.GetMasterRecord(1).masterrecordheader.modified, c.second);
    EXPECT_EQ(WhichIsNewer(a, b), c.answer) << c.first << " vs " << c.second;
  }
}

// One schema scenario: the steps, whether the merge is two-way, whether schema merging is on, the
// merge's expected return, and field 1's name on each copy afterwards.
struct SchemaCase {
  const char* title;
  std::vector<Step> steps;
  bool twoWay;
  bool mergeSchema;
  int result;
  const char* handheldName;  // field 1's name afterwards
  const char* desktopName;
};

// The desktop renaming at 2100 after the handheld at 2000 leaves "Weight" on both, and the reverse
// leaves "Size". One-way, only the handheld changes, so the desktop keeps "Field 2". In the same
// minute neither schema moves, and with mergeSchema off the newer desktop rename stays put. The
// expected return is 1 only in the two cases where a schema moved.
const SchemaCase kSchemaCases[] = {
    {"NewerDesktopSchemaReplacesHandheld",
     {{On::Handheld, 2000, Do::RenameField, "1", "Size"}, {On::Desktop, 2100, Do::RenameField, "1", "Weight"}},
     true, true, 1, "Weight", "Weight"},
    {"NewerHandheldSchemaReplacesDesktop",
     {{On::Desktop, 2000, Do::RenameField, "1", "Weight"}, {On::Handheld, 2100, Do::RenameField, "1", "Size"}},
     true, true, 1, "Size", "Size"},
    {"NewerHandheldSchemaStaysOneWay",
     {{On::Handheld, 2100, Do::RenameField, "1", "Size"}},
     false, true, 0, "Size", "Field 2"},
    {"SchemasChangedInTheSameMinuteStayApart",
     {{On::Handheld, 2000, Do::RenameField, "1", "Size"}, {On::Desktop, 2000, Do::RenameField, "1", "Weight"}},
     true, true, 0, "Size", "Weight"},
    {"WithoutSchemaMergeNothingMoves",
     {{On::Desktop, 2100, Do::RenameField, "1", "Weight"}},
     true, false, 0, "Field 2", "Weight"},
};

// Parameterised fixture: each SchemaCase runs against fresh TwoDevices copies.
class SchemaRules : public TwoDevices, public ::testing::WithParamInterface<SchemaCase> {};

TEST_P(SchemaRules, TheNewerSchemaWins) {
  const SchemaCase& c = GetParam();
  Apply(c.steps);
  MultiSyncOptions options;
  options.mergeSchema = c.mergeSchema;
  MultiSyncResults counts;
  EXPECT_EQ(MultiSyncDatabasesVerbose(*handheld, *desktop, c.twoWay, options, &counts), c.result);
  EXPECT_EQ(FieldName(1, handheld->GetMasterRecord(1)), c.handheldName);
  EXPECT_EQ(FieldName(1, desktop->GetMasterRecord(1)), c.desktopName);
  // Popup lists are not part of the schema record.
  EXPECT_EQ(Items(*handheld), "red green blue");
}

// The generated test name is the case title, so titles must be unique and usable as test names.
INSTANTIATE_TEST_SUITE_P(Scenarios, SchemaRules, ::testing::ValuesIn(kSchemaCases),
                         [](const auto& info) { return std::string(info.param.title); });

// Each side records who it last synced with, taken before the schema
// replacement can change `currentuser`, and when.
TEST_F(TwoDevices, BookkeepingNamesTheOtherDevice) {
  // Only the desktop renames, so its schema is the newer one and replaces the handheld's during
  // the two-way merge.
  Apply({{On::Desktop, 2100, Do::RenameField, "1", "Weight"}});
  const auto hhUser = handheld->GetMasterRecord(1).currentuser;
  const auto dtUser = desktop->GetMasterRecord(1).currentuser;
  // The two users must differ, or the checks below could not tell which side's user each copy
  // recorded.
  ASSERT_NE(hhUser, dtUser);
  ASSERT_EQ(MultiSyncDatabases(*handheld, *desktop, 1), 1);
  EXPECT_EQ(handheld->GetMasterRecord(1).lastsynceduser, dtUser);
  EXPECT_EQ(desktop->GetMasterRecord(1).lastsynceduser, hhUser);
  // Apply left the clock at kMergeMinute, so both sides record 946684800 plus 5000 * 60 = 300000
  // seconds, that is 946984800.
  const std::uint32_t expected = 946684800u + kMergeMinute * 60u;
  EXPECT_EQ(handheld->GetMasterRecord(1).lastsyncedon, expected);
  EXPECT_EQ(desktop->GetMasterRecord(1).lastsyncedon, expected);
  // The replaced schema carried the desktop's `currentuser` along with it.
  EXPECT_EQ(handheld->GetMasterRecord(1).currentuser, dtUser);
}

// A one-way merge of a handheld change returns 0 and leaves the desktop byte for byte as it was.
// The handheld still records the desktop's user as the one it synced with.
TEST_F(TwoDevices, OneWayBookkeepingTouchesOnlyTheFirst) {
  Apply({{On::Handheld, 2000, Do::Add, "D"}});
  const Bytes dtBefore = FileBytes(*desktop);
  EXPECT_EQ(MultiSyncDatabases(*handheld, *desktop, 0), 0);
  EXPECT_EQ(FileBytes(*desktop), dtBefore);
  EXPECT_EQ(handheld->GetMasterRecord(1).lastsynceduser, desktop->GetMasterRecord(1).currentuser);
}

// Merging a copy with itself changes nothing but the bookkeeping.
TEST_F(TwoDevices, MergingACopyWithItselfChangesOnlyTheBookkeeping) {
  // The handheld gets a renamed record and a removed popup item before it is copied, so the merge
  // compares copies that carry changes, not just the base.
  Apply({{On::Handheld, 2000, Do::Rename, "B", "B2"}, {On::Handheld, 2100, Do::RemoveItem, "red"}});
  const std::string path = dir_.Path("hh.pdb");
  // CopyThroughFile saves the handheld to path and reopens it, giving a separate object with the
  // same contents.
  auto copy = CopyThroughFile(*handheld, path);
  // Checks that the merge stamped the merge minute, then blanks both bookkeeping fields so the
  // rest of the file can be compared byte for byte with its state before the merge.
  auto expect = [&](CorvanePDB& db, const Bytes& before) {
    MasterRecord& m = db.GetMasterRecord(1);
    EXPECT_EQ(m.lastsyncedon, 946684800u + kMergeMinute * 60u);
    m.lastsyncedon = 0;
    m.lastsynceduser = {};
    EXPECT_EQ(FileBytes(db), before);
  };
  // Blanks lastsyncedon and lastsynceduser and returns the bytes. Both copies are blanked, so they
  // start out identical and before holds that shared state.
  auto clear = [](CorvanePDB& db) {
    db.GetMasterRecord(1).lastsyncedon = 0;
    db.GetMasterRecord(1).lastsynceduser = {};
    return FileBytes(db);
  };
  const Bytes before = clear(*handheld);
  clear(*copy);

  MultiSyncResults counts;
  // Identical copies give 0 and no counted changes even with every option on.
  EXPECT_EQ(MultiSyncDatabasesVerbose(*handheld, *copy, 1, MultiSyncOptions::All(), &counts), 0);
  EXPECT_EQ(Changes(counts), "-");
  expect(*handheld, before);
  expect(*copy, before);

  // The very same object on both sides.
  EXPECT_EQ(MultiSyncDatabases(*handheld, *handheld, 1), 0);
  // The same object given as both sides also returns 0 and again changes only the bookkeeping.
  expect(*handheld, before);
}

// A merge asks for a re-sort (and a recalculation where there is something
// to calculate) of every copy that received changes. Storage leaves the
// request in the schema; the merge of engine databases acts on it.
TEST_F(TwoDevices, ChangedCopiesAreResortedByTheEngine) {
  // twoWay and change choose the scenario; hhSorted and dtSorted say which copies should have been
  // asked for, and given, a re-sort.
  struct Case {
    bool twoWay;
    bool change;
    bool hhSorted, dtSorted;
  };
  // A two-way merge of a desktop change marks both copies. One-way, only the handheld, the first,
  // is marked. With no change, neither is.
  for (const Case& c : {Case{true, true, true, true}, Case{false, true, true, false},
                        Case{true, false, false, false}}) {
    SCOPED_TRACE(std::to_string(c.twoWay) + std::to_string(c.change));
    {
      // Storage-level objects, closed at the end of this block, only leave the request in resort.
      CorvanePDB hh(&clock_.ids()), dt(&clock_.ids());
      ASSERT_EQ(hh.OpenFile(basePath_), kFileOK);
      ASSERT_EQ(dt.OpenFile(basePath_), kFileOK);
      if (c.change) {
        clock_.SetMinute(2000);
        AddNamed(dt, "D");
      }
      MultiSyncDatabases(hh, dt, c.twoWay);
      EXPECT_EQ(hh.GetMasterRecord(1).resort, c.hhSorted ? 1 : 0);
      EXPECT_EQ(dt.GetMasterRecord(1).resort, c.dtSorted ? 1 : 0);
      EXPECT_EQ(hh.GetMasterRecord(1).recalc, 0) << "nothing here calculates";
    }
    // Engine databases open the same base file. Their merge acts on the request, so resort reads 0
    // afterwards and the record order shows whether a re-sort ran.
    EngineContext context(clock_);
    Database hh(context), dt(context);
    ASSERT_EQ(hh.OpenFile(basePath_), kFileOK);
    ASSERT_EQ(dt.OpenFile(basePath_), kFileOK);
    if (c.change) {
      clock_.SetMinute(2000);
      AddNamed(dt.Store(), "D");
    }
    // Sorted on the name, last first: only a re-sort puts "D" in front.
    hh.GetMasterRecord(1).Sorts[0] = SortType{kNameField, 0};
    // Both copies get the same sort, so the first record of each shows only whether that copy was
    // re-sorted.
    dt.GetMasterRecord(1).Sorts[0] = SortType{kNameField, 0};
    MultiSyncDatabases(hh, dt, c.twoWay);
    EXPECT_EQ(hh.GetMasterRecord(1).resort, 0);
    EXPECT_EQ(dt.GetMasterRecord(1).resort, 0);
    EXPECT_EQ(NameOf(hh.Store(), 0) == "D", c.hhSorted);
    EXPECT_EQ(NameOf(dt.Store(), 0) == "D", c.dtSorted);
  }
}

}  // namespace
}  // namespace corvane::mergetest
