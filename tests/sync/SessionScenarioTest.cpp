// Sessions with a device mounted as a folder, scenario by scenario: every
// sync mode with the database on both sides, on one side and on neither,
// shared databases, the restore offer, backups, the archive, emptying,
// cancelling and a device that misbehaves.
#include <gtest/gtest.h>

#include <regex>

#include <fstream>

#include "base/AtomicFile.h"
#include "SyncTestSupport.h"
#include "sync/SessionText.h"
#include "sync/SyncNames.h"

namespace corvane::synctest {
namespace {

using mergetest::PinnedClock;
using mergetest::TempDir;

// The clock's minute when the base records are written. Edits follow at kEditMinute, and a sync
// never runs before kSyncMinute, so both sides' edits are older than the sync that reads them.
constexpr std::uint32_t kBaseMinute = 1000;
constexpr std::uint32_t kEditMinute = 2000;
constexpr std::uint32_t kSyncMinute = 3000;

// The world of one test: a desktop and a device of the test's kind.
class SessionTest {
 protected:
  // `world` is built from `dir` and `clock`, which are declared above it and so are constructed
  // first. The reference members below bind into `world` and must stay declared after it.
  explicit SessionTest(DeviceKind kind) : world(kind, dir.Path("root"), clock) {}
  SyncReport Sync() {
    // The clock never goes back here: after Place it reads 2000 and jumps to 3000, while a minute
    // already set past 3000, such as 3010, is kept.
    clock.SetMinute(clock.Minute() < kSyncMinute ? kSyncMinute : clock.Minute());
    return world.Sync();
  }
  void Mode(const std::string& db, int mode, int backups = 10) { world.Mode(db, mode, backups); }
  // "Stock" with A B C on the chosen sides, then D added on the desktop and
  // E on the device.
  void Place(bool desktop, bool device) {
    clock.SetMinute(kBaseMinute);
    files.Write(dir.Path("base.PDB"), "Stock", {"A", "B", "C"});
    if (desktop) fs::copy_file(dir.Path("base.PDB"), layout.DesktopFile("Stock"), fs::copy_options::overwrite_existing);
    if (device) fs::copy_file(dir.Path("base.PDB"), layout.DeviceFile("Stock"), fs::copy_options::overwrite_existing);
    clock.SetMinute(kEditMinute);
    if (desktop) files.Change(layout.DesktopFile("Stock"), {"D"});
    if (device) files.Change(layout.DeviceFile("Stock"), {"E"});
  }
  fs::path DeviceFile(const std::string& name) const { return world.DeviceFile(name); }
  // Every "%w" is replaced with the device's word, so one expected line serves both device kinds.
  std::string Text(const std::string& pattern) const {  // "%w" stands for iPhone or Android
    std::string out = pattern;
    for (auto at = out.find("%w"); at != std::string::npos; at = out.find("%w")) out.replace(at, 2, world.Word());
    return out;
  }

  PinnedClock clock{kBaseMinute};
  DatabaseFiles files{clock};
  TempDir dir;
  SyncWorld world;
  Layout& layout = world.layout;
  TestSettings& settings = world.settings;
  RecordingObserver& observer = world.observer;
  std::atomic<bool>& cancel = world.cancel;
};

// Tests on this fixture run once per device kind through the instantiation at the end;
// VolumeSession and NetworkSession fix the kind instead.
class Session : public SessionTest, public ::testing::TestWithParam<DeviceKind> {
 protected:
  Session() : SessionTest(GetParam()) {}
};

class VolumeSession : public SessionTest, public ::testing::Test {
 protected:
  VolumeSession() : SessionTest(DeviceKind::Volume) {}
};

class NetworkSession : public SessionTest, public ::testing::Test {
 protected:
  NetworkSession() : SessionTest(DeviceKind::Network) {}
};

std::string KindName(const ::testing::TestParamInfo<DeviceKind>& info) {
  return info.param == DeviceKind::Volume ? "Volume" : "Network";
}

// One row of the mode table: the mode number and which sides start with Stock. Then come the
// record names expected on each side and in the archive, "-" meaning the file is not there, along
// with the action reported and whether the session reports errors.
struct Scenario {
  int mode;
  bool desktop, device;
  const char* desktopAfter;
  const char* deviceAfter;
  const char* archived;
  const char* action;
  bool errors;
};

class ModeScenario : public SessionTest, public ::testing::TestWithParam<std::tuple<Scenario, DeviceKind>> {
 protected:
  ModeScenario() : SessionTest(std::get<1>(GetParam())) {}
};

// Each row also runs generic checks. A one-way mode leaves its protected side byte for byte, no
// temporary file is left anywhere under the root, and no record is lost from the whole tree.
TEST_P(ModeScenario, LeavesBothSidesAsTheModeSays) {
  const Scenario& s = std::get<0>(GetParam());
  Place(s.desktop, s.device);
  Mode("Stock", s.mode);
  Bytes desktopBefore, deviceBefore;
  // Both files are read before the sync so the one-way checks can compare bytes. A side without
  // the file simply reads nothing.
  ReadWholeFile(layout.DesktopFile("Stock").string(), desktopBefore);
  ReadWholeFile(DeviceFile("Stock").string(), deviceBefore);

  const SyncReport report = Sync();

  EXPECT_EQ(RecordNames(layout.DesktopFile("Stock")), s.desktopAfter);
  EXPECT_EQ(RecordNames(DeviceFile("Stock")), s.deviceAfter);
  EXPECT_EQ(RecordNames(layout.ArchiveFile("Stock")), s.archived);
  EXPECT_EQ(report.anyErrors, s.errors) << layout.Log();
  EXPECT_EQ(report.code, s.errors ? kSyncFailed : kSyncClean);
  EXPECT_EQ(report.status, s.errors ? "with Errors" : "Complete");
  EXPECT_TRUE(report.completed);
  ASSERT_EQ(report.databases.size(), 1u);
  EXPECT_EQ(report.databases[0].action, s.action);
  EXPECT_EQ(report.databases[0].mode, s.mode);
  // One-way modes leave the side they protect byte for byte.
  Bytes after;
  if (s.mode == kOneWayDesktopToHandheld && s.desktop) {
    ReadWholeFile(layout.DesktopFile("Stock").string(), after);
    EXPECT_EQ(after, desktopBefore);
  }
  if (s.mode == kOneWayHandheldToDesktop && s.device) {
    ReadWholeFile(DeviceFile("Stock").string(), after);
    EXPECT_EQ(after, deviceBefore);
  }
  // Nothing temporary is left behind.
  for (const auto& e : fs::recursive_directory_iterator(layout.root)) {
    const std::string name = e.path().filename().string();
    EXPECT_FALSE(name.ends_with(".HH") || name.ends_with(".TMP") || name.find(".part-") != std::string::npos ||
                 name.find(".corvane-") != std::string::npos)
        << e.path();
  }
  // Whatever happened, every record is still somewhere.
  const auto everywhere = RecordsInTree(layout.root);
  for (const char* r : {"A", "B", "C"}) EXPECT_TRUE(everywhere.count(r)) << r;
  if (s.desktop) {
    EXPECT_TRUE(everywhere.count("D"));
  }
  if (s.device && !(s.desktop && s.mode == kDesktopOverwritesHandheld)) {
    EXPECT_TRUE(everywhere.count("E"));  // overwriting the device discards its changes
  }
}

// Eighteen rows times two device kinds give 36 cases. A database on the desktop only is either
// archived, sent or skipped, and with no desktop file the modes that send from the desktop report
// "not found" as an error.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, ModeScenario,
    ::testing::Combine(::testing::Values(
        // mode, desktop, device, desktop after, device after, archive, action, errors
        Scenario{0, true, true, "A B C D E", "A B C D E", "-", "merged", false},
        Scenario{0, true, false, "-", "-", "A B C D", "archived", false},
        Scenario{0, false, true, "A B C E", "A B C E", "-", "fetched", false},
        Scenario{1, true, true, "A B C D", "A B C D", "-", "sent", false},
        Scenario{1, true, false, "A B C D", "A B C D", "-", "sent", false},
        Scenario{1, false, true, "-", "A B C E", "-", "not found", true},
        Scenario{2, true, true, "A B C E", "A B C E", "-", "fetched", false},
        Scenario{2, true, false, "-", "-", "A B C D", "archived", false},
        Scenario{2, false, true, "A B C E", "A B C E", "-", "fetched", false},
        Scenario{3, true, true, "A B C D", "A B C E", "-", "skipped", false},
        Scenario{3, true, false, "A B C D", "-", "-", "skipped", false},
        Scenario{3, false, true, "-", "A B C E", "-", "skipped", false},
        Scenario{4, true, true, "A B C D", "A B C D E", "-", "merged", false},
        Scenario{4, true, false, "A B C D", "A B C D", "-", "sent", false},
        Scenario{4, false, true, "-", "A B C E", "-", "not found", true},
        Scenario{5, true, true, "A B C D E", "A B C E", "-", "merged", false},
        Scenario{5, true, false, "-", "-", "A B C D", "archived", false},
        Scenario{5, false, true, "A B C E", "A B C E", "-", "fetched", false}),
        ::testing::Values(DeviceKind::Volume, DeviceKind::Network)));

// A stored mode label that matches none exactly reads as "Do Nothing".
TEST_P(Session, AnUnknownModeLabelDoesNothing) {
  Place(true, true);
  Mode("Stock", kOneWayHandheldToDesktop);
  // The dereference relies on Mode having already stored the per-database dictionary under
  // "<user>@@<database>".
  auto dictionary = *settings.store.GetDictionary("Pixel@@Stock");
  dictionary["SyncMode"] = "One Way Handheld To Desktop";
  settings.store.SetDictionary("Pixel@@Stock", dictionary);
  const SyncReport report = Sync();
  EXPECT_FALSE(report.anyErrors);
  ASSERT_EQ(report.databases.size(), 1u);
  EXPECT_EQ(report.databases[0].mode, kDoNothing);
  EXPECT_EQ(RecordNames(layout.DesktopFile("Stock")), "A B C D");
  EXPECT_EQ(RecordNames(DeviceFile("Stock")), "A B C E");
  EXPECT_NE(layout.Log().find("Database: Stock Sync Mode: Do Nothing"), std::string::npos);
}

TEST_P(Session, LogsEveryStepOfAMergeInOrder) {
  Place(true, true);
  Mode("Stock", kSyncDatabase);
  Sync();
  const std::string log = layout.Log();
  const std::vector<std::string> expected = {
      "User Path: " + layout.user.string(),
      "Synchronizing with User: Pixel",
      "Database: Stock Sync Mode: Synchronize",
      "Synchronizing Database: Stock...",
      Text("Getting %w Database To Sync with Desktop: Stock..."),
      Text("Getting %w Database To Sync with Desktop: Stock...OK"),
      "Syncing with Desktop Database: Stock...",
      "Syncing with Desktop Database: Stock...OK",
      world.kind == DeviceKind::Volume ? "Saving Changes to Device: Stock..." : "Saving Changes to iPhone: Stock...",
      "Sending " + layout.DesktopFile("Stock").string() +
          (world.kind == DeviceKind::Volume ? " to Device.." : " to iPhone.."),
      world.kind == DeviceKind::Volume ? "Saving Changes to Device: Stock...OK" : "Saving Changes to iPhone: Stock...OK",
      "Sync Complete",
  };
  // Each expected line is searched as ": <line>\n" from the previous match onward. Lines must
  // appear in this order, and the trailing "\n" keeps "Stock..." from matching the "Stock...OK"
  // line.
  std::size_t at = 0;
  for (const auto& line : expected) {
    const auto found = log.find(": " + line + "\n", at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
    at = found;
  }
  // 3000 minutes after 2000-01-01 00:00 is 01-03-2000 02:00.
  EXPECT_TRUE(log.starts_with("01-03-2000 02:00: User Path: ")) << log;
  // The session ends with a separator of 83 dashes, stamped with the sync time like every other
  // line.
  EXPECT_TRUE(log.ends_with("Sync Complete\n01-03-2000 02:00: " + std::string(83, '-') + "\n")) << log;
  EXPECT_EQ(world.LastSync(), "01/03/2000 02:00:00 Pixel: Complete");
  EXPECT_EQ(settings.sync.UserDatabases("Pixel"), std::vector<std::string>{"Stock"});
  if (world.kind == DeviceKind::Volume) {
    EXPECT_EQ(settings.users.GetUserLastDriveLetter("Pixel"), layout.volume.string());
  }
  // One sync with the default number to keep leaves exactly one backup of each side.
  EXPECT_EQ(layout.Backups("Stock", "desktop").size(), 1u);
  EXPECT_EQ(layout.Backups("Stock", "handheld").size(), 1u);
}

// Records edited on both sides within the same minute: the merge cannot
// tell which version is newer, and the log names each of them, once, by
// its identity.
TEST_P(Session, TheLogNamesEveryConflictTheMergeLeft) {
  Place(true, true);
  // Renaming a record on both sides happens within the clock's current minute, the edit minute
  // after Place. The merge therefore cannot order the two versions, and the desktop's name is what
  // remains.
  auto rename = [&](const fs::path& file, const std::string& from, const std::string& to) {
    CorvanePDB db(&clock.ids());
    ASSERT_EQ(db.OpenFile(file.string()), kFileOK);
    mergetest::Rename(db, from, to);
    ASSERT_EQ(db.Save(file.string()), kFileOK);
  };
  rename(layout.DesktopFile("Stock"), "B", "B-dt");
  rename(DeviceFile("Stock"), "B", "B-hh");
  rename(layout.DesktopFile("Stock"), "C", "C-dt");
  rename(DeviceFile("Stock"), "C", "C-hh");
  Mode("Stock", kSyncDatabase);
  Sync();
  EXPECT_EQ(RecordNames(layout.DesktopFile("Stock")), "A B-dt C-dt D E");
  CorvanePDB desktop(&clock.ids());
  ASSERT_EQ(desktop.OpenFile(layout.DesktopFile("Stock").string()), kFileOK);
  const std::string log = layout.Log();
  // Each conflict's log line must appear, and searching again from one past the match finds no
  // second copy.
  for (const char* name : {"B-dt", "C-dt"}) {
    const std::string line = ConflictLogLine(mergetest::HeaderOf(desktop, name));
    const auto at = log.find(line);
    ASSERT_NE(at, std::string::npos) << name << "\n" << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << name;
  }
  // The header text of a conflicted record is in the log, but that of A, which was untouched, is
  // not.
  EXPECT_NE(log.find(RowHeaderToText(mergetest::HeaderOf(desktop, "B-dt"), true)), std::string::npos);
  EXPECT_EQ(log.find(RowHeaderToText(mergetest::HeaderOf(desktop, "A"), true)), std::string::npos);
}

TEST_P(Session, AnUnchangedDatabaseIsNotSentBack) {
  // The device copy is an exact copy of the desktop file, so with the default mode the sync sees
  // no change and sends nothing back.
  clock.SetMinute(kBaseMinute);
  files.Write(layout.DesktopFile("Stock"), "Stock", {"A"});
  fs::copy_file(layout.DesktopFile("Stock"), layout.DeviceFile("Stock"));
  Sync();
  EXPECT_NE(layout.Log().find("File not Changed: Stock..."), std::string::npos);
  EXPECT_EQ(layout.Log().find("Saving Changes to Device"), std::string::npos);
}

TEST_P(Session, BackupsRotateByTheNumberToKeep) {
  Place(true, true);
  Mode("Stock", kSyncDatabase, 2);
  // Three runs at minutes 3000, 3010 and 3020, keeping 2. After each run, backups written within
  // the last hour are backdated 10, 9 and then 8 hours, so later runs' backups are also newer on
  // disk. The 3000 backup is the one dropped, leaving names with 02-10-00 and 02-20-00.
  for (int run = 0; run < 3; ++run) {
    clock.SetMinute(kSyncMinute + 10 * run);
    ASSERT_FALSE(Sync().anyErrors) << layout.Log();
    for (const auto& b : layout.Backups("Stock", "desktop"))
      if (fs::last_write_time(b) > fs::file_time_type::clock::now() - std::chrono::hours(1))
        fs::last_write_time(b, fs::file_time_type::clock::now() - std::chrono::hours(10 - run));
  }
  const auto desktop = layout.Backups("Stock", "desktop");
  ASSERT_EQ(desktop.size(), 2u);
  EXPECT_NE(desktop[0].filename().string().find("02-10-00"), std::string::npos) << desktop[0];
  EXPECT_NE(desktop[1].filename().string().find("02-20-00"), std::string::npos) << desktop[1];
  EXPECT_EQ(layout.Backups("Stock", "handheld").size(), 2u);
}

TEST_P(Session, RestoreOfferCopiesDesktopDatabasesToTheDevice) {
  clock.SetMinute(kBaseMinute);
  files.Write(layout.DesktopFile("Stock"), "Stock", {"A"});
  // The device holds only the samples database and the desktop holds Stock, which makes the
  // session offer a restore. Answer 0 copies the desktop database to the device instead of
  // archiving it.
  files.Write(layout.DeviceFile("Corvane Samples"), "Corvane Samples", {"S"});
  observer.answers[SyncQuestionKind::RestoreOffer] = 0;  // "Restore Data"
  const SyncReport report = Sync();
  EXPECT_TRUE(observer.Asked(SyncQuestionKind::RestoreOffer));
  EXPECT_FALSE(report.anyErrors) << layout.Log();
  EXPECT_EQ(RecordNames(DeviceFile("Stock")), "A");
  EXPECT_EQ(RecordNames(layout.DesktopFile("Stock")), "A");  // merged, not archived
  EXPECT_TRUE(fs::is_empty(layout.user / "Install"));
}

TEST_P(Session, DismissingTheRestoreOfferGoesOnNormally) {
  clock.SetMinute(kBaseMinute);
  files.Write(layout.DesktopFile("Stock"), "Stock", {"A"});
  files.Write(layout.DeviceFile("Corvane Samples"), "Corvane Samples", {"S"});
  // No answer is set, so the offer is dismissed. The desktop-only Stock is archived as usual and
  // the samples database is fetched to the desktop.
  const SyncReport report = Sync();
  EXPECT_TRUE(observer.Asked(SyncQuestionKind::RestoreOffer));
  EXPECT_EQ(RecordNames(DeviceFile("Stock")), "-");
  EXPECT_EQ(RecordNames(layout.ArchiveFile("Stock")), "A");
  EXPECT_EQ(RecordNames(layout.DesktopFile("Corvane Samples")), "S");
  EXPECT_TRUE(report.completed);
}

TEST_F(VolumeSession, WaitingFilesAreInstalledAndRemovedFromTheInstallFolder) {
  clock.SetMinute(kBaseMinute);
  // The lower-case ".pdb" file is a real database and is installed, then synced back. The ".PDB"
  // file with plain text is not a database and stays in the install folder.
  files.Write(layout.user / "Install" / "whatever.pdb", "New One", {"N"});
  std::ofstream(layout.user / "Install" / "notes.PDB") << "not a database";
  const SyncReport report = Sync();
  EXPECT_FALSE(report.anyErrors) << layout.Log();
  EXPECT_EQ(RecordNames(DeviceFile("New One")), "N");
  EXPECT_EQ(RecordNames(layout.DesktopFile("New One")), "N");  // then synced back
  EXPECT_FALSE(fs::exists(layout.user / "Install" / "whatever.pdb"));
  EXPECT_TRUE(fs::exists(layout.user / "Install" / "notes.PDB"));  // only databases go to a volume
}

TEST_P(Session, EmptyingAfterTheSync) {
  const struct {
    bool handheld, desktop;
    const char* desktopAfter;
    const char* deviceAfter;
  } cases[] = {
      {true, false, "A B C D E", ""},
      {false, true, "", "A B C D E"},
  };
  // Each case removes both files and calls Place again, which resets the clock to the base minute.
  // The second case starts from the same state as the first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.handheld ? "handheld" : "desktop");
    fs::remove(layout.DesktopFile("Stock"));
    fs::remove(layout.DeviceFile("Stock"));
    Place(true, true);
    SyncSettingsParams s = TestSettings::Mode(kSyncDatabase);
    s.DeleteHandheldRecords = c.handheld;
    s.DeleteDesktopRecords = c.desktop;
    settings.Set(layout.userName, "Stock", s);
    const SyncReport report = Sync();
    EXPECT_FALSE(report.anyErrors) << layout.Log();
    EXPECT_EQ(RecordNames(layout.DesktopFile("Stock")), c.desktopAfter);
    EXPECT_EQ(RecordNames(DeviceFile("Stock")), c.deviceAfter);
    // The emptied side logged no deletions: the next sync does not delete
    // the records on the other side.
    clock.SetMinute(kSyncMinute + 100);
    ASSERT_FALSE(Sync().anyErrors) << layout.Log();
    EXPECT_EQ(RecordNames(layout.DesktopFile("Stock")), c.desktopAfter);
    EXPECT_EQ(RecordNames(DeviceFile("Stock")), c.deviceAfter);
  }
}

TEST_P(Session, SharedDatabaseFromAnotherFolderArchivesTheOldDesktopFile) {
  clock.SetMinute(kBaseMinute);
  const fs::path sharedFile = dir.Path("shared/Stock.PDB");
  files.Write(sharedFile, "Stock", {"A", "S"});
  files.Write(layout.DesktopFile("Stock"), "Stock", {"A", "OLD"});
  files.Write(layout.DeviceFile("Stock"), "Stock", {"A", "DEV"});
  // An empty owner and a file path outside the user's folder make this a shared database. The
  // user's own desktop Stock is archived first, and the shared file is then merged with the device
  // copy.
  SyncSettingsParams s = TestSettings::Mode(kSyncDatabase);
  s.DBOwner = "";
  s.DBName = "Stock";
  s.DBFilePath = sharedFile.string();
  settings.Share("Stock", s, {"Pixel"});
  const SyncReport report = Sync();
  EXPECT_FALSE(report.anyErrors) << layout.Log();
  EXPECT_NE(layout.Log().find("Desktop Database file for: Stock is now part of a shared sync in a "
                              "different folder, archiving old file"),
            std::string::npos);
  EXPECT_NE(layout.Log().find("Reading Shared Database Settings for:  Stock"), std::string::npos);
  EXPECT_EQ(RecordNames(layout.ArchiveFile("Stock")), "A OLD");
  EXPECT_EQ(RecordNames(sharedFile), "A A DEV S");  // copies of one base: each A is its own record
  EXPECT_EQ(RecordNames(DeviceFile("Stock")), "A A DEV S");
  EXPECT_FALSE(fs::exists(layout.DesktopFile("Stock")));
  // A database shared with the user is not added to the user's own list.
  EXPECT_TRUE(settings.sync.UserDatabases("Pixel").empty());
}

TEST_P(Session, SharedDatabaseOnNeitherSideIsReported) {
  SyncSettingsParams s = TestSettings::Mode(kSyncDatabase);
  s.DBName = "Ghost";
  s.DBFilePath = dir.Path("nowhere/Ghost.PDB");
  settings.Share("Ghost (Shared By: Other)", s, {"Pixel"});
  // "Unsubscribed" is shared only with another user, so the report lists just the one database
  // shared with Pixel.
  settings.Share("Unsubscribed", s, {"Other"});
  const SyncReport report = Sync();
  EXPECT_TRUE(report.anyErrors);
  EXPECT_NE(layout.Log().find(world.kind == DeviceKind::Volume
                                  ? "Database Not Found on the Desktop or the Android device"
                                  : "Database Not Found on the Desktop or the iPhone/iPad/iPod Touch"),
            std::string::npos);
  ASSERT_EQ(report.databases.size(), 1u);
  EXPECT_EQ(report.databases[0].action, "not found");
}

TEST_P(Session, CancelSkipsTheRemainingDatabases) {
  clock.SetMinute(kBaseMinute);
  for (const char* name : {"One", "Two", "Three"}) {
    files.Write(layout.DesktopFile(name), name, {"A"});
    fs::copy_file(layout.DesktopFile(name), layout.DeviceFile(name));
  }
  // The cancel flag is raised from the first "Database: " status line, while the first of the
  // three databases is still being handled. Only that one reaches the report, and nothing is
  // archived for the others.
  observer.onStatus = [&](std::string_view line) {
    if (line.starts_with("Database: ")) cancel = true;  // pressed while the first is being dealt with
  };
  const SyncReport report = Sync();
  EXPECT_TRUE(report.cancelled);
  EXPECT_EQ(report.status, "Cancelled");
  EXPECT_EQ(report.databases.size(), 1u);
  // The cancel line must be followed directly by the timestamped 83-dash separator.
  EXPECT_TRUE(std::regex_search(layout.Log(), std::regex(": Sync was Cancelled by User\n\\d\\d-\\d\\d-\\d{4} "
                                                         "\\d\\d:\\d\\d: -{83}\n")))
      << layout.Log();
  EXPECT_EQ(world.LastSync().substr(20), "Pixel: Cancelled");
  // Nothing was archived for the databases that were skipped.
  EXPECT_TRUE(fs::is_empty(layout.user / "Archive"));
}

// Cancel pressed while the last database is in hand: nothing is left to
// skip, and the session still ends as cancelled.
TEST_P(Session, CancelDuringTheLastDatabaseEndsCancelled) {
  clock.SetMinute(kBaseMinute);
  files.Write(layout.DesktopFile("Only"), "Only", {"A"});
  fs::copy_file(layout.DesktopFile("Only"), layout.DeviceFile("Only"));
  // With a single database the cancel still lands while it is in hand. The session ends cancelled
  // with no errors and does not ask to view the log.
  observer.onStatus = [&](std::string_view line) {
    if (line.starts_with("Database: ")) cancel = true;
  };
  const SyncReport report = Sync();
  EXPECT_TRUE(report.cancelled);
  EXPECT_EQ(report.status, "Cancelled");
  EXPECT_FALSE(report.anyErrors);
  EXPECT_EQ(report.databases.size(), 1u);
  EXPECT_EQ(world.LastSync().substr(20), "Pixel: Cancelled");
  EXPECT_FALSE(observer.Asked(SyncQuestionKind::ViewLog));
}

TEST_F(VolumeSession, AbsentDeviceEndsQuietly) {
  // Removing the volume folder makes the device look disconnected. The session asks, shows the
  // message and stops without errors, with status "Complete" even though it did not complete.
  fs::remove_all(layout.volume);
  const SyncReport report = Sync();
  EXPECT_TRUE(observer.Asked(SyncQuestionKind::DeviceNotConnected));
  EXPECT_TRUE(observer.Saw("Device does not appear to be connected.  Please double check and try again."));
  EXPECT_FALSE(report.anyErrors);
  EXPECT_FALSE(report.completed);
  EXPECT_EQ(report.status, "Complete");
}

TEST_F(VolumeSession, RunningHandheldApplicationStopsUnlessTheUserGoesOn) {
  Place(true, true);
  // A "1" in the device's running-status file makes the session ask first. With no answer it stops
  // before touching Stock, and answering 0 lets it go on and merge.
  std::ofstream(layout.app / "Info" / "runningstatus.txt") << "1";
  SyncReport report = Sync();
  EXPECT_TRUE(observer.Asked(SyncQuestionKind::HandheldRunning));
  EXPECT_FALSE(report.completed);
  EXPECT_EQ(RecordNames(layout.DesktopFile("Stock")), "A B C D");
  observer.answers[SyncQuestionKind::HandheldRunning] = 0;  // "Sync Anyway"
  report = Sync();
  EXPECT_TRUE(report.completed);
  EXPECT_EQ(RecordNames(layout.DesktopFile("Stock")), "A B C D E");
}

TEST_P(Session, ADeviceCopyThatIsNotASoundDatabaseNeverReplacesTheDesktopFile) {
  Place(true, true);
  // The header says database, the rest is cut off.
  Bytes bytes;
  ReadWholeFile(DeviceFile("Stock").string(), bytes);
  // Keeping only the first 120 bytes leaves a header that looks valid and a body that is cut off.
  bytes.resize(120);
  std::ofstream(layout.DeviceFile("Stock"), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Each of these three modes would take the device copy into the desktop. Every one must report
  // errors and leave the desktop records as they were.
  for (int mode : {kSyncDatabase, kHandheldOverwritesDesktop, kOneWayHandheldToDesktop}) {
    SCOPED_TRACE(mode);
    Mode("Stock", mode);
    const SyncReport report = Sync();
    EXPECT_TRUE(report.anyErrors);
    EXPECT_EQ(RecordNames(layout.DesktopFile("Stock")), "A B C D");
  }
}

TEST_P(Session, LeftoverTemporaryCopiesAreRemovedAtStart) {
  Place(true, true);
  const fs::path outside = dir.Path("elsewhere/Stock.PDB");
  // Leftovers named after database files are planted next to the user's file, in Backup, and next
  // to a database kept outside the user's folder. The outside one is reached through the
  // "Elsewhere" setting below.
  for (const fs::path& leftover :
       {layout.user / "Stock.PDB.HH", layout.user / "Stock.PDB.TMP", layout.user / "Backup" / "x.PDB.part-abcdef",
        fs::path(outside.string() + ".TMP")}) {
    fs::create_directories(leftover.parent_path());
    std::ofstream(leftover) << "left by a session that was killed";
  }
  // A file that merely ends in ".TMP" and is named after no database belongs to the user and must
  // survive the clean-up.
  std::ofstream(layout.user / "notes.TMP") << "a file of the user's";
  SyncSettingsParams s = TestSettings::Mode(kSyncDatabase);
  s.DBFilePath = outside.string();
  settings.Set("Pixel", "Elsewhere", s);
  Sync();
  EXPECT_FALSE(fs::exists(layout.user / "Stock.PDB.HH"));
  EXPECT_FALSE(fs::exists(layout.user / "Stock.PDB.TMP"));
  EXPECT_FALSE(fs::exists(layout.user / "Backup" / "x.PDB.part-abcdef"));
  EXPECT_FALSE(fs::exists(outside.string() + ".TMP"));
  EXPECT_TRUE(fs::exists(layout.user / "notes.TMP"));
}

// KindName gives each instance the name "Volume" or "Network" instead of an index.
INSTANTIATE_TEST_SUITE_P(BothKinds, Session,
                         ::testing::Values(DeviceKind::Volume, DeviceKind::Network), KindName);

}  // namespace
}  // namespace corvane::synctest
