// A merge's dry run: the real merge on the files as read, nothing written.
// What it reports is what the real merge then does, and what the diff of
// the two copies foretells.
#include <gtest/gtest.h>

#include <algorithm>

#include "DifferenceCases.h"
#include "FileMergeFixture.h"
#include "merge/DatabaseDiff.h"
#include "merge/FileMerge.h"
#include "merge/MergeSummary.h"

namespace corvane::mergetest {
namespace {

template <typename List, typename Pick>
std::size_t CountOf(const List& list, Pick pick) {
  // count_if returns a signed difference type, so it is converted to match the summary's counters.
  return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), pick));
}

// What the diff says a two-way merge does to one copy.
MergeSideSummary Foretold(const DatabaseDiff& d, MergeSide side) {
  // Seen from one copy: theirs is the take under which this copy receives the other copy's
  // version.
  const bool first = side == MergeSide::First;
  const DiffTake theirs = first ? DiffTake::kSecond : DiffTake::kFirst;
  // Records held only by the other copy arrive here when added or restored; records held only by
  // this copy leave it when deleted. For "second:A:deleted" the first copy gets nothing and the
  // second gets one deletion.
  const auto& incoming = first ? d.onlyInSecond : d.onlyInFirst;
  const auto& own = first ? d.onlyInFirst : d.onlyInSecond;
  auto fate = [](DiffFate f) { return [f](const auto& x) { return x.fate == f; }; };
  MergeSideSummary s;
  s.recordsAdded = CountOf(incoming, fate(DiffFate::kAdded));
  s.recordsRestored = CountOf(incoming, fate(DiffFate::kRestored));
  s.recordsDeleted = CountOf(own, fate(DiffFate::kDeleted));
  // Only changed records whose take is theirs count; conflicts are left out. "changed:second"
  // counts once for the first copy and not at all for the second.
  s.recordsReplaced = CountOf(d.changed, [&](const DiffChanged& c) { return c.take == theirs; });
  auto popups = [&](bool inOwn, DiffFate f) {
    return CountOf(d.popups, [&](const DiffPopupItem& p) {
      const bool here = first ? p.inFirst : p.inSecond;
      const bool there = first ? p.inSecond : p.inFirst;
      // Items held by exactly one copy, on the side inOwn selects, with the given fate.
      return here != there && here == inOwn && p.fate == f;
    });
  };
  s.popupsAdded = popups(false, DiffFate::kAdded);
  s.popupsRestored = popups(false, DiffFate::kRestored);
  // "item:red:first:deleted" counts one deletion for the first copy and none for the second.
  s.popupsDeleted = popups(true, DiffFate::kDeleted);
  // "item:green|lime:second" counts one replacement for the first copy.
  s.popupsReplaced =
      CountOf(d.popups, [&](const DiffPopupItem& p) { return p.inFirst && p.inSecond && p.take == theirs; });
  s.schemaReplaced = d.schemaTake == theirs;
  return s;
}

// Zero counters are left out, so two summaries compare as one string and a mismatch shows which
// counter differs.
std::string Words(const MergeSideSummary& s) {
  std::string out;
  for (const MergeSideCounter& c : kMergeSideCounters)
    if (s.*c.member) out += std::string(c.name) + "=" + std::to_string(s.*c.member) + " ";
  return out + (s.schemaReplaced ? "schema" : "");
}

// Each case starts from the base copies made at the base minute.
class DryRun : public FileMerge {
 protected:
  void SetUp() override {
    // The clock is pinned before the base copies are made so they carry the base minute that the
    // cases' stamps are measured against.
    clock_.SetMinute(kBaseMinute);
    FileMerge::SetUp();
  }
};

TEST_F(DryRun, WritesNothingAndReportsWhatTheMergeThenDoes) {
  for (const DifferenceCase& c : DifferenceCases()) {
    SCOPED_TRACE(c.title);
    // Rebuilds fresh copies for each case, because the steps must apply to the untouched base.
    SetUp();
    SaveBoth(c.steps);
    DatabaseDiff diff;
    ASSERT_TRUE(DiffDatabaseFiles(hhPath, dtPath, context_, diff).ok());
    // Snapshots taken before the dry run, so the checks that follow can show it changed no file
    // and made no backup.
    const Bytes hhBefore = Read(hhPath);
    const Bytes dtBefore = Read(dtPath);
    const std::vector<std::string> backupsBefore = Backups();

    FileMergeRequest request;
    request.firstPath = hhPath;
    request.secondPath = dtPath;
    // Backups are asked for so that a dry run which still made one would show in Backups().
    request.backup = true;
    request.saveUnchanged = false;
    request.context = &context_;
    request.dryRun = true;
    const FileMergeOutcome dry = MergeDatabaseFiles(request);
    EXPECT_EQ(dry.status, FileMergeStatus::Merged);
    EXPECT_EQ(Read(hhPath), hhBefore);
    EXPECT_EQ(Read(dtPath), dtBefore);
    EXPECT_EQ(Backups(), backupsBefore);
    EXPECT_TRUE(dry.written.empty());
    EXPECT_TRUE(dry.backups.empty());
    const std::vector<std::string> both = {hhPath, dtPath};
    // With saveUnchanged off, both files would be written only when the merge changes something;
    // "nothing changed" expects an empty list.
    EXPECT_EQ(dry.wouldWrite, dry.result == kMergeChanged ? both : std::vector<std::string>{});

    const MergeSideSummary toFirst = SummarizeMergeSide(dry.changes, MergeSide::First);
    const MergeSideSummary toSecond = SummarizeMergeSide(dry.changes, MergeSide::Second);
    EXPECT_EQ(Words(toFirst), Words(Foretold(diff, MergeSide::First)));
    EXPECT_EQ(Words(toSecond), Words(Foretold(diff, MergeSide::Second)));
    EXPECT_EQ(dry.conflicts.size(), diff.conflicts.size());

    // The real merge reads the same files the dry run left untouched, so its outcome must equal
    // the dry run's.
    request.dryRun = false;
    const FileMergeOutcome real = MergeDatabaseFiles(request);
    EXPECT_EQ(real.result, dry.result);
    EXPECT_EQ(real.counts, dry.counts);
    EXPECT_EQ(SummarizeMergeSide(real.changes, MergeSide::First), toFirst);
    EXPECT_EQ(SummarizeMergeSide(real.changes, MergeSide::Second), toSecond);
    EXPECT_EQ(real.written, dry.wouldWrite);
  }
}

// Copies that cannot be merged: the dry run says which copy would be kept
// over both, and keeps both files as they are.
TEST_F(DryRun, NamesTheCopyKeptOverBothWithoutWritingIt) {
  // Changing the schema identity makes the copies ones the merge refuses, and the stamp of 3000 on
  // the desktop's master record is checked below through secondIsNewer.
  desktop->GetMasterRecord(1).masterrecordheader.unique ^= 0x5555;
  SetStamp(desktop->GetMasterRecord(1).masterrecordheader.modified, 3000);
  SaveBoth({{On::Handheld, 2000, Do::Add, "D"}});
  const Bytes hhBefore = Read(hhPath);
  FileMergeRequest request;
  request.firstPath = hhPath;
  request.secondPath = dtPath;
  request.context = &context_;
  request.dryRun = true;
  const FileMergeOutcome dry = MergeDatabaseFiles(request);
  EXPECT_EQ(dry.status, FileMergeStatus::KeptNewer);
  EXPECT_TRUE(dry.secondIsNewer);
  // Both paths are named, desktop first, yet only the handheld file is read back to show it is
  // unchanged.
  EXPECT_EQ(dry.wouldWrite, (std::vector<std::string>{dtPath, hhPath}));
  EXPECT_EQ(Read(hhPath), hhBefore);
  // The handheld file still holds the record D added to it.
  EXPECT_EQ(NamesIn(hhPath), "A B C D");
}

}  // namespace
}  // namespace corvane::mergetest
