// corvane-cli field, view, quick-field, protect and new: a database made
// from delimited text taken to a finished design, every file checked on
// the way; dry runs, refusals and passwords.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "CliRunner.h"

namespace corvane::testing {
namespace {

// Each test gets a fresh shop database made from the same three delimited rows in SetUp, so no
// test sees another test's changes.
class CliDesign : public ::testing::Test {
 protected:
  // SetUp writes in.csv and then creates shop.pdb from it; with --names the header row supplies
  // the six field names Item, Qty, Price, Bought, Kind and Done.
  void SetUp() override {
    // The rows are chosen to feed later conversions: Saw has an empty Bought and a Done of "yes",
    // Nails has a fractional Price 0.05 and a Qty of 200 above the Conditional's limit of 10, and
    // Kind differs only for Nails.
    std::ofstream(dir_ / "in.csv") << "Item,Qty,Price,Bought,Kind,Done\n"
                                      "Hammer,3,12.5,01/15/2025,Tools,1\n"
                                      "Nails,200,0.05,02/01/2025,Hardware,0\n"
                                      "Saw,1,24.90,,Tools,yes\n";
    // A fatal failure in SetUp stops the test body from running, so no test works on a database
    // that was never made.
    ASSERT_EQ(RunCli({"create", db_, "--from", dir_ / "in.csv", "--names"}).exitCode, 0);
  }
  // Runs a command that must succeed, then checks the file.
  CliResult Ok(std::vector<std::string> args, const std::string& input = "") {
    // Ok runs one command, expects exit 0, and then runs check on db_ whatever the result, so a
    // command that damages the file fails at the step that did it.
    CliResult r = RunCli(args, input);
    // args[0] and args[1] name the command in the failure message; every call to Ok here passes at
    // least two arguments.
    EXPECT_EQ(r.exitCode, 0) << args[0] << " " << args[1] << ": " << r.err;
    CliResult check = RunCli({"check", db_});
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    return r;
  }
  // Dump writes db_ as JSON, with any extra options such as --password-file appended after the
  // format, and returns it keyed by field name.
  nlohmann::json Dump(const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{"dump", db_, "--format", "json"};
    args.insert(args.end(), more.begin(), more.end());
    CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Parsing without exceptions gives a discarded value on output that is not JSON; ByName then
    // returns an empty record list instead of throwing.
    return ByName(nlohmann::json::parse(r.out, nullptr, false));
  }
  // {"records": [{field: value, ...}, ...]} from the dump's lists.
  static nlohmann::json ByName(const nlohmann::json& dump) {
    nlohmann::json out{{"records", nlohmann::json::array()}};
    if (!dump.is_object()) return out;
    for (const auto& row : dump["records"]) {
      nlohmann::json record = nlohmann::json::object();
      // The loop stops at whichever is shorter, so extra values in a row are dropped and a short
      // row simply lacks the later names.
      for (std::size_t i = 0; i < row.size() && i < dump["fields"].size(); ++i)
        record[dump["fields"][i].get<std::string>()] = row[i];
      out["records"].push_back(record);
    }
    return out;
  }
  // Password writes the text and a newline to a file in dir_ and returns its path for the
  // password-file options; calling it again with the same name overwrites the file.
  std::string Password(const char* name, const char* text) {
    const std::string file = dir_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path reaches the CLI.
    std::ofstream(file) << text << "\n";
    return file;
  }

  TempDir dir_;
  // db_ is initialised from dir_, which works only because dir_ is declared first: members are
  // constructed in declaration order.
  std::string db_ = dir_ / "shop.pdb";
};

// Takes the imported text columns to a full design, with Ok checking the file after each command,
// then checks field order, enciphered values, a sorted and filtered view and the quick field.
TEST_F(CliDesign, FromDelimitedTextToAFinishedDesign) {
  Ok({"field", "retype", db_, "Qty", "Integer"});
  // Two places make the imported 12.5 dump as "12.50".
  Ok({"field", "retype", db_, "Price", "Float", "--size", "2"});
  Ok({"field", "retype", db_, "Bought", "Date"});
  Ok({"field", "retype", db_, "Kind", "Popup"});
  // Adds Garden to Kind's popup items and makes Tools the default value.
  Ok({"field", "set", db_, "Kind", "--item", "Garden", "--default", "Tools"});
  Ok({"field", "retype", db_, "Done", "Checkbox"});
  // Total reads Qty and Price; for Hammer, 3 * 12.5 = 37.5, shown as "37.50" with the float2
  // result.
  Ok({"field", "add", db_, "Total", "--type", "Calculated", "--formula", "Qty * Price", "--result", "float2"});
  // Nails has Qty 200 > 10, so its Size is "bulk"; Hammer (3) and Saw (1) get "few".
  Ok({"field", "add", db_, "Size", "--type", "Conditional", "--condition", "If Qty > 10 then \"bulk\" else \"few\""});
  // Moving Total to position 2 puts it right after Item, which is why Calculated is second in the
  // type list below while Size, added last, stays at the end.
  Ok({"field", "move", db_, "Total", "2"});
  Ok({"view", "add", db_, "Everything"});
  Ok({"view", "add", db_, "Tools by value"});
  // Filter 1 of the second view keeps only records whose Kind is Tools, which drops Nails
  // (Hardware).
  Ok({"view", "filter", db_, "Tools by value", "1", "--field", "Kind", "--is", "Tools"});
  // The view dump at 98 shows that view 2 is "Tools by value"; sorting it by Total descending puts
  // Hammer (37.50) before Saw (1 * 24.90 = 24.90).
  Ok({"view", "sort", db_, "2", "--key", "Total:desc"});
  Ok({"view", "set", db_, "2", "--field", "Item", "--field", "Total"});
  // Item becomes the field that dump --quick searches at 103.
  Ok({"quick-field", db_, "Item"});
  // Only Price is enciphered, and it is neither a sort key nor tested by a filter, so this is
  // accepted; Total is a sort key and Kind is filtered on, so either would be refused (see
  // EncipheredFieldsNeitherSortNorFilter).
  Ok({"protect", "encryption", db_, "--setting", "fields", "--field", "Price", "--new-password-file",
      Password("pw", "s3cret")});

  const CliResult fields = RunCli({"fields", db_, "--format", "json"});
  ASSERT_EQ(fields.exitCode, 0);
  const auto f = nlohmann::json::parse(fields.out);
  std::vector<std::string> types;
  for (const auto& field : f["fields"]) types.push_back(field["type"].get<std::string>());
  // Item comes first, Total follows because of the move, then the retyped columns in their
  // imported order, and the Conditional added last.
  EXPECT_EQ(types, (std::vector<std::string>{"Text", "Calculated", "Integer", "Float", "Date", "Popup", "Checkbox",
                                             "Conditional"}));

  // Enciphered: the prices are hidden without the password.
  const auto locked = Dump();
  EXPECT_EQ(locked["records"][0]["Price"], "[enciphered]");
  const auto open = Dump({"--password-file", dir_ / "pw"});
  // With the password Price is readable again, and Total is computed from it: 3 * 12.50 = 37.50.
  EXPECT_EQ(open["records"][0]["Price"], "12.50");
  EXPECT_EQ(open["records"][0]["Total"], "37.50");
  EXPECT_EQ(open["records"][1]["Size"], "bulk");
  // Saw's Done was "yes" in the text and reads "1" after the retype to Checkbox.
  EXPECT_EQ(open["records"][2]["Done"], "1");

  // Without --format the dump is plain text, so the checks search the output for the item names.
  const CliResult view = RunCli({"dump", db_, "--view", "2", "--password-file", dir_ / "pw"});
  EXPECT_EQ(view.exitCode, 0) << view.err;
  EXPECT_NE(view.out.find("Hammer"), std::string::npos);
  EXPECT_EQ(view.out.find("Nails"), std::string::npos);
  // Comparing the positions of the two names checks the descending sort on Total.
  EXPECT_LT(view.out.find("Hammer"), view.out.find("Saw"));  // 37.50 before 24.90
  // No password is given; "na" occurs only in "Nails", with a capital N, so the quick search
  // ignores case here and Hammer and Saw are left out.
  const CliResult quick = RunCli({"dump", db_, "--quick", "na"});
  EXPECT_NE(quick.out.find("200"), std::string::npos);
  EXPECT_EQ(quick.out.find("Saw"), std::string::npos);
}

// Refused and dry-run retypes must leave shop.pdb byte for byte as it was; only --force converts
// anyway.
TEST_F(CliDesign, RetypeListsValuesThatDoNotConvertAndLeavesTheFile) {
  std::ifstream before(db_, std::ios::binary);
  // The whole file is read as bytes so that it can be compared after the refused and dry-run
  // commands.
  const std::string bytes((std::istreambuf_iterator<char>(before)), {});
  const CliResult refused = RunCli({"field", "retype", db_, "Item", "Integer"});
  EXPECT_EQ(refused.exitCode, 1);
  // No Item value is a number, so every record is reported, numbered from 1.
  EXPECT_NE(refused.out.find("record 1, 'Item': 'Hammer' is not a whole number"), std::string::npos) << refused.out;
  // The count is one for each of Hammer, Nails and Saw.
  EXPECT_NE(refused.err.find("3 values do not convert; nothing was changed"), std::string::npos) << refused.err;
  // A dry run exits 0 even when values would not convert; it only reports.
  const CliResult dry = RunCli({"field", "retype", db_, "Price", "Integer", "--dry-run"});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_NE(dry.out.find("'0.05' is not a whole number"), std::string::npos) << dry.out;
  EXPECT_NE(dry.out.find("was not changed"), std::string::npos);
  std::ifstream after(db_, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), bytes);

  // With --force the retype goes ahead even though 12.5 and 24.90 have fractions, and the checks
  // below expect both to dump as "0".
  Ok({"field", "retype", db_, "Price", "Integer", "--force"});
  const auto j = Dump();
  EXPECT_EQ(j["records"][0]["Price"], "0");
  EXPECT_EQ(j["records"][2]["Price"], "0");
}

TEST_F(CliDesign, DeleteRenameAndTheirRefusals) {
  // Twice reads Qty, which makes Qty impossible to delete while Twice exists.
  Ok({"field", "add", db_, "Twice", "--type", "Calculated", "--formula", "Qty * 2"});
  const CliResult readers = RunCli({"field", "delete", db_, "Qty"});
  EXPECT_EQ(readers.exitCode, 1);
  EXPECT_NE(readers.err.find("'Twice' reads 'Qty'"), std::string::npos) << readers.err;
  const CliResult dry = RunCli({"field", "delete", db_, "Kind", "--dry-run"});
  EXPECT_EQ(dry.exitCode, 0);
  // The dry run reports the deletion, one value for each of the three records, without making it;
  // the real delete follows.
  EXPECT_NE(dry.out.find("deleted field 'Kind' and its 3 values"), std::string::npos) << dry.out;
  Ok({"field", "delete", db_, "Kind"});
  // After this the dump below finds Hammer under Article.
  Ok({"field", "rename", db_, "Item", "Article"});
  EXPECT_EQ(RunCli({"field", "rename", db_, "Article", "qty"}).exitCode, 1);  // taken, ignoring case
  // The name is 27 characters long.
  EXPECT_EQ(RunCli({"field", "add", db_, "A name longer than nineteen"}).exitCode, 1);
  const auto j = Dump();
  EXPECT_EQ(j["records"][0]["Article"], "Hammer");
  // The deleted field is gone from every record, not just blanked.
  EXPECT_FALSE(j["records"][0].contains("Kind"));
}

TEST_F(CliDesign, PermissionsGuardDesignChanges) {
  const std::string pw = Password("perm", "letmein");
  // Changing properties now needs the password, and deleting is denied.
  Ok({"protect", "permissions", db_, "--new-password-file", pw, "--properties", "password", "--delete", "denied"});
  const CliResult info = RunCli({"info", db_});
  // info reports the setting but must never print the password itself.
  EXPECT_NE(info.out.find("change properties:  password required"), std::string::npos) << info.out;
  EXPECT_EQ(info.out.find("letmein"), std::string::npos);
  // Without the password (no terminal to ask on) the change is refused.
  const CliResult refused = RunCli({"field", "rename", db_, "Item", "Thing"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("Access Denied"), std::string::npos) << refused.err;
  Ok({"field", "rename", db_, "Item", "Thing", "--open-password-file", pw});
  // A wrong password is refused just like a missing one.
  EXPECT_EQ(RunCli({"field", "rename", db_, "Thing", "Item", "--open-password-file", Password("bad", "nope")}).exitCode, 1);
  // Changing the permissions again needs the present password; properties are then denied even to
  // its holder.
  Ok({"protect", "permissions", db_, "--properties", "denied", "--open-password-file", pw});
  const CliResult denied = RunCli({"view", "add", db_, "V", "--open-password-file", pw});
  // Adding a view counts as a property change, so it is refused although the right password is
  // given.
  EXPECT_NE(denied.err.find("does not permit its properties being changed"), std::string::npos) << denied.err;
}

TEST_F(CliDesign, EncryptionPasswordChangedAndRemoved) {
  // Whole-records enciphers every field, so Qty and Item below are both covered.
  Ok({"protect", "encryption", db_, "--setting", "whole-records", "--new-password-file", Password("one", "first")});
  // A second change needs the present password.
  EXPECT_EQ(RunCli({"protect", "encryption", db_, "--new-password-file", Password("two", "second")}).exitCode, 1);
  // Changing the password needs the present one, given with --password-file, and the new one.
  Ok({"protect", "encryption", db_, "--password-file", dir_ / "one", "--new-password-file", dir_ / "two"});
  // Once changed, the old password no longer opens the records.
  EXPECT_EQ(RunCli({"dump", db_, "--password-file", dir_ / "one"}).exitCode, 1);
  // Design changes that lay the records out again decipher them first.
  EXPECT_EQ(RunCli({"field", "retype", db_, "Qty", "Integer"}).exitCode, 1);
  Ok({"field", "retype", db_, "Qty", "Integer", "--password-file", dir_ / "two"});
  // After --off the dump below needs no password, and the values have survived the re-enciphering,
  // the retype and the deciphering.
  Ok({"protect", "encryption", db_, "--off", "--password-file", dir_ / "two"});
  const auto j = Dump();
  EXPECT_EQ(j["records"][1]["Qty"], "200");
  EXPECT_EQ(j["records"][0]["Item"], "Hammer");
}

// A field that sorts or filters a view is not enciphered (the handheld
// orders and filters the stored bytes); an enciphered field takes no filter.
TEST_F(CliDesign, EncipheredFieldsNeitherSortNorFilter) {
  Ok({"view", "add", db_, "All"});
  Ok({"view", "add", db_, "Tools"});
  Ok({"view", "sort", db_, "All", "--key", "Item"});
  Ok({"view", "filter", db_, "Tools", "1", "--field", "Kind", "--contains", "Tools"});
  std::ifstream before(db_, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(before)), {});
  // Both conflicts are reported together in one message, and nothing is enciphered.
  const CliResult refused = RunCli({"protect", "encryption", db_, "--setting", "fields", "--field", "Item", "--field",
                                    "Kind", "--new-password-file", Password("pw", "s3cret")});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("'Item' is a sort key of view 'All'; 'Kind' is tested by a filter of view 'Tools'. "
                             "An enciphered field can be neither a sort key nor tested by a filter: first remove "
                             "them from those sort keys and filters"),
            std::string::npos)
      << refused.err;
  std::ifstream after(db_, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), bytes);

  // A sort with no --key leaves view All without sort keys.
  Ok({"view", "sort", db_, "All"});
  // --clear removes filter 1, so neither field is used by a view any more and the same request is
  // accepted.
  Ok({"view", "filter", db_, "Tools", "1", "--clear"});
  // The password file written by the refused request at 187 is reused.
  Ok({"protect", "encryption", db_, "--setting", "fields", "--field", "Item", "--field", "Kind", "--new-password-file",
      dir_ / "pw"});
  const CliResult filter = RunCli({"view", "filter", db_, "Tools", "1", "--field", "Kind", "--contains", "Tools"});
  EXPECT_EQ(filter.exitCode, 1);
  EXPECT_NE(filter.err.find("'Kind' is enciphered; a filter cannot test it"), std::string::npos) << filter.err;
  // Qty is not enciphered, so a filter on it is still accepted.
  Ok({"view", "filter", db_, "Tools", "1", "--field", "Qty", "--contains", "2"});
}

TEST_F(CliDesign, NewDatabasesFromFieldsAndJson) {
  const std::string out = dir_ / "tasks.pdb";
  // Each --field is name:type with an optional size: Task is a Text of 60, Hours a Float with 1
  // place.
  Ok({"new", out, "--field", "Task:Text:60", "--field", "Due:Date", "--field", "Hours:Float:1", "--quick-field", "Task"});
  EXPECT_EQ(RunCli({"check", out}).exitCode, 0);
  // new does not overwrite a file that already exists.
  EXPECT_EQ(RunCli({"new", out, "--field", "X:Text"}).exitCode, 1);  // exists
  EXPECT_EQ(RunCli({"new", dir_ / "bad.pdb", "--field", "X:Nonsense"}).exitCode, 1);

  const std::string json = dir_ / "d.json";
  // The JSON design names the database, its quick-search field and every field with the keys its
  // type uses.
  std::ofstream(json) << R"({"name": "Stock", "quickSearch": "Item", "fields": [
      {"name": "Item", "type": "Text", "size": 50},
      {"name": "Qty", "type": "Integer", "default": "1"},
      {"name": "Price", "type": "Float", "size": 2},
      {"name": "State", "type": "Popup", "items": ["Open", "Done"], "default": "Open"},
      {"name": "Value", "type": "Calculated", "formula": "Qty * Price", "result": "float2"},
      {"name": "Big", "type": "Conditional", "rule": "If Qty > 100 then \"yes\" else \"no\""},
      {"name": "Maker", "type": "DB Popup", "size": 20, "database": "Makers", "valueField": 1},
      {"name": "Lines", "type": "Link", "database": "Stock", "linkedField": "Of line"},
      {"name": "Of line", "type": "Linked", "database": "Stock", "linkField": "Lines"},
      {"name": "Code", "type": "External", "size": 6}]})";
  const std::string stock = dir_ / "stock.pdb";
  const CliResult made = RunCli({"new", stock, "--from-json", json});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  // A database named by a field but absent from the folder gives a warning, not a failure; exit 0
  // is asserted above.
  EXPECT_NE(made.err.find("field 'Maker': database 'Makers' is not in this folder"), std::string::npos) << made.err;
  // Lines and Of line name each other inside Stock, which is this database, so no warning mentions
  // 'Lines'.
  EXPECT_EQ(made.err.find("'Lines'"), std::string::npos) << made.err;  // linked to itself, both halves agree
  EXPECT_EQ(RunCli({"check", stock}).exitCode, 0);
  // Qty 4 and Price 2.5 give a Value of 10.00; State takes its default Open; Big is "no" because 4
  // is not above 100.
  ASSERT_EQ(RunCli({"add", stock, "Item=Glue", "Price=2.5", "Qty=4"}).exitCode, 0);
  const CliResult dump = RunCli({"dump", stock, "--format", "json"});
  const auto j = ByName(nlohmann::json::parse(dump.out));
  EXPECT_EQ(j["records"][0]["Value"], "10.00");
  EXPECT_EQ(j["records"][0]["State"], "Open");
  EXPECT_EQ(j["records"][0]["Big"], "no");
  // A field name given as a number is refused.
  std::ofstream(dir_ / "broken.json") << R"({"fields": [{"name": 3}]})";
  EXPECT_EQ(RunCli({"new", dir_ / "b.pdb", "--from-json", dir_ / "broken.json"}).exitCode, 1);
}

// A Float field given without places has 2, however it is made: in a new
// database from --field or JSON, added, or retyped from a Text field.
TEST_F(CliDesign, FloatFieldsWithoutPlacesHaveTwo) {
  using Args = std::vector<std::string>;
  // Each case makes a Float field named Price in its own way and states the places expected
  // afterwards.
  struct Case {
    const char* name;
    std::vector<Args> before;  // on the shop database, whose Price is a Text field of 15 characters
    Args args;                 // "" stands for the shop database
    int places;                // of the field "Price" afterwards; -1: refused
  };
  const std::string out = dir_ / "new.pdb";
  const std::string json = dir_ / "price.json";
  std::ofstream(json) << R"({"fields": [{"name": "Price", "type": "Float"}]})";
  // Places from 0 to 4 are accepted; 5 is refused.
  const std::vector<Case> cases = {
      {"new, no places", {}, {"new", out, "--field", "Item:Text", "--field", "Price:Float"}, 2},
      {"new, 0 places", {}, {"new", out, "--field", "Price:Float:0"}, 0},
      {"new, 4 places", {}, {"new", out, "--field", "Price:Float:4"}, 4},
      {"new, 5 places", {}, {"new", out, "--field", "Price:Float:5"}, -1},
      {"new from JSON, no size", {}, {"new", out, "--from-json", json}, 2},
      {"added", {{"field", "delete", "", "Price"}}, {"field", "add", "", "Price", "--type", "Float"}, 2},
      {"retyped from Text", {}, {"field", "retype", "", "Price", "Float", "--force"}, 2},
      {"retyped, 3 places", {}, {"field", "retype", "", "Price", "Float", "--size", "3", "--force"}, 3},
  };
  // onShop takes a copy of the arguments and puts db_ in place of each empty string.
  auto onShop = [&](Args args) {
    for (std::string& a : args)
      if (a.empty()) a = db_;
    return args;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh shop database and no new.pdb, so an earlier case cannot affect
    // a later one; removing a missing file is not an error.
    std::filesystem::remove(out);
    std::filesystem::remove(db_);
    ASSERT_EQ(RunCli({"create", db_, "--from", dir_ / "in.csv", "--names"}).exitCode, 0);
    for (const Args& step : c.before) {
      const CliResult prepared = RunCli(onShop(step));
      ASSERT_EQ(prepared.exitCode, 0) << prepared.err;
    }
    const CliResult r = RunCli(onShop(c.args));
    if (c.places < 0) {
      EXPECT_EQ(r.exitCode, 1);
      EXPECT_NE(r.err.find("a Float field has 0 to 4 decimal places"), std::string::npos) << r.err;
      // A refused new must leave no file behind.
      EXPECT_FALSE(std::filesystem::exists(out));
      continue;
    }
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Cases that run new are checked in the new file, all others in the shop database.
    const std::string file = c.args[0] == "new" ? out : db_;
    EXPECT_EQ(RunCli({"check", file}).exitCode, 0);
    const CliResult fields = RunCli({"fields", file, "--format", "json"});
    ASSERT_EQ(fields.exitCode, 0) << fields.err;
    const auto listed = nlohmann::json::parse(fields.out, nullptr, false);
    // found counts fields named Price; exactly one must exist, with type Float and the expected
    // places in "size".
    int found = 0;
    for (const auto& f : listed["fields"]) {
      if (f["name"] != "Price") continue;
      ++found;
      EXPECT_EQ(f["type"], "Float");
      EXPECT_EQ(f["size"], c.places);
    }
    EXPECT_EQ(found, 1) << fields.out;
  }
}

// A parent and a child database designed from nothing: the child's Linked
// value of a record added under a parent record is that record's link
// number and identity, and dump --parent finds it through the link.
TEST_F(CliDesign, ParentAndChildDesignedFromNothingLinkTheirRecords) {
  const std::string customers = dir_ / "customers.pdb", jobs = dir_ / "jobs.pdb";
  // Customers is made before Jobs exists, so its Link field only draws the warning checked below.
  const CliResult parent = RunCli({"new", customers, "--name", "Customers", "--field", "Name:Text",
                                   "--field", "Jobs:Link@Jobs#2", "--field", "Job list:Relationship@Jobs"});
  ASSERT_EQ(parent.exitCode, 0) << parent.err;
  EXPECT_NE(parent.err.find("warning: field 'Jobs': database 'Jobs' is not in this folder; the handheld may hold it"),
            std::string::npos) << parent.err;
  // The Linked field names Customers and its field Jobs, so both halves of the link agree and
  // nothing is printed on stderr.
  const CliResult child = RunCli({"new", jobs, "--name", "Jobs", "--field", "Job:Text", "--field",
                                  "Customer:Linked@Customers#Jobs"});
  ASSERT_EQ(child.exitCode, 0) << child.err;
  EXPECT_EQ(child.err, "");  // both halves of the link agree
  // Acme becomes record 1 and Bikes Ltd record 2.
  for (const char* name : {"Acme", "Bikes Ltd"}) ASSERT_EQ(RunCli({"add", customers, std::string("Name=") + name}).exitCode, 0);
  // Brakes is added under Bikes Ltd, Chain under Acme, and Spare under no parent.
  const CliResult added = RunCli({"add", jobs, "Job=Brakes", "--parent", customers, "--parent-record", "2"});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  ASSERT_EQ(RunCli({"add", jobs, "Job=Chain", "--parent", customers, "--parent-record", "1"}).exitCode, 0);
  ASSERT_EQ(RunCli({"add", jobs, "Job=Spare"}).exitCode, 0);
  EXPECT_EQ(RunCli({"check", customers, jobs}).exitCode, 0);

  const auto parents = ByName(nlohmann::json::parse(RunCli({"dump", customers, "--format", "json"}).out));
  const auto children = ByName(nlohmann::json::parse(RunCli({"dump", jobs, "--format", "json"}).out));
  ASSERT_EQ(children["records"].size(), 3u);
  // Each child's Customer value equals the Jobs value of the parent it was added under, and the
  // two parents' values differ.
  EXPECT_EQ(children["records"][0]["Customer"], parents["records"][1]["Jobs"]);
  EXPECT_EQ(children["records"][1]["Customer"], parents["records"][0]["Jobs"]);
  EXPECT_NE(children["records"][0]["Customer"], children["records"][1]["Customer"]);
  // --parent with record 2 lists only the children of Bikes Ltd: Brakes, not Chain or Spare.
  const CliResult ofBikes = RunCli({"dump", jobs, "--parent", customers, "--parent-record", "2"});
  EXPECT_EQ(ofBikes.exitCode, 0) << ofBikes.err;
  EXPECT_NE(ofBikes.out.find("Brakes"), std::string::npos);
  EXPECT_EQ(ofBikes.out.find("Chain"), std::string::npos);
  EXPECT_EQ(ofBikes.out.find("Spare"), std::string::npos);
  // The child carries its parent's display text, which find searches.
  const CliResult found = RunCli({"find", jobs, "Bikes"});
  EXPECT_NE(found.out.find("Customer  Bikes Ltd"), std::string::npos) << found.out;

  // Customers holds only two records.
  const CliResult noRecord = RunCli({"add", jobs, "Job=X", "--parent", customers, "--parent-record", "9"});
  EXPECT_EQ(noRecord.exitCode, 1);
  EXPECT_NE(noRecord.err.find("there is no record 9"), std::string::npos) << noRecord.err;
  // The roles are swapped here, with Jobs given as the parent of Customers, and the add is
  // refused.
  const CliResult notParent = RunCli({"add", customers, "Name=X", "--parent", jobs, "--parent-record", "1"});
  EXPECT_EQ(notParent.exitCode, 1);
  EXPECT_NE(notParent.err.find("no Link field of this database leads to"), std::string::npos) << notParent.err;
}

// Each linking type added to a database made from delimited text, next to
// the database it names; what does not fit is refused and leaves the file.
TEST_F(CliDesign, LinkingFieldsAreCheckedAgainstTheDatabaseTheyName) {
  const std::string suppliers = dir_ / "suppliers.pdb";
  // In Suppliers, Company is field 1, Qty field 2 and Supplies, a Link field, field 3.
  ASSERT_EQ(RunCli({"new", suppliers, "--name", "Suppliers", "--field", "Company:Text", "--field", "Qty:Integer",
                    "--field", "Supplies:Link"}).exitCode, 0);
  // The value field given by name is stored as its number, 1, as the check at 363 shows.
  Ok({"field", "add", db_, "Supplier", "--type", "dbpopup", "--size", "30", "--database", "Suppliers",
      "--value-field", "Company"});
  Ok({"field", "add", db_, "Supplied by", "--type", "Linked", "--database", "Suppliers", "--link-field", "3"});
  // Orders is a database not in the folder; the Link is still added.
  Ok({"field", "add", db_, "Orders", "--type", "Link", "--database", "Orders", "--linked-field", "2"});
  // Order lines goes through Orders, which is field 9 counting from 1 (six imported fields, then
  // Supplier, Supplied by, Orders), hence linkField 9 at 365.
  Ok({"field", "add", db_, "Order lines", "--type", "Relationship", "--link-field", "Orders"});
  Ok({"field", "add", db_, "Tag", "--type", "External", "--size", "12"});
  const CliResult fields = RunCli({"fields", db_, "--format", "json"});
  const auto f = nlohmann::json::parse(fields.out)["fields"];
  // Six imported fields plus the five added here make 11.
  ASSERT_EQ(f.size(), 11u);
  EXPECT_EQ(f[6]["type"], "DB Popup");
  EXPECT_EQ(f[6]["refersTo"], (nlohmann::json{{"database", "Suppliers"}, {"field", 1}}));
  EXPECT_EQ(f[7]["refersTo"], (nlohmann::json{{"database", "Suppliers"}, {"field", 3}}));
  EXPECT_EQ(f[9]["refersTo"], (nlohmann::json{{"database", "Orders"}, {"field", 2}, {"linkField", 9}}));
  EXPECT_EQ(f[10]["size"], 12);
  const auto j = Dump();
  ASSERT_EQ(j["records"].size(), 3u);
  for (const auto& record : j["records"]) {
    // Existing records get an empty value in the new DB Popup, while their imported data stays.
    EXPECT_EQ(record["Supplier"], "");
    EXPECT_EQ(record["Item"].get<std::string>().empty(), false);
  }

  // None of the refusals below may change the file; the bytes are compared after the loop.
  std::ifstream before(db_, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(before)), {});
  struct Refusal {
    std::vector<std::string> args;
    const char* why;
  };
  // Each refusal must exit 1 and say why: Suppliers has only three fields, so 7 is unused, field 0
  // is outside 1 to 100, Qty is an Integer and no Text, and the database name is 32 characters.
  const std::vector<Refusal> refusals = {
      {{"field", "add", db_, "P", "--type", "Linked", "--database", "Suppliers", "--link-field", "1"},
       "field 1 of 'Suppliers' is 'Company', a Text field, not a Link field"},
      {{"field", "add", db_, "P", "--type", "Linked", "--database", "Suppliers", "--link-field", "7"},
       "field 7 of 'Suppliers' is not used"},
      {{"field", "add", db_, "P", "--type", "Linked", "--database", "Suppliers", "--link-field", "0"},
       "field numbers go from 1 to 100"},
      {{"field", "add", db_, "D", "--type", "DB Popup", "--database", "Suppliers", "--value-field", "Qty"},
       "a DB Popup offers the texts of a Text"},
      {{"field", "add", db_, "C", "--type", "Link", "--database", std::string(32, 'n'), "--linked-field", "1"},
       "is longer than 31 characters"},
      {{"field", "add", db_, "P", "--type", "Linked"}, "a Linked field needs its parent database"},
      {{"field", "set", db_, "Supplier", "--value-field", "Qty"}, "a DB Popup offers the texts"},
      {{"field", "set", db_, "Item", "--database", "Suppliers"}, "a Text field refers to no other database"},
      {{"field", "retype", db_, "Orders", "Integer"}, "'Order lines' goes through 'Orders'"},
  };
  for (const Refusal& r : refusals) {
    const CliResult result = RunCli(r.args);
    EXPECT_EQ(result.exitCode, 1) << r.why;
    EXPECT_NE(result.err.find(r.why), std::string::npos) << result.err;
  }
  std::ifstream after(db_, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), bytes);

  // Changed settings; a dry run of a retype to DB Popup keeps the file.
  const CliResult set = RunCli({"field", "set", db_, "Orders", "--database", "Sales", "--linked-field", "4"});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  EXPECT_NE(set.out.find("'Order lines' follows it"), std::string::npos) << set.out;
  EXPECT_NE(set.err.find("warning: database 'Sales' is not in this folder"), std::string::npos) << set.err;
  // The dry run reports the retype to DB Popup, with Company resolved to field 1, and the check
  // below confirms the file still passes.
  const CliResult dry = RunCli({"field", "retype", db_, "Kind", "DB Popup", "--database", "Suppliers",
                                "--value-field", "Company", "--dry-run"});
  EXPECT_EQ(dry.exitCode, 0) << dry.err;
  EXPECT_NE(dry.out.find("would change: 'Kind' changed from Text to DB Popup, referring to field 1 of 'Suppliers'"),
            std::string::npos) << dry.out;
  EXPECT_EQ(RunCli({"check", db_}).exitCode, 0);
}

TEST_F(CliDesign, EveryDesignCommandHasHelp) {
  // Every design command and subcommand with --help must exit 0 and print a usage text.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"field", "--help"}, {"field", "add", "--help"}, {"field", "retype", "--help"}, {"field", "set", "--help"},
           {"view", "--help"}, {"view", "filter", "--help"}, {"quick-field", "--help"},
           {"protect", "encryption", "--help"}, {"protect", "permissions", "--help"}, {"new", "--help"}}) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 0) << args[0];
    EXPECT_NE(r.out.find("Usage"), std::string::npos) << args[0];
  }
}

}  // namespace
}  // namespace corvane::testing
