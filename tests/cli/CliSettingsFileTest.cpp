// The settings file as the sync commands meet it: something that is not a
// file is refused without waiting, a damaged file is moved aside and said
// once, a file the user may not read is refused and left where it is.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "CliRunner.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using testing::RunCliOrKill;

// Fixture that points HOME, both XDG folders and CORVANE_VOLUMES into a fresh temporary folder, so
// every CLI run started by a test finds this test's settings file and no other.
class CliSettingsFile : public ::testing::Test {
 protected:
  // setenv is called with overwrite 1, so each test replaces the values left by the previous one,
  // and the child processes started by RunCliOrKill inherit them; CORVANE_VOLUMES names a folder
  // SetUp never creates.
  void SetUp() override {
    root = dir.path();
    ::setenv("HOME", root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("CORVANE_VOLUMES", (root / "none").c_str(), 1);
    // The path the tests expect the CLI to read, XDG_CONFIG_HOME/corvane/settings.json; only its
    // folder is made here, and each test then creates the file in the form it needs.
    file = root / "config" / "corvane" / "settings.json";
    fs::create_directories(file.parent_path());
  }
  // Collects every entry in the settings folder whose name starts with "settings.json.damaged-",
  // the prefix a moved-aside copy is expected to carry; the order is that of directory_iterator
  // and is not sorted.
  std::vector<fs::path> SetAside() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
      if (e.path().filename().string().starts_with("settings.json.damaged-")) found.push_back(e.path());
    return found;
  }
  // Reads a whole file as bytes; if the file cannot be opened, nothing is copied and the result is
  // an empty string.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  testing::TempDir dir;
  fs::path root, file;
};

// One command of each kind the file comment speaks of; each refusal below is checked for all four,
// and the last three name a user "Kim" that these tests never create.
const std::vector<std::vector<std::string>> kCommands{
    {"users"}, {"settings", "Kim"}, {"sync", "Kim"}, {"log", "Kim"}};

TEST_F(CliSettingsFile, AFifoIsRefusedAndNeverWaitedOn) {
  // A named pipe at the settings path: opening it for reading would block until a writer appears,
  // so the limit of 20 given to RunCliOrKill turns any wait into a failed run instead of a hung
  // test.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  for (const auto& args : kCommands) {
    SCOPED_TRACE(args.front());
    const CliResult r = RunCliOrKill(args, 20);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("corvane-cli: The settings file " + file.string() + " cannot be used"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(fs::is_fifo(file));  // left where it is
  // Refusing the pipe must not rename it either: no damaged copy appears.
  EXPECT_TRUE(SetAside().empty());
}

TEST_F(CliSettingsFile, ADamagedFileIsMovedAsideAndSaidOnceNamingWhere) {
  const struct {
    const char* what;
    std::string text;
    std::uintmax_t size;  // a sparse file of this size instead, when not 0
  } cases[] = {
      {"not JSON", "{\"NumIPhoneUsers\": ", 0},
      {"not an object", "[\"NumIPhoneUsers\"]", 0},
      {"oversized", "", (64u << 20) + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Copies left by the previous case are removed first, so the count of exactly one below
    // belongs to this case alone.
    for (const auto& old : SetAside()) fs::remove(old);
    // The oversized case is (64u << 20) + 1 = 67108865 bytes, one byte over 64 MiB; resize_file on
    // the empty file makes it sparse, so it costs almost no disk.
    if (c.size) {
      std::ofstream(file, std::ios::binary).close();
      fs::resize_file(file, c.size);
    } else {
      std::ofstream(file, std::ios::binary) << c.text;
    }
    // A damaged file does not fail the command: the run still exits 0.
    CliResult r = RunCliOrKill({"users"}, 20);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto aside = SetAside();
    // Exactly one copy must exist; its path is then escaped for the regex below, each
    // metacharacter prefixed by a backslash ($& is the whole match), so a '.' in the path matches
    // only a dot.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_FALSE(fs::exists(file));
    // Only the text cases are compared byte for byte; the sparse file is not read back.
    if (!c.size) {
      EXPECT_EQ(Read(aside.front()), c.text);
    }
    // One line, naming the file it went to.
    EXPECT_TRUE(std::regex_match(r.err, std::regex("corvane-cli: The settings file .*; it was moved to " +
                                                   std::regex_replace(aside.front().string(),
                                                                      std::regex(R"([.^$|()\[\]{}*+?\\])"),
                                                                      R"(\$&)") +
                                                   " and the settings start empty\\.\n")))
        << r.err;
    // Said once: the next command finds no file and says nothing.
    r = RunCliOrKill({"users"}, 20);
    // The second run finds no settings file at all, so it must exit 0 and write nothing to
    // standard error.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(CliSettingsFile, AFileTheUserMayNotReadIsRefusedAndLeftWhereItIs) {
  // Root passes the permission check on any file, so the refusal could not be seen and the test is
  // skipped.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string text = "{\"NumAndroidUsers\": \"0\"}\n";
  std::ofstream(file, std::ios::binary) << text;
  // perms::none clears every mode bit, owner's included.
  fs::permissions(file, fs::perms::none);
  for (const auto& args : kCommands) {
    SCOPED_TRACE(args.front());
    const CliResult r = RunCliOrKill(args, 20);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("it was left as it is"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(SetAside().empty());
  // Owner read and write are given back so Read can show the file kept its text unchanged.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Read(file), text);
}

TEST_F(CliSettingsFile, AListThatCannotBeWrittenIsReportedAndFails) {
  // /dev/full accepts the open but fails every write, so the CLI's output cannot be written; both
  // formats must say so and exit 1.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const char* format : {"text", "json"}) {
    SCOPED_TRACE(format);
    const CliResult r = testing::RunCliInto({"users", "--format", format}, "/dev/full");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("could not be written to standard output"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace corvane
