// corvane-cli views, dump --view/--quick, sort and find on a database with
// views, filters and a quick search field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CliRunner.h"
#include "engine/Database.h"
#include "engine/FieldText.h"
#include "engine/Filters.h"
#include "engine/Formats.h"
#include "storage/CorvanePDB.h"
#include "storage/PopupList.h"

namespace corvane::testing {
namespace {

// Field numbers in the order MakeGarden defines them; on the command line a field number counts
// from 1, as "3:desc" in the sort test names Qty, index 2 here.
enum Field : int { kName, kKind, kQty, kPrice, kDone, kSecret };

// Sets the type, allocated size and name of one master-record field; the size is 40 unless given,
// and Price passes 2.
void Define(Database& db, int field, int type, const char* name, int size = 40) {
  FieldDefType& f = db.GetMasterRecord().Fields[field];
  f.fieldtype = type;
  f.sizealloc = size;
  SetFixedText(f.fieldname, name);
}

// values[f] goes to field f, so the vector lists values in the Field order; the working record is
// built from the master record before any field is set.
void Add(Database& db, const std::vector<std::string>& values) {
  MasterRecord& m = db.GetMasterRecord();
  WorkingRecord working = InitWorkingRecordHandle(m);
  for (std::size_t f = 0; f < values.size(); ++f) SetFieldStr(db, static_cast<int>(f), values[f], m, working);
  int index = kNewRecord;
  db.SaveRecord(&index, working, false, false);
}

// Every filter starts as EnabledFilter on its field; the caller then fills values, expressions,
// join mode and parenthesis.
FilterType Filter(int field) { return EnabledFilter(field); }

// A garden database: view 1 sorts by name; view 2 shows stock with a
// quantity, trees or stones, most first; view 3 runs an action; view 4
// shows the unchecked records and has an action value the window resets.
std::string MakeGarden(const TempDir& dir, bool quickSearchField = true) {
  // The global formats are set on the context before the Database is built from it.
  EngineContext context;
  SetGlobalFormats(context.formats, "%m/%d/%Y", "%H:%M:%S", ".");
  Database db(context);
  db.Store().SetDatabaseName("Garden");
  Define(db, kName, kFieldText, "Name");
  Define(db, kKind, kFieldPopup, "Kind");
  Define(db, kQty, kFieldInteger, "Qty");
  Define(db, kPrice, kFieldFloat, "Price", 2);
  Define(db, kDone, kFieldCheckbox, "Done");
  Define(db, kSecret, kFieldText, "Secret");
  MasterRecord& m = db.GetMasterRecord();
  m.Fields[kSecret].encrypt = 1;
  // Popup items go in as Tree, Rock, Shrub, so items[0] used for the Kind filter is Tree.
  for (const char* k : {"Tree", "Rock", "Shrub"}) db.Store().AddPopupValue(k, kKind);
  // Stored order, which gives the record numbers 1 to 7 that find reports: Oak, Stone, Milestone,
  // birch, stone, Ash, Box.
  Add(db, {"Oak", "Tree", "3", "40.00", "1", "a"});
  Add(db, {"Stone", "Rock", "12", "2.50", "0", "b"});
  Add(db, {"Milestone", "Rock", "1", "15.00", "1", "c"});
  Add(db, {"birch", "Tree", "0", "35.00", "0", "d"});
  Add(db, {"stone", "Rock", "5", "2.75", "0", "e"});
  Add(db, {"Ash", "Tree", "7", "38.00", "1", "f"});
  Add(db, {"Box", "Shrub", "9", "8.00", "0", "g"});
  // Set after the records are added; the NoQuick database leaves the quick search field as
  // Database sets it.
  if (quickSearchField) m.quicksearchfield = kName;

  // All four views copy the field order and each field's width, exportable and visible flags, so
  // they differ only in what is set below.
  m.numviews = 4;
  for (int v = 0; v < 4; ++v) {
    m.views[v].fieldorder = m.fieldorder;
    for (int f = 0; f < kNumFields; ++f)
      m.views[v].Fields[f] = FieldView{m.Fields[f].pixelsshown, m.Fields[f].exportable, m.Fields[f].visible};
  }
  SetFixedText(m.views[0].viewname, "By name");
  // The second SortType value 1 reads as ascending and 0 as descending, as the views test shows:
  // "Qty descending, then Name ascending".
  m.views[0].Sorts[0] = SortType{kName, 1};

  SetFixedText(m.views[1].viewname, "Stock");
  m.views[1].Sorts[0] = SortType{kQty, 0};
  m.views[1].Sorts[1] = SortType{kName, 1};
  // values {1, 100} reads as "Qty is between 1 and 100".
  FilterType qty = Filter(kQty);
  qty.values = {1, 100};
  FilterType tree = Filter(kKind);
  // The Kind filter compares against the identity of popup item 0, Tree, read into the bytes of
  // its first expression.
  VeskGUID id = PopupIdentity(db.GetPopupList(kKind)->items[0].header);
  ReadPopupValueIntoMemory(id, reinterpret_cast<std::uint8_t*>(tree.expressions[0].data()));
  // The open parenthesis on the Kind filter and the close parenthesis with OR on the Name filter
  // give "Qty ... AND (Kind is "Tree" OR Name contains "stone")"; the Kind filter keeps its
  // default AND.
  tree.parenthesis = kFilterOpenParen;
  FilterType stone = Filter(kName);
  SetFixedText(stone.expressions[0], "stone");
  stone.filtermode = kFilterOr;
  stone.parenthesis = kFilterCloseParen;
  m.views[1].Filters[0] = qty;
  // The JSON output reports the stone filter as slot 4, so slots count from 1 and the skipped one
  // is slot 2.
  m.views[1].Filters[2] = tree;  // a disabled filter in between is skipped
  m.views[1].Filters[3] = stone;

  SetFixedText(m.views[2].viewname, "Reports");
  // Action 1 makes view 3 one that views reports as not selectable and dump refuses.
  m.views[2].action = 1;

  SetFixedText(m.views[3].viewname, "Unchecked");
  // Action 7 is a value the dump test expects to be reset so the view can be chosen.
  m.views[3].action = 7;
  FilterType done = Filter(kDone);
  // values {1, 0} with kFilterNegate reads as "NOT Done is checked"; only Stone, birch, stone and
  // Box are unchecked.
  done.values = {1, 0};
  done.filtermode = kFilterNegate;
  m.views[3].Filters[0] = done;

  // The two databases get different names, so a second MakeGarden in the same TempDir leaves
  // Garden.pdb as it is.
  const std::string path = dir / (quickSearchField ? "Garden.pdb" : "NoQuick.pdb");
  db.SetFileName(path);
  // ADD_FAILURE and not ASSERT, since ASSERT_* can only be used in a function returning void; the
  // path is returned either way.
  if (db.Save(db.GetFileName()) != kFileOK) ADD_FAILURE() << "cannot write " << path;
  return path;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The exit code is checked without stopping the test; empty output parses as "null", so a failed
// run yields a null value instead of a parse exception.
nlohmann::json Json(const CliResult& r) {
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return nlohmann::json::parse(r.out.empty() ? "null" : r.out);
}

// The first column of every record of a JSON dump.
std::vector<std::string> Names(const CliResult& r) {
  std::vector<std::string> names;
  const auto j = Json(r);
  if (j.is_object())
    for (const auto& row : j["records"]) names.push_back(row[0]);
  return names;
}

// A failure must be exactly one line on standard error, "corvane-cli: <path>: <reason>", with
// nothing on standard output; the exit code is only required to be nonzero.
void ExpectOneLineFailure(const CliResult& r, const std::string& path, const std::string& reason) {
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(r.err, "corvane-cli: " + path + ": " + reason + "\n");
  EXPECT_EQ(r.out, "");
}

class CliSortFilter : public ::testing::Test {
 protected:
  // Members are built in declaration order, so dir exists before MakeGarden writes into it; each
  // test gets a fresh Garden.pdb.
  CliSortFilter() : path(MakeGarden(dir)) {}
  TempDir dir;
  std::string path;
};

TEST_F(CliSortFilter, ViewsDescribeFiltersAndSortKeysInWords) {
  const auto j = Json(RunCli({"views", path, "--format", "json"}));
  ASSERT_EQ(j["views"].size(), 4u);
  const auto& stock = j["views"][1];
  EXPECT_EQ(stock["name"], "Stock");
  EXPECT_EQ(stock["filterExpression"],
            "Qty is between 1 and 100 AND (Kind is \"Tree\" OR Name contains \"stone\" (ignoring case))");
  EXPECT_EQ(stock["sort"], "Qty descending, then Name ascending");
  ASSERT_EQ(stock["filters"].size(), 3u);
  // Only the three enabled filters are listed, and the third keeps its slot number 4.
  EXPECT_EQ(stock["filters"][2]["slot"], 4);
  EXPECT_EQ(stock["filters"][2]["join"], "or");
  EXPECT_EQ(stock["filters"][2]["closeParenthesis"], true);
  EXPECT_EQ(j["views"][2]["selectable"], false);
  EXPECT_EQ(j["views"][3]["filterExpression"], "NOT Done is checked");
  // The database's own state has no filter set, so it reads "none".
  EXPECT_EQ(j["current"]["filterExpression"], "none");

  const auto text = RunCli({"views", path});
  EXPECT_EQ(text.exitCode, 0);
  // The text form numbers the views from 1, as dump --view does.
  EXPECT_NE(text.out.find("View 2: Stock\n  Filters: Qty is between 1 and 100 AND (Kind is"), std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("View 3: Reports  (runs an action; cannot be chosen)"), std::string::npos);
}

// View 2 traced: Qty 1 to 100 drops birch (0), Tree or contains stone drops Box (Shrub), leaving
// Stone 12, Ash 7, stone 5, Oak 3, Milestone 1; view 4 has no sort key, so its rows come in stored
// order.
TEST_F(CliSortFilter, DumpShowsExactlyTheRowsOfAView) {
  // The file bytes are kept to show below that dumping a view writes nothing.
  const std::string before = Slurp(path);
  // Stone and stone are equal on the key; the sort leaves them as its
  // partitioning puts them.
  EXPECT_EQ(Names(RunCli({"dump", path, "--view", "1", "--format", "json"})),
            (std::vector<std::string>{"Ash", "birch", "Box", "Milestone", "Oak", "stone", "Stone"}));
  // Quantity 1-100 and (a tree or a stone), most first, then by name.
  EXPECT_EQ(Names(RunCli({"dump", path, "--view", "2", "--format", "json"})),
            (std::vector<std::string>{"Stone", "Ash", "stone", "Oak", "Milestone"}));
  // An action value other than 1 is reset and the view chosen.
  EXPECT_EQ(Names(RunCli({"dump", path, "--view", "4", "--format", "json"})),
            (std::vector<std::string>{"Stone", "birch", "stone", "Box"}));
  EXPECT_EQ(Slurp(path), before) << "choosing a view does not write the file";
}

// "sto" finds Stone and stone but not Milestone, so the expected list shows the quick search
// matching the start of Name, ignoring case.
TEST_F(CliSortFilter, DumpQuickSearchAloneAndWithAView) {
  EXPECT_EQ(Names(RunCli({"dump", path, "--quick", "sto", "--format", "json"})),
            (std::vector<std::string>{"Stone", "stone"}));
  // Within view 2 no name starts with B: birch has Qty 0 and Box is a Shrub.
  EXPECT_EQ(Names(RunCli({"dump", path, "--view", "2", "--quick", "B", "--format", "json"})),
            std::vector<std::string>{});
  // View 4 keeps birch and Box, both unchecked.
  EXPECT_EQ(Names(RunCli({"dump", path, "--view", "4", "--quick", "B", "--format", "json"})),
            (std::vector<std::string>{"birch", "Box"}));
}

TEST_F(CliSortFilter, DumpRefusesViewsThatCannotBeChosen) {
  ExpectOneLineFailure(RunCli({"dump", path, "--view", "3"}), path,
                       "view 3 ('Reports') runs an action and cannot be chosen");
  // A view number past the last is refused, and the message gives the valid range 1-4.
  ExpectOneLineFailure(RunCli({"dump", path, "--view", "9"}), path,
                       "no view 9 (the database has 4 views, 1-4)");
  // A second database in the same folder, built without a quick search field.
  const std::string noQuick = MakeGarden(dir, false);
  const auto r = RunCli({"dump", noQuick, "--quick", "a"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("This Database does not have a quick search field defined."), std::string::npos);
}

// Traced: Kind sorts by item text, Rock then Shrub then Tree, not by the order the items were
// added; within each kind the most first: Stone 12, stone 5, Milestone 1; Box 9; Ash 7, Oak 3,
// birch 0.
TEST_F(CliSortFilter, SortSavesTheNewOrderAndKeys) {
  // "kind" matches the field Kind, so names are matched ignoring case; "3:desc" is the third
  // field, Qty, descending.
  const auto r = RunCli({"sort", path, "--key", "kind", "--key", "3:desc"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Sorted 7 records by Kind ascending, then Qty descending; saved " + path + "\n");
  // Rock before Shrub before Tree, each by quantity, most first.
  EXPECT_EQ(Names(RunCli({"dump", path, "--format", "json"})),
            (std::vector<std::string>{"Stone", "stone", "Milestone", "Box", "Ash", "Oak", "birch"}));
  // The keys are saved as the database's current sort.
  const auto j = Json(RunCli({"views", path, "--format", "json"}));
  EXPECT_EQ(j["current"]["sort"], "Kind ascending, then Qty descending");
  // The file written by sort passes check.
  EXPECT_EQ(RunCli({"check", path}).exitCode, 0);
}

TEST_F(CliSortFilter, SortRefusesWhatTheSortPanelDoesNotOffer) {
  const std::string before = Slurp(path);
  ExpectOneLineFailure(RunCli({"sort", path, "--key", "Secret"}), path,
                       "This field (Secret) is flagged for encrypted, and therefore cannot be sorted!");
  ExpectOneLineFailure(RunCli({"sort", path, "--key", "Colour"}), path,
                       "no field named 'Colour' (the fields are 'Name', 'Kind', 'Qty', 'Price', 'Done', 'Secret'; a field can also be given by its number, as 'fields' lists them)");
  ExpectOneLineFailure(RunCli({"sort", path, "--key", "50"}), path, "field 50 is not used");
  const auto tooMany = RunCli({"sort", path, "-k", "1", "-k", "2", "-k", "3", "-k", "4"});
  // Four keys is a usage error, exit 2, while the other refusals only have to be nonzero.
  EXPECT_EQ(tooMany.exitCode, 2);
  EXPECT_EQ(tooMany.err, "corvane-cli: " + path + ": at most three sort keys can be given\n");
  EXPECT_NE(RunCli({"sort", path}).exitCode, 0) << "a key is required";
  EXPECT_EQ(Slurp(path), before);
  // A file that does not exist gets the same one-line form.
  ExpectOneLineFailure(RunCli({"sort", dir / "missing.pdb", "--key", "Name"}), dir / "missing.pdb",
                       "cannot open the file for reading (it does not exist)");
}

// The inner block ends the Database's lifetime before the CLI runs against the same file.
TEST_F(CliSortFilter, SortAsksForTheOpenPasswordWhenTheDatabaseWantsIt) {
  {
    EngineContext context;
    Database db(context);
    ASSERT_EQ(db.OpenFile(path), kFileOK);
    // Opening now needs the password Tiger.
    SetPermissions(db.GetMasterRecord(), kPermOpen, kPermPassword);
    SetFixedText(db.GetMasterRecord().Password, "Tiger");
    ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  }
  const std::string before = Slurp(path);
  const auto refused = RunCli({"sort", path, "--key", "Name"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("Access Denied"), std::string::npos) << refused.err;
  EXPECT_EQ(Slurp(path), before);
  // The password file ends in a newline, and the sort below still succeeds with it.
  std::ofstream(dir / "pw") << "Tiger\n";
  const auto sorted = RunCli({"sort", path, "--key", "Qty", "--open-password-file", dir / "pw"});
  EXPECT_EQ(sorted.exitCode, 0) << sorted.err;
  // With no :desc the Qty key sorts ascending: birch 0, Milestone 1, Oak 3, stone 5, Ash 7, Box 9,
  // Stone 12; dump needs the same password file to open it.
  EXPECT_EQ(Names(RunCli({"dump", path, "--open-password-file", dir / "pw", "--format", "json"})),
            (std::vector<std::string>{"birch", "Milestone", "Oak", "stone", "Ash", "Box", "Stone"}));
}

// row is the place among the shown rows and record the stored position, both counted from 1.
struct Match {
  int row;
  int record;
  std::string field;
};

std::vector<Match> Matches(const CliResult& r) {
  std::vector<Match> out;
  const auto j = Json(r);
  if (j.is_object())
    for (const auto& m : j["matches"]) out.push_back({m["row"], m["record"], m["field"]});
  return out;
}

// Lets EXPECT_EQ compare vectors of Match; it sits in the same namespace as Match, so lookup finds
// it.
bool operator==(const Match& a, const Match& b) {
  return a.row == b.row && a.record == b.record && a.field == b.field;
}

TEST_F(CliSortFilter, FindStepsThroughTheShownRows) {
  // Ignoring case, STONE is in Stone (2), Milestone (3) and stone (5).
  EXPECT_EQ(Matches(RunCli({"find", path, "STONE", "--format", "json"})),
            (std::vector<Match>{{2, 2, "Name"}, {3, 3, "Name"}, {5, 5, "Name"}}));
  // Case-sensitive and at the start only, "sto" leaves stone (5); Stone begins with a capital.
  EXPECT_EQ(Matches(RunCli({"find", path, "sto", "--starts-with", "--case-sensitive", "--format", "json"})),
            (std::vector<Match>{{5, 5, "Name"}}));
  // Within view 2 the rows are those of the view, in its order; records are
  // still numbered as the file stores them.
  EXPECT_EQ(Matches(RunCli({"find", path, "o", "--view", "2", "--format", "json"})),
            (std::vector<Match>{{1, 2, "Name"}, {3, 5, "Name"}, {4, 1, "Name"}, {5, 3, "Name"}}));
  // Searching Qty for "1" finds 12 (record 2) and 1 (record 3), so the number is matched as text.
  EXPECT_EQ(Matches(RunCli({"find", path, "1", "--field", "Qty", "--format", "json"})),
            (std::vector<Match>{{2, 2, "Qty"}, {3, 3, "Qty"}}));
  // Matches in other fields: the kind's item text and the price text.
  EXPECT_EQ(Matches(RunCli({"find", path, "tree", "--format", "json"})),
            (std::vector<Match>{{1, 1, "Kind"}, {4, 4, "Kind"}, {6, 6, "Kind"}}));
  const auto none = RunCli({"find", path, "zzz"});
  EXPECT_EQ(none.exitCode, 1);  // nothing matched, as grep says it
  EXPECT_EQ(none.out, "No Matches Found\n");
  const auto text = RunCli({"find", path, "ash"});
  // The text form is a table with columns padded to the header widths.
  EXPECT_EQ(text.out, "ROW  RECORD  FIELD  TEXT\n6    6       Name   Ash\n");
  ExpectOneLineFailure(RunCli({"find", path, "a", "--field", "Nope"}), path,
                       "no field named 'Nope' (the fields are 'Name', 'Kind', 'Qty', 'Price', 'Done', 'Secret'; a field can also be given by its number, as 'fields' lists them)");
}

}  // namespace
}  // namespace corvane::testing
