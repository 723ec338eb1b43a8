// What a session does with a volume it cannot trust, a disk that fills up
// and the leftovers of a session that was killed: nothing on a device's
// volume is read or written through a link, no name leaves the device's
// folder, backups never replace a file, failures name their cause, and
// half-written files of ended processes are swept.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "FailingDisk.h"
#include "SyncTestSupport.h"
#include "base/AtomicFile.h"
#include "sync/Backups.h"
#include "sync/FolderDevice.h"
#include "sync/SyncNames.h"

namespace corvane::synctest {
namespace {

using corvane::testing::FullDisk;

using mergetest::PinnedClock;
using mergetest::TempDir;

// Reads a whole file as bytes; a missing file gives "", so a comparison with "kept" fails rather
// than throws.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates or truncates the file and writes the text exactly, with no newline translation.
void Put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// One fixed date, so the expected backup names can be written out in full, such as "2026-12-13
// 17-29-23" for At(17, 29, 23).
LocalTime At(int hour, int minute, int second) {
  LocalTime t;
  t.year = 2026, t.month = 12, t.day = 13, t.hour = hour, t.minute = minute, t.second = second;
  return t;
}

// The platform's own message for a full disk; tests look for it as a substring, so they hold
// whatever wording the C library uses.
const std::string kNoSpace = std::strerror(ENOSPC);

// ---- paths on a device ----------------------------------------------------------

TEST(DevicePaths, OnlyPathsInsideTheFolderAndReachedWithoutALink) {
  TempDir dir;
  const fs::path app = dir.Path("volume/Corvane");
  fs::create_directories(app / "Info");
  fs::create_directories(dir.Path("elsewhere"));
  Put(app / "Stock.PDB", "db");
  Put(dir.Path("elsewhere/x.PDB"), "not the device's");
  // The link's target exists, so a rejection has to come from the link itself and not from a
  // missing file.
  fs::create_symlink(dir.Path("elsewhere/x.PDB"), app / "Linked.PDB");
  fs::create_directory_symlink(dir.Path("elsewhere"), app / "Sub");
  // Alias points back at the real device folder, so paths through it reach real files; they must
  // still be refused because the folder itself is reached through a link.
  fs::create_directory_symlink(app, dir.Path("volume/Alias"));
  struct Case {
    fs::path folder, path;
    const char* problem;  // a part of the reason; empty: may be used
  };
  // Cases cover a file that does not exist yet (New.PDB), a nested file, ".." escapes even through
  // an inner folder, an absolute path elsewhere, the folder itself, links at a file, at a folder
  // part and at the folder argument, and a regular file used as a folder.
  for (const Case& c : std::initializer_list<Case>{
           {app, app / "Stock.PDB", ""},
           {app, app / "New.PDB", ""},
           {app, app / "Info" / "deviceid.txt", ""},
           {app, app / ".." / "outside.PDB", "outside the device's folder"},
           {app, app / "Info" / ".." / ".." / "x.PDB", "outside the device's folder"},
           {app, "/etc/passwd", "outside the device's folder"},
           {app, app, "outside the device's folder"},
           {app, app / "Linked.PDB", "Linked.PDB on the device is a symbolic link"},
           {app, app / "Sub" / "x.PDB", "Sub on the device is a symbolic link"},
           {app, app / "Stock.PDB" / "x.PDB", "is not a folder"},
           {dir.Path("volume/Alias"), fs::path(dir.Path("volume/Alias")) / "Stock.PDB", "Alias on the device is a symbolic link"},
       }) {
    const std::string problem = DevicePathProblem(c.folder, c.path);
    // An empty expectation means the path must be accepted; otherwise only part of the message is
    // matched, since the message also carries the path.
    if (std::string(c.problem).empty()) {
      EXPECT_EQ(problem, "") << c.path;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.path << ": " << problem;
    }
  }
}

// A copy to or from a volume that can't be made answers why, and leaves
// the file it would have replaced as it was.
TEST(DevicePaths, AFailedCopyAnswersWhy) {
  TempDir dir;
  const fs::path volume = dir.Path("volume");
  const fs::path app = volume / "Corvane";
  fs::create_directories(app / "Info");
  Put(app / "Info" / "deviceid.txt", "PIXEL-7-0001\n");
  fs::create_directories(dir.Path("elsewhere"));
  Put(dir.Path("elsewhere/x.PDB"), "not the device's");
  fs::create_symlink(dir.Path("elsewhere/x.PDB"), app / "Linked.PDB");
  Put(dir.Path("desktop.PDB"), "kept");
  // Built with the identity, the volume and a one-entry candidate list; Locate must succeed, or
  // the copy cases below would fail for the wrong reason.
  FolderDevice device("PIXEL-7-0001\n", volume, {volume});
  ASSERT_TRUE(device.Locate());

  struct Case {
    const char* label;
    std::function<Result()> copy;
    std::string why;  // a part of the reason
  };
  // Every failed copy below must leave this file's contents as "kept".
  const fs::path desktop = dir.Path("desktop.PDB");
  // Each reason must carry the full path involved, not only a general failure.
  const std::vector<Case> cases = {
      {"fetching a file the device does not have",
       [&] { return device.Fetch({app / "Gone.PDB", "Gone", SyncFileKind::Database, false}, desktop); },
       (app / "Gone.PDB").string() + " is not on the device"},
      {"fetching through a link",
       [&] { return device.Fetch({app / "Linked.PDB", "Linked", SyncFileKind::Database, false}, desktop); },
       "Linked.PDB on the device is a symbolic link"},
      {"sending a file the desktop does not have",
       [&] { return device.Send(dir.Path("missing.PDB"), {}); }, dir.Path("missing.PDB") + " could not be found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Result copied = c.copy();
    EXPECT_EQ(copied.code, kTransferFailed);
    EXPECT_NE(copied.message.find(c.why), std::string::npos) << copied.message;
    EXPECT_EQ(Contents(desktop), "kept");
  }
  // The link's outside target also stays untouched after all three failures.
  EXPECT_EQ(Contents(dir.Path("elsewhere/x.PDB")), "not the device's");
}

TEST(DevicePaths, AnIdentityBehindALinkIsNoIdentity) {
  struct Case {
    const char* label;
    std::function<void(const fs::path& volume, const fs::path& elsewhere)> arrange;
    bool found;
  };
  // The outside tree always holds a valid identity, so in each link case a missing result shows
  // the link was refused, not that the file was absent.
  const std::vector<Case> cases = {
      {"plain", [](const fs::path& v, const fs::path&) {
         fs::create_directories(v / "Corvane" / "Info");
         Put(v / "Corvane" / "Info" / "deviceid.txt", "PIXEL-7-0001\n");
       }, true},
      {"the file is a link", [](const fs::path& v, const fs::path& e) {
         fs::create_directories(v / "Corvane" / "Info");
         fs::create_symlink(e / "Corvane" / "Info" / "deviceid.txt", v / "Corvane" / "Info" / "deviceid.txt");
       }, false},
      {"Info is a link", [](const fs::path& v, const fs::path& e) {
         fs::create_directories(v / "Corvane");
         fs::create_directory_symlink(e / "Corvane" / "Info", v / "Corvane" / "Info");
       }, false},
      {"Corvane is a link", [](const fs::path& v, const fs::path& e) {
         fs::create_directories(v);
         fs::create_directory_symlink(e / "Corvane", v / "Corvane");
       }, false},
  };
  // A fresh TempDir for each case keeps one case's links out of the next.
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path volume = dir.Path("volume"), elsewhere = dir.Path("elsewhere");
    fs::create_directories(elsewhere / "Corvane" / "Info");
    Put(elsewhere / "Corvane" / "Info" / "deviceid.txt", "PIXEL-7-0001\n");
    c.arrange(volume, elsewhere);
    const auto identity = ReadDeviceIdentity(volume);
    EXPECT_EQ(identity.has_value(), c.found) << c.label;
    // When an identity is found it must match byte for byte, trailing newline included.
    if (identity) {
      EXPECT_EQ(*identity, "PIXEL-7-0001\n") << c.label;
    }
  }
}

// ---- backups ----------------------------------------------------------------------

class BackupNames : public ::testing::Test {
 protected:
  // Backups are written into a folder that already exists.
  void SetUp() override { fs::create_directories(backups); }
  PinnedClock clock{1000};
  // Declared after clock, which it refers to; file and backups come after dir, whose paths they
  // use.
  DatabaseFiles files{clock};
  TempDir dir;
  fs::path file = dir.Path("Stock.PDB");
  fs::path backups = dir.Path("Backup");
};

TEST_F(BackupNames, ASecondBackupInTheSameSecondGetsItsOwnName) {
  // The file is rewritten between backups so that each backup's records show which moment it
  // holds.
  files.Write(file, "Stock", {"A"});
  const BackupOutcome first = BackupPDB(file, BackupSide::Desktop, 10, backups, At(17, 29, 23));
  files.Write(file, "Stock", {"A", "B"});
  const BackupOutcome second = BackupPDB(file, BackupSide::Desktop, 10, backups, At(17, 29, 23));
  files.Write(file, "Stock", {"A", "B", "C"});
  const BackupOutcome third = BackupPDB(file, BackupSide::Desktop, 10, backups, At(17, 29, 23));
  ASSERT_TRUE(first.made && second.made && third.made) << first.error << second.error << third.error;
  EXPECT_EQ(first.backup.filename(), "Stock.PDB  desktop # 2026-12-13 17-29-23.PDB");
  // The same second gives a numbered name instead of replacing the first backup, which keeps its
  // records "A".
  EXPECT_EQ(second.backup.filename(), "Stock.PDB  desktop # 2026-12-13 17-29-23-2.PDB");
  EXPECT_EQ(third.backup.filename(), "Stock.PDB  desktop # 2026-12-13 17-29-23-3.PDB");
  EXPECT_EQ(RecordNames(first.backup), "A");
  EXPECT_EQ(RecordNames(second.backup), "A B");
  EXPECT_EQ(RecordNames(third.backup), "A B C");
}

TEST_F(BackupNames, RotationRemovesTheFirstOfOneSecondFirst) {
  files.Write(file, "Stock", {"A"});
  ASSERT_TRUE(BackupPDB(file, BackupSide::Desktop, 10, backups, At(8, 0, 1)).made);
  ASSERT_TRUE(BackupPDB(file, BackupSide::Desktop, 10, backups, At(8, 0, 1)).made);
  // Equal modification times: the names decide, numbered ones after.
  const auto when = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& e : fs::directory_iterator(backups)) fs::last_write_time(e.path(), when);
  // With a limit of 2, making the third backup removes one of the two tied ones.
  const BackupOutcome third = BackupPDB(file, BackupSide::Desktop, 2, backups, At(8, 0, 2));
  ASSERT_TRUE(third.made);
  EXPECT_EQ(third.removed.filename(), "Stock.PDB  desktop # 2026-12-13 08-00-01.PDB");
}

TEST_F(BackupNames, ALinkOfTheBackupsNameIsLeftAndNotFollowed) {
  files.Write(file, "Stock", {"A"});
  Put(dir.Path("own.txt"), "the user's own text\n");
  // A link already holds the name the backup would get at 17:29:23.
  fs::create_symlink(dir.Path("own.txt"), backups / "Stock.PDB  desktop # 2026-12-13 17-29-23.PDB");
  const BackupOutcome out = BackupPDB(file, BackupSide::Desktop, 10, backups, At(17, 29, 23));
  ASSERT_TRUE(out.made) << out.error;
  // The backup takes the next numbered name, leaving the link and the user's file as they were.
  EXPECT_EQ(out.backup.filename(), "Stock.PDB  desktop # 2026-12-13 17-29-23-2.PDB");
  EXPECT_EQ(Contents(dir.Path("own.txt")), "the user's own text\n");
  EXPECT_TRUE(fs::is_symlink(backups / "Stock.PDB  desktop # 2026-12-13 17-29-23.PDB"));
}

TEST_F(BackupNames, AFullDiskLeavesNoPartOfABackupAndNamesTheCause) {
  files.Write(file, "Stock", {"A", "B", "C"});
  const FullDisk disk(512);
  // Every write goes through the full-disk device; no partial file may stay in the folder, and the
  // error must name the cause.
  const BackupOutcome out = BackupPDB(file, BackupSide::Desktop, 10, backups, At(17, 29, 23), &disk);
  EXPECT_FALSE(out.made);
  EXPECT_NE(out.error.find(kNoSpace), std::string::npos) << out.error;
  EXPECT_TRUE(fs::is_empty(backups));
}

// ---- sessions on a volume that holds links ---------------------------------------

class VolumeLinks : public ::testing::Test {
 protected:
  // The outside folder stands for the user's home, beside the volume and never on it.
  VolumeLinks() { fs::create_directories(outside); }
  SyncReport Sync() {
    // Sessions run at minute 3000, after the changes PlaceStock makes at 1000 and 2000.
    clock.SetMinute(3000);
    return world.Sync();
  }
  // A database "Stock" with A B C on both sides, D added on the desktop and
  // E on the device.
  void PlaceStock() {
    clock.SetMinute(1000);
    // Both sides start from one base so they share history; the merge of D on one side and E on
    // the other gives A B C D E.
    files.Write(dir.Path("base.PDB"), "Stock", {"A", "B", "C"});
    fs::copy_file(dir.Path("base.PDB"), layout.DesktopFile("Stock"));
    fs::copy_file(dir.Path("base.PDB"), layout.DeviceFile("Stock"));
    clock.SetMinute(2000);
    files.Change(layout.DesktopFile("Stock"), {"D"});
    files.Change(layout.DeviceFile("Stock"), {"E"});
  }
  // A database outside the volume, reached by a link at `link`.
  void LinkToOutsideDatabase(const fs::path& link) {
    // A record named Secret makes any leak of the outside database show up in the desktop's files.
    files.Write(outside / "Stock.PDB", "Stock", {"Secret"});
    fs::create_symlink(outside / "Stock.PDB", link);
  }
  // Everything outside the volume, byte for byte.
  std::map<std::string, std::string> Outside() const {
    std::map<std::string, std::string> files;
    // The snapshot maps each outside file name to its bytes, so any write through a link changes
    // the comparison.
    for (const auto& e : fs::directory_iterator(outside)) files[e.path().filename().string()] = Contents(e.path());
    return files;
  }
  bool Logged(const std::string& part) const { return layout.Log().find(part) != std::string::npos; }

  PinnedClock clock{1000};
  DatabaseFiles files{clock};
  TempDir dir;
  // Declared after clock and dir, which it uses.
  SyncWorld world{DeviceKind::Volume, dir.Path("root"), clock};
  Layout& layout = world.layout;
  fs::path outside = dir.Path("home");
};

TEST_F(VolumeLinks, InstallingNeverWritesThroughALink) {
  Put(outside / ".bashrc", "export PATH=$PATH:~/bin\n");
  // A link sits in the device folder where the install would be written, and it points at a file
  // outside.
  fs::create_symlink(outside / ".bashrc", layout.app / "Newdb.PDB");
  files.Write(layout.user / "Install" / "Newdb.PDB", "Newdb", {"N"});
  const auto before = Outside();

  const SyncReport report = Sync();
  EXPECT_EQ(Outside(), before);
  EXPECT_TRUE(fs::is_symlink(layout.app / "Newdb.PDB"));
  EXPECT_TRUE(report.anyErrors);
  EXPECT_TRUE(Logged((layout.app / "Newdb.PDB").string() + " on the device is a symbolic link")) << layout.Log();
  // The install fails, so the file to install stays waiting for a later session.
  EXPECT_TRUE(fs::exists(layout.user / "Install" / "Newdb.PDB"));  // still waiting
}

TEST_F(VolumeLinks, SendingTheDesktopCopyNeverWritesThroughALink) {
  world.Mode("Stock", kDesktopOverwritesHandheld);
  files.Write(layout.DesktopFile("Stock"), "Stock", {"A", "D"});
  // The device's copy of Stock is a link to a database outside the volume.
  LinkToOutsideDatabase(layout.DeviceFile("Stock"));
  const auto before = Outside();

  const SyncReport report = Sync();
  EXPECT_EQ(Outside(), before);
  EXPECT_TRUE(fs::is_symlink(layout.DeviceFile("Stock")));
  EXPECT_TRUE(report.anyErrors);
  EXPECT_EQ(report.status, "with Errors");
  EXPECT_TRUE(Logged(layout.DeviceFile("Stock").string() + " on the device is a symbolic link")) << layout.Log();
  // The desktop copy keeps its own records after the refused send.
  EXPECT_EQ(RecordNames(layout.DesktopFile("Stock")), "A D");
}

TEST_F(VolumeLinks, SavingTheMergeBackNeverWritesThroughALink) {
  world.Mode("Stock", kSyncDatabase);
  PlaceStock();
  files.Write(outside / "Other.PDB", "Other", {"Secret"});
  // The device's file becomes a link between the merge and the send.
  world.observer.onStatus = [&](std::string_view line) {
    if (line == "Saving Changes to Device: Stock...") {
      fs::remove(layout.DeviceFile("Stock"));
      fs::create_symlink(outside / "Other.PDB", layout.DeviceFile("Stock"));
    }
  };
  const auto before = Outside();

  const SyncReport report = Sync();
  EXPECT_EQ(Outside(), before);
  EXPECT_TRUE(fs::is_symlink(layout.DeviceFile("Stock")));
  EXPECT_TRUE(report.anyErrors);
  EXPECT_TRUE(Logged("Saving Changes to Device: Stock...Error: " + layout.DeviceFile("Stock").string() +
                     " on the device is a symbolic link"))
      << layout.Log();
  // The merge still reaches the desktop even though saving it to the device was refused.
  EXPECT_EQ(RecordNames(layout.DesktopFile("Stock")), "A B C D E");  // the desktop has the merge
}

TEST_F(VolumeLinks, ADeviceFileBehindALinkIsNotReadNorBackedUpNorTakenForGone) {
  world.Mode("Stock", kSyncDatabase);
  files.Write(layout.DesktopFile("Stock"), "Stock", {"A", "D"});
  LinkToOutsideDatabase(layout.DeviceFile("Stock"));
  const auto before = Outside();

  const SyncReport report = Sync();
  EXPECT_EQ(Outside(), before);
  EXPECT_TRUE(report.anyErrors);
  EXPECT_TRUE(Logged(layout.DeviceFile("Stock").string() + " on the device is a symbolic link")) << layout.Log();
  // Nothing of the linked file reached the desktop or its backups.
  EXPECT_EQ(RecordsInTree(layout.user).count("Secret"), 0u);
  // No handheld backup is made from a linked file.
  EXPECT_TRUE(layout.Backups("Stock", "handheld").empty());
  // The desktop's copy stays where it is: the device may well hold it.
  EXPECT_EQ(RecordNames(layout.DesktopFile("Stock")), "A D");
  // No archive copy exists, so the desktop copy was not treated as deleted on the device.
  EXPECT_FALSE(fs::exists(layout.ArchiveFile("Stock")));
}

TEST_F(VolumeLinks, AnApplicationFolderThatIsALinkIsNoDevice) {
  fs::create_directories(outside / "Corvane" / "Info");
  // The identity file is copied outside first, so that only the link stands between the session
  // and a device.
  for (const auto& e : fs::directory_iterator(layout.app / "Info")) fs::copy(e.path(), outside / "Corvane" / "Info");
  fs::remove_all(layout.app);
  fs::create_directory_symlink(outside / "Corvane", layout.app);
  files.Write(outside / "Corvane" / "Stock.PDB", "Stock", {"Secret"});
  files.Write(layout.DesktopFile("Stock"), "Stock", {"A"});
  world.Mode("Stock", kDesktopOverwritesHandheld);
  // The raw bytes of the one outside database are kept to compare after the session.
  const Bytes before = [&] {
    Bytes b;
    ReadWholeFile((outside / "Corvane" / "Stock.PDB").string(), b);
    return b;
  }();

  const SyncReport report = Sync();
  // Without a device that can be trusted, the session does not complete.
  EXPECT_FALSE(report.completed);
  Bytes after;
  ReadWholeFile((outside / "Corvane" / "Stock.PDB").string(), after);
  EXPECT_EQ(after, before);
  EXPECT_EQ(RecordsInTree(layout.user).count("Secret"), 0u);
}

// ---- two sessions in one second ---------------------------------------------------

TEST(SameSecond, TwoSessionsKeepEveryBackupOfWhatCameBefore) {
  PinnedClock clock{1000};  // answers the same second to both sessions
  DatabaseFiles files{clock};
  TempDir dir;
  SyncWorld world{DeviceKind::Volume, dir.Path("root"), clock};
  world.Mode("Stock", kSyncDatabase);
  // The first session merges A with D and E; F is then added on the desktop before a second
  // session at the same pinned time.
  files.Write(dir.Path("base.PDB"), "Stock", {"A"});
  fs::copy_file(dir.Path("base.PDB"), world.layout.DesktopFile("Stock"));
  fs::copy_file(dir.Path("base.PDB"), world.layout.DeviceFile("Stock"));
  clock.SetMinute(2000);
  files.Change(world.layout.DesktopFile("Stock"), {"D"});
  files.Change(world.layout.DeviceFile("Stock"), {"E"});
  clock.SetMinute(3000);
  ASSERT_FALSE(world.Sync().anyErrors) << world.layout.Log();
  files.Change(world.layout.DesktopFile("Stock"), {"F"});
  ASSERT_FALSE(world.Sync().anyErrors) << world.layout.Log();

  std::vector<std::string> desktop;
  // Sorted by contents, because backup names alone do not show which session made which backup.
  for (const fs::path& b : world.layout.Backups("Stock", "desktop")) desktop.push_back(RecordNames(b));
  std::sort(desktop.begin(), desktop.end());
  // The desktop before the first session, and before the second.
  EXPECT_EQ(desktop, (std::vector<std::string>{"A D", "A D E F"}));
  // One handheld backup for each session.
  EXPECT_EQ(world.layout.Backups("Stock", "handheld").size(), 2u);
}

// ---- a full disk --------------------------------------------------------------------

TEST(FullDiskSession, ABackupThatCannotBeWrittenNamesTheCause) {
  PinnedClock clock{3000};
  DatabaseFiles files{clock};
  TempDir dir;
  SyncWorld world{DeviceKind::Volume, dir.Path("root"), clock};
  world.Mode("Stock", kDesktopOverwritesHandheld);
  files.Write(world.layout.DesktopFile("Stock"), "Stock", {"A"});
  const FullDisk disk(512);
  // The session's desktop-side writes go through the full disk, so the desktop backup made before
  // the overwrite fails.
  world.config.writeDevice = &disk;
  const SyncReport report = world.Sync();
  EXPECT_TRUE(report.anyErrors);
  const std::string log = world.layout.Log();
  EXPECT_NE(log.find("Error: Could not back up " + world.layout.DesktopFile("Stock").string()), std::string::npos) << log;
  EXPECT_NE(log.find(kNoSpace), std::string::npos) << log;
  EXPECT_TRUE(fs::is_empty(world.layout.user / "Backup"));
  EXPECT_FALSE(fs::exists(world.layout.DeviceFile("Stock")));  // nothing replaced without its backup
}

TEST(FullDiskSession, AFetchThatCannotBeSavedNamesTheCause) {
  PinnedClock clock{3000};
  DatabaseFiles files{clock};
  TempDir dir;
  SyncWorld world{DeviceKind::Volume, dir.Path("root"), clock};
  world.Mode("Stock", kHandheldOverwritesDesktop);
  files.Write(world.layout.DeviceFile("Stock"), "Stock", {"E"});
  const FullDisk disk(512);
  // Copies written for the volume device fail, so the fetched database cannot be saved on the
  // desktop.
  world.volumeWrites = &disk;
  const SyncReport report = world.Sync();
  EXPECT_TRUE(report.anyErrors);
  const std::string log = world.layout.Log();
  const std::string line = "Getting Android Database: Stock...Error: ";
  const auto at = log.find(line);
  ASSERT_NE(at, std::string::npos) << log;
  // Only the text up to the end of that log line is searched, so the cause must sit on the failing
  // line itself.
  EXPECT_NE(log.substr(at, log.find('\n', at) - at).find(kNoSpace), std::string::npos) << log;
  // A failed fetch leaves no desktop file.
  EXPECT_FALSE(fs::exists(world.layout.DesktopFile("Stock")));
}

TEST(FullDiskSession, ANetworkFetchThatCannotBeSavedNamesTheCause) {
  PinnedClock clock{3000};
  DatabaseFiles files{clock};
  TempDir dir;
  SyncWorld world{DeviceKind::Network, dir.Path("root"), clock};
  world.Mode("Stock", kHandheldOverwritesDesktop);
  files.Write(world.layout.DeviceFile("Stock"), "Stock", {"E"});
  // Only the GET of Stock.PDB is answered here, with an error like a failed save; every other
  // request reaches the simulator.
  world.http.script = [](const HttpRequest& r) -> std::optional<HttpResponse> {
    if (r.method != "GET" || !r.url.ends_with("/Stock.PDB")) return std::nullopt;
    HttpResponse answer;
    answer.error = "cannot write " + r.saveTo.string() + ": " + kNoSpace;
    return answer;
  };
  const SyncReport report = world.Sync();
  EXPECT_TRUE(report.anyErrors);
  const std::string log = world.layout.Log();
  const std::string line = "Getting iPhone Database: Stock...Error: ";
  const auto at = log.find(line);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_NE(log.substr(at, log.find('\n', at) - at).find(kNoSpace), std::string::npos) << log;
}

// ---- leftovers of a killed session ---------------------------------------------------

TEST(KilledSession, TemporaryFilesOfEndedProcessesAreSweptEverywhereTheSessionWrites) {
  PinnedClock clock{3000};
  TempDir dir;
  SyncWorld world{DeviceKind::Volume, dir.Path("root"), clock};
  const Layout& layout = world.layout;
  const std::string dead = "2147483646";  // beyond every system's process ids
  // Files named with this process's id belong to a process that is still running, so the sweep
  // must keep them.
  const std::string own = std::to_string(::getpid());
  const std::vector<fs::path> folders = {layout.user, layout.user / "Backup", layout.user / "Archive",
                                         layout.user / "Install", layout.app};
  for (const fs::path& folder : folders) {
    // Every folder the session writes gets one temporary file of an ended process and one of this
    // process.
    Put(folder / (".Stock.PDB  desktop # 2026-12-13 17-29-23.PDB.corvane-" + dead + "-Ab12Cd"), "half");
    Put(folder / (".Stock.PDB.corvane-" + own + "-Ef34Gh"), "being written");
  }
  Put(dir.Path("target"), "outside");
  // A leftover name that is a link; the test expects the link to stay and its target to be
  // unchanged.
  fs::create_symlink(dir.Path("target"), layout.user / "Backup" / (".x.PDB.corvane-" + dead + "-Ij56Kl"));

  // The report is ignored here; only the sweep is checked.
  world.Sync();
  for (const fs::path& folder : folders) {
    EXPECT_FALSE(fs::exists(folder / (".Stock.PDB  desktop # 2026-12-13 17-29-23.PDB.corvane-" + dead + "-Ab12Cd")))
        << folder;
    EXPECT_TRUE(fs::exists(folder / (".Stock.PDB.corvane-" + own + "-Ef34Gh"))) << folder;
  }
  EXPECT_TRUE(fs::is_symlink(layout.user / "Backup" / (".x.PDB.corvane-" + dead + "-Ij56Kl")));
  EXPECT_EQ(Contents(dir.Path("target")), "outside");
}

}  // namespace
}  // namespace corvane::synctest
