// Merging database files: SyncFiles as the sync session uses it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "FailingDisk.h"
#include "FileMergeFixture.h"
#include "engine/Database.h"
#include "merge/FileMerge.h"

namespace corvane::mergetest {
namespace {

using corvane::testing::FullDisk;

TEST_F(FileMerge, SyncFilesSavesBothMergedCopies) {
  SaveBoth({{On::Handheld, 2000, Do::Add, "D"}, {On::Desktop, 2100, Do::Rename, "B", "B-dt"}});
  EXPECT_EQ(SyncFiles(hhPath, dtPath, 1, 1, 1, &context_), 1);
  EXPECT_EQ(NamesIn(hhPath), "A B-dt C D");
  EXPECT_EQ(NamesIn(dtPath), "A B-dt C D");
}

// Nobody looks at a merge's databases: neither their open nor the re-sort
// after the merge builds a filter table. The counter is the context's; an
// open with the view, on the same context, shows it counting.
TEST_F(FileMerge, AMergeBuildsNoFilterTable) {
  SaveBoth({{On::Handheld, 2000, Do::Add, "D"}, {On::Desktop, 2100, Do::Rename, "B", "B-dt"}});
  const std::uint64_t before = context_.filterTablesBuilt;
  EXPECT_EQ(SyncFiles(hhPath, dtPath, 1, 1, 1, &context_), 1);
  EXPECT_EQ(context_.filterTablesBuilt, before);
  EXPECT_EQ(NamesIn(dtPath), "A B-dt C D");

  Database viewed(context_);
  ASSERT_TRUE(viewed.OpenFile(dtPath).ok());
  EXPECT_EQ(context_.filterTablesBuilt, before + 1);
  EXPECT_EQ(viewed.View().NumFilteredRows(), 4);
}

TEST_F(FileMerge, SyncFilesLeavesAFileWhoseFlagIsClear) {
  SaveBoth({{On::Handheld, 2000, Do::Add, "D"}});
  const Bytes dtBefore = Read(dtPath);
  EXPECT_EQ(SyncFiles(hhPath, dtPath, 1, 1, 0, &context_), 1);
  EXPECT_EQ(Read(dtPath), dtBefore);
}

// Nothing changed is still saved: the bookkeeping moved.
TEST_F(FileMerge, SyncFilesSavesUnchangedCopiesToo) {
  SaveBoth({});
  EXPECT_EQ(SyncFiles(hhPath, dtPath, 1, 1, 1, &context_), 0);
  CorvanePDB hh(&clock_.ids());
  ASSERT_EQ(hh.OpenFile(hhPath), kFileOK);
  EXPECT_EQ(hh.GetMasterRecord(1).lastsyncedon, 946684800u + kMergeMinute * 60u);
}

// A file that cannot be opened, or that is not a database, stops the
// merge before anything is written.
TEST_F(FileMerge, AnUnreadableFileChangesNothing) {
  SaveBoth({{On::Handheld, 2000, Do::Add, "D"}});
  const Bytes dtBefore = Read(dtPath);
  const Bytes hhBefore = Read(hhPath);
  const std::string garbage = dir_.Path("garbage.pdb");
  std::ofstream(garbage) << "not a database";
  const std::string truncated = dir_.Path("truncated.pdb");
  std::ofstream(truncated, std::ios::binary)
      .write(reinterpret_cast<const char*>(hhBefore.data()), 700);
  for (const std::string& bad : {dir_.Path("missing.pdb"), garbage, truncated}) {
    EXPECT_EQ(SyncFiles(bad, dtPath, 1, 1, 1, &context_), 0) << bad;
    EXPECT_EQ(SyncFiles(hhPath, bad, 1, 1, 1, &context_), 0) << bad;
  }
  EXPECT_EQ(Read(dtPath), dtBefore);
  EXPECT_EQ(Read(hhPath), hhBefore);
}

// Copies that cannot be merged: the one with the newer schema (the second
// when equal) is written over both files.
TEST_F(FileMerge, SyncFilesKeepsTheNewerOfIncompatibleCopies) {
  struct Case {
    const char* title;
    std::uint32_t hhSchema, dtSchema;
    int fieldType;  // of field 99 on the desktop; 0 keeps the types and changes the identity
    int result;
    const char* kept;  // names in both files afterwards
  };
  const Case cases[] = {
      {"different databases, desktop newer", 2000, 2100, 0, -1, "A B C E"},
      {"different databases, handheld newer", 2100, 2000, 0, -1, "A B C D"},
      {"different databases, same minute", 2000, 2000, 0, -1, "A B C E"},
      {"different field types, handheld newer", 2100, 2000, kFieldInteger, -2, "A B C D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SetUp();
    Apply({{On::Handheld, 2000, Do::Add, "D"}, {On::Desktop, 2000, Do::Add, "E"}});
    MasterRecord& dt = desktop->GetMasterRecord(1);
    if (c.fieldType)
      dt.Fields[99].fieldtype = c.fieldType;
    else
      dt.masterrecordheader.unique ^= 0x5555;
    SetStamp(handheld->GetMasterRecord(1).masterrecordheader.modified, c.hhSchema);
    SetStamp(dt.masterrecordheader.modified, c.dtSchema);
    SaveBoth({});
    EXPECT_EQ(SyncFiles(hhPath, dtPath, 1, 1, 1, &context_), c.result);
    EXPECT_EQ(NamesIn(hhPath), c.kept);
    EXPECT_EQ(NamesIn(dtPath), c.kept);
  }
}

// A backup is written like every other file: a full disk leaves no part of
// one, nothing is merged, and the reason is the disk's.
TEST_F(FileMerge, AFullDiskLeavesNoHalfWrittenBackupAndNamesTheCause) {
  SaveBoth({{On::Handheld, 2000, Do::Add, "D"}});
  const Bytes hhBefore = Read(hhPath);
  const Bytes dtBefore = Read(dtPath);
  const FullDisk disk(512);
  FileMergeRequest request;
  request.firstPath = hhPath;
  request.secondPath = dtPath;
  request.backup = true;
  request.context = &context_;
  request.device = &disk;
  const FileMergeOutcome out = MergeDatabaseFiles(request);
  EXPECT_EQ(out.status, FileMergeStatus::BackupFailed);
  EXPECT_NE(out.error.find(std::strerror(ENOSPC)), std::string::npos) << out.error;
  EXPECT_TRUE(Backups().empty());
  EXPECT_EQ(Read(hhPath), hhBefore);
  EXPECT_EQ(Read(dtPath), dtBefore);
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(hhPath).parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".corvane-"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace corvane::mergetest
