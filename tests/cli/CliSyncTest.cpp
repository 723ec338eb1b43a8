// corvane-cli users, settings, sync, log and install, run as a user runs
// them: the settings file, the Documents folder and the volumes come from
// the environment, pointed at a test folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <nlohmann/json.hpp>

#include "CliRunner.h"
#include "MergeTestSupport.h"
#include "WayfoldSimulator.h"
#include "storage/CorvanePDB.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using testing::RunCli;

// The fixture makes a fake volume, root/card, whose Corvane/Info/deviceid.txt holds "CARD-42\n",
// and points CORVANE_VOLUMES at it alone; HOME and both XDG folders go under root too.
class CliSync : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir.path();
    volume = root / "card";
    fs::create_directories(volume / "Corvane" / "Info");
    std::ofstream(volume / "Corvane" / "Info" / "deviceid.txt", std::ios::binary) << "CARD-42\n";
    ::setenv("HOME", root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("CORVANE_VOLUMES", volume.c_str(), 1);
  }
  // The Documents folder lives under HOME, which SetUp points at root.
  fs::path UserFolder(const std::string& user) const { return root / "Documents" / "Corvane" / user; }
  // Record names sorted and joined by spaces, as "A B", so comparisons ignore record order; a file
  // that cannot be opened gives "-".
  std::string Names(const fs::path& file) const {
    CorvanePDB db;
    if (db.OpenFile(file.string()) != kFileOK) return "-";
    std::vector<std::string> names;
    for (int i = 0; i < db.GetNumRecords(); ++i) names.push_back(mergetest::NameOf(db, i));
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
  }
  // Each database is built with the ids of the pinned clock, one record per name, and its folders
  // are made before the copy is written.
  void WriteDatabase(const fs::path& file, const std::string& name, const std::vector<std::string>& records) {
    auto db = mergetest::NewDatabase(clock.ids());
    db->SetDatabaseName(name);
    for (const auto& r : records) mergetest::AddNamed(*db, r);
    fs::create_directories(file.parent_path());
    mergetest::WriteCopy(*db, file.string());
  }

  // The clock starts at 1000; the dry-run test moves it to 2000 before changing copies written at
  // 1000.
  mergetest::PinnedClock clock{1000};
  testing::TempDir dir;
  fs::path root, volume;
};

TEST_F(CliSync, AndroidPartnershipSettingsSyncAndLog) {
  WriteDatabase(volume / "Corvane" / "Stock.PDB", "Stock", {"A", "B"});
  CliResult r = RunCli({"users", "add-android", "Kim's Phone"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The user is named "Kims Phone": the apostrophe of "Kim's Phone" is dropped.
  EXPECT_NE(r.out.find("Kims Phone"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(UserFolder("Kims Phone") / "Install"));
  r = RunCli({"users", "add-android", "Other"});  // the only device has a partnership now
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("already has a partnership"), std::string::npos) << r.err;

  r = RunCli({"users", "--format", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto users = nlohmann::json::parse(r.out);
  ASSERT_EQ(users["android"].size(), 1u);
  // The identity is the raw content of deviceid.txt, trailing newline included.
  EXPECT_EQ(users["android"][0]["identity"], "CARD-42\n");
  EXPECT_EQ(users["android"][0]["volume"], volume.string());

  r = RunCli({"settings", "Kims Phone", "--format", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A new partnership starts with the sync mode "Sync Database" and 10 backups.
  EXPECT_EQ(nlohmann::json::parse(r.out)["syncMode"], "Sync Database");
  EXPECT_EQ(nlohmann::json::parse(r.out)["numberOfBackups"], 10);

  r = RunCli({"sync", "Kims Phone", "--format", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  auto report = nlohmann::json::parse(r.out);
  EXPECT_EQ(report["result"], 0);
  EXPECT_EQ(report["status"], "Complete");
  ASSERT_EQ(report["databases"].size(), 1u);
  // The first sync finds Stock only on the device and fetches it into the user's folder.
  EXPECT_EQ(report["databases"][0]["action"], "fetched");
  EXPECT_NE(r.err.find("Getting Android Database: Stock..."), std::string::npos) << r.err;
  EXPECT_EQ(Names(UserFolder("Kims Phone") / "Stock.PDB"), "A B");

  // Listed after its first sync with the defaults; now its own mode.
  r = RunCli({"settings", "Kims Phone", "Stock", "--mode", "Desktop Overwrites Handheld", "--use-defaults", "off",
              "--backups", "2", "--format", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto shown = nlohmann::json::parse(r.out);
  // "Desktop Overwrites Handheld" is mode code 1.
  EXPECT_EQ(shown["syncModeCode"], 1);
  EXPECT_EQ(shown["numberOfBackups"], 2);
  // A mode name not on the list is refused with exit 1.
  EXPECT_EQ(RunCli({"settings", "Kims Phone", "Stock", "--mode", "Sideways"}).exitCode, 1);

  r = RunCli({"sync", "Kims Phone"});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_NE(r.out.find("Database: Stock Sync Mode: Desktop Overwrites Handheld"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Kims Phone: Complete"), std::string::npos) << r.out;

  r = RunCli({"log", "Kims Phone"});
  // After the last entry the log holds a timestamp as dd-dd-dddd dd:dd followed by a line of 83
  // dashes.
  EXPECT_TRUE(std::regex_search(r.out, std::regex(": Sync Complete\n\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d: -{83}\n")))
      << r.out;
  EXPECT_EQ(RunCli({"log", "Kims Phone", "--clear"}).exitCode, 0);
  EXPECT_NE(RunCli({"log", "Kims Phone"}).out.find("No Log File Found."), std::string::npos);

  EXPECT_EQ(RunCli({"users", "delete", "Kims Phone"}).exitCode, 0);
  // Deleting the user leaves its folder and databases in place; only syncing stops working.
  EXPECT_TRUE(fs::exists(UserFolder("Kims Phone") / "Stock.PDB"));
  EXPECT_EQ(RunCli({"sync", "Kims Phone"}).exitCode, 1);
}

// A name whose folder cannot exist is refused before anything is stored.
TEST_F(CliSync, ADeviceNameTooLongForAFolderIsRefused) {
  // 5000 bytes is far over the 255 a folder name may take.
  const std::string name(5000, 'k');
  CliResult r = RunCli({"users", "add-android", name, "--volume", volume.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("The name is too long to be the name of this user's folder (at most 255 bytes, this one "
                       "has 5000)."),
            std::string::npos)
      << r.err.substr(0, 300);
  EXPECT_EQ(r.out.find("A Partnership has been created"), std::string::npos);
  r = RunCli({"users", "--format", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(nlohmann::json::parse(r.out)["android"].empty());
  // Documents/Corvane either does not exist or is empty, so no folder was made for the refused
  // name.
  EXPECT_FALSE(fs::exists(root / "Documents" / "Corvane") && !fs::is_empty(root / "Documents" / "Corvane"));
  // The same device takes a name that fits.
  EXPECT_EQ(RunCli({"users", "add-android", std::string(255, 'k'), "--volume", volume.string()}).exitCode, 0);
}

// With no terminal to ask, each question is answered for the user and the answer is written to
// standard error.
TEST_F(CliSync, WithoutATerminalTheSafeAnswerIsTakenAndSaid) {
  ASSERT_EQ(RunCli({"users", "add-android", "Kim", "--volume", volume.string()}).exitCode, 0);
  // Running handheld application: the session stops.
  std::ofstream(volume / "Corvane" / "Info" / "runningstatus.txt") << "1";
  CliResult r = RunCli({"sync", "Kim"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("No terminal to ask: answered \"Cancel\""), std::string::npos) << r.err;
  // --ignore-running skips that question and the sync goes on.
  r = RunCli({"sync", "Kim", "--ignore-running"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  fs::remove(volume / "Corvane" / "Info" / "runningstatus.txt");

  // A device with only its own databases and a desktop with others: no
  // restore unless asked for.
  WriteDatabase(UserFolder("Kim") / "Notes.PDB", "Notes", {"N"});
  // Notes exists only in the desktop folder; without --restore the answer is Dismiss and nothing
  // is copied to the device.
  r = RunCli({"sync", "Kim", "--format", "json"});
  EXPECT_NE(r.err.find("answered \"Dismiss\" (--restore restores)"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(volume / "Corvane" / "Notes.PDB"));
  WriteDatabase(UserFolder("Kim") / "Notes.PDB", "Notes", {"N"});  // archived by that run
  r = RunCli({"sync", "Kim", "--restore"});
  EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_EQ(Names(volume / "Corvane" / "Notes.PDB"), "N");
}

TEST_F(CliSync, NetworkPartnershipAndSyncAgainstTheSimulator) {
  const fs::path handheld = root / "handheld";
  fs::create_directories(handheld);
  WriteDatabase(handheld / "Stock.PDB", "Stock", {"A"});
  WayfoldSimulatorOptions options;
  options.folder = handheld;
  // The user name drops the apostrophe and parentheses: "Labs iPhone 2".
  options.deviceName = "Lab's iPhone (2)";
  // Port 0 lets the system choose a free port; Address() reports the one in use.
  options.port = 0;
  WayfoldSimulator simulator(options);
  std::string error;
  ASSERT_TRUE(simulator.Start(&error)) << error;

  // An address with no simulator behind it fails with exit 2.
  EXPECT_EQ(RunCli({"users", "add-device", "--address", "127.0.0.1:1"}).exitCode, 2);
  CliResult r = RunCli({"users", "add-device", "--address", simulator.Address()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Labs iPhone 2"), std::string::npos);
  // The same device cannot be added a second time.
  r = RunCli({"users", "add-device", "--address", simulator.Address()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("already configured for syncing"), std::string::npos);

  // The address of the partnership is remembered.
  r = RunCli({"sync", "Labs iPhone 2", "--format", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_EQ(nlohmann::json::parse(r.out)["databases"][0]["action"], "fetched");
  EXPECT_EQ(Names(UserFolder("Labs iPhone 2") / "Stock.PDB"), "A");
  // The first network sync also writes devicedbs.txt into the user's folder.
  EXPECT_TRUE(fs::exists(UserFolder("Labs iPhone 2") / "devicedbs.txt"));
  simulator.Stop();

  // With the simulator stopped the sync fails: exit 1, and the errors are reported on standard
  // output.
  r = RunCli({"sync", "Labs iPhone 2"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("Error: Could not read Device ID"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Labs iPhone 2: with Errors"), std::string::npos) << r.out;
}

// The Palm users' folders live under XDG_DATA_HOME/corvane/palm; Alex gets no Install folder
// beforehand, and the expected result shows the file landing in one anyway.
TEST_F(CliSync, InstallIntoPalmAndSyncUsersFolders) {
  const fs::path palm = root / "data" / "corvane" / "palm";
  fs::create_directories(palm / "Kim" / "Install");
  fs::create_directories(palm / "Alex");
  const fs::path file = root / "Stock.PDB";
  WriteDatabase(file, "Stock", {"A"});
  CliResult r = RunCli({"install", file.string(), "--palm-user", "Kim", "--palm-user", "Alex"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Names(palm / "Kim" / "Install" / "Stock.PDB"), "A");
  EXPECT_EQ(Names(palm / "Alex" / "Install" / "Stock.PDB"), "A");
  // A Palm user without a folder is refused with exit 1.
  EXPECT_EQ(RunCli({"install", file.string(), "--palm-user", "Nobody"}).exitCode, 1);

  ASSERT_EQ(RunCli({"users", "add-android", "Kim", "--volume", volume.string()}).exitCode, 0);
  // --user puts the file in the sync user's Install folder; the next sync moves it to the device
  // and leaves Install without it.
  r = RunCli({"install", file.string(), "--user", "Kim"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Names(UserFolder("Kim") / "Install" / "Stock.PDB"), "A");
  // The next sync sends it to the device.
  ASSERT_EQ(RunCli({"sync", "Kim"}).exitCode, 0);
  EXPECT_EQ(Names(volume / "Corvane" / "Stock.PDB"), "A");
  EXPECT_FALSE(fs::exists(UserFolder("Kim") / "Install" / "Stock.PDB"));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Every file under a folder with its contents.
std::map<std::string, std::string> Tree(const std::filesystem::path& folder) {
  // Maps each path under the folder to its contents, a directory to "/", so comparing two maps
  // shows any file added, removed or changed.
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    std::ifstream in(e.path(), std::ios::binary);
    files[e.path().string()] = e.is_regular_file() ? std::string(std::istreambuf_iterator<char>(in), {}) : "/";
  }
  return files;
}

// The dry run of an Android user's sync: "Stock" changed on both sides
// (the desktop adds C, the device adds D and E), "Notes" only on the device,
// "Old" only on the desktop.
TEST_F(CliSync, DryRunSaysWhatTheSyncThenDoesAndWritesNothing) {
  ASSERT_EQ(RunCli({"users", "add-android", "Kim", "--volume", volume.string()}).exitCode, 0);
  // One base copy on both sides gives desktop and device the same records A and B.
  WriteDatabase(root / "base.PDB", "Stock", {"A", "B"});
  fs::copy_file(root / "base.PDB", volume / "Corvane" / "Stock.PDB");
  fs::copy_file(root / "base.PDB", UserFolder("Kim") / "Stock.PDB");
  fs::remove(root / "base.PDB");
  // Changes made after this carry a later time than the base copy written at 1000.
  clock.SetMinute(2000);
  // Reopens a copy with the clock's ids, adds the named records and writes it back in place.
  auto change = [&](const fs::path& file, const std::vector<std::string>& add) {
    CorvanePDB db(&clock.ids());
    ASSERT_EQ(db.OpenFile(file.string()), kFileOK);
    for (const auto& r : add) mergetest::AddNamed(db, r);
    mergetest::WriteCopy(db, file.string());
  };
  change(UserFolder("Kim") / "Stock.PDB", {"C"});
  change(volume / "Corvane" / "Stock.PDB", {"D", "E"});
  WriteDatabase(volume / "Corvane" / "Notes.PDB", "Notes", {"N"});
  WriteDatabase(UserFolder("Kim") / "Old.PDB", "Old", {"O"});

  const auto before = Tree(root);
  CliResult r = RunCli({"sync", "Kim", "--dry-run", "--format", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const auto preview = nlohmann::json::parse(r.out);
  EXPECT_TRUE(preview["dryRun"].get<bool>());
  EXPECT_EQ(preview["device"], "Kim");
  std::map<std::string, nlohmann::json> announced;
  for (const auto& db : preview["databases"]) announced[db["name"].get<std::string>()] = db;
  // Exactly three databases are announced: Stock on both sides, Notes only on the device, Old only
  // on the desktop.
  ASSERT_EQ(announced.size(), 3u) << r.out;
  EXPECT_EQ(announced["Stock"]["action"], "merge");
  EXPECT_EQ(announced["Stock"]["modeLabel"], "Sync Database");
  // The text form reads these as records to add to each side: C to the handheld and D and E to the
  // desktop.
  EXPECT_EQ(announced["Stock"]["merge"]["counts"]["addedToFirst"], 1);
  EXPECT_EQ(announced["Stock"]["merge"]["counts"]["addedToSecond"], 2);
  EXPECT_EQ(announced["Stock"]["merge"]["conflicts"], 0);
  EXPECT_EQ(announced["Notes"]["action"], "fetch");
  EXPECT_EQ(announced["Old"]["action"], "archive");
  // The JSON dry run changed nothing under root.
  EXPECT_EQ(Tree(root), before);

  r = RunCli({"sync", "Kim", "--dry-run"});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_NE(r.out.find("Sync preview for Kim: nothing has been changed\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  Stock: merge (Sync Database)\n    handheld: 1 added\n    desktop: 2 added\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  Old: archive (Sync Database): not on the device\n"), std::string::npos) << r.out;
  EXPECT_EQ(Tree(root), before);

  // The sync itself then does what was announced, count for count.
  r = RunCli({"sync", "Kim", "--format", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  std::map<std::string, nlohmann::json> done;
  const auto report = nlohmann::json::parse(r.out);
  for (const auto& db : report["databases"]) done[db["name"].get<std::string>()] = db;
  ASSERT_EQ(done.size(), 3u) << r.out;
  EXPECT_EQ(done["Stock"]["action"], "merged");
  // The whole merge block: counts, conflicts, popup items and fields.
  EXPECT_EQ(done["Stock"]["merge"], announced["Stock"]["merge"]);
  EXPECT_EQ(done["Notes"]["action"], "fetched");
  EXPECT_EQ(done["Old"]["action"], "archived");
  // The desktop copy holds all five records after the merge.
  EXPECT_EQ(Names(UserFolder("Kim") / "Stock.PDB"), "A B C D E");
}

TEST_F(CliSync, DryRunFailuresExitOneAndSayWhy) {
  // An unknown user fails the dry run with exit 1.
  CliResult r = RunCli({"sync", "Nobody", "--dry-run"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no such sync user"), std::string::npos) << r.err;

  ASSERT_EQ(RunCli({"users", "add-android", "Kim", "--volume", volume.string()}).exitCode, 0);
  fs::remove_all(volume / "Corvane");  // the device is gone
  const auto before = Tree(root);
  r = RunCli({"sync", "Kim", "--dry-run", "--format", "json"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Kim: "), std::string::npos) << r.err;
  // Even on failure the JSON output is printed, with the reason in its error field.
  EXPECT_FALSE(nlohmann::json::parse(r.out)["error"].get<std::string>().empty()) << r.out;
  EXPECT_EQ(Tree(root), before);
  EXPECT_EQ(RunCli({"sync", "Kim", "--dry-run", "--restore"}).exitCode, 2);  // nothing to restore in a dry run
}

}  // namespace
}  // namespace corvane
