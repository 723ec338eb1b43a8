// corvane-cli diff, merge --dry-run, merge --prefer, backups and restore,
// run as a user runs them on two copies whose differences are known.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>

#include "CliRunner.h"
#include "MergeTestSupport.h"
#include "base/AtomicFile.h"
#include "storage/CorvanePDB.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::CliResult;
using testing::RunCli;

class CliHistory : public ::testing::Test {
 protected:
  // first.pdb (the handheld's) added D and the item yellow; second.pdb
  // (the desktop's) renamed B later; both renamed C within one minute.
  void SetUp() override {
    // Minutes are pinned: the base is written at 1000, both renames of C happen at 2000 (a
    // conflict), and B's rename happens at 2100 (newer).
    clock.SetMinute(1000);
    mergetest::Device desktop{1, 0xD1}, handheld{2, 0x44};
    mergetest::ActAs(clock.ids(), desktop);
    auto base = mergetest::NewDatabase(clock.ids());
    for (const char* name : {"A", "B", "C"}) mergetest::AddNamed(*base, name);
    const std::string basePath = dir.Path("base.pdb");
    // Both copies open the same base file, so A, B and C share identities in each.
    mergetest::WriteCopy(*base, basePath);
    auto hh = mergetest::OpenOn(clock.ids(), basePath, handheld);
    auto dt = mergetest::OpenOn(clock.ids(), basePath, desktop);
    clock.SetMinute(2000);
    mergetest::ActAs(clock.ids(), handheld);
    mergetest::AddNamed(*hh, "D");
    mergetest::AddItem(*hh, "yellow");
    mergetest::Rename(*hh, "C", "C-hh");
    mergetest::ActAs(clock.ids(), desktop);
    mergetest::Rename(*dt, "C", "C-dt");
    // B2 comes after the handheld's last edit, so a merge keeps the desktop's B2.
    clock.SetMinute(2100);
    mergetest::Rename(*dt, "B", "B2");
    first = dir.Path("first.pdb");
    second = dir.Path("second.pdb");
    mergetest::WriteCopy(*hh, first);
    mergetest::WriteCopy(*dt, second);
  }

  // Returns the names in the file as one space-separated string, or "<cannot open>", so a failed
  // open shows in the comparison.
  std::string NamesIn(const std::string& path) {
    CorvanePDB db(&clock.ids());
    return db.OpenFile(path) == kFileOK ? mergetest::Names(db) : "<cannot open>";
  }
  // Returns the record's identity as diff prints it, made from the header of the record with that
  // name.
  std::string IdentityIn(const std::string& path, const std::string& name) {
    CorvanePDB db(&clock.ids());
    if (db.OpenFile(path) != kFileOK) return "<cannot open>";
    return RowHeaderToText(mergetest::HeaderOf(db, name), true);
  }
  static Bytes Read(const std::string& path) {
    Bytes bytes;
    ReadWholeFile(path, bytes);
    return bytes;
  }
  // The .bak files in the folder, sorted, used to count the backups a command left.
  std::vector<std::string> BakFiles() const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().extension() == ".bak") found.push_back(e.path().string());
    std::sort(found.begin(), found.end());
    return found;
  }
  // On bad JSON, records a failure showing the output and returns null, so later checks fail
  // instead of throwing.
  static nlohmann::json Json(const CliResult& r) {
    try {
      return nlohmann::json::parse(r.out);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << "\n" << r.out;
      return {};
    }
  }

  mergetest::PinnedClock clock{1000};
  testing::TempDir dir;
  std::string first, second;
};

// The text names every difference with what a merge does with it; the
// files are read only.
TEST_F(CliHistory, DiffNamesEachDifferenceAndWritesNothing) {
  const Bytes firstBefore = Read(first), secondBefore = Read(second);
  const CliResult r = RunCli({"diff", first, second});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // D is only in first; B against B2 is a change where second is newer; C was renamed on both
  // sides at minute 2000; A is the same.
  const char* expected[] = {
      "Records only in FIRST (1):",
      "a merge adds it to SECOND",
      "    Name: \"D\"",
      "Changed records (1):",
      "a merge keeps SECOND's (newer)",
      "    Name: \"B\" | \"B2\"",
      "Conflicts: changed on both sides within the same minute (1):",
      "    Name: \"C-hh\" | \"C-dt\"",
      "\"yellow\" only in FIRST: a merge adds it to SECOND",
      "1 record only in FIRST, 0 records only in SECOND, 1 changed, 1 conflict, 1 the same.",
  };
  for (const char* line : expected) EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  // diff prints D's identity, which restore --record takes.
  EXPECT_NE(r.out.find(IdentityIn(first, "D")), std::string::npos);
  EXPECT_EQ(Read(first), firstBefore);
  EXPECT_EQ(Read(second), secondBefore);
}

TEST_F(CliHistory, DiffAsJson) {
  const CliResult r = RunCli({"diff", first, second, "--format", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json j = Json(r);
  ASSERT_EQ(j["onlyInFirst"].size(), 1u);
  EXPECT_EQ(j["onlyInFirst"][0]["identity"], IdentityIn(first, "D"));
  EXPECT_EQ(j["onlyInFirst"][0]["merge"], "added");
  EXPECT_EQ(j["onlyInFirst"][0]["values"][0]["value"], "D");
  EXPECT_TRUE(j["onlyInSecond"].empty());
  ASSERT_EQ(j["changed"].size(), 1u);
  EXPECT_EQ(j["changed"][0]["mergeKeeps"], "second");
  EXPECT_EQ(j["changed"][0]["fields"][0]["first"], "B");
  EXPECT_EQ(j["changed"][0]["fields"][0]["second"], "B2");
  ASSERT_EQ(j["conflicts"].size(), 1u);
  EXPECT_EQ(j["conflicts"][0]["identity"], IdentityIn(second, "C-dt"));
  // Both edits carry the same minute, which is what makes them a conflict.
  EXPECT_EQ(j["conflicts"][0]["firstModified"], j["conflicts"][0]["secondModified"]);
  ASSERT_EQ(j["popupItems"].size(), 1u);
  EXPECT_EQ(j["popupItems"][0]["first"], "yellow");
  EXPECT_EQ(j["same"], 1);
}

// A dry run says what each file would receive, and leaves both files as
// they were, with no backup; the real merge then does what it said.
TEST_F(CliHistory, MergeDryRunWritesNothingAndTellsTheTruth) {
  const Bytes firstBefore = Read(first), secondBefore = Read(second);
  const CliResult text = RunCli({"merge", first, second, "--dry-run"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  // FIRST would take B2 in place of B; SECOND would take D and the item yellow.
  EXPECT_NE(text.out.find("FIRST " + first + ": would be written: 1 replaced"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("SECOND " + second + ": would be written: 1 record added; 1 popup item added"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.err.find("Dry run: no file was written and no backup made."), std::string::npos) << text.err;
  const CliResult dry = RunCli({"merge", first, second, "--dry-run", "--format", "json"});
  ASSERT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_EQ(Read(first), firstBefore);
  EXPECT_EQ(Read(second), secondBefore);
  EXPECT_TRUE(BakFiles().empty());

  const nlohmann::json predicted = Json(dry);
  EXPECT_EQ(predicted["dryRun"], true);
  ASSERT_EQ(predicted["files"].size(), 2u);
  EXPECT_EQ(predicted["files"][1]["recordsAdded"], 1);
  EXPECT_EQ(predicted["files"][1]["popupsAdded"], 1);
  EXPECT_EQ(predicted["conflicts"], 1);
  const CliResult real = RunCli({"merge", first, second, "--format", "json"});
  ASSERT_EQ(real.exitCode, 0) << real.err;
  nlohmann::json done = Json(real);
  // Every key of the real result must equal the prediction.
  for (const auto& [key, value] : done.items()) EXPECT_EQ(predicted[key], value) << key;
  // The real merge backs up both files.
  EXPECT_EQ(BakFiles().size(), 2u);
}

// --prefer settles the same-minute conflict in both files for good: a diff
// afterwards finds no conflict and nothing changed.
TEST_F(CliHistory, MergePreferSettlesConflicts) {
  struct Case {
    const char* prefer;
    const char* both;
  };
  for (const Case& c : {Case{"first", "A B2 C-hh D"}, Case{"second", "A B2 C-dt D"}}) {
    SCOPED_TRACE(c.prefer);
    // SetUp runs again so each case starts from fresh copies; the first case's merge changed them.
    SetUp();
    const CliResult r = RunCli({"merge", first, second, "--prefer", c.prefer});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("settled: 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("1 record edited in both copies within the same minute took"), std::string::npos) << r.err;
    EXPECT_EQ(NamesIn(first), c.both);
    EXPECT_EQ(NamesIn(second), c.both);
    const nlohmann::json after = Json(RunCli({"diff", first, second, "--format", "json"}));
    EXPECT_TRUE(after["conflicts"].empty());
    EXPECT_TRUE(after["changed"].empty());
    // A, B2, C and D are now the same in both files.
    EXPECT_EQ(after["same"], 4);
  }
}

TEST_F(CliHistory, BadCommandLinesAreRefused) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  // Exit 2 for command lines that cannot be used as given; exit 1 for a diff whose second file is
  // missing.
  const Case cases[] = {
      {{"merge", first, second, "--prefer", "newer"}, 2},
      {{"diff", first}, 2},
      {{"diff", first, dir.Path("missing.pdb")}, 1},
      {{"backups", dir.Path("missing.pdb")}, 2},
      {{"restore", second, dir.Path("missing.pdb")}, 2},
      {{"restore", second, first, "--record", "not an identity"}, 2},
      {{"restore", second, first, "--record", "0011223344556677, 12, 3 and more"}, 2},
      {{"restore", second, second}, 2},
  };
  const Bytes secondBefore = Read(second);
  for (const Case& c : cases) {
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0] << " " << c.args.back() << "\n" << r.err;
    // Every refusal explains itself on stderr.
    EXPECT_FALSE(r.err.empty());
  }
  EXPECT_EQ(Read(second), secondBefore);
}

// The merge's backups are listed with their records; a restore from one
// prints what it does, backs the file up first, and survives the next
// merge: the record added since is deleted from the other copy too.
TEST_F(CliHistory, BackupsAndARestoreThatSticks) {
  // After the merge, second has D. Its backup holds the three records from before the merge.
  ASSERT_EQ(RunCli({"merge", first, second}).exitCode, 0);
  ASSERT_EQ(NamesIn(second), "A B2 C-dt D");
  const CliResult listed = RunCli({"backups", second, "--format", "json"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  const nlohmann::json backups = Json(listed)["backups"];
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0]["kind"], "merge");
  EXPECT_EQ(backups[0]["records"], 3);
  // Made by the system's clock: only its form is known.
  EXPECT_TRUE(std::regex_match(backups[0]["date"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
      << backups[0]["date"];
  const std::string backup = backups[0]["file"];
  const CliResult table = RunCli({"backups", second});
  EXPECT_NE(table.out.find(backup), std::string::npos) << table.out;

  const Bytes before = Read(second);
  // The dry run lists deleting D, which was added since the backup.
  const CliResult dry = RunCli({"restore", second, backup, "--dry-run"});
  ASSERT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_NE(dry.out.find("Delete 1 record added since the backup."), std::string::npos) << dry.out;
  EXPECT_NE(dry.out.find("  delete " + IdentityIn(second, "D")), std::string::npos) << dry.out;
  EXPECT_EQ(Read(second), before);

  const CliResult restored = RunCli({"restore", second, backup});
  ASSERT_EQ(restored.exitCode, 0) << restored.err;
  // The real restore prints exactly what the dry run did.
  EXPECT_EQ(restored.out, dry.out);
  EXPECT_NE(restored.err.find("Backed up to " + second + "."), std::string::npos) << restored.err;
  EXPECT_EQ(NamesIn(second), "A B2 C-dt");
  // The restore's deletion of D carries into the next merge, so first loses D too instead of
  // giving it back.
  ASSERT_EQ(RunCli({"merge", first, second}).exitCode, 0);
  EXPECT_EQ(NamesIn(first), "A B2 C-hh");
}

// Chosen records only, named by the identity diff prints.
TEST_F(CliHistory, RestoreChosenRecords) {
  const std::string backup = dir.Path("second-before.pdb");
  // A copy of second taken before the merge serves as the backup.
  fs::copy_file(second, backup);
  ASSERT_EQ(RunCli({"merge", first, second}).exitCode, 0);
  const std::string d = IdentityIn(second, "D");
  const std::string b = IdentityIn(second, "B2");
  // D is missing from the backup, so it is deleted. B2 is the same in both and is counted
  // unchanged, leaving one step.
  const CliResult r = RunCli({"restore", second, backup, "--record", d, "--record", b, "--format", "json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json j = Json(r);
  ASSERT_EQ(j["steps"].size(), 1u);
  EXPECT_EQ(j["steps"][0]["action"], "delete");
  EXPECT_EQ(j["steps"][0]["identity"], d);
  EXPECT_EQ(j["unchanged"], 1);
  EXPECT_EQ(NamesIn(second), "A B2 C-dt");
}

TEST_F(CliHistory, RestoreRefusesABackupOfAnotherDatabase) {
  // A database made separately has its own identity, so its file is refused as a backup, and
  // nothing is written or backed up.
  auto other = mergetest::NewDatabase(clock.ids());
  mergetest::AddNamed(*other, "X");
  const std::string stranger = dir.Path("stranger.pdb");
  mergetest::WriteCopy(*other, stranger);
  const Bytes before = Read(second);
  const CliResult r = RunCli({"restore", second, stranger});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("is not a backup of this database"), std::string::npos) << r.err;
  EXPECT_EQ(Read(second), before);
  EXPECT_TRUE(BakFiles().empty());
}

}  // namespace
}  // namespace corvane
