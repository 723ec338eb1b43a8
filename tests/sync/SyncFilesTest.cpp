// File names, the log's lines, backups with their rotation, the archive, the
// device identity file and the safe copies a session makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include <fstream>
#include <sstream>
#include <vector>

#include "SyncTestSupport.h"
#include "sync/Backups.h"
#include "sync/FileOps.h"
#include "sync/FolderDevice.h"
#include "sync/SyncLog.h"
#include "sync/SyncNames.h"

namespace corvane::synctest {
namespace {

using mergetest::PinnedClock;
using mergetest::TempDir;

LocalTime At(int year, int month, int day, int hour, int minute, int second) {
  LocalTime t;
  t.year = year, t.month = month, t.day = day, t.hour = hour, t.minute = minute, t.second = second;
  return t;
}

TEST(SyncNames, FileNamesFromDatabaseNames) {
  const struct {
    const char* name;
    const char* base;
    const char* archive;
  } cases[] = {
      {"Inventory", "Inventory", "Inventory.PDB"},
      {"My DB.v2", "My_DB_v2", "MyDBv2.PDB"},
      {"a\"&*./:<>?\\|b", "a___________b", "ab.PDB"},
      {"../../etc/passwd", "______etc_passwd", "etcpasswd.PDB"},
      {"Lab's iPhone (2)", "Lab's_iPhone_(2)", "LabsiPhone2.PDB"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakePDBBaseName(c.name), c.base) << c.name;
    EXPECT_EQ(MakePDBFilename(c.name), std::string(c.base) + ".PDB") << c.name;
    EXPECT_EQ(ArchiveFileName(c.name), c.archive) << c.name;
  }
}

TEST(SyncNames, BackupNamesHaveTwoSpacesBeforeTheSide) {
  const LocalTime t = At(2024, 3, 7, 9, 5, 2);
  EXPECT_EQ(BackupFileName(BackupPrefix("My_DB.PDB", BackupSide::Desktop), t),
            "My_DB.PDB  desktop # 2024-03-07 09-05-02.PDB");
  EXPECT_EQ(BackupFileName(BackupPrefix("Forms", BackupSide::Handheld), t),
            "Forms  handheld # 2024-03-07 09-05-02.PDB");
}

TEST(SyncLog, LinesAreDatedAndTheSessionEndsWithARule) {
  TempDir dir;
  PinnedClock clock(0);
  clock.SetMinute(((31 + 28) * 24 + 13) * 60 + 4);  // 2000-03-01 13:04 (2000 is a leap year: 29 Feb)
  std::vector<std::string> system;
  SyncLog log(clock, [&](std::string_view m) { system.emplace_back(m); });
  EXPECT_TRUE(log.Log("before the folder is known"));
  log.SetPath(dir.Path("CorvaneSync.log"));
  EXPECT_TRUE(log.Log("Starting Sync.."));
  EXPECT_TRUE(log.Rule());
  EXPECT_EQ(ReadSyncLog(dir.Path("CorvaneSync.log")),
            "02-29-2000 13:04: Starting Sync..\n02-29-2000 13:04: " + std::string(83, '-') + "\n");
  EXPECT_EQ(system, (std::vector<std::string>{"before the folder is known", "Starting Sync.."}));
}

class BackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(backups);
    files.Write(file, "Stock", {"A"});
  }
  PinnedClock clock{1000};
  DatabaseFiles files{clock};
  TempDir dir;
  fs::path file = dir.Path("Stock.PDB");
  fs::path backups = dir.Path("Backup");
};

TEST_F(BackupTest, KeepsTheNewestNumberOfBackupsPerSide) {
  for (int second = 1; second <= 3; ++second) {
    const BackupOutcome out = BackupPDB(file, BackupSide::Desktop, 2, backups, At(2024, 1, 1, 8, 0, second));
    ASSERT_TRUE(out.made) << out.error;
    // Modification times decide which is oldest; give each its own.
    fs::last_write_time(out.backup, fs::file_time_type::clock::now() - std::chrono::hours(10 - second));
  }
  ASSERT_TRUE(BackupPDB(file, BackupSide::Handheld, 2, backups, At(2024, 1, 1, 8, 0, 9)).made);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(backups)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Stock.PDB  desktop # 2024-01-01 08-00-02.PDB",
                                             "Stock.PDB  desktop # 2024-01-01 08-00-03.PDB",
                                             "Stock.PDB  handheld # 2024-01-01 08-00-09.PDB"}));
}

TEST_F(BackupTest, TheBackupJustMadeIsNeverRotatedAway) {
  ASSERT_TRUE(BackupPDB(file, BackupSide::Desktop, 0, backups, At(2024, 1, 1, 8, 0, 1)).made);
  const BackupOutcome second = BackupPDB(file, BackupSide::Desktop, 0, backups, At(2024, 1, 1, 8, 0, 2));
  ASSERT_TRUE(second.made);
  EXPECT_TRUE(fs::exists(second.backup));
  EXPECT_EQ(std::distance(fs::directory_iterator(backups), fs::directory_iterator()), 1);
}

TEST_F(BackupTest, AFileThatIsNotADatabaseIsNotBackedUp) {
  std::ofstream(dir.Path("junk.PDB")) << "not a database";
  EXPECT_FALSE(BackupPDB(dir.Path("junk.PDB"), BackupSide::Desktop, 10, backups, At(2024, 1, 1, 0, 0, 0)).made);
  EXPECT_TRUE(fs::is_empty(backups));
}

TEST_F(BackupTest, ArchiveReplacesTheEarlierCopyAndRemovesTheSource) {
  const fs::path archive = dir.Path("Archive");
  fs::create_directories(archive);
  std::ofstream(archive / "Stock.PDB") << "older archive";
  fs::path archived;
  std::string error;
  ASSERT_TRUE(ArchiveDatabase(file, archive, &archived, &error)) << error;
  EXPECT_EQ(archived, archive / "Stock.PDB");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(RecordNames(archived), "A");
}

TEST(FileOps, AFailedCopyLeavesTheTargetAndNoTemporaryFile) {
  TempDir dir;
  std::ofstream(dir.Path("target")) << "kept";
  std::string error;
  EXPECT_FALSE(CopyFileReplacing(dir.Path("missing"), dir.Path("target"), &error));
  EXPECT_FALSE(error.empty());
  std::ifstream in(dir.Path("target"));
  std::string text;
  in >> text;
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path("")), fs::directory_iterator()), 1);
  std::ofstream(dir.Path("source")) << "new";
  EXPECT_FALSE(CopyFileKeeping(dir.Path("source"), dir.Path("target"), &error));
  EXPECT_TRUE(CopyFileReplacing(dir.Path("source"), dir.Path("target"), &error));
  EXPECT_TRUE(CopyFileKeeping(dir.Path("source"), dir.Path("fresh"), &error));
}

// A copy that may not replace, and a move, obey what the program's one
// atomic write allows: an existing file is kept by a copy that keeps
// files, also when the copy fails part way; a read-only file or a folder is
// never replaced; a link is followed and stays a link. No temporary file is
// left behind by any of them.
TEST(FileOps, CopiesAndMovesKeepWhatMayNotBeReplacedAndLeaveNoTemporaryFile) {
  TempDir dir;
  const auto text = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const auto names = [&dir] {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.Path(""))) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  };
  std::ofstream(dir.Path("source")) << "new";
  std::ofstream(dir.Path("kept")) << "kept";
  std::string error;
  EXPECT_FALSE(CopyFileKeeping(dir.Path("source"), dir.Path("kept"), &error));
  EXPECT_NE(error.find("exists"), std::string::npos) << error;
  EXPECT_EQ(text(dir.Path("kept")), "kept");
  // A read that fails part way (the first read of /proc/self/mem fails):
  // nothing is made.
  EXPECT_FALSE(CopyFileKeeping("/proc/self/mem", dir.Path("fresh"), &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir.Path("fresh")));
  // Through a link to a file not there yet: the file the link names is made.
  fs::create_symlink("made", dir.Path("link"));
  EXPECT_TRUE(CopyFileKeeping(dir.Path("source"), dir.Path("link"), &error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir.Path("link")));
  EXPECT_EQ(text(dir.Path("made")), "new");

  // A move over a read-only file or a folder is refused; the source stays.
  std::ofstream(dir.Path("locked")) << "locked";
  fs::permissions(dir.Path("locked"), fs::perms::owner_read | fs::perms::group_read);
  fs::create_directory(dir.Path("folder"));
  for (const char* target : {"locked", "folder"}) {
    EXPECT_FALSE(MoveFileReplacing(dir.Path("source"), dir.Path(target), &error)) << target;
    EXPECT_EQ(text(dir.Path("source")), "new");
  }
  EXPECT_EQ(text(dir.Path("locked")), "locked");
  // Through a link: the file it names is replaced, the link stays.
  EXPECT_TRUE(MoveFileReplacing(dir.Path("source"), dir.Path("link"), &error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir.Path("link")));
  EXPECT_EQ(text(dir.Path("made")), "new");
  EXPECT_FALSE(fs::exists(dir.Path("source")));
  EXPECT_EQ(names(), (std::vector<std::string>{"folder", "kept", "link", "locked", "made"}));
}

// The sync window's Cancel sets the flag while a copy runs (here after its
// first part): the target keeps its old bytes and no part is left behind.
TEST(FileOps, AnAbandonedCopyLeavesTheTargetAndNoTemporaryFile) {
  TempDir dir;
  std::ofstream(dir.Path("target")) << "kept";
  std::ofstream(dir.Path("source"), std::ios::binary) << std::string(300000, 'x');
  std::atomic<bool> abandon{false};
  int calls = 0;
  std::string error;
  EXPECT_FALSE(CopyFileReplacing(
      dir.Path("source"), dir.Path("target"), &error,
      [&](std::uint64_t done, std::uint64_t total) {
        ++calls;
        if (done < total) abandon = true;
      },
      &abandon));
  EXPECT_EQ(calls, 1);
  EXPECT_NE(error.find("cancelled"), std::string::npos);
  std::ifstream in(dir.Path("target"));
  std::string text;
  in >> text;
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path("")), fs::directory_iterator()), 2);
}

TEST(DeviceIdentity, FirstLineWithItsLineBreakFromAFileUnder1024Bytes) {
  TempDir dir;
  const fs::path a = dir.Path("a"), b = dir.Path("b"), c = dir.Path("c");
  for (const auto& v : {a, b, c}) fs::create_directories(v / "Corvane" / "Info");
  std::ofstream(a / "Corvane/Info/deviceid.txt", std::ios::binary) << "ID-1\r\nsecond line";
  std::ofstream(b / "Corvane/Info/deviceid.txt", std::ios::binary) << std::string(1024, 'x');
  std::ofstream(c / "Corvane/Info/deviceid.txt", std::ios::binary) << "ID-1\r\n";
  EXPECT_EQ(ReadDeviceIdentity(a), "ID-1\r\n");
  EXPECT_EQ(ReadDeviceIdentity(b), std::nullopt);
  EXPECT_EQ(ReadDeviceIdentity(dir.Path("none")), std::nullopt);
  // The same identity on two volumes: the last one used wins, else the first.
  EXPECT_EQ(FindConnectedDevice("ID-1\r\n", c, {a, c}), c);
  EXPECT_EQ(FindConnectedDevice("ID-1\r\n", dir.Path("gone"), {b, a, c}), a);
  EXPECT_EQ(FindConnectedDevice("ID-1\n", {}, {a, c}), std::nullopt);
}

}  // namespace
}  // namespace corvane::synctest
