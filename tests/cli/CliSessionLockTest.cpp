// Two sync sessions of one user: the second one to come stops at once and
// says which session runs, and the one running loses nothing, through the
// real corvane-cli processes against a mounted-folder device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "CliRunner.h"
#include "MergeTestSupport.h"
#include "storage/CorvanePDB.h"
#include "sync/SessionLock.h"

// This is passed to posix_spawn so each child inherits the HOME, XDG and CORVANE_VOLUMES values
// that SetUp puts into this process.
extern char** environ;

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using testing::RunCli;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// corvane-cli started without waiting for it, its output into files.
pid_t SpawnCli(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
  // The call returns as soon as the child starts, so two calls can run concurrently. It returns -1
  // if posix_spawn fails, and the file actions are destroyed in both cases.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is /dev/null, and both output files are truncated, so each run's files hold
  // only that run's output.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> words{CORVANE_CLI};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, CORVANE_CLI, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Blocks until the child ends. It gives -1 if waitpid fails or the child ended by a signal.
int WaitExit(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The output files of two processes.
struct TempDirOutputs {
  testing::TempDir dir;
  // out0/err0 belong to the first process and out1/err1 to the second. They are reused each round,
  // and truncation keeps rounds apart.
  fs::path Out(int i) const { return dir.path() / ("out" + std::to_string(i)); }
  fs::path Err(int i) const { return dir.path() / ("err" + std::to_string(i)); }
};

class CliSessionLock : public ::testing::Test {
 protected:
  // The volume gets a device id file, and the environment is pointed into the temporary root so
  // the CLI's configuration and data land there. The user is then registered on the volume, and
  // the test stops if that fails.
  void SetUp() override {
    root = dir.path();
    volume = root / "card";
    fs::create_directories(volume / "Corvane" / "Info");
    std::ofstream(volume / "Corvane" / "Info" / "deviceid.txt", std::ios::binary) << "CARD-42\n";
    ::setenv("HOME", root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("CORVANE_VOLUMES", volume.c_str(), 1);
    ASSERT_EQ(RunCli({"users", "add-android", "Kim", "--volume", volume.string()}).exitCode, 0);
  }
  // Under the redirected HOME, this is where the tests expect the CLI to keep the user's desktop
  // copies and backups.
  fs::path UserFolder() const { return root / "Documents" / "Corvane" / "Kim"; }
  // Returns the record names sorted and space-joined, so the order of records does not matter, or
  // "-" when the file cannot be opened.
  static std::string Names(const fs::path& file) {
    CorvanePDB db;
    if (db.OpenFile(file.string()) != kFileOK) return "-";
    std::vector<std::string> names;
    for (int i = 0; i < db.GetNumRecords(); ++i) names.push_back(mergetest::NameOf(db, i));
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
  }
  void WriteDatabase(const fs::path& file, const std::string& name, const std::vector<std::string>& records) {
    // The pinned clock supplies the record ids for each new database.
    auto db = mergetest::NewDatabase(clock.ids());
    db->SetDatabaseName(name);
    for (const auto& r : records) mergetest::AddNamed(*db, r);
    fs::create_directories(file.parent_path());
    mergetest::WriteCopy(*db, file.string());
  }
  // The record names of every backup in the user's "Backup" folder.
  std::multiset<std::string> BackedUp() const {
    std::multiset<std::string> names;
    std::error_code ec;
    // The error_code overload makes a missing Backup folder give an empty set instead of throwing.
    for (const auto& e : fs::directory_iterator(UserFolder() / "Backup", ec)) names.insert(Names(e.path()));
    return names;
  }

  mergetest::PinnedClock clock{1000};
  testing::TempDir dir;
  fs::path root, volume;
};

TEST_F(CliSessionLock, ASyncWhileAnotherRunsStopsAtOnceAndNamesIt) {
  WriteDatabase(volume / "Corvane" / "Stock.PDB", "Stock", {"A"});
  fs::create_directories(UserFolder());
  // The test process itself holds the lock under its own pid, so the CLI meets a holder whose
  // process is live.
  SessionHolder me;
  me.pid = ::getpid();
  me.started = "2026-12-13 19:40:02";
  me.what = "Corvane Desktop";
  SessionLock running(UserFolder(), "Kim", me);
  ASSERT_TRUE(running.Held()) << running.Refusal();

  for (const char* format : {"text", "json"}) {
    SCOPED_TRACE(format);
    // Both formats must exit 1 with the holder's name, pid and start time. JSON must also report
    // the refusal.
    CliResult r = RunCli({"sync", "Kim", "--format", format});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("corvane-cli: Another sync session of Kim is running: Corvane Desktop (process " +
                         std::to_string(::getpid()) + ", started 2026-12-13 19:40:02)."),
              std::string::npos)
        << r.err;
    if (std::string(format) == "json") {
      const auto report = nlohmann::json::parse(r.out);
      EXPECT_EQ(report["refused"], true);
      EXPECT_EQ(report["status"], "Refused");
    }
  }
  // Nothing was done: no copy fetched, no log, no last-sync line.
  EXPECT_FALSE(fs::exists(UserFolder() / "Stock.PDB"));
  EXPECT_FALSE(fs::exists(UserFolder() / "CorvaneSync.log"));
  EXPECT_EQ(nlohmann::json::parse(RunCli({"users", "--format", "json"}).out)["androidLastSync"], "");

  // After Release the same command must succeed and fetch the device's Stock database.
  running.Release();
  CliResult r = RunCli({"sync", "Kim"});
  EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_EQ(Names(UserFolder() / "Stock.PDB"), "A");
}

TEST_F(CliSessionLock, TwoSessionsStartedTogetherOneRunsOneIsRefusedNoBackupIsLost) {
  // Several databases, so that a session lasts long enough to be met.
  const std::vector<std::string> bases{"Stock", "Parts", "Tools", "Notes", "Trips", "Books", "Plants", "Tasks"};
  TempDirOutputs io;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Each side holds a copy of its own before the sync.
    const std::string desktop = "D" + std::to_string(round), device = "H" + std::to_string(round);
    for (const auto& base : bases) {
      WriteDatabase(UserFolder() / (base + ".PDB"), base, {desktop + base});
      WriteDatabase(volume / "Corvane" / (base + ".PDB"), base, {device + base});
    }
    // Both processes are spawned back to back without waiting, so their sessions can overlap. With
    // eight databases, a session lasts long enough for that to happen.
    const pid_t a = SpawnCli({"sync", "Kim", "--format", "json"}, io.Out(0), io.Err(0));
    const pid_t b = SpawnCli({"sync", "Kim", "--format", "json"}, io.Out(1), io.Err(1));
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    const int codes[2] = {WaitExit(a), WaitExit(b)};
    int refused = 0, clean = 0;
    for (int i = 0; i < 2; ++i) {
      const std::string out = Slurp(io.Out(i)), err = Slurp(io.Err(i));
      // Parsing without exceptions marks broken or empty JSON as discarded. The ASSERT then shows
      // both outputs.
      const auto report = nlohmann::json::parse(out, nullptr, false);
      ASSERT_FALSE(report.is_discarded()) << out << err;
      // A report without the key counts as not refused.
      if (report.value("refused", false)) {
        ++refused;
        EXPECT_EQ(codes[i], 1);
        EXPECT_NE(err.find("Another sync session of Kim is running: corvane-cli sync Kim (process "),
                  std::string::npos)
            << err;
      } else {
        ++clean;
        EXPECT_EQ(codes[i], 0) << err;
        EXPECT_EQ(report["status"], "Complete") << err;
        EXPECT_EQ(err.find("Error"), std::string::npos) << err;
      }
    }
    // Each round needs exactly one refusal and one completed sync.
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(clean, 1);
    // Every copy from before the sync, of either side, is in a backup.
    const auto backups = BackedUp();
    for (const auto& base : bases) {
      EXPECT_EQ(backups.count(desktop + base), 1u) << base;
      EXPECT_EQ(backups.count(device + base), 1u) << base;
    }
  }
}

}  // namespace
}  // namespace corvane
