// Record merge rules, one small scenario each: the two copies start equal
// (records A B C made at minute 1000) and differ only by the steps listed.
#include <gtest/gtest.h>

#include "TwoDevices.h"

namespace corvane::mergetest {
namespace {

struct RecordCase {
  const char* title;
  std::vector<Step> steps;
  bool twoWay;
  MultiSyncOptions options;
  int result;
  const char* handheld;  // names in record order after the merge
  const char* desktop;
  const char* changes;   // nonzero change counters
  int handheldLog;       // entries in each copy's deleted-record log afterwards
  int desktopLog;
};

MultiSyncOptions NoDeletes() {
  MultiSyncOptions o;
  o.deleteFromFirst = o.deleteFromSecond = 0;
  return o;
}
MultiSyncOptions NoDeleteFromSecond() {
  MultiSyncOptions o;
  o.deleteFromSecond = 0;
  return o;
}
const MultiSyncOptions kAll = MultiSyncOptions::All();

const RecordCase kRecordCases[] = {
    {"DesktopEditNewerReachesBoth",
     {{On::Handheld, 2000, Do::Rename, "B", "B-hh"}, {On::Desktop, 2100, Do::Rename, "B", "B-dt"}},
     true, kAll, 1, "A B-dt C", "A B-dt C", "replacedInFirst=1", 0, 0},
    {"HandheldEditNewerReachesBoth",
     {{On::Desktop, 2000, Do::Rename, "B", "B-dt"}, {On::Handheld, 2100, Do::Rename, "B", "B-hh"}},
     true, kAll, 1, "A B-hh C", "A B-hh C", "replacedInSecond=1", 0, 0},
    {"EditsInTheSameMinuteStayApart",
     {{On::Handheld, 2000, Do::Rename, "B", "B-hh"}, {On::Desktop, 2000, Do::Rename, "B", "B-dt"}},
     true, kAll, 0, "A B-hh C", "A B-dt C", "-", 0, 0},
    {"DesktopDeletionReachesUnchangedHandheld",
     {{On::Desktop, 2000, Do::Remove, "B"}},
     true, kAll, 1, "A C", "A C", "deletedFromFirst=1", 1, 1},
    {"HandheldEditAfterDesktopDeletionComesBack",
     {{On::Desktop, 2000, Do::Remove, "B"}, {On::Handheld, 2100, Do::Rename, "B", "B-hh"}},
     true, kAll, 1, "A B-hh C", "A C B-hh", "addedToSecond=1 restoredToSecond=1", 0, 0},
    // The log keeps the deleted copy's own stamp (1000), not the time of
    // the deletion: any later edit counts as made after it.
    {"HandheldEditBeforeDesktopDeletionStillComesBack",
     {{On::Handheld, 2000, Do::Rename, "B", "B-hh"}, {On::Desktop, 2100, Do::Remove, "B"}},
     true, kAll, 1, "A B-hh C", "A C B-hh", "addedToSecond=1 restoredToSecond=1", 0, 0},
    {"EditStampEqualToLoggedStampCountsAsUnchanged",
     {{On::Handheld, kBaseMinute, Do::Rename, "B", "B-hh"}, {On::Desktop, 2000, Do::Remove, "B"}},
     true, kAll, 1, "A C", "A C", "deletedFromFirst=1", 1, 1},
    {"HandheldDeletionReachesDesktopTwoWay",
     {{On::Handheld, 2000, Do::Remove, "B"}},
     true, kAll, 1, "A C", "A C", "deletedFromSecond=1", 1, 1},
    {"HandheldDeletionStaysOnHandheldOneWay",
     {{On::Handheld, 2000, Do::Remove, "B"}},
     false, kAll, 0, "A C", "A B C", "-", 1, 0},
    {"DesktopEditAfterHandheldDeletionComesBack",
     {{On::Handheld, 2000, Do::Remove, "B"}, {On::Desktop, 2100, Do::Rename, "B", "B-dt"}},
     true, kAll, 1, "A C B-dt", "A B-dt C", "addedToFirst=1 restoredToFirst=1", 0, 0},
    {"DesktopEditAfterHandheldDeletionComesBackOneWay",
     {{On::Handheld, 2000, Do::Remove, "B"}, {On::Desktop, 2100, Do::Rename, "B", "B-dt"}},
     false, kAll, 1, "A C B-dt", "A B-dt C", "addedToFirst=1 restoredToFirst=1", 0, 0},
    {"NewRecordsTravelBothWays",
     {{On::Handheld, 2000, Do::Add, "D"}, {On::Desktop, 2000, Do::Add, "E"}},
     true, kAll, 1, "A B C D E", "A B C E D", "addedToFirst=1 addedToSecond=1", 0, 0},
    {"OneWayNeverWritesTheSecond",
     {{On::Handheld, 2000, Do::Add, "D"},
      {On::Handheld, 2000, Do::Rename, "B", "B-hh"},
      {On::Handheld, 2000, Do::Remove, "C"},
      {On::Desktop, 2000, Do::Add, "E"}},
     false, kAll, 1, "A B-hh D E", "A B C E", "addedToFirst=1", 1, 0},
    {"OneWayTakesNewerDesktopEdit",
     {{On::Handheld, 2000, Do::Rename, "B", "B-hh"}, {On::Desktop, 2100, Do::Rename, "B", "B-dt"}},
     false, kAll, 1, "A B-dt C", "A B-dt C", "replacedInFirst=1", 0, 0},
    {"WithoutDeletesTheHandheldKeepsItsRecord",
     {{On::Desktop, 2000, Do::Remove, "B"}},
     true, NoDeletes(), 0, "A B C", "A C", "-", 0, 1},
    {"WithoutDeletesTheDesktopKeepsItsRecord",
     {{On::Handheld, 2000, Do::Remove, "B"}},
     true, NoDeleteFromSecond(), 0, "A C", "A B C", "-", 1, 0},
    {"DeletedOnBothSides",
     {{On::Handheld, 2000, Do::Remove, "B"}, {On::Desktop, 2100, Do::Remove, "B"}},
     true, kAll, 0, "A C", "A C", "-", 1, 1},
};

class RecordRules : public TwoDevices, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(RecordRules, MergeGivesTheListedCopies) {
  const RecordCase& c = GetParam();
  Apply(c.steps);
  const std::uint32_t hhBefore = static_cast<std::uint32_t>(handheld->GetNumRecords());
  const std::uint32_t dtBefore = static_cast<std::uint32_t>(desktop->GetNumRecords());

  MultiSyncResults counts;
  EXPECT_EQ(MultiSyncDatabasesVerbose(*handheld, *desktop, c.twoWay, c.options, &counts),
            c.result);
  EXPECT_EQ(Names(*handheld), c.handheld);
  EXPECT_EQ(Names(*desktop), c.desktop);
  EXPECT_EQ(Changes(counts), c.changes);
  EXPECT_EQ(handheld->Deleted().Count(), c.handheldLog);
  EXPECT_EQ(desktop->Deleted().Count(), c.desktopLog);
  EXPECT_EQ(counts.firstCountBefore, hhBefore);
  EXPECT_EQ(counts.secondCountBefore, dtBefore);
  EXPECT_EQ(counts.firstCountAfter, static_cast<std::uint32_t>(handheld->GetNumRecords()));
  EXPECT_EQ(counts.secondCountAfter, static_cast<std::uint32_t>(desktop->GetNumRecords()));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, RecordRules, ::testing::ValuesIn(kRecordCases),
                         [](const auto& info) { return std::string(info.param.title); });

// The copy that travels is the winner's bytes, identity and stamps included.
TEST_F(TwoDevices, ACopiedRecordKeepsItsIdentityAndStamp) {
  Apply({{On::Desktop, 2100, Do::Rename, "B", "B-dt"}, {On::Handheld, 2200, Do::Add, "D"}});
  const RecordHeader edited = HeaderOf(*desktop, "B-dt");
  const RecordHeader added = HeaderOf(*handheld, "D");
  ASSERT_EQ(MultiSyncDatabases(*handheld, *desktop, 1), 1);
  for (const auto& [db, name, expected] :
       {std::tuple{handheld.get(), "B-dt", edited}, std::tuple{desktop.get(), "D", added}}) {
    const RecordHeader got = HeaderOf(*db, name);
    EXPECT_EQ(HeaderMatches(got, expected), 1) << name;
    EXPECT_EQ(StampValue(got.modified), StampValue(expected.modified)) << name;
  }
  EXPECT_EQ(StampValue(HeaderOf(*handheld, "B-dt").modified), 2100u);
}

// The deletion the merge makes is logged in the deleting copy, with the
// record's own stamp, so that a third copy learns of it later.
TEST_F(TwoDevices, AMergeDeletionIsLoggedForTheNextCopy) {
  const RecordHeader b = HeaderOf(*handheld, "B");
  Apply({{On::Desktop, 2000, Do::Remove, "B"}});
  ASSERT_EQ(MultiSyncDatabases(*handheld, *desktop, 1), 1);
  DeletedRecordGUID logged;
  ASSERT_EQ(handheld->IsDeleted(b, &logged), 1);
  EXPECT_EQ(StampValue(logged.modified), kBaseMinute);

  // A third copy, still holding B, loses it when merged with the handheld.
  auto third = OpenOn(clock_.ids(), basePath_, Device{3, 0x33});
  EXPECT_EQ(MultiSyncDatabases(*third, *handheld, 1), 1);
  EXPECT_EQ(Names(*third), "A C");
}

// Restoring removes the log entry of the copy that had deleted the record.
TEST_F(TwoDevices, ARestoreRemovesTheLogEntry) {
  const RecordHeader b = HeaderOf(*desktop, "B");
  Apply({{On::Desktop, 2000, Do::Remove, "B"}, {On::Handheld, 2100, Do::Rename, "B", "B-hh"}});
  ASSERT_EQ(desktop->IsDeleted(b, nullptr), 1);
  ASSERT_EQ(MultiSyncDatabases(*handheld, *desktop, 1), 1);
  EXPECT_EQ(desktop->IsDeleted(b, nullptr), 0);
  // A second merge finds nothing more to do.
  MultiSyncResults again;
  EXPECT_EQ(MultiSyncDatabasesVerbose(*handheld, *desktop, 1, MultiSyncOptions::All(), &again), 0);
  EXPECT_EQ(Changes(again), "-");
}

// Two copies merged once agree; merging them again changes nothing.
TEST_F(TwoDevices, ASecondMergeFindsNothingToDo) {
  Apply({{On::Handheld, 2000, Do::Add, "D"},
         {On::Handheld, 2000, Do::Remove, "A"},
         {On::Desktop, 2100, Do::Rename, "B", "B-dt"},
         {On::Desktop, 2200, Do::Add, "E"},
         {On::Desktop, 2300, Do::RemoveItem, "red"}});
  ASSERT_EQ(MultiSyncDatabases(*handheld, *desktop, 1), 1);
  EXPECT_EQ(Names(*handheld), "B-dt C D E");
  EXPECT_EQ(Names(*desktop), "B-dt C E D");
  EXPECT_EQ(MultiSyncDatabases(*handheld, *desktop, 1), 0);
}

// When one copy holds two records with one identity, each comparison uses
// the stamp a record has at that moment: an older duplicate never
// overwrites the newer copy that has just arrived.
TEST_F(TwoDevices, AnOlderDuplicateNeverOverwritesANewerCopy) {
  Apply({{On::Desktop, 2000, Do::Rename, "B", "B-old"}});
  const Bytes older = desktop->GetRecord(FindNamed(*desktop, "B-old"))->data.ToBytes();
  Apply({{On::Desktop, 3000, Do::Rename, "B-old", "B-new"}});
  desktop->AddRawRecord(older, false, nullptr);  // same identity, stamp 2000
  ASSERT_EQ(Names(*desktop), "A B-new C B-old");

  MultiSyncResults counts;
  EXPECT_EQ(MultiSyncDatabasesVerbose(*handheld, *desktop, 1, MultiSyncOptions::All(), &counts), 1);
  EXPECT_EQ(Names(*handheld), "A B-new C");
  EXPECT_EQ(Names(*desktop), "A B-new C B-new");
  EXPECT_EQ(Changes(counts), "replacedInFirst=1 replacedInSecond=1");
}

// Records without a header have no identity: they are neither copied nor
// deleted by a merge.
TEST_F(TwoDevices, RecordsWithoutAHeaderStayWhereTheyAre) {
  Bytes bare = handheld->GetRecord(0)->data.ToBytes();
  bare.erase(bare.begin() + 1, bare.begin() + 23);
  bare[0] = 0;
  handheld->AddRawRecord(bare, false, nullptr);
  MultiSyncResults counts;
  EXPECT_EQ(MultiSyncDatabasesVerbose(*handheld, *desktop, 1, MultiSyncOptions::All(), &counts), 0);
  EXPECT_EQ(handheld->GetNumRecords(), 4);
  EXPECT_EQ(desktop->GetNumRecords(), 3);
}

}  // namespace
}  // namespace corvane::mergetest
