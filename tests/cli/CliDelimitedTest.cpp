// corvane-cli export, import and create: round trips through delimited
// text, the Windows-1252 and UTF-8 forms, spreadsheet-style CSV files,
// views, passwords, and failures that must leave the database untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

// Reads a whole file as bytes. If the file cannot be opened, the result is an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Binary mode writes CR LF pairs and NUL bytes exactly as given.
void Spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Any extra arguments are appended after the format. On failure a null JSON value is returned, so
// the comparisons that follow fail instead of the parse throwing.
nlohmann::json DumpJson(const std::string& db, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"dump", db, "--format", "json"};
  args.insert(args.end(), extra.begin(), extra.end());
  const CliResult r = RunCli(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.exitCode == 0 ? nlohmann::json::parse(r.out) : nlohmann::json();
}

class CliDelimited : public ::testing::Test {
 protected:
  // SetUp runs before each test, so every test gets fresh samples and may change them freely.
  void SetUp() override { MakeSamples(dir_); }
  std::string Path(const std::string& name) const { return dir_ / name; }
  TempDir dir_;
};

TEST_F(CliDelimited, ExportThenImportReproducesTheSamples) {
  for (const std::string name : {"Contacts", "Inventory"}) {
    SCOPED_TRACE(name);
    // Three export styles: header names; tab separators with quotes; ";" separators in UTF-8.
    for (const std::vector<std::string>& style :
         {std::vector<std::string>{"--names"}, {"--tab", "--quotes"}, {"--delimiter", ";", "--utf8"}}) {
      // The copy starts as an exact duplicate, and the import below replaces its records with the
      // exported text.
      const std::string text = Path(name + ".txt"), copy = Path(name + "-copy.pdb");
      std::filesystem::copy_file(Path(name + ".pdb"), copy,
                                 std::filesystem::copy_options::overwrite_existing);
      std::vector<std::string> out = {"export", Path(name + ".pdb"), text};
      out.insert(out.end(), style.begin(), style.end());
      const CliResult exported = RunCli(out);
      ASSERT_EQ(exported.exitCode, 0) << exported.err;

      std::vector<std::string> in = {"import", copy, text, "--replace"};
      for (const auto& s : style)
        if (s != "--quotes") in.push_back(s);
      const CliResult imported = RunCli(in);
      ASSERT_EQ(imported.exitCode, 0) << imported.err;
      EXPECT_NE(imported.out.find(" added to "), std::string::npos);

      // Unique numbers below the database's next number take the next ones,
      // and the import says so; every other value comes back as it was.
      auto original = DumpJson(Path(name + ".pdb")), imported_ = DumpJson(copy);
      const auto& fields = original["fields"];
      int renumbered = 0;
      // For each field, look in standard error for a line beginning "field 'Name': " that reports
      // renumbered unique numbers.
      for (std::size_t column = 0; column < fields.size(); ++column) {
        const std::string said = "field '" + fields[column].get<std::string>() + "': ";
        const auto at = imported.err.find(said);
        if (at == std::string::npos) continue;
        // The message runs to the next line end. If there is none, find returns npos and substr
        // takes the rest of standard error.
        const std::string line = imported.err.substr(at, imported.err.find('\n', at) - at);
        if (line.find("numbers below the database's next number") == std::string::npos) continue;
        ++renumbered;
        // That column is blanked in both dumps, because its values were renumbered on purpose and
        // cannot match.
        for (auto* j : {&original, &imported_})
          for (auto& row : (*j)["records"]) row[column] = "";
      }
      // Each sample must report exactly one renumbered field. After that, every other value must
      // match the original.
      EXPECT_EQ(renumbered, 1) << imported.err;
      EXPECT_EQ(imported_, original);
      const CliResult check = RunCli({"check", copy});
      EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    }
  }
}

TEST_F(CliDelimited, ExportIsWindows1252UnlessAskedForUtf8) {
  const std::string text = Path("contacts.csv");
  ASSERT_EQ(RunCli({"export", Path("Contacts.pdb"), text, "--names"}).exitCode, 0);
  const std::string cp1252 = Slurp(text);
  // Windows-1252 writes the single byte \xF6, where the UTF-8 export below writes \xC3\xB6.
  EXPECT_NE(cp1252.find("Bj\xF6rn"), std::string::npos);
  EXPECT_EQ(cp1252.rfind("Name,Company,", 0), 0u);
  EXPECT_NE(cp1252.find("\"Met at the Malm\xF6 fair.\nSend the catalogue.\""), std::string::npos);

  const CliResult utf8 = RunCli({"export", Path("Contacts.pdb"), "-", "--names", "--utf8"});
  ASSERT_EQ(utf8.exitCode, 0) << utf8.err;
  EXPECT_NE(utf8.out.find("Bj\xC3\xB6rn"), std::string::npos);
  // Equal line counts show that the encoding changes only the bytes within a line, never where the
  // lines end.
  EXPECT_EQ(std::count(utf8.out.begin(), utf8.out.end(), '\n'),
            std::count(cp1252.begin(), cp1252.end(), '\n'));
}

TEST_F(CliDelimited, ExportEncodingIsChosenByName) {
  const struct {
    std::vector<std::string> options;
    const char* bjorn;
  } cases[] = {
      {{}, "Bj\xF6rn"},
      {{"--encoding", "windows-1252"}, "Bj\xF6rn"},
      {{"--encoding", "cp1252"}, "Bj\xF6rn"},
      {{"--encoding", "utf-8"}, "Bj\xC3\xB6rn"},
      {{"--encoding", "utf8"}, "Bj\xC3\xB6rn"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"export", Path("Contacts.pdb"), Path("out.csv")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult r = RunCli(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string bytes = Slurp(Path("out.csv"));
    // options[1] is the encoding name. The case without options is labelled "default".
    EXPECT_NE(bytes.find(c.bjorn), std::string::npos) << (c.options.empty() ? "default" : c.options[1]);
  }
  // An encoding name outside the accepted list is a usage error, exit code 2.
  EXPECT_EQ(RunCli({"export", Path("Contacts.pdb"), "-", "--encoding", "latin1"}).exitCode, 2);
  const CliResult help = RunCli({"export", "--help"});
  EXPECT_NE(help.out.find("windows-1252"), std::string::npos) << help.out;
}

TEST_F(CliDelimited, UnmappableCharactersAreNamedAndReplacedOnlyWhenAsked) {
  const std::string db = Path("Contacts.pdb");
  const std::string before = Slurp(db);
  const int records = static_cast<int>(DumpJson(db)["records"].size());
  // Three characters Windows-1252 cannot hold, on lines 2 and 4.
  Spit(Path("wide.csv"), "Ann,,,\nZ\xD0\x96 \xE4\xB8\xAD,,,\nBob,,,\n\xF0\x9F\x98\x80,,,\n");
  for (const char* command : {"import", "create"}) {
    SCOPED_TRACE(command);
    // import adds to the Contacts sample, while create makes the new file Wide.pdb.
    const std::string target = std::string(command) == "import" ? db : Path("Wide.pdb");
    auto run = [&](bool replace) {
      std::vector<std::string> args = std::string(command) == "import"
                                          ? std::vector<std::string>{"import", db, Path("wide.csv")}
                                          : std::vector<std::string>{"create", target, "--from", Path("wide.csv")};
      if (replace) args.push_back("--replace-unmappable");
      return RunCli(args);
    };
    const CliResult refused = run(false);
    // Refused with exit code 1 and nothing on standard output. The database keeps its bytes, or
    // the new file is never made.
    EXPECT_EQ(refused.exitCode, 1);
    for (const char* said : {"3 characters that Windows-1252 cannot hold", "line 2 (U+0416, U+4E2D) and line 4 (U+1F600)",
                             "--replace-unmappable", "Line 2"})
      EXPECT_NE(refused.err.find(said), std::string::npos) << said << "\n" << refused.err;
    EXPECT_EQ(refused.out, "");
    if (target == db)
      EXPECT_EQ(Slurp(db), before);
    else
      EXPECT_FALSE(std::filesystem::exists(target));

    const CliResult replaced = run(true);
    ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_NE(replaced.err.find("3 characters that Windows-1252 cannot hold"), std::string::npos) << replaced.err;
    EXPECT_NE(replaced.err.find("replaced by '?'"), std::string::npos) << replaced.err;
    const auto rows = DumpJson(target)["records"];
    // import appends after the existing records, while create starts at row 0. Either way the four
    // CSV lines give four rows.
    const std::size_t first = target == db ? static_cast<std::size_t>(records) : 0;
    ASSERT_EQ(rows.size(), first + 4);
    EXPECT_EQ(rows[first + 1][0], "Z? ?");
    EXPECT_EQ(rows[first + 3][0], "?");
  }
}

TEST_F(CliDelimited, CreateFromASpreadsheetCsv) {
  // As a spreadsheet writes it: CR LF line ends, quoted commas, quotes and
  // line breaks, UTF-8 with a byte-order mark.
  Spit(Path("sheet.csv"),
       "\xEF\xBB\xBFProduct,Description,Price\r\n"
       "Widget,\"Small, blue\",1.50\r\n"
       "\"Gadget \"\"Pro\"\"\",\"Two\r\nlines\",12\r\n"
       "Caf\xC3\xA9 mug,,3\r\n");
  const CliResult created =
      RunCli({"create", Path("Sheet.pdb"), "--from", Path("sheet.csv"), "--names", "--utf8"});
  ASSERT_EQ(created.exitCode, 0) << created.err;
  EXPECT_NE(created.out.find("3 fields, 3 records"), std::string::npos) << created.out;

  const auto j = DumpJson(Path("Sheet.pdb"));
  // The field is exactly "Product", so the byte-order mark is not part of the first name.
  EXPECT_EQ(j["fields"], (nlohmann::json{"Product", "Description", "Price"}));
  EXPECT_EQ(j["records"][0], (nlohmann::json{"Widget", "Small, blue", "1.50"}));
  // Doubled quotes become one quote, and a CR LF inside quotes is stored and dumped as "\n".
  EXPECT_EQ(j["records"][1], (nlohmann::json{"Gadget \"Pro\"", "Two\nlines", "12"}));
  EXPECT_EQ(j["records"][2], (nlohmann::json{"Caf\xC3\xA9 mug", "", "3"}));
  const auto info = RunCli({"info", Path("Sheet.pdb"), "--format", "json"});
  // Without --name, the database name is taken from the file name without its extension.
  EXPECT_EQ(nlohmann::json::parse(info.out)["name"], "Sheet");

  // An existing file is not overwritten; a file without fields creates nothing.
  const std::string before = Slurp(Path("Sheet.pdb"));
  // create never overwrites: exit code 1, and the existing file keeps its bytes.
  EXPECT_EQ(RunCli({"create", Path("Sheet.pdb"), "--from", Path("sheet.csv")}).exitCode, 1);
  EXPECT_EQ(Slurp(Path("Sheet.pdb")), before);
  Spit(Path("empty.csv"), "");
  // An empty CSV yields no fields, so create fails and makes no file.
  EXPECT_EQ(RunCli({"create", Path("Empty.pdb"), "--from", Path("empty.csv")}).exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(Path("Empty.pdb")));

  // A header alone without a line end still names every field.
  Spit(Path("header.csv"), "A;B;C");
  // A header alone, with no records and no line end, still gives three fields.
  ASSERT_EQ(RunCli({"create", Path("Header.pdb"), "--from", Path("header.csv"), "--names",
                    "--delimiter", ";", "--name", "Three fields"})
                .exitCode,
            0);
  EXPECT_EQ(DumpJson(Path("Header.pdb"))["fields"], (nlohmann::json{"A", "B", "C"}));
}

TEST_F(CliDelimited, EncodingAutoTellsUtf8FromWindows1252) {
  Spit(Path("utf8.csv"), "Caf\xC3\xA9,1\n");
  Spit(Path("cp1252.csv"), "Caf\xE9,1\n");
  Spit(Path("ascii.csv"), "Cafe,1\n");
  const struct {
    const char* file;
    std::vector<std::string> options;
    const char* first;
  } cases[] = {
      {"utf8.csv", {}, "Caf\xC3\xA9"},
      {"cp1252.csv", {}, "Caf\xC3\xA9"},
      {"ascii.csv", {}, "Cafe"},
      {"utf8.csv", {"--encoding", "utf8"}, "Caf\xC3\xA9"},
      // Asked for Windows-1252, the two UTF-8 bytes are two characters.
      {"utf8.csv", {"--encoding", "cp1252"}, "Caf\xC3\x83\xC2\xA9"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case gets its own file name, because create refuses a file that already exists.
    const std::string db = Path("enc" + std::to_string(n++) + ".pdb");
    std::vector<std::string> args = {"create", db, "--from", Path(c.file)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult r = RunCli(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(DumpJson(db)["records"][0][0], c.first) << c.file;
  }
  EXPECT_EQ(RunCli({"create", Path("x.pdb"), "--from", Path("utf8.csv"), "--encoding", "latin1"}).exitCode, 2);
}

TEST_F(CliDelimited, AFailedImportLeavesTheDatabaseUntouched) {
  const std::string db = Path("Contacts.pdb");
  const std::string before = Slurp(db);
  // Line 3 holds a character that Windows-1252 cannot hold.
  Spit(Path("bad.csv"), "New one,,,\r\nNew two,,,\r\nZ\xD0\x96,,,\r\n");
  for (const char* mode : {"--append", "--replace"}) {
    const CliResult r = RunCli({"import", db, Path("bad.csv"), "--utf8", mode});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Line 3"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("U+0416"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Slurp(db), before) << mode;
  }
  EXPECT_EQ(RunCli({"import", db, Path("missing.csv")}).exitCode, 1);
  EXPECT_EQ(Slurp(db), before);

  // Unusable options are refused before anything is read.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--delimiter", "\""}, {"--delimiter", "ab"}, {"--tab", "--delimiter", ";"},
        {"--append", "--replace"}}) {
    std::vector<std::string> args = {"import", db, Path("bad.csv")};
    args.insert(args.end(), bad.begin(), bad.end());
    // Every vector here has at least two entries, so bad[1] is always valid.
    EXPECT_EQ(RunCli(args).exitCode, 2) << bad[0] << " " << bad[1];
  }
  EXPECT_EQ(Slurp(db), before);
}

TEST_F(CliDelimited, ImportAppendsAndCountsRecords) {
  // One line of 11 values with no line end, and an empty Member no.
  Spit(Path("more.csv"), "Zoe Quinn,Acme,555,Work,01/02/2003,08:00:00,1,2,3.5,,Hello");
  const CliResult r = RunCli({"import", Path("Contacts.pdb"), Path("more.csv")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("1 record added", 0), 0u) << r.out;
  const auto j = DumpJson(Path("Contacts.pdb"));
  ASSERT_EQ(j["records"].size(), 6u);
  EXPECT_EQ(j["records"][5][0], "Zoe Quinn");
  EXPECT_EQ(j["records"][5][10], "Hello");  // the last column of a line without a line end
  // An empty member number takes the database's next number.
  const std::string member = j["records"][5][9];
  // The new member number is above 5 and differs from each of the five existing records.
  EXPECT_GT(std::stoi(member), 5);
  for (int i = 0; i < 5; ++i) EXPECT_NE(j["records"][i][9], member);
}

// A database of every kind of value an export writes, with a field that is
// not exported between two that are.
void WriteTypedDatabase(const std::string& path) {
  // Eight fields of the kinds listed. All are exportable except field 1, "Hidden", so an export
  // has seven columns.
  CorvanePDB db;
  db.SetDatabaseName("Typed");
  MasterRecord& m = db.GetMasterRecord();
  const struct {
    const char* name;
    int type;
  } fields[] = {{"Name", kFieldText}, {"Hidden", kFieldText}, {"Count", kFieldInteger},
                {"Price", kFieldFloat}, {"When", kFieldDate}, {"At", kFieldTime},
                {"Done", kFieldCheckbox}, {"Notes", kFieldNote}};
  // The loop bound of 8 matches the size of the fields table above.
  for (int f = 0; f < 8; ++f) {
    m.Fields[f].fieldtype = fields[f].type;
    m.Fields[f].sizealloc = fields[f].type == kFieldFloat ? 2 : 30;
    SetFixedText(m.Fields[f].fieldname, fields[f].name);
    m.Fields[f].exportable = 1;
  }
  m.Fields[1].exportable = 0;
  db.SetFileName(path);
  // Save must return kFileOK. LastError is shown if it does not.
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK) << db.LastError();
}

TEST_F(CliDelimited, ExportThenImportKeepsEveryValueAndSkipsHiddenFields) {
  const std::string db = Path("Typed.pdb"), copy = Path("Typed-copy.pdb");
  WriteTypedDatabase(db);
  WriteTypedDatabase(copy);
  // No date, no time, empty numbers, and values on both sides of the
  // field that is not exported.
  Spit(Path("in.csv"),
       "Ann,,1.50,03/04/2021,14:30:00,1,\"two\nlines\"\n"
       "Bob,7,,,,0,\n"
       ",,,NO DATE,No Time,,\n");
  const CliResult first = RunCli({"import", db, Path("in.csv"), "--strict"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // With --strict and nothing in standard error, every value was accepted as written.
  EXPECT_EQ(first.err, "");
  const CliResult exported = RunCli({"export", db, Path("out.csv")});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  // An empty date or time is written back as "NO DATE" or "No Time", and an empty checkbox as 0.
  // Empty integer and float values stay empty: "Bob,7,,,,0," comes back as "Bob,7,,NO DATE,No
  // Time,0,".
  EXPECT_EQ(Slurp(Path("out.csv")),
            "Ann,,1.50,03/04/2021,14:30:00,1,\"two\nlines\"\n"
            "Bob,7,,NO DATE,No Time,0,\n"
            ",,,NO DATE,No Time,0,\n");
  // The exported text is re-imported into a fresh copy, so the placeholders must read back as an
  // empty date and time for the dumps to match.
  const CliResult again = RunCli({"import", copy, Path("out.csv"), "--strict"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(DumpJson(copy), DumpJson(db));
  // The dump includes Hidden at index 1, which is why Count's "7" sits at index 2.
  EXPECT_EQ(DumpJson(copy)["records"][1],
            (nlohmann::json{"Bob", "", "7", "", "NO DATE", "No Time", "0", ""}));
}

// An import that adds nothing leaves the file as it was, bytes and date.
TEST_F(CliDelimited, AnEmptyImportDoesNotRewriteTheDatabase) {
  const std::string db = Path("Contacts.pdb");
  const std::string before = Slurp(db);
  // The modification time is set 24 hours back, so any rewrite of the file would change it
  // visibly.
  const auto stamp = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  std::filesystem::last_write_time(db, stamp);
  for (const std::string text : {""}) {
    SCOPED_TRACE(text.size());
    Spit(Path("empty.csv"), text);
    const CliResult r = RunCli({"import", db, Path("empty.csv")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The exact message: zero records and the database path.
    EXPECT_EQ(r.out, "0 records added to " + db + "\n");
    EXPECT_EQ(Slurp(db), before);
    EXPECT_EQ(std::filesystem::last_write_time(db), stamp);
  }
}

// A quote opened and never closed swallowed the rest of the file: said as a
// warning, refused under --strict.
TEST_F(CliDelimited, AQuoteOpenAtTheEndOfTheFileIsReported) {
  const std::string db = Path("Contacts.pdb");
  const std::string before = Slurp(db);
  const auto records = DumpJson(db)["records"].size();
  Spit(Path("open.csv"), "Ann,1\n\"Bob,2\nCy,3\n");
  const std::string said =
      "the quoted value of the record on line 2 is not closed before the end of the text, so the rest of the text "
      "was taken as that value";
  const CliResult strict = RunCli({"import", db, Path("open.csv"), "--strict"});
  EXPECT_EQ(strict.exitCode, 1);
  EXPECT_NE(strict.err.find("The import was refused"), std::string::npos) << strict.err;
  EXPECT_NE(strict.err.find(said), std::string::npos) << strict.err;
  EXPECT_EQ(Slurp(db), before);
  const CliResult r = RunCli({"import", db, Path("open.csv")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("warning: " + said), std::string::npos) << r.err;
  // Without --strict, two records are added: the Ann line and the line holding the swallowed
  // value.
  EXPECT_EQ(DumpJson(db)["records"].size(), records + 2);
}

TEST_F(CliDelimited, ValuesNotKeptAsWrittenAreReported) {
  const std::string db = Path("Typed.pdb");
  WriteTypedDatabase(db);
  const std::string before = Slurp(db);
  Spit(Path("in.csv"),
       "Ann,x,1.5,02/30/2021,10:00:00,1,\n"
       "Bob,2,2,03/04/2021,10:00:00,maybe,,extra\n"
       "Cy,y,3,hello,10:00:00,1,\n");
  // Refused whole with --strict: nothing is stored.
  const CliResult strict = RunCli({"import", db, Path("in.csv"), "--strict"});
  EXPECT_EQ(strict.exitCode, 1);
  EXPECT_NE(strict.err.find("The import was refused"), std::string::npos) << strict.err;
  EXPECT_NE(strict.err.find("field 'Count': 2 values that are not a whole number"), std::string::npos)
      << strict.err;
  EXPECT_EQ(Slurp(db), before);
  // Without it the values are stored by the field's rules and counted.
  const CliResult r = RunCli({"import", db, Path("in.csv")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The expected text "(7)" counts only the exportable fields, not all eight.
  for (const char* line :
       {"warning: field 'Count': 2 values that are not a whole number, stored as the number it "
        "starts with (0 when none) (first on line 1)",
        "warning: field 'When': 2 values that are not a date as MM/DD/YYYY",
        "(first on line 1)\n",
        "warning: field 'Done': 1 value that is not 1/0, yes/no, true/false or on/off",
        "warning: 1 line holds more values than there are fields (7); the extra values were not "
        "imported (first on line 2)"})
    EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
  // All three lines are stored despite the warnings.
  EXPECT_EQ(DumpJson(db)["records"].size(), 3u);

  // A NUL byte is refused, naming its line.
  Spit(Path("nul.csv"), std::string("Dee,1,,,,,\nEd\0,2,,,,,\n", 22));
  const std::string now = Slurp(db);
  const CliResult nul = RunCli({"import", db, Path("nul.csv")});
  EXPECT_EQ(nul.exitCode, 1);
  EXPECT_NE(nul.err.find("the file holds a NUL byte on line 2"), std::string::npos) << nul.err;
  // The database keeps the bytes it had after the previous import.
  EXPECT_EQ(Slurp(db), now);
}

TEST_F(CliDelimited, CreateSaysWhatItCouldNotKeep) {
  // A 3,000-character cell: its column becomes a Note, which keeps 1,999.
  Spit(Path("long.csv"), "Name,Story\nAnn," + std::string(3000, 's') + "\nBob,short,extra\n");
  const CliResult strict = RunCli({"create", Path("Long.pdb"), "--from", Path("long.csv"), "--names", "--strict"});
  EXPECT_EQ(strict.exitCode, 1);
  EXPECT_NE(strict.err.find("field 'Story': 1 value cut to 1999 characters (first on line 2)"), std::string::npos)
      << strict.err;
  // The strict refusal leaves no file behind.
  EXPECT_FALSE(std::filesystem::exists(Path("Long.pdb")));
  const CliResult r = RunCli({"create", Path("Long.pdb"), "--from", Path("long.csv"), "--names"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("warning: field 'Story': 1 value cut to 1999 characters (first on line 2)"),
            std::string::npos) << r.err;
  EXPECT_NE(r.err.find("1 line holds more values than there are fields (2); the extra values were not "
                       "imported (first on line 3)"),
            std::string::npos) << r.err;
  // Without --strict, the value is stored cut to exactly 1,999 characters.
  EXPECT_EQ(DumpJson(Path("Long.pdb"))["records"][0][1].get<std::string>().size(), 1999u);
}

// A database with a view that shows only the Work group, sorted by name
// descending, and an enciphered field.
void WriteViewDatabase(const std::string& path) {
  CorvanePDB db;
  db.SetDatabaseName("Staff");
  MasterRecord& m = db.GetMasterRecord();
  const char* names[] = {"Name", "Group", "Secret"};
  // Three text fields. Only the third is enciphered, and the database-wide setting is turned on.
  for (int f = 0; f < 3; ++f) {
    m.Fields[f].fieldtype = kFieldText;
    m.Fields[f].sizealloc = 30;
    SetFixedText(m.Fields[f].fieldname, names[f]);
  }
  m.Fields[2].encrypt = 1;
  m.encryptionsetting = 1;
  const char* rows[][3] = {{"Ann", "Work", "s1"}, {"Bob", "Home", "s2"}, {"Cy", "Work", "s3"}};
  for (const auto& row : rows) {
    WorkingRecord w = InitWorkingRecordHandle(m);
    for (int f = 0; f < 3; ++f) {
      auto slot = WorkingSlot(f, w);
      // Copies the value's bytes into the field's slot in the working record, without writing a
      // terminator.
      std::copy(row[f], row[f] + std::strlen(row[f]), slot.begin());
    }
    // AppendRecord must not return a negative value.
    ASSERT_GE(db.AppendRecord(w), 0);
  }
  ViewType& view = m.views[0];
  // The second view slot's settings are copied into the first, which is then renamed and given a
  // filter on field 1 and a sort.
  view = m.views[1];
  SetFixedText(view.viewname, "Work");
  view.Filters[0].enabled = 1;
  view.Filters[0].whichfield = 1;
  SetFixedText(view.Filters[0].expressions[0], "work");
  view.Sorts[0] = SortType{0, 0};
  // With numviews set to 1 there is a single view, so --view 2 fails below.
  m.numviews = 1;
  // The records and the view are enciphered before saving, and EncryptDatabase must return 1.
  ASSERT_EQ(EncryptDatabase(db, "pw"), 1);
  db.SetFileName(path);
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK) << db.LastError();
}

TEST_F(CliDelimited, ExportAViewAndEncipheredFields) {
  const std::string db = Path("Staff.pdb");
  WriteViewDatabase(db);
  // The password file ends in a line end, and the exports below succeed with it.
  Spit(Path("pw.txt"), "pw\n");
  // Without the password the enciphered values would be lost: refused.
  const CliResult closed = RunCli({"export", db, "-"});
  EXPECT_EQ(closed.exitCode, 1);
  EXPECT_EQ(closed.out, "");
  const CliResult all = RunCli({"export", db, "-", "--password-file", Path("pw.txt")});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_EQ(all.out, "Ann,Work,s1\nBob,Home,s2\nCy,Work,s3\n");

  const CliResult view = RunCli({"export", db, "-", "--view", "1", "--password-file", Path("pw.txt")});
  ASSERT_EQ(view.exitCode, 0) << view.err;
  // The filter drops the Home record and the sort puts Cy before Ann, so the lower-case "work"
  // matches "Work".
  EXPECT_EQ(view.out, "Cy,Work,s3\nAnn,Work,s1\n");
  // No second view exists, and the export exits with 1.
  EXPECT_EQ(RunCli({"export", db, "-", "--view", "2"}).exitCode, 1);
}

}  // namespace
}  // namespace corvane::testing
