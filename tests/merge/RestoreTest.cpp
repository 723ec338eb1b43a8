// Restoring records from a backup into the open document so that the
// restore sticks: the next merge carries it to the other copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "FileMergeFixture.h"
#include "engine/Document.h"
#include "merge/FileMerge.h"
#include "merge/Restore.h"

namespace corvane::mergetest {
namespace {

std::string Sorted(const std::string& names) {
  std::istringstream in(names);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  std::sort(words.begin(), words.end());
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

class Restore : public FileMerge {
 protected:
  // Both copies hold A B C; the desktop's is backed up; then the desktop
  // renames A, deletes B and adds D at minute 2000, and a merge brings the
  // handheld copy into step (both hold A2 C D).
  void SetUp() override {
    clock_.SetMinute(kBaseMinute);
    FileMerge::SetUp();
    SaveBoth({});
    backupPath = dir_.Path("Inventory.backup.pdb");
    std::filesystem::copy_file(dtPath, backupPath, std::filesystem::copy_options::overwrite_existing);
    clock_.SetMinute(2000);
    ActAs(clock_.ids(), desktop_);
    Rename(*desktop, "A", "A2");
    Remove(*desktop, "B");
    AddNamed(*desktop, "D");
    ASSERT_EQ(desktop->Save(dtPath), kFileOK);
    clock_.SetMinute(kMergeMinute);
    MergeFiles();
    ASSERT_EQ(Sorted(NamesIn(hhPath)), "A2 C D");
    ASSERT_EQ(Sorted(NamesIn(dtPath)), "A2 C D");
  }

  void MergeFiles() {
    FileMergeRequest request;
    request.firstPath = hhPath;
    request.secondPath = dtPath;
    request.context = &context_;
    const FileMergeOutcome out = MergeDatabaseFiles(request);
    ASSERT_EQ(out.status, FileMergeStatus::Merged) << out.error;
  }

  // The identity of a record of the backup, by name.
  VeskGUID InBackup(const std::string& name) {
    CorvanePDB db(&clock_.ids());
    EXPECT_EQ(db.OpenFile(backupPath), kFileOK);
    VeskGUID id;
    ConvertHeaderToGUID(HeaderOf(db, name), id);
    return id;
  }

  // Plans the restore of the records (all when none are named) into the
  // desktop document, checks the words that describe it, applies it and
  // saves the document.
  void RestoreDesktop(std::vector<VeskGUID> records, const std::vector<std::string>& described) {
    Document doc(context_);
    ASSERT_TRUE(doc.Open(dtPath, {}).ok());
    Database backup(context_);
    ASSERT_TRUE(backup.OpenFile(backupPath, nullptr, OpenView::kWithoutView).ok());
    RestorePlan plan;
    const Result planned = PlanRestore(doc, backup, records, plan);
    ASSERT_TRUE(planned.ok()) << planned.message;
    EXPECT_EQ(DescribeRestore(plan), described);
    const Result applied = ApplyRestore(doc, backup, plan);
    ASSERT_TRUE(applied.ok()) << applied.message;
    ASSERT_TRUE(doc.Save().ok());
  }

  static bool Logged(const CorvanePDB& db, const RecordHeader& header) {
    return db.IsDeleted(header, nullptr) != 0;
  }

  std::string backupPath;
};

constexpr const char* kSticks =
    "Restored records are stamped now and deleted records are logged, so the next sync carries "
    "the restore to the other copy instead of undoing it.";

TEST_F(Restore, TheWholeBackupSurvivesTheNextMerge) {
  const RecordHeader d = HeaderOf(*desktop, "D");
  RestoreDesktop({}, {"Replace 1 record with its version in the backup.",
                      "Add back 1 record deleted since the backup.",
                      "Delete 1 record added since the backup.",
                      "1 record matches the backup and stays as it is.", kSticks});
  {
    CorvanePDB dt(&clock_.ids());
    ASSERT_EQ(dt.OpenFile(dtPath), kFileOK);
    EXPECT_EQ(Sorted(Names(dt)), "A B C");
    // Stamped now; the record added since is logged, the one added back
    // is not any more.
    EXPECT_EQ(StampValue(HeaderOf(dt, "A").modified), kMergeMinute);
    EXPECT_EQ(StampValue(HeaderOf(dt, "B").modified), kMergeMinute);
    EXPECT_EQ(StampValue(HeaderOf(dt, "C").modified), kBaseMinute);
    EXPECT_TRUE(Logged(dt, d));
    EXPECT_FALSE(Logged(dt, HeaderOf(dt, "B")));
  }
  MergeFiles();
  EXPECT_EQ(Sorted(NamesIn(hhPath)), "A B C");
  EXPECT_EQ(Sorted(NamesIn(dtPath)), "A B C");
}

TEST_F(Restore, ChosenRecordsOnly) {
  struct Case {
    const char* title;
    std::vector<std::string> fromBackup;  // records named as the backup has them
    std::vector<std::string> described;
    const char* after;
  };
  const Case cases[] = {
      {"a record deleted since", {"B"}, {"Add back 1 record deleted since the backup.", kSticks}, "A2 B C D"},
      {"a record changed since", {"A"}, {"Replace 1 record with its version in the backup.", kSticks}, "A C D"},
      {"a record unchanged", {"C"},
       {"1 record matches the backup and stays as it is.",
        "Nothing to restore: the records already match the backup."},
       "A2 C D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SetUp();
    std::vector<VeskGUID> records;
    for (const std::string& name : c.fromBackup) records.push_back(InBackup(name));
    RestoreDesktop(records, c.described);
    MergeFiles();
    EXPECT_EQ(Sorted(NamesIn(dtPath)), c.after);
    EXPECT_EQ(Sorted(NamesIn(hhPath)), c.after);
  }
}

// A record added since the backup, named on its own, is deleted; a named
// identity that neither holds is said to be unknown.
TEST_F(Restore, ARecordAddedSinceIsDeletedAndAnUnknownOneNamed) {
  VeskGUID d, nobody;
  ConvertHeaderToGUID(HeaderOf(*desktop, "D"), d);
  nobody = d;
  nobody.unique ^= 0x7777;
  RestoreDesktop({d, nobody}, {"Delete 1 record added since the backup.",
                               "1 record asked for is in neither the database nor the backup.", kSticks});
  MergeFiles();
  EXPECT_EQ(Sorted(NamesIn(hhPath)), "A2 C");
}

// Restored in the minute of the record's own last edit, the record still
// gets a later stamp than the copy the handheld holds.
TEST_F(Restore, StampsLaterThanTheVersionItReplaces) {
  clock_.SetMinute(2000);
  RestoreDesktop({InBackup("A")}, {"Replace 1 record with its version in the backup.", kSticks});
  CorvanePDB dt(&clock_.ids());
  ASSERT_EQ(dt.OpenFile(dtPath), kFileOK);
  EXPECT_EQ(StampValue(HeaderOf(dt, "A").modified), 2001u);
  clock_.SetMinute(kMergeMinute);
  MergeFiles();
  EXPECT_EQ(Sorted(NamesIn(hhPath)), "A C D");
}

// The plan is applied only to the document it was made for, as it was:
// once the document changed, nothing is restored.
TEST_F(Restore, AStalePlanRestoresNothing) {
  Document doc(context_);
  ASSERT_TRUE(doc.Open(dtPath, {}).ok());
  Database backup(context_);
  ASSERT_TRUE(backup.OpenFile(backupPath, nullptr, OpenView::kWithoutView).ok());
  RestorePlan plan;
  ASSERT_TRUE(PlanRestore(doc, backup, {}, plan).ok());
  ASSERT_TRUE(doc.DeleteRecord(FindNamed(doc.database().Store(), "D")).ok());
  const std::string before = Names(doc.database().Store());
  const Result r = ApplyRestore(doc, backup, plan);
  EXPECT_EQ(r.code, kRestoreStale);
  EXPECT_EQ(Names(doc.database().Store()), before);
}

// A step the database does not permit refuses the whole restore, also the
// steps before it: the document is left as it was.
TEST_F(Restore, AStepTheDatabaseRefusesRestoresNothing) {
  {
    CorvanePDB dt(&clock_.ids());
    ASSERT_EQ(dt.OpenFile(dtPath), kFileOK);
    SetPermissions(dt.GetMasterRecord(1), kPermDelete, kPermNotAllowed);
    ASSERT_EQ(dt.Save(dtPath), kFileOK);
  }
  Document doc(context_);
  ASSERT_TRUE(doc.Open(dtPath, {}).ok());
  Database backup(context_);
  ASSERT_TRUE(backup.OpenFile(backupPath, nullptr, OpenView::kWithoutView).ok());
  RestorePlan plan;
  ASSERT_TRUE(PlanRestore(doc, backup, {}, plan).ok());
  ASSERT_EQ(plan.Count(RestoreAction::kReplace), 1u);
  const std::string before = Names(doc.database().Store());
  const Result r = ApplyRestore(doc, backup, plan);
  EXPECT_EQ(r.code, kOperationDenied) << r.message;
  EXPECT_EQ(Names(doc.database().Store()), before);
  EXPECT_FALSE(doc.database().DBChanged());
}

TEST_F(Restore, RefusesABackupOfAnotherDatabase) {
  {
    CorvanePDB other(&clock_.ids());
    ASSERT_EQ(other.OpenFile(backupPath), kFileOK);
    other.GetMasterRecord(1).masterrecordheader.unique ^= 0x5555;
    ASSERT_EQ(other.Save(backupPath), kFileOK);
  }
  Document doc(context_);
  ASSERT_TRUE(doc.Open(dtPath, {}).ok());
  Database backup(context_);
  ASSERT_TRUE(backup.OpenFile(backupPath, nullptr, OpenView::kWithoutView).ok());
  RestorePlan plan;
  const Result r = PlanRestore(doc, backup, {}, plan);
  EXPECT_EQ(r.code, kRestoreRefused);
  EXPECT_TRUE(plan.Empty());
}

}  // namespace
}  // namespace corvane::mergetest
