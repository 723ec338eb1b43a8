// One session per user: the lock in the user's folder, what a refused
// session is told, a holder that died, and lock files that are not files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "sync/SessionLock.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

SessionHolder Holder(long pid, const char* what) {
  SessionHolder h;
  h.pid = pid;
  h.started = "2026-12-13 19:40:02";
  h.what = what;
  return h;
}

TEST(SessionLock, ASecondSessionIsRefusedAndNamesTheRunningOne) {
  testing::TempDir dir;
  const fs::path folder = dir.path();
  SessionLock first(folder, "Kim", Holder(::getpid(), "corvane-cli sync Kim"));
  ASSERT_TRUE(first.Held()) << first.Refusal();
  EXPECT_TRUE(first.Refusal().empty());

  // Within one process too: each lock has its own descriptor.
  SessionLock second(folder, "Kim", Holder(::getpid(), "Corvane Desktop"));
  EXPECT_FALSE(second.Held());
  EXPECT_TRUE(second.Busy());
  EXPECT_EQ(second.Refusal(), "Another sync session of Kim is running: corvane-cli sync Kim (process " +
                                  std::to_string(::getpid()) +
                                  ", started 2026-12-13 19:40:02). This session did not start; sync again "
                                  "when that one has finished.");

  first.Release();
  SessionLock third(folder, "Kim", Holder(::getpid(), "Corvane Desktop"));
  EXPECT_TRUE(third.Held()) << third.Refusal();
  // Moving keeps the lock.
  SessionLock moved = std::move(third);
  EXPECT_TRUE(moved.Held());
  EXPECT_FALSE(SessionLock(folder, "Kim", Holder(1, "x")).Held());
}

TEST(SessionLock, AHolderThatDiedNeverBlocks) {
  testing::TempDir dir;
  const fs::path folder = dir.path();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Takes the lock and dies without a word: no release, no clean-up.
    SessionLock held(folder, "Kim", Holder(::getpid(), "corvane-cli sync Kim"));
    ::_exit(held.Held() ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // Its record is still in the file; the lock went with the process.
  std::ifstream record(folder / kSessionLockFileName);
  std::string first;
  std::getline(record, first);
  EXPECT_EQ(first, "pid=" + std::to_string(child));
  SessionLock next(folder, "Kim", Holder(::getpid(), "Corvane Desktop"));
  EXPECT_TRUE(next.Held()) << next.Refusal();
}

TEST(SessionLock, ALockFileThatIsNotAFileIsRefusedWithoutWaiting) {
  const struct {
    const char* what;
    void (*make)(const fs::path& lock, const fs::path& elsewhere);
  } cases[] = {
      {"fifo", [](const fs::path& lock, const fs::path&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
      {"folder", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }},
      {"link to a file",
       [](const fs::path& lock, const fs::path& elsewhere) {
         std::ofstream(elsewhere) << "keep";
         fs::create_symlink(elsewhere, lock);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const fs::path lock = dir.path() / kSessionLockFileName;
    const fs::path elsewhere = dir.path() / "elsewhere.txt";
    c.make(lock, elsewhere);
    SessionLock refused(dir.path(), "Kim", Holder(::getpid(), "corvane-cli sync Kim"));
    EXPECT_FALSE(refused.Held());
    EXPECT_FALSE(refused.Busy());
    EXPECT_NE(refused.Refusal().find(lock.string()), std::string::npos) << refused.Refusal();
    if (fs::exists(elsewhere)) {
      std::ifstream in(elsewhere);
      std::string text;
      std::getline(in, text);
      EXPECT_EQ(text, "keep");  // nothing written through the link
    }
  }
}

TEST(SessionLock, HolderRecordsReadBackOrAreRejected) {
  SessionHolder back;
  const SessionHolder h = Holder(4242, "corvane-cli sync Kim\nwith a line break");
  ASSERT_TRUE(ParseSessionHolder(FormatSessionHolder(h), back));
  EXPECT_EQ(back.pid, 4242);
  EXPECT_EQ(back.started, h.started);
  EXPECT_EQ(back.what, "corvane-cli sync Kim with a line break");

  const char* rejected[] = {
      "",                                        // being written
      "pid=12\nstarted=x\nwhat=y",               // last line unfinished
      "pid=0\nstarted=x\nwhat=y\n",              // no process
      "pid=-5\nstarted=x\nwhat=y\n",             // no process
      "pid=12x\nstarted=x\nwhat=y\n",            // not a number
      "pid=99999999999999999999999\nwhat=y\n",  // out of range
      "started=x\nwhat=y\n",                     // no pid
      "pid=12\nstarted=x\n",                     // no what
      "garbage\n",                               // not a record
  };
  for (const char* text : rejected) {
    SCOPED_TRACE(text);
    SessionHolder out = Holder(7, "untouched");
    EXPECT_FALSE(ParseSessionHolder(text, out));
    EXPECT_EQ(out.pid, 7);
  }
  // A refused session that cannot read a record still says what happens.
  EXPECT_EQ(DescribeRunningSession("Kim", nullptr),
            "Another sync session of Kim is running. This session did not start; sync again when that one has "
            "finished.");
}

}  // namespace
}  // namespace corvane
