// corvane-cli merge as a user runs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "MergeTestSupport.h"
#include "base/AtomicFile.h"

namespace corvane::mergetest {
namespace {

// Result of one run of the command-line tool. `exitCode` stays -1 when the child did not exit
// normally, for example when it was killed by a signal. `out` and `err` hold what it wrote to
// stdout and stderr.
struct CliRun {
  int exitCode = -1;
  std::string out, err;
};

// Wraps a word in single quotes so the shell passes it through unchanged. Each single quote inside
// becomes '\'' (close the quote, an escaped quote, reopen it), so it's becomes 'it'\''s'.
std::string Quote(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Reads a whole file as raw bytes. If nothing can be read, the result is an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class MergeCli : public ::testing::Test {
 protected:
  // A handheld copy with a new record D and a desktop copy that renamed B.
  void SetUp() override {
    // The base database is made as the desktop and saved once. Both copies are then opened from
    // that one file, so they are copies of the same database and can be merged. The clock moves
    // from minute 1000 to minute 2000 before the edits, so the edits carry later stamps than the
    // base. Each edit is preceded by ActAs for the device making it.
    Device desktop{1, 0xD1}, handheld{2, 0x44};
    ActAs(clock_.ids(), desktop);
    auto base = NewDatabase(clock_.ids());
    for (const char* name : {"A", "B", "C"}) AddNamed(*base, name);
    const std::string basePath = dir_.Path("base.pdb");
    WriteCopy(*base, basePath);
    auto hh = OpenOn(clock_.ids(), basePath, handheld);
    auto dt = OpenOn(clock_.ids(), basePath, desktop);
    clock_.SetMinute(2000);
    ActAs(clock_.ids(), handheld);
    AddNamed(*hh, "D");
    ActAs(clock_.ids(), desktop);
    Rename(*dt, "B", "B2");
    first_ = dir_.Path("first.pdb");
    second_ = dir_.Path("second.pdb");
    WriteCopy(*hh, first_);
    WriteCopy(*dt, second_);
  }

  // Runs the tool through the shell with stdin from /dev/null and stdout and stderr sent to files
  // in the temporary directory. Those files are overwritten on each run, so a CliRun reflects only
  // its own run. A status that is not a normal exit is reported as -1.
  CliRun Cli(std::vector<std::string> args) {
    std::string command = Quote(CORVANE_CLI);
    for (const auto& a : args) command += " " + Quote(a);
    const std::string out = dir_.Path("out"), err = dir_.Path("err");
    command += " </dev/null >" + Quote(out) + " 2>" + Quote(err);
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  }
  // A file that fails to open gives "<cannot open>" rather than failing here, so the mismatch
  // shows up in the caller's EXPECT.
  std::string NamesIn(const std::string& path) {
    CorvanePDB db(&clock_.ids());
    return db.OpenFile(path) == kFileOK ? Names(db) : "<cannot open>";
  }
  static Bytes Read(const std::string& path) {
    Bytes bytes;
    ReadWholeFile(path, bytes);
    return bytes;
  }

  // Minute 1000 is the base's stamp. SetUp moves the clock to 2000 for the edits on each side.
  PinnedClock clock_{1000};
  TempDir dir_;
  std::string first_, second_;
};

TEST_F(MergeCli, MergesBothFilesAndPrintsTheCounters) {
  const CliRun r = Cli({"merge", first_, second_});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("addedToSecond: 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("replacedInFirst: 1\n"), std::string::npos) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 13);  // twelve counters and the conflicts
  EXPECT_EQ(NamesIn(first_), "A B2 C D");
  EXPECT_EQ(NamesIn(second_), "A B2 C D");
  EXPECT_NE(r.err.find("Backed up to " + first_ + "."), std::string::npos) << r.err;
}

TEST_F(MergeCli, OneWayAsJson) {
  const Bytes secondBefore = Read(second_);
  const CliRun r = Cli({"merge", first_, second_, "--one-way", "--format", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"addedToSecond\": 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"result\": 1}"), std::string::npos) << r.out;
  EXPECT_EQ(NamesIn(first_), "A B2 C D");
  EXPECT_EQ(Read(second_), secondBefore);
}

TEST_F(MergeCli, RefusesDifferentDatabasesUnlessKeepNewer) {
  auto other = NewDatabase(clock_.ids());
  AddNamed(*other, "X");
  WriteCopy(*other, second_);  // another database, made later
  const Bytes firstBefore = Read(first_);
  const CliRun refused = Cli({"merge", first_, second_});
  EXPECT_EQ(refused.exitCode, 3);
  EXPECT_NE(refused.err.find("are not copies of the same database; nothing was changed"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(Read(first_), firstBefore);

  const CliRun kept = Cli({"merge", first_, second_, "--keep-newer"});
  EXPECT_EQ(kept.exitCode, 0) << kept.err;
  EXPECT_EQ(NamesIn(first_), "X");
}

TEST_F(MergeCli, ReportsBadInput) {
  // Exit 1 is a file that cannot be opened. Exit 2 is a usage error: an unknown --format value or
  // a missing second path.
  EXPECT_EQ(Cli({"merge", first_, dir_.Path("missing.pdb")}).exitCode, 1);
  EXPECT_EQ(Cli({"merge", first_, second_, "--format", "xml"}).exitCode, 2);
  EXPECT_EQ(Cli({"merge", first_}).exitCode, 2);
}

}  // namespace
}  // namespace corvane::mergetest
