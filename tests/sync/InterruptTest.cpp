// A session killed at any step (before or after any logged step, in the
// middle of any file copy) leaves every record that an uninterrupted session
// keeps on at least one side or in the backups and archive, and the next
// session ends where an uninterrupted one would have.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "SyncTestSupport.h"
#include "sync/FolderDevice.h"

namespace corvane::synctest {
namespace {

using mergetest::PinnedClock;
using mergetest::TempDir;

struct Case {
  const char* label;
  int mode;
  bool desktop, device;
  bool emptyHandheld = false, emptyDesktop = false;
};

struct State {
  std::string desktop, device;
  std::map<std::string, int> everywhere;
};

class Interrupted : public ::testing::TestWithParam<Case> {
 protected:
  // A fresh layout for run `n`, with Stock placed as the case says.
  void Prepare(const std::string& root) {
    layout = std::make_unique<Layout>(root);
    settings = std::make_unique<TestSettings>();
    SyncSettingsParams s = TestSettings::Mode(GetParam().mode);
    s.SyncMode = GetParam().mode;
    s.DeleteHandheldRecords = GetParam().emptyHandheld;
    s.DeleteDesktopRecords = GetParam().emptyDesktop;
    settings->Set(layout->userName, "Stock", s);
    clock.SetMinute(1000);
    const fs::path base = layout->root / "base.PDB";
    files.Write(base, "Stock", {"A", "B"});
    if (GetParam().desktop) fs::copy_file(base, layout->DesktopFile("Stock"));
    if (GetParam().device) fs::copy_file(base, layout->DeviceFile("Stock"));
    clock.SetMinute(2000);
    if (GetParam().desktop) files.Change(layout->DesktopFile("Stock"), {"D"}, {"A"});
    if (GetParam().device) files.Change(layout->DeviceFile("Stock"), {"E"});
  }

  // Runs a session; with `killAt` > 0 the process running it dies at that
  // event. Answers the number of events seen.
  int Run(int killAt, std::uint32_t minute) {
    clock.SetMinute(minute);
    int events = 0;
    RecordingObserver observer;
    auto tick = [&] {
      if (++events == killAt) ::_exit(0);
    };
    observer.onStatus = [&](std::string_view) { tick(); };
    observer.onTransfer = [&](std::uint64_t, std::uint64_t) { tick(); };
    std::atomic<bool> cancel{false};
    FolderDevice device(layout->identity, {}, {layout->volume});
    SyncSessionConfig config;
    config.user = layout->userName;
    config.corvaneFolder = layout->corvane;
    SyncSession(config, device, settings->store, observer, clock, cancel).Run();
    return events;
  }

  State Now() const {
    return {RecordNames(layout->DesktopFile("Stock")), RecordNames(layout->DeviceFile("Stock")),
            RecordsInTree(layout->root)};
  }

  PinnedClock clock{1000};
  DatabaseFiles files{clock};
  TempDir dir;
  std::unique_ptr<Layout> layout;
  std::unique_ptr<TestSettings> settings;
};

TEST_P(Interrupted, NoRecordIsLostAndTheNextSessionFinishesTheJob) {
  Prepare(dir.Path("reference"));
  const int events = Run(0, 3000);
  const State reference = Now();
  ASSERT_GT(events, 5);

  for (int kill = 1; kill <= events; ++kill) {
    SCOPED_TRACE("killed at event " + std::to_string(kill) + " of " + std::to_string(events));
    Prepare(dir.Path("run" + std::to_string(kill)));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Run(kill, 3000);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));

    const State killed = Now();
    for (const auto& [record, count] : reference.everywhere)
      EXPECT_TRUE(killed.everywhere.count(record)) << "record " << record << " lost";
    EXPECT_NE(killed.desktop, "?") << "a damaged desktop file";
    EXPECT_NE(killed.device, "?") << "a damaged device file";

    Run(0, 4000);
    const State after = Now();
    EXPECT_EQ(after.desktop, reference.desktop);
    EXPECT_EQ(after.device, reference.device);
  }
}

// A disk that fills up: every file the session writes stops growing at a
// limit smaller than a database, so each copy, backup, merge and save
// fails part way.
TEST_P(Interrupted, AFullDiskLosesNoRecord) {
  Prepare(dir.Path("reference"));
  Run(0, 3000);
  const State reference = Now();

  Prepare(dir.Path("full"));
  const auto limit = static_cast<rlim_t>(fs::file_size(layout->root / "base.PDB") / 2);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail instead
    const rlimit full{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &full);
    Run(0, 3000);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  const State full = Now();
  for (const auto& [record, count] : reference.everywhere)
    EXPECT_TRUE(full.everywhere.count(record)) << "record " << record << " lost";
  EXPECT_NE(full.desktop, "?");
  EXPECT_NE(full.device, "?");

  Run(0, 4000);
  EXPECT_EQ(RecordNames(layout->DesktopFile("Stock")), reference.desktop);
  EXPECT_EQ(RecordNames(layout->DeviceFile("Stock")), reference.device);
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfStep, Interrupted,
    ::testing::Values(Case{"merge", 0, true, true}, Case{"fetch", 0, false, true},
                      Case{"archive", 0, true, false}, Case{"overwriteHandheld", 1, true, true},
                      Case{"overwriteDesktop", 2, true, true}, Case{"oneWayToHandheld", 4, true, true},
                      Case{"oneWayToDesktop", 5, true, true},
                      Case{"emptyHandheld", 0, true, true, true, false},
                      Case{"emptyDesktop", 0, true, true, false, true}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace corvane::synctest
