// corvane-cli as a user runs it: info, fields, dump, check and copy on the
// sample databases, and its answers to bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CliRunner.h"

namespace corvane::testing {
namespace {

// Fixture whose one temporary folder of sample databases is shared by every test in the suite.
// Tests also write their own files into it (damaged.pdb, Copy.pdb, notes.txt), so those files
// outlive the test that made them. The samples themselves must stay unchanged, because every later
// test reads them.
class CliBasics : public ::testing::Test {
 protected:
  // Runs once before the suite's first test. The folder is held through a raw pointer so that it
  // exists exactly from here until TearDownTestSuite.
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    MakeSamples(*dir_);
  }
  // Runs once after the suite's last test. Deleting the TempDir removes the folder, and resetting
  // the pointer keeps a later Sample call from reaching a freed object.
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // Full path of a file in the shared folder. It dereferences dir_, so it is valid only between
  // suite setup and teardown.
  static std::string Sample(const std::string& name) { return *dir_ / name; }
  static TempDir* dir_;
};
TempDir* CliBasics::dir_ = nullptr;

// Checks the exit code without stopping the test, then parses standard output. If the run failed,
// the parse of non-JSON output throws, and gtest reports that as a failure of the test.
nlohmann::json Json(const CliResult& r) {
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return nlohmann::json::parse(r.out);
}

// The inventory sample opens in its first view and shows the others on
// request: what to reorder, emptiest shelf first.
TEST_F(CliBasics, InventorySampleHasViews) {
  const auto views = RunCli({"views", Sample("Inventory.pdb")});
  ASSERT_EQ(views.exitCode, 0) << views.err;
  EXPECT_NE(views.out.find("View 2: To reorder"), std::string::npos) << views.out;
  EXPECT_NE(views.out.find("Category is \"Paint\" OR Category is \"Garden\""), std::string::npos)
      << views.out;
  // --view 2 selects the second view. Each JSON record is an array of field values, so record[0]
  // below is the item name.
  const auto j = Json(RunCli({"dump", Sample("Inventory.pdb"), "--view", "2", "--format", "json"}));
  std::vector<std::string> items;
  for (const auto& record : j["records"]) items.push_back(record[0]);
  EXPECT_EQ(items, (std::vector<std::string>{"Extension lead, 4 sockets, 3 m", "Wood stain, walnut, 750 ml",
                                             "Hinge, brass, 75 mm"}));
}

// Output that cannot be written (a full disk) is a failure that is said,
// never a silent success.
TEST_F(CliBasics, OutputThatCannotBeWrittenIsReportedAndFails) {
  // Every write to /dev/full fails as if the disk were full, so where that device is missing there
  // is nothing to test.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string db = Sample("Inventory.pdb");
  const std::vector<std::vector<std::string>> commands{
      {"info", db}, {"info", db, "--format", "json"}, {"fields", db}, {"check", db},
      {"views", db}, {"export", db, "-"},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args.front() + " " + args.back());
    // Proves each command works with ordinary output, so the failure expected below can come only
    // from the output that cannot be written.
    ASSERT_EQ(RunCli(args).exitCode, 0);  // fine where it can write
    // Each of the six commands, including export to "-", must exit with 1 and say that standard
    // output could not be written.
    const CliResult r = RunCliInto(args, "/dev/full");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("corvane-cli: the output could not be written to standard output"),
              std::string::npos)
        << r.err;
  }
}

TEST_F(CliBasics, InfoDescribesTheDatabase) {
  const auto j = Json(RunCli({"info", Sample("Contacts.pdb"), "--format", "json"}));
  EXPECT_EQ(j["name"], "Contacts");
  EXPECT_EQ(j["type"], "Corv");
  EXPECT_EQ(j["creator"], "Corv");
  // Five records, the same five that DumpShowsEveryTypeAsExportText reads one by one.
  EXPECT_EQ(j["records"], 5);
  EXPECT_EQ(j["permissionPasswordSet"], false);
  EXPECT_EQ(j["permissions"]["open database"], "allowed");

  // Only the name and a "Records:" label are checked, so the layout of the text form can change
  // without breaking this test.
  const auto text = RunCli({"info", Sample("Inventory.pdb")});
  EXPECT_EQ(text.exitCode, 0);
  EXPECT_NE(text.out.find("Inventory"), std::string::npos);
  EXPECT_NE(text.out.find("Records:"), std::string::npos);
}

TEST_F(CliBasics, FieldsInDisplayOrder) {
  const auto j = Json(RunCli({"fields", Sample("Contacts.pdb"), "--format", "json"}));
  std::vector<std::string> names, types;
  for (const auto& f : j["fields"]) {
    names.push_back(f["name"]);
    types.push_back(f["type"]);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Company", "Phone", "Group", "Birthday",
                                             "Call at", "Favourite", "Visits", "Balance",
                                             "Member no", "Notes"}));
  // Types are read by position in display order: 3 is Group, 4 is Birthday and 9 is Member no.
  EXPECT_EQ(types[3], "Popup");
  EXPECT_EQ(types[4], "Date");
  EXPECT_EQ(types[9], "Unique");
}

TEST_F(CliBasics, DumpShowsEveryTypeAsExportText) {
  const auto j = Json(RunCli({"dump", Sample("Contacts.pdb"), "--format", "json"}));
  ASSERT_EQ(j["records"].size(), 5u);
  // Each record's values are in the field order checked above, so index 3 is Group, 4 Birthday, 5
  // Call at, 6 Favourite and 8 Balance.
  const auto& ana = j["records"][0];
  EXPECT_EQ(ana[0], "Ana Ferreira");
  EXPECT_EQ(ana[3], "Family");      // popup item text
  EXPECT_EQ(ana[4], "04/17/1986");  // date
  EXPECT_EQ(ana[5], "19:30:00");    // time
  EXPECT_EQ(ana[6], "1");           // checkbox
  EXPECT_EQ(ana[8], "250.00");      // float as typed
  const auto& bjorn = j["records"][1];
  EXPECT_EQ(bjorn[0], "Bj\xC3\xB6rn Lindqvist");  // Windows-1252 shown as UTF-8
  EXPECT_EQ(bjorn[8], "-42.50");
  EXPECT_EQ(bjorn[10], "Met at the Malm\xC3\xB6 fair.\nSend the catalogue.");
  const auto& chloe = j["records"][2];
  // An empty date and an empty time come out as the literal texts "NO DATE" and "No Time", never
  // as empty strings.
  EXPECT_EQ(chloe[4], "NO DATE");
  EXPECT_EQ(chloe[5], "No Time");
  EXPECT_EQ(chloe[10], "Delivers on Tuesdays \xE2\x80\x93 ask for \xE2\x80\x9C" "Chlo\xC3\xA9\xE2\x80\x9D.");
  // The fifth record's popup holds no item, shown as "No Value", and its Visits integer is
  // negative.
  EXPECT_EQ(j["records"][4][3], "No Value");
  EXPECT_EQ(j["records"][4][7], "-1");
  // Unique numbers are handed out in order.
  EXPECT_EQ(j["records"][0][9], "1");
  EXPECT_EQ(j["records"][4][9], "5");
}

TEST_F(CliBasics, DumpFormats) {
  const auto csv = RunCli({"dump", Sample("Contacts.pdb"), "--format", "csv"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  // The CSV header line holds the field names in the same order FieldsInDisplayOrder expects.
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')),
            "Name,Company,Phone,Group,Birthday,Call at,Favourite,Visits,Balance,Member no,Notes");
  // A value with a line break is quoted, and quotes inside are doubled.
  EXPECT_NE(csv.out.find("\"Met at the Malm\xC3\xB6 fair.\nSend the catalogue.\""),
            std::string::npos);

  const auto tsv = RunCli({"dump", Sample("Inventory.pdb"), "--format", "tsv"});
  ASSERT_EQ(tsv.exitCode, 0) << tsv.err;
  EXPECT_NE(tsv.out.find("Wood screws 4x40 (box of 200)\tHardware\tAisle 1\t48\t6.95"),
            std::string::npos);

  // The formats rewrite the first record's values: %d.%m.%Y turns 04/17/1986 into 17.04.1986, and
  // %I:%M %p turns 19:30:00 into 07:30 pm. --decimal is accepted, but its effect is not checked
  // here.
  const auto dated = RunCli({"dump", Sample("Contacts.pdb"), "--format", "json", "--date-format",
                             "%d.%m.%Y", "--time-format", "%I:%M %p", "--decimal", ","});
  const auto j = Json(dated);
  EXPECT_EQ(j["records"][0][4], "17.04.1986");
  EXPECT_EQ(j["records"][0][5], "07:30 pm");

  // A date format of %Y alone is refused as a usage error, exit code 2, before any record is
  // written.
  const auto bad = RunCli({"dump", Sample("Contacts.pdb"), "--date-format", "%Y"});
  EXPECT_EQ(bad.exitCode, 2);
}

TEST_F(CliBasics, CheckPassesOnWrittenFilesAndNamesProblems) {
  const auto ok = RunCli({"check", Sample("Contacts.pdb"), Sample("Inventory.pdb")});
  EXPECT_EQ(ok.exitCode, 0) << ok.out << ok.err;

  // Cut the last record short.
  const std::string damaged = *dir_ / "damaged.pdb";
  std::filesystem::copy_file(Sample("Contacts.pdb"), damaged,
                             std::filesystem::copy_options::overwrite_existing);
  // Removing the last 7 bytes cuts into the fifth record. check then exits with 1 and names the
  // file and "record 5".
  std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) - 7);
  const auto bad = RunCli({"check", damaged});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.out.find(damaged + ": record 5"), std::string::npos) << bad.out;
}

TEST_F(CliBasics, CheckSaysTheSameForOneFileAsForSeveral) {
  const auto one = RunCli({"check", Sample("Contacts.pdb")});
  EXPECT_EQ(one.exitCode, 0);
  // Each file gets one line, "path: ok", whether it is checked alone or with others.
  EXPECT_EQ(one.out, Sample("Contacts.pdb") + ": ok\n");
  const auto two = RunCli({"check", Sample("Contacts.pdb"), Sample("Inventory.pdb")});
  EXPECT_EQ(two.out, Sample("Contacts.pdb") + ": ok\n" + Sample("Inventory.pdb") + ": ok\n");
  const auto j = Json(RunCli({"check", Sample("Contacts.pdb"), "--format", "json"}));
  EXPECT_EQ(j["files"][0]["file"], Sample("Contacts.pdb"));
  EXPECT_EQ(j["files"][0]["ok"], true);
  // A file without problems gives an empty array, not null or a missing key.
  EXPECT_EQ(j["files"][0]["problems"], nlohmann::json::array());
}

TEST_F(CliBasics, HelpAndUsageErrors) {
  const auto help = RunCli({"help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("dump"), std::string::npos);
  const auto dump = RunCli({"help", "dump"});
  EXPECT_EQ(dump.exitCode, 0);
  EXPECT_NE(dump.out.find("--format"), std::string::npos) << dump.out;
  // A misspelt command name after help is a usage error, exit code 2, and the message suggests the
  // closest command.
  const auto unknown = RunCli({"help", "fnid"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.err.find("the nearest: find"), std::string::npos) << unknown.err;

  struct Case {
    std::vector<std::string> args;
    const char* message;
  } const cases[] = {
      {{"dump", Sample("Contacts.pdb"), "--format", "2"}, "'2' is not a format; use text, json, csv or tsv"},
      {{"dump", Sample("Contacts.pdb"), "--format", "xml"}, "'xml' is not a format"},
      {{"dump", Sample("Contacts.pdb"), "--view", "0"}, "'0' is not a view number; views are numbered from 1"},
      {{"export", Sample("Contacts.pdb"), "-", "--delimiter", "ab"}, "the delimiter must be a single character"},
  };
  for (const Case& c : cases) {
    const auto r = RunCli(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Usage errors are reported without a "-:" prefix, so an output path of "-" is never shown as
    // the file at fault.
    EXPECT_EQ(r.err.find("corvane-cli: -:"), std::string::npos) << r.err;
    // A refused command writes nothing to standard output.
    EXPECT_EQ(r.out, "");
  }
  // A view beyond the last says which exist.
  const auto far = RunCli({"dump", Sample("Inventory.pdb"), "--view", "9"});
  // A well-formed view number that the file does not have is a problem with the file, exit code 1,
  // not a usage error.
  EXPECT_EQ(far.exitCode, 1);
  EXPECT_NE(far.err.find("no view 9 (the database has "), std::string::npos) << far.err;
  // Format names in any case.
  EXPECT_EQ(RunCli({"dump", Sample("Contacts.pdb"), "--format", "JSON"}).exitCode, 0);
}

TEST_F(CliBasics, DumpTextIsForPeople) {
  const auto text = RunCli({"dump", Sample("Contacts.pdb")});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  std::istringstream lines(text.out);
  std::string heading, first;
  std::getline(lines, heading);
  std::getline(lines, first);
  // rfind(prefix, 0) == 0 is a starts-with test: the heading must begin with "Record  " and the
  // first row with its number 1.
  EXPECT_EQ(heading.rfind("Record  ", 0), 0u) << heading;
  EXPECT_EQ(first.rfind("1 ", 0), 0u) << first;
  // One line per record however long its notes: heading and five records.
  EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 6) << text.out;
  EXPECT_EQ(text.out.find('\t'), std::string::npos);
  // Every format streams the same records.
  const auto j = Json(RunCli({"dump", Sample("Contacts.pdb"), "--format", "json"}));
  EXPECT_EQ(j["records"].size(), 5u);
}

TEST_F(CliBasics, FindExitsWithOneWhenNothingMatches) {
  // Like grep, find exits with 1 when nothing matches. A single "a" matches something in the
  // sample, so it exits with 0.
  const auto none = RunCli({"find", Sample("Contacts.pdb"), "zzzzzz"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.out.find("No Matches Found"), std::string::npos);
  EXPECT_EQ(RunCli({"find", Sample("Contacts.pdb"), "a"}).exitCode, 0);
}

TEST_F(CliBasics, CopySavesUnderANewNameAndPath) {
  const std::string out = *dir_ / "Copy.pdb";
  const auto r = RunCli({"copy", Sample("Inventory.pdb"), out, "--name", "Stock 2026"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The copy carries the new name while the source keeps its own. The CSV dumps below then prove
  // the records are identical.
  EXPECT_EQ(Json(RunCli({"info", out, "--format", "json"}))["name"], "Stock 2026");
  EXPECT_EQ(Json(RunCli({"info", Sample("Inventory.pdb"), "--format", "json"}))["name"],
            "Inventory");
  EXPECT_EQ(RunCli({"dump", out, "--format", "csv"}).out,
            RunCli({"dump", Sample("Inventory.pdb"), "--format", "csv"}).out);
  EXPECT_EQ(RunCli({"check", out}).exitCode, 0);

  // A 32-character name is refused with exit code 1.
  const auto tooLong = RunCli({"copy", Sample("Inventory.pdb"), out, "--name", std::string(32, 'x')});
  EXPECT_EQ(tooLong.exitCode, 1);
}

TEST_F(CliBasics, FailuresNameTheFileAndTheReason) {
  const std::string missing = *dir_ / "missing.pdb";
  const auto r1 = RunCli({"info", missing});
  EXPECT_EQ(r1.exitCode, 1);
  // The whole message is compared: program prefix, path, and the reason in parentheses, ending in
  // a single line end.
  EXPECT_EQ(r1.err, "corvane-cli: " + missing + ": cannot open the file for reading (it does not exist)\n");

  const std::string text = *dir_ / "notes.txt";
  // 200 bytes of text are not a database, and the refusal is a single line of standard error.
  std::ofstream(text) << std::string(200, 'x');
  const auto r2 = RunCli({"dump", text});
  EXPECT_EQ(r2.exitCode, 1);
  EXPECT_NE(r2.err.find("not a Corvane database file"), std::string::npos);
  EXPECT_EQ(std::count(r2.err.begin(), r2.err.end(), '\n'), 1);
  const std::string folderPath = dir_->path().string();
  const auto folder = RunCli({"dump", folderPath});
  EXPECT_EQ(folder.exitCode, 1);
  EXPECT_EQ(folder.err, "corvane-cli: " + folderPath + ": this is a folder, not a database file\n");

  // A missing file argument and an unknown command are both usage errors with exit code 2.
  EXPECT_EQ(RunCli({"info"}).exitCode, 2);
  EXPECT_EQ(RunCli({"frobnicate"}).exitCode, 2);
  // A database given to the forms command is named as a database.
  const auto forms = RunCli({"forms", Sample("Contacts.pdb")});
  EXPECT_EQ(forms.exitCode, 1);
  EXPECT_NE(forms.err.find("this is a Corvane database, not a forms file"), std::string::npos) << forms.err;
  const auto typo = RunCli({"dumb", Sample("Contacts.pdb")});
  EXPECT_EQ(typo.exitCode, 2);
  EXPECT_NE(typo.err.find("'dumb' is not a command; the nearest: dump"), std::string::npos) << typo.err;
  const auto help = RunCli({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // The top-level help must mention each of these five commands.
  for (const char* command : {"info", "fields", "dump", "check", "copy"})
    EXPECT_NE(help.out.find(command), std::string::npos) << command;
}

}  // namespace
}  // namespace corvane::testing
