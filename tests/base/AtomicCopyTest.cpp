// Copies and writes into folders of outside input: links refused where
// asked, a full disk that leaves nothing half-written and names its cause,
// and the sweep of temporary files that killed processes left behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "FailingDisk.h"
#include "TempDir.h"
#include "base/AtomicCopy.h"
#include "base/AtomicFile.h"
#include "base/TempFiles.h"

namespace corvane {
namespace {

using corvane::testing::FullDisk;
using corvane::testing::EndedProcessId;

namespace fs = std::filesystem;
using testing::TempDir;

// Reads the whole file as bytes; a missing file gives an empty string.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file's contents; binary mode keeps newlines unchanged.
void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Views the bytes of text without copying them, so the span is valid only while text lives.
std::span<const std::uint8_t> View(const std::string& text) {
  return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The names of every entry directly in folder, hidden files and links included. It is used to
// prove that no temporary file was left behind.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// ---- links where a write goes ------------------------------------------------

struct LinkCase {
  const char* label;
  LinkRule rule;
  bool written;          // the write succeeds
  // Null-terminated text compared against the target's contents after both the write and the copy.
  const char* outside;   // what the file the link names holds afterwards
};

class WriteThroughLink : public ::testing::TestWithParam<LinkCase> {};

// Newdb.PDB is a link to a file in another folder. With Follow, the write goes through the link
// into own.txt. With Refuse, it fails and own.txt is untouched. Under both rules the link itself
// stays a link and is never replaced by a regular file.
TEST_P(WriteThroughLink, FollowsOrRefusesAsAsked) {
  const LinkCase& c = GetParam();
  TempDir volume, elsewhere;
  Put(elsewhere.File("own.txt"), "outside text\n");
  fs::create_symlink(elsewhere.File("own.txt"), volume.File("Newdb.PDB"));
  std::string error;
  const std::string bytes = "database bytes";
  EXPECT_EQ(WriteFileAtomically(volume.File("Newdb.PDB"), View(bytes), WriteDevice::Default(), c.rule, &error),
            c.written)
      << error;
  EXPECT_EQ(Contents(elsewhere.File("own.txt")), c.outside);
  EXPECT_TRUE(fs::is_symlink(volume.File("Newdb.PDB")));
  if (!c.written) {
    // A refusal names the linked path in the error.
    EXPECT_NE(error.find(volume.File("Newdb.PDB") + " is a symbolic link"), std::string::npos) << error;
  }

  // A copy under the same rule does the same.
  Put(elsewhere.File("own.txt"), "outside text\n");
  Put(volume.File("source.PDB"), bytes);
  CopyOptions options;
  options.targetLinks = c.rule;
  EXPECT_EQ(CopyFileAtomically(volume.File("source.PDB"), volume.File("Newdb.PDB"), options, &error),
            c.written ? CopyStatus::Copied : CopyStatus::Failed);
  EXPECT_EQ(Contents(elsewhere.File("own.txt")), c.outside);
  // Exactly these two names remain, so the copy left no temporary file in the target folder.
  EXPECT_EQ(Names(volume.File("")), (std::set<std::string>{"Newdb.PDB", "source.PDB"}));
}

INSTANTIATE_TEST_SUITE_P(Rules, WriteThroughLink,
                         ::testing::Values(LinkCase{"Follow", LinkRule::Follow, true, "database bytes"},
                                           LinkCase{"Refuse", LinkRule::Refuse, false, "outside text\n"}),
                         [](const auto& info) { return std::string(info.param.label); });

// A source that is a link is refused without creating the target. Under Follow, the link's target
// contents are copied.
TEST(AtomicCopy, ASourceLinkIsNotReadWhereRefused) {
  TempDir dir;
  Put(dir.File("secret"), "not the device's");
  fs::create_symlink(dir.File("secret"), dir.File("Stock.PDB"));
  CopyOptions options;
  options.sourceLinks = LinkRule::Refuse;
  std::string error;
  EXPECT_EQ(CopyFileAtomically(dir.File("Stock.PDB"), dir.File("copy"), options, &error), CopyStatus::Failed);
  EXPECT_NE(error.find("is a symbolic link"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir.File("copy")));
  options.sourceLinks = LinkRule::Follow;
  EXPECT_EQ(CopyFileAtomically(dir.File("Stock.PDB"), dir.File("copy"), options, &error), CopyStatus::Copied);
  EXPECT_EQ(Contents(dir.File("copy")), "not the device's");
}

// With keepExisting set, every name already present gives TargetExists. That includes a link to an
// existing file and a dangling link whose target does not exist. Nothing is written through either
// link, and "nowhere" is not created. A free name is copied normally.
TEST(AtomicCopy, KeepingRefusesEveryExistingNameALinkIncluded) {
  TempDir dir;
  Put(dir.File("from"), "new");
  Put(dir.File("taken"), "old");
  Put(dir.File("outside"), "outside");
  fs::create_symlink(dir.File("outside"), dir.File("link"));
  fs::create_symlink(dir.File("nowhere"), dir.File("dangling"));
  CopyOptions options;
  options.keepExisting = true;
  options.targetLinks = LinkRule::Refuse;
  std::string error;
  for (const char* name : {"taken", "link", "dangling"})
    EXPECT_EQ(CopyFileAtomically(dir.File("from"), dir.File(name), options, &error), CopyStatus::TargetExists)
        << name;
  EXPECT_EQ(Contents(dir.File("taken")), "old");
  EXPECT_EQ(Contents(dir.File("outside")), "outside");
  EXPECT_FALSE(fs::exists(dir.File("nowhere")));
  EXPECT_EQ(CopyFileAtomically(dir.File("from"), dir.File("free"), options, &error), CopyStatus::Copied);
  EXPECT_EQ(Contents(dir.File("free")), "new");
}

// ---- a full disk ---------------------------------------------------------------

TEST(AtomicCopy, AFullDiskLeavesNoPartOfTheCopyAndNamesTheCause) {
  // Keeping runs with no target present; replacing runs over an old copy, which must survive
  // intact.
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "keeping" : "replacing");
    TempDir dir;
    // 300000 bytes, so the copy runs out of room partway through.
    const std::string big(300000, 'x');
    Put(dir.File("from"), big);
    if (!keep) Put(dir.File("to"), "the old copy");
    const FullDisk disk(102400);
    CopyOptions options;
    options.keepExisting = keep;
    options.device = &disk;
    std::string error;
    EXPECT_EQ(CopyFileAtomically(dir.File("from"), dir.File("to"), options, &error), CopyStatus::Failed);
    // The error names the full disk (the ENOSPC text), not a general I/O error.
    EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
    EXPECT_EQ(error.find(std::strerror(EIO)), std::string::npos) << error;
    if (keep) {
      EXPECT_EQ(Names(dir.File("")), std::set<std::string>{"from"});
    } else {
      EXPECT_TRUE(Contents(dir.File("to")) == "the old copy");
    }
    // One name when keeping and two when replacing, so no temporary file is left in either mode.
    EXPECT_EQ(Names(dir.File("")).size(), keep ? 1u : 2u);  // no temporary file left
  }
}

TEST(AtomicFile, AFullDiskNamesItsCause) {
  TempDir dir;
  Put(dir.File("db.pdb"), "old");
  const FullDisk disk(10);
  std::string error;
  // 5000 bytes do not fit. The write fails, "old" stays in place, and no temporary name remains.
  EXPECT_FALSE(WriteFileAtomically(dir.File("db.pdb"), View(std::string(5000, 'y')), disk, &error));
  EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
  EXPECT_EQ(Contents(dir.File("db.pdb")), "old");
  EXPECT_EQ(Names(dir.File("")), std::set<std::string>{"db.pdb"});
}

// ---- the sweep of a folder ----------------------------------------------------

// A process id that no process can have (beyond every system's limit).
constexpr long kImpossiblePid = 2147483646;

// A name counts only in the form "." plus a non-empty name, ".corvane-", decimal digits, "-" and
// exactly six letters or digits. For example, ".db.pdb.corvane-123-AbC9xZ" gives 123. Every other
// form gives 0, and the name part may hold spaces and "#".
TEST(TempFileNames, OnlyTheExactFormNamesAnOwner) {
  struct Case {
    const char* name;
    long owner;
  };
  for (const Case& c : std::initializer_list<Case>{
           {".db.pdb.corvane-123-AbC9xZ", 123},
           {".Stock.PDB  desktop # 2026-12-13 17-29-23.PDB.corvane-77-abcdef", 77},
           {".a.corvane-1-000000", 1},
           {"db.pdb.corvane-123-AbC9xZ", 0},    // not hidden
           {"..corvane-123-AbC9xZ", 0},         // no name before the marker
           {".db.pdb.corvane--AbC9xZ", 0},      // no id
           {".db.pdb.corvane-12x-AbC9xZ", 0},   // not a number
           {".db.pdb.corvane-123-AbC9x", 0},    // five characters
           {".db.pdb.corvane-123-AbC9xZ7", 0},  // seven
           {".db.pdb.corvane-123-AbC.xZ", 0},   // not a letter or digit
           {".db.pdb.corvane-123-AbC9xZ.bak", 0},
           {".db.pdb.part-123456", 0},
       })
    EXPECT_EQ(TempFileOwner(c.name), c.owner) << c.name;
}

// The sweep removes regular files of the temp form whose owning process is not running: the ended
// id and the impossible id, 2 in all. Files of this process and of its running parent stay. So do
// names not in the exact form, a link and a directory in the form, and the link's outside target.
TEST(TempFileSweep, RemovesOnlyTheFilesOfEndedProcesses) {
  TempDir dir, elsewhere;
  const std::string own = std::to_string(::getpid());
  const std::string ended = std::to_string(EndedProcessId());
  const std::string impossible = std::to_string(kImpossiblePid);
  const std::string parent = std::to_string(::getppid());  // running while the test runs
  const std::vector<std::string> stale = {".db.pdb.corvane-" + ended + "-aaaaaa",
                                          ".Stock.PDB  desktop # 2026-12-13 17-29-23.PDB.corvane-" + impossible + "-bbbbbb"};
  const std::vector<std::string> kept = {".db.pdb.corvane-" + own + "-cccccc",
                                         ".db.pdb.corvane-" + parent + "-dddddd",
                                         "db.pdb.corvane-" + ended + "-eeeeee",
                                         ".db.pdb.corvane-" + ended + "-ffffff.bak",
                                         "db.pdb"};
  for (const auto& name : stale) Put(dir.File(name), "half");
  for (const auto& name : kept) Put(dir.File(name), "keep");
  // A link named like a stale file: neither removed nor followed.
  Put(elsewhere.File("target"), "outside");
  const std::string link = ".x.pdb.corvane-" + impossible + "-gggggg";
  fs::create_symlink(elsewhere.File("target"), dir.File(link));
  fs::create_directory(dir.File(".sub.corvane-" + impossible + "-hhhhhh"));

  // The result is the number of files removed.
  EXPECT_EQ(RemoveStaleTempFilesIn(dir.File("")), 2);
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert(link);
  expected.insert(".sub.corvane-" + impossible + "-hhhhhh");
  EXPECT_EQ(Names(dir.File("")), expected);
  EXPECT_EQ(Contents(elsewhere.File("target")), "outside");
}

// When the swept folder is itself a link, nothing is removed through it and the result is 0.
TEST(TempFileSweep, AFolderThatIsALinkIsNotSwept) {
  TempDir dir, elsewhere;
  const std::string stale = ".db.pdb.corvane-" + std::to_string(kImpossiblePid) + "-aaaaaa";
  Put(elsewhere.File(stale), "not ours to remove");
  fs::create_directory_symlink(elsewhere.File(""), dir.File("Backup"));
  EXPECT_EQ(RemoveStaleTempFilesIn(dir.File("Backup")), 0);
  EXPECT_TRUE(fs::exists(elsewhere.File(stale)));
}

}  // namespace
}  // namespace corvane
