// corvane-cli with passwords: deciphering records in memory for dump, the
// wrong password, and databases that guard or forbid being opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CliRunner.h"
#include "crypto/DatabaseCrypto.h"
#include "storage/CorvanePDB.h"

namespace corvane::testing {
namespace {

// The encryption password given to EncryptDatabase. right.txt stores it with a trailing newline
// and the dump is still expected to succeed, so that line ending must not count as part of the
// password; wrong.txt differs only in its last character before a CR LF.
const std::string kSecret = "hunter2";

// The whole slot is zeroed first and at most slot.size() - 1 bytes are copied, so a zero byte
// always follows the text. For example, a 50-character text in a 40-byte slot is cut to 39
// characters.
void PutText(WorkingRecord& w, int field, const std::string& text) {
  auto slot = WorkingSlot(field, w);
  std::fill(slot.begin(), slot.end(), 0);
  std::memcpy(slot.data(), text.data(), std::min(text.size(), slot.size() - 1));
}

// Name (marked), Code (Integer, marked) and Public (not marked).
void WriteDatabase(const std::string& path, int setting, int openPermission) {
  CorvanePDB db;
  db.SetDatabaseName("Secrets");
  MasterRecord& m = db.GetMasterRecord();
  const char* names[] = {"Name", "Code", "Public"};
  const int types[] = {kFieldText, kFieldInteger, kFieldText};
  for (int f = 0; f < 3; ++f) {
    m.Fields[f].fieldtype = types[f];
    m.Fields[f].sizealloc = 40;
    // Only fields 0 and 1 are marked for encryption. That leaves Public readable without the
    // password, which the tests check through "visible one" and "visible two".
    m.Fields[f].encrypt = f < 2;
    SetFixedText(m.Fields[f].fieldname, names[f]);
  }
  // Setting 3 is used only for the two permission databases, and the check below skips
  // EncryptDatabase for it. Those files therefore hold plain records and differ only in their open
  // permission.
  m.encryptionsetting = static_cast<std::uint8_t>(setting);
  SetPermissions(m, kPermOpen, openPermission);
  // The open password is stored in the master record. tiger.txt holds it exactly, while lower.txt
  // differs in case and adds a newline.
  SetFixedText(m.Password, "Tiger");
  const std::pair<std::string, std::string> rows[] = {{"Alice Secret", "visible one"},
                                                      {"Bob Hidden", "visible two"}};
  for (const auto& [name, visible] : rows) {
    WorkingRecord w = InitWorkingRecordHandle(m);
    PutText(w, 0, name);
    // Only the first byte of the Integer slot is set. No test reads the Code value back, only
    // whether it is shown as enciphered.
    WorkingSlot(1, w)[0] = 42;
    PutText(w, 2, visible);
    // An ASSERT in this void helper ends only the helper. The failure is still recorded and SetUp
    // goes on to write the next file.
    ASSERT_GE(db.AppendRecord(w), 0);
  }
  if (setting != 3) {
    ASSERT_EQ(EncryptDatabase(db, kSecret), 1);
  }
  db.SetFileName(path);
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK) << db.LastError();
}

// Reads the file's bytes. Tests compare the bytes before and after a command to show that the
// command left the database unchanged.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// SetUp runs before each test. It writes the four databases and the four password files into a
// fresh TempDir, so no test sees files changed by another.
class CliPasswords : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteDatabase(dir_ / "fields.pdb", 1, kPermAllowed);
    WriteDatabase(dir_ / "whole.pdb", 0, kPermAllowed);
    WriteDatabase(dir_ / "locked.pdb", 3, kPermPassword);
    WriteDatabase(dir_ / "denied.pdb", 3, kPermNotAllowed);
    std::ofstream(dir_ / "right.txt") << kSecret << "\n";
    std::ofstream(dir_ / "wrong.txt") << "hunter3\r\n";
    std::ofstream(dir_ / "tiger.txt") << "Tiger";
    std::ofstream(dir_ / "lower.txt") << "tiger\n";
  }
  TempDir dir_;
};

// Both encryption settings are covered. The right password must reveal the marked names, and the
// file bytes must stay identical, so deciphering happens only in memory.
TEST_F(CliPasswords, RightPasswordDeciphersInMemoryOnly) {
  for (const char* name : {"fields.pdb", "whole.pdb"}) {
    SCOPED_TRACE(name);
    const std::string db = dir_ / name;
    const std::string before = Slurp(db);
    const auto plain = RunCli({"dump", db, "--format", "csv", "--password-file", dir_ / "right.txt"});
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(plain.out.find("Alice Secret"), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("Bob Hidden"), std::string::npos);
    // Standard input serves as the password file too.
    const auto piped = RunCli({"dump", db, "--format", "csv", "--password-file", "-"}, kSecret + "\n");
    EXPECT_EQ(piped.out, plain.out) << piped.err;
    EXPECT_EQ(Slurp(db), before) << "the database file was changed";
  }
  // Without the password the enciphered values are not shown.
  const auto closed = RunCli({"dump", dir_ / "fields.pdb", "--format", "csv"});
  EXPECT_EQ(closed.exitCode, 0) << closed.err;
  EXPECT_EQ(closed.out.find("Alice Secret"), std::string::npos);
  EXPECT_NE(closed.out.find("visible one"), std::string::npos);
}

TEST_F(CliPasswords, EncipheredValuesWithoutThePasswordAreMarked) {
  for (const char* name : {"fields.pdb", "whole.pdb"}) {
    SCOPED_TRACE(name);
    const std::string db = dir_ / name;
    const auto csv = RunCli({"dump", db, "--format", "csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    // The two marked columns, Name and Code, come before Public. Each is replaced by the marker,
    // which gives this adjacent pair followed by a comma.
    EXPECT_NE(csv.out.find("[enciphered],[enciphered],"), std::string::npos) << csv.out;
    EXPECT_EQ(csv.out.find("Alice Secret"), std::string::npos);
    // Said once, however many values.
    EXPECT_NE(csv.err.find("a password is needed to read them"), std::string::npos) << csv.err;
    // Exactly one newline on standard error means one notice line covers both records and both
    // fields.
    EXPECT_EQ(std::count(csv.err.begin(), csv.err.end(), '\n'), 1) << csv.err;
    const auto text = RunCli({"dump", db});
    EXPECT_NE(text.out.find("[enciphered]"), std::string::npos) << text.out;

    // Export refuses rather than writing markers or cipher bytes.
    const std::string before = Slurp(db);
    // Exit 1, a message that counts both records, and no out.csv are required together, so a
    // partial output file would also fail.
    const auto exported = RunCli({"export", db, dir_ / "out.csv"});
    EXPECT_EQ(exported.exitCode, 1);
    EXPECT_NE(exported.err.find("2 records hold enciphered values; give the password"), std::string::npos)
        << exported.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.csv"));
    // "-" as the export target writes to standard output, so no file is created here.
    const auto withPassword = RunCli({"export", db, "-", "--password-file", dir_ / "right.txt"});
    EXPECT_EQ(withPassword.exitCode, 0) << withPassword.err;
    EXPECT_NE(withPassword.out.find("Alice Secret"), std::string::npos);
    EXPECT_EQ(Slurp(db), before);

    // find says the enciphered values were not searched (a record
    // enciphered whole has none to find).
    const auto found = RunCli({"find", db, "visible"});
    // In fields.pdb "visible" matches the readable Public field, so the expected exit is 0. In
    // whole.pdb the whole record is enciphered, nothing can match, and the expected exit is 1.
    // Both must print the notice.
    EXPECT_EQ(found.exitCode, std::string(name) == "fields.pdb" ? 0 : 1) << found.err;
    EXPECT_NE(found.err.find("some values are enciphered and were not searched"), std::string::npos);
  }
  // info names the setting in words and the enciphered fields.
  const auto info = RunCli({"info", dir_ / "fields.pdb", "--format", "json"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  const auto j = nlohmann::json::parse(info.out);
  EXPECT_EQ(j["encrypted"], true);
  EXPECT_EQ(j["encryption"], "marked fields, deciphered for the whole database at once");
  // The names must come in field order, and unmarked Public must not appear.
  EXPECT_EQ(j["encipheredFields"], (nlohmann::json{"Name", "Code"}));
  EXPECT_EQ(j["encipheredRecords"], 2);
  const auto text = RunCli({"info", dir_ / "fields.pdb"});
  EXPECT_NE(text.out.find("Enciphered fields:"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Name, Code"), std::string::npos) << text.out;
}

TEST_F(CliPasswords, AnEmptyPasswordFileSaysSo) {
  std::ofstream(dir_ / "empty.txt") << "";
  // The empty file must be reported by its path, with a nonzero exit.
  const auto r = RunCli({"dump", dir_ / "fields.pdb", "--password-file", dir_ / "empty.txt"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("the password file " + std::string(dir_ / "empty.txt") + " is empty"),
            std::string::npos)
      << r.err;
}

TEST_F(CliPasswords, WrongPasswordShowsNothing) {
  for (const char* name : {"fields.pdb", "whole.pdb"}) {
    SCOPED_TRACE(name);
    const std::string db = dir_ / name;
    const std::string before = Slurp(db);
    // With a wrong password nothing at all may reach standard output, not even the readable
    // fields, and the file bytes must not change.
    const auto r = RunCli({"dump", db, "--password-file", dir_ / "wrong.txt"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Password Value Incorrect: You must enter the correct password to continue. "
                         "(the encryption password)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Slurp(db), before);
  }
  // none.txt is never created by SetUp. The error must name the missing file and print nothing
  // else.
  const auto missing = RunCli({"dump", dir_ / "fields.pdb", "--password-file", dir_ / "none.txt"});
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("none.txt"), std::string::npos) << missing.err;
}

TEST_F(CliPasswords, OpenPermission) {
  struct Case {
    const char* db;
    std::vector<std::string> options;
    bool opens;
    const char* message;
  };
  // denied.pdb refuses even the exact open password. locked.pdb refuses a missing password and one
  // that differs only in case, and opens only with tiger.txt. A refused case matches on the
  // message prefix alone.
  const Case cases[] = {
      {"denied.pdb", {}, false, "Access Denied: This Database does not permit being opened directly."},
      {"denied.pdb", {"--open-password-file", dir_ / "tiger.txt"}, false, "Access Denied"},
      {"locked.pdb", {}, false, "Access Denied"},
      {"locked.pdb", {"--open-password-file", dir_ / "lower.txt"}, false,
       "Password Value Incorrect: You must enter the correct password to continue."},
      {"locked.pdb", {"--open-password-file", dir_ / "tiger.txt"}, true, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"dump", dir_ / c.db, "--format", "csv"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // The option count tells apart the cases that use the same database.
    SCOPED_TRACE(::testing::Message() << c.db << " " << c.options.size());
    const auto r = RunCli(args);
    if (c.opens) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_NE(r.out.find("Alice Secret"), std::string::npos);
    } else {
      EXPECT_NE(r.exitCode, 0);
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // The permission password is never printed.
    EXPECT_EQ(r.err.find("Tiger"), std::string::npos);
  }
  const auto info = RunCli({"info", dir_ / "locked.pdb"});
  EXPECT_EQ(info.out.find("Tiger"), std::string::npos);
}

TEST_F(CliPasswords, PasswordIsNeverACommandLineValue) {
  // "--password" takes no value, so combining it with --password-file is expected to be a usage
  // error, exit 2. "--password=hunter2" must fail without deciphering anything.
  const auto both = RunCli({"dump", dir_ / "fields.pdb", "--password", "--password-file", dir_ / "right.txt"});
  EXPECT_EQ(both.exitCode, 2);
  const auto value = RunCli({"dump", dir_ / "fields.pdb", "--password=hunter2"});
  EXPECT_NE(value.exitCode, 0);
  EXPECT_EQ(value.out.find("Alice Secret"), std::string::npos);
}

}  // namespace
}  // namespace corvane::testing
