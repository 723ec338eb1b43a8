// What a save may replace and what it leaves behind: links, devices, pipes,
// folders, read-only files, interrupted writes and stale temporary files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "FailingDisk.h"
#include "TempDir.h"
#include "base/AtomicFile.h"
#include "base/TempFiles.h"

namespace corvane {
namespace {

using corvane::testing::EndedProcessId;

using testing::TempDir;

std::span<const std::uint8_t> View(const std::string& text) {
  return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool Write(const std::string& path, const std::string& text, std::string* error) {
  return WriteFileAtomically(path, View(text), WriteDevice::Default(), error);
}

// A commit as a new file takes the name only while no file has it: one
// made meanwhile is kept, and the temporary file goes with its object.
TEST(AtomicFile, ACommitAsNewKeepsAFileMadeMeanwhile) {
  TempDir dir;
  const std::string path = dir.File("new.pdb");
  for (const bool madeMeanwhile : {true, false}) {
    WriteTarget target;
    std::string error;
    ASSERT_TRUE(ResolveWriteTarget(path, target, &error)) << error;
    {
      PendingFile pending(target);
      ASSERT_TRUE(pending.ok()) << pending.error();
      Put(pending.path(), "copy");
      if (madeMeanwhile) Put(path, "meanwhile");
      EXPECT_EQ(pending.CommitAsNew(&error), !madeMeanwhile) << error;
    }
    EXPECT_EQ(Contents(path), madeMeanwhile ? "meanwhile" : "copy");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"new.pdb"}));
    std::filesystem::remove(path);
  }
}

TEST(AtomicFile, ASymbolicLinkIsFollowedAndTheFileItNamesIsReplacedInItsFolder) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "real");
  const std::string real = dir.File("real/db.pdb");
  Put(real, "old");
  const std::string link = dir.File("link.pdb");
  ASSERT_EQ(::symlink("real/db.pdb", link.c_str()), 0);  // relative, as users make them
  std::string error;
  ASSERT_TRUE(Write(link, "new", &error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(link)) << "the link stays a link";
  EXPECT_EQ(Contents(real), "new");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"link.pdb", "real"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "real"), {}), 1);

  // A link to a file that does not exist yet creates it there.
  const std::string dangling = dir.File("new.pdb");
  ASSERT_EQ(::symlink("real/made.pdb", dangling.c_str()), 0);
  ASSERT_TRUE(Write(dangling, "made", &error)) << error;
  EXPECT_EQ(Contents(dir.File("real/made.pdb")), "made");
}

TEST(AtomicFile, OnlyARegularFileTheUserMayWriteIsReplaced) {
  TempDir dir;
  const std::string pipe = dir.File("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path() / "folder");
  const std::string readOnly = dir.File("locked.pdb");
  Put(readOnly, "kept");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  const std::string linkToPipe = dir.File("to-pipe");
  ASSERT_EQ(::symlink(pipe.c_str(), linkToPipe.c_str()), 0);

  struct Case {
    std::string path;
    const char* why;
  };
  const Case cases[] = {
      {"/dev/null", "a device"},
      {pipe, "a named pipe"},
      {dir.File("folder"), "a folder"},
      {linkToPipe, "a named pipe"},
      {readOnly, "read-only"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Write(c.path, "new", &error)) << c.path;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.path << ": " << error;
  }
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "/dev/null is still a device";
  ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(Contents(readOnly), "kept");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"folder", "locked.pdb", "pipe", "to-pipe"}))
      << "no temporary file is left";
}

TEST(AtomicFile, SameFileSeesThroughLinks) {
  TempDir dir;
  const std::string a = dir.File("a.pdb");
  Put(a, "x");
  Put(dir.File("b.pdb"), "x");
  ASSERT_EQ(::symlink(a.c_str(), dir.File("soft").c_str()), 0);
  ASSERT_EQ(::link(a.c_str(), dir.File("hard").c_str()), 0);
  EXPECT_TRUE(IsSameFile(a, a));
  EXPECT_TRUE(IsSameFile(a, dir.File("soft")));
  EXPECT_TRUE(IsSameFile(dir.File("hard"), a));
  EXPECT_FALSE(IsSameFile(a, dir.File("b.pdb")));
  EXPECT_FALSE(IsSameFile(a, dir.File("missing")));
}

// The temporary files a killed run left are removed at the next save of the
// same file; those of a running process, of other files and other names
// stay.
TEST(AtomicFile, StaleTemporaryFilesOfTheSameFileAreRemovedAtTheNextSave) {
  TempDir dir;
  const std::string target = dir.File("db.pdb");
  Put(target, "old");
  const std::string prefix = TempFilePrefix(target);
  EXPECT_EQ(prefix, dir.File(".db.pdb.corvane-"));
  const std::string stale = prefix + std::to_string(EndedProcessId()) + "-AbC123";
  const std::string running = prefix + std::to_string(::getppid()) + "-AbC123";
  const std::string otherFile = TempFilePrefix(dir.File("other.pdb")) +
                                std::to_string(EndedProcessId()) + "-AbC123";
  const std::string lookalike = prefix + "notes.txt";
  for (const auto& p : {stale, running, otherFile, lookalike}) Put(p, "temp");

  std::string error;
  ASSERT_TRUE(Write(target, "new", &error)) << error;
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(running));
  EXPECT_TRUE(std::filesystem::exists(otherFile));
  EXPECT_TRUE(std::filesystem::exists(lookalike));
  EXPECT_EQ(Contents(target), "new");
}

// A device that is stopped part way by a signal, as Ctrl-C or a kill does.
class InterruptedDevice : public WriteDevice {
 public:
  explicit InterruptedDevice(int sig) : sig_(sig) {}
  std::size_t Write(std::FILE* file, const std::uint8_t* bytes, std::size_t n) const override {
    const std::size_t half = std::fwrite(bytes, 1, n / 2, file);
    std::fflush(file);
    ::raise(sig_);
    return half + std::fwrite(bytes + half, 1, n - half, file);
  }

 private:
  int sig_;
};

TEST(AtomicFile, AnInterruptedSaveLeavesTheOldFileAndNoTemporaryFile) {
  for (const int sig : {SIGINT, SIGTERM}) {
    TempDir dir;
    const std::string target = dir.File("db.pdb");
    Put(target, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The default action, as the tool starts with (a test run in the
      // background may have been started with SIGINT ignored).
      ::signal(sig, SIG_DFL);
      const std::string text(1 << 20, 'x');
      std::string error;
      WriteFileAtomically(target, View(text), InterruptedDevice(sig), &error);
      ::_exit(0);  // not reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"db.pdb"})) << "signal " << sig;
    EXPECT_EQ(Contents(target), "old");
  }
}

}  // namespace
}  // namespace corvane
