// The shared table of edits and opens, run through corvane-cli as a
// process: each case ends with the same stored value or the same refusal as
// through the engine document. Then what only the command line shows:
// import where records are enciphered whole, short records through check
// and copy, and a set that changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CliRunner.h"
#include "DocumentCaseFixture.h"

namespace corvane::testing {
namespace {

// Runs each row of DocumentCaseTable through corvane-cli as a separate process. For each case it
// writes the case's file, snapshots its bytes and turns the case into a set or add command line.
// It then expects either a refusal that leaves the bytes unchanged, or the stored value read back
// from the named field. CliDocument then covers an import into a file enciphered whole, short
// records, a damaged file and a set that changes nothing.
class CliDocumentCases : public ::testing::TestWithParam<DocumentCase> {
 protected:
  TempDir dir_;
  EngineContext context_;
};

TEST_P(CliDocumentCases, EndWithTheStoredValueOrTheRefusal) {
  const DocumentCase& c = GetParam();
  const std::string path = dir_ / CaseFileName(c.file);
  ASSERT_TRUE(WriteCaseFile(context_, path, c.file));
  const auto before = CaseFileBytes(path);
  // Written for every case but passed only when c.password is set.
  std::ofstream(dir_ / "password.txt") << kCasePassword << "\n";

  std::vector<std::string> args;
  // set takes record number, field and text; add takes one field=text assignment.
  if (c.action == CaseAction::kSet)
    args = {"set", path, std::to_string(c.record), c.field, c.text};
  else
    args = {"add", path, std::string(c.field) + "=" + c.text};
  if (c.password) args.insert(args.end(), {"--password-file", dir_ / "password.txt"});
  const CliResult r = RunCli(args);

  // A refusal must exit nonzero, include the case's message and leave every byte of the file as it
  // was.
  if (c.refusal) {
    EXPECT_NE(r.exitCode, 0) << "stored although it should be refused";
    EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
    EXPECT_EQ(CaseFileBytes(path), before) << "a refused edit changed the file";
    return;
  }
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string why;
  // For an add, record 0 is read back; why carries the reason when the read fails.
  EXPECT_EQ(ReadCaseField(context_, path, c.action == CaseAction::kSet ? c.record : 0, c.field, why), c.stored)
      << why;
  if (c.file == CaseFile::kFieldsEnciphered || c.file == CaseFile::kWholeEnciphered) {
    // After any accepted write to an enciphered file, no record may be stored in clear.
    EXPECT_TRUE(CaseRecordsEnciphered(context_, path, c.file)) << "a record was written in clear";
  }
}

// Each instance is named after its case's name, so gtest needs those names unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CliDocumentCases, ::testing::ValuesIn(DocumentCaseTable()),
                         [](const ::testing::TestParamInfo<DocumentCase>& info) { return info.param.name; });

class CliDocument : public DocumentCaseFixture {};

TEST_F(CliDocument, ImportWhereRecordsAreEncipheredWholeNeedsThePassword) {
  const std::string path = Write(CaseFile::kWholeEnciphered);
  const auto before = CaseFileBytes(path);
  std::ofstream(dir_ / "rows.csv") << "Mallory,3\nTrent,4\n";
  std::ofstream(dir_ / "password.txt") << kCasePassword << "\n";

  // Without a password, import refuses, names the option that would unlock it, and leaves the file
  // byte for byte unchanged.
  const CliResult locked = RunCli({"import", path, dir_ / "rows.csv"});
  EXPECT_NE(locked.exitCode, 0);
  EXPECT_NE(locked.err.find("enciphered whole"), std::string::npos) << locked.err;
  EXPECT_NE(locked.err.find("--password-file"), std::string::npos) << locked.err;
  EXPECT_EQ(CaseFileBytes(path), before);

  const CliResult opened = RunCli({"import", path, dir_ / "rows.csv", "--password-file", dir_ / "password.txt"});
  ASSERT_EQ(opened.exitCode, 0) << opened.err;
  EXPECT_TRUE(CaseRecordsEnciphered(context_, path, CaseFile::kWholeEnciphered));
  std::string why;
  // The second CSV row reads back at record 4, and record 1 keeps Alice.
  EXPECT_EQ(ReadCaseField(context_, path, 4, "Name", why), "Trent") << why;
  EXPECT_EQ(ReadCaseField(context_, path, 1, "Name", why), "Alice") << why;
}

TEST_F(CliDocument, ShortRecordsPassTheCheckAndEveryWriteKeepsThem) {
  const std::string path = Write(CaseFile::kShortRecords);
  const CliResult check = RunCli({"check", path});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;

  const std::string copy = dir_ / "copy.pdb";
  const CliResult copied = RunCli({"copy", path, copy});
  ASSERT_EQ(copied.exitCode, 0) << copied.err;
  // The copy of a file with short records must pass check as well.
  EXPECT_EQ(RunCli({"check", copy}).exitCode, 0);
  std::string why;
  EXPECT_EQ(ReadCaseField(context_, copy, 3, "Name", why), "Carol") << why;
  // A field missing from the short record reads as empty, not as an error.
  EXPECT_EQ(ReadCaseField(context_, copy, 3, "Count", why), "") << why;

  // Setting Kind on short record 3 must keep the values it already holds, such as Name.
  const CliResult set = RunCli({"set", path, "3", "Kind", "Red"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  EXPECT_EQ(ReadCaseField(context_, path, 3, "Kind", why), "Red") << why;
  EXPECT_EQ(ReadCaseField(context_, path, 3, "Name", why), "Carol") << why;
}

TEST_F(CliDocument, DamagedFileIsReadWithAWarningAndNeverWritten) {
  const std::string path = Write(CaseFile::kDamaged);
  const auto before = CaseFileBytes(path);
  const CliResult dump = RunCli({"dump", path, "--format", "csv"});
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  // Reading a damaged file succeeds, with the damage reported on stderr.
  EXPECT_NE(dump.err.find("warning: the file is damaged: record 3: 3 stray bytes after the last field"),
            std::string::npos)
      << dump.err;
  // Every writing command is refused with the same damage message.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"set", path, "1", "Count", "9"}, {"delete", path, "1"},
        {"copy", path, dir_ / "copy.pdb"}}) {
    SCOPED_TRACE(args.front());
    const CliResult r = RunCli(args);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("is damaged: record 3: 3 stray bytes after the last field; nothing was written"),
              std::string::npos)
        << r.err;
  }
  EXPECT_EQ(CaseFileBytes(path), before);
  // A refused copy does not create its destination either.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "copy.pdb"));
}

TEST_F(CliDocument, SettingTheValueAFieldHoldsWritesNothing) {
  const std::string path = Write(CaseFile::kPlain);
  const auto before = CaseFileBytes(path);
  const CliResult r = RunCli({"set", path, "1", "Count", "7"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Record 1's Count already holds 7, so set exits 0, says so on stdout and leaves the bytes
  // unchanged.
  EXPECT_NE(r.out.find("Record 1 already holds that value; " + path + " was not changed"), std::string::npos)
      << r.out;
  EXPECT_EQ(CaseFileBytes(path), before);
}

}  // namespace
}  // namespace corvane::testing
