// The dated backups of one database: those a merge makes next to the file
// and those a sync makes of either copy in the user's "Backup" folder,
// newest first, each with its record count, a damaged one named as such.
#include <gtest/gtest.h>

#include <fstream>

#include "SyncTestSupport.h"
#include "base/AtomicFile.h"
#include "engine/EngineContext.h"
#include "merge/Backup.h"
#include "sync/BackupHistory.h"
#include "sync/Backups.h"

namespace corvane::synctest {
namespace {

using mergetest::MinuteTime;
using mergetest::PinnedClock;
using mergetest::TempDir;

class BackupHistory : public ::testing::Test {
 protected:
  // A user's folder with "Stock" (A B C) and its "Backup" folder; the
  // handheld's copy (A B C E) kept elsewhere.
  void SetUp() override {
    user = fs::path(dir.Path("Corvane")) / "Pixel";
    fs::create_directories(user / "Backup");
    file = user / "Stock.PDB";
    device = fs::path(dir.Path("device.PDB"));
    files.Write(file, "Stock", {"A", "B", "C"});
    files.Write(device, "Stock", {"A", "B", "C"});
    files.Change(device, {"E"});
  }

  // A sync's backup of one side at a minute.
  void SyncBackup(const fs::path& copy, BackupSide side, std::uint32_t minute) {
    const BackupOutcome made = BackupPDB(copy, side, 10, user / "Backup", MinuteTime(minute));
    ASSERT_TRUE(made.made) << made.error;
  }
  // A merge's backup next to the file at a minute.
  void MergeBackup(std::uint32_t minute) {
    clock.SetMinute(minute);
    std::string error;
    ASSERT_FALSE(MakeDatedBackup(file.string(), clock, &error).empty()) << error;
  }

  // One line a backup: origin, date, records or the damage.
  std::vector<std::string> Listed(std::span<const fs::path> folders = {}) {
    std::vector<std::string> lines;
    for (const DatabaseBackup& b : ListDatabaseBackups(file, folders, context)) {
      std::string line = std::string(BackupOriginName(b.origin)) + " " + BackupTimeText(b.taken);
      if (b.sequence > 1) line += " #" + std::to_string(b.sequence);
      line += b.damaged ? " damaged" : " " + std::to_string(b.records);
      lines.push_back(line);
      EXPECT_EQ(b.damaged, !b.problem.empty()) << b.path;
    }
    return lines;
  }

  PinnedClock clock{1000};
  EngineContext context{clock};
  DatabaseFiles files{clock};
  TempDir dir;
  fs::path user, file, device;
};

TEST_F(BackupHistory, ListsBothKindsNewestFirstWithTheirRecords) {
  MergeBackup(60);                                    // 2000-01-01 01:00
  SyncBackup(device, BackupSide::Handheld, 1440);     // 2000-01-02 00:00
  files.Change(file, {"D"});
  SyncBackup(file, BackupSide::Desktop, 1440);
  MergeBackup(2880);                                  // 2000-01-03 00:00
  MergeBackup(2880);                                  // the same second: "-2"
  EXPECT_EQ(Listed(), (std::vector<std::string>{
                          "merge 2000-01-03 00:00:00 #2 4",
                          "merge 2000-01-03 00:00:00 4",
                          "desktop 2000-01-02 00:00:00 4",
                          "handheld 2000-01-02 00:00:00 4",
                          "merge 2000-01-01 01:00:00 3",
                      }));
}

// What only looks like a backup of this database is left out; a damaged
// backup is listed as damaged, not read further.
TEST_F(BackupHistory, LeavesOutOtherFilesAndMarksDamagedOnes) {
  SyncBackup(file, BackupSide::Desktop, 1440);
  const fs::path other = user / "Other.PDB";
  files.Write(other, "Other", {"X"});
  SyncBackup(other, BackupSide::Desktop, 1440);
  Bytes bytes;
  ASSERT_TRUE(ReadWholeFile(file.string(), bytes));
  struct Junk {
    fs::path path;
    std::size_t size;  // bytes of the database written into it
  };
  const Junk junk[] = {
      {user / "Backup" / "Stock.PDB  desktop # 2000-01-04 00-00-00.PDB", 700},   // truncated
      {user / "Backup" / "Stock.PDB  desktop # 2000-01-05 00-00-00.PDB", 10},    // not even a header
      {user / "Backup" / "Stock.PDB  desktop # yesterday.PDB", bytes.size()},    // no date
      {user / "Backup" / "Stock.PDB  laptop # 2000-01-04 00-00-00.PDB", bytes.size()},  // no side
      {user / "Backup" / "Stock.PDB  desktop # 2000-13-04 00-00-00.PDB", bytes.size()},  // no month 13
      {user / "Stock.PDB.20000104-000000.txt", bytes.size()},
      {user / "Stock.PDB.2000-01-04.bak", bytes.size()},
  };
  for (const Junk& j : junk)
    std::ofstream(j.path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<std::streamsize>(j.size));
  EXPECT_EQ(Listed(), (std::vector<std::string>{
                          "desktop 2000-01-05 00:00:00 damaged",
                          "desktop 2000-01-04 00:00:00 damaged",
                          "desktop 2000-01-02 00:00:00 3",
                      }));
}

// A file kept outside its user's folder: the user's "Backup" folder is
// given, once or more than once.
TEST_F(BackupHistory, LooksInTheFoldersGiven) {
  SyncBackup(file, BackupSide::Desktop, 1440);
  const fs::path elsewhere = fs::path(dir.Path("elsewhere"));
  fs::create_directories(elsewhere);
  fs::copy_file(file, elsewhere / "Stock.PDB");
  file = elsewhere / "Stock.PDB";
  EXPECT_TRUE(Listed().empty());
  const fs::path folders[] = {user / "Backup", user / "Backup" / ".." / "Backup", dir.Path("missing")};
  EXPECT_EQ(Listed(folders), (std::vector<std::string>{"desktop 2000-01-02 00:00:00 3"}));
}

}  // namespace
}  // namespace corvane::synctest
