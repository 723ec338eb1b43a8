// Design changes (fields, views, formulas, protection) applied to the
// sample databases and to a database made from delimited text; each result
// is saved, passes the file checks and is read back record by record.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "DesignFixture.h"
#include "crypto/Verifier.h"
#include "engine/DelimitedImport.h"
#include "engine/EngineContext.h"
#include "engine/FieldText.h"
#include "engine/TextSource.h"
#include "engine/design/DesignFields.h"
#include "engine/design/DesignFormulas.h"
#include "engine/design/DesignProtection.h"
#include "engine/design/DesignViews.h"
#include "engine/design/NewDatabase.h"
#include "engine/design/SchemaChange.h"
#include "storage/FileCheck.h"

namespace corvane {
namespace {

// Drives a table of design changes through one loop, then checks single design operations on their
// own. Each Case names a sample file, or an empty name for a database imported from the kCsv text.
// It also holds a change made through the design functions, and an expectation that compares a
// separately opened "before" copy with the result after SaveCheckReopen. Cases whose valuesChange
// is false must also leave the set of record headers unchanged. The later tests cover refused
// retypes, dry runs, conversion of single values, formula parsing, new databases built from
// descriptions, encryption round trips, permissions and view editing.
struct Case {
  const char* name;
  const char* file;
  std::function<Result(Database&, DesignReport&)> change;
  std::function<void(const Database& before, const Database& after)> expect;
  bool valuesChange;  // whether records are stamped again
};

TEST_F(Design, TableOfChangesLeavesSoundFilesAndReadableRecords) {
  const std::vector<Case> cases = {
      {"add a Text field", "Contacts.pdb",
       [](Database& db, DesignReport& r) { return AddField(db, {"Email", kFieldText, 60}, nullptr, r); },
       [](const Database& before, const Database& after) {
         // Five empty texts, one for each of the five records the Contacts cases expect: a new
         // Text field starts empty in every record, and the columns next to it keep their values.
         EXPECT_EQ(Column(after, "Email"), std::vector<std::string>(5, ""));
         EXPECT_EQ(Column(after, "Name"), Column(before, "Name"));
         EXPECT_EQ(Column(after, "Notes"), Column(before, "Notes"));
       },
       false},
      {"rename a field", "Contacts.pdb",
       [](Database& db, DesignReport& r) { return RenameField(db, Field(db, "Company"), "Employer", r); },
       [](const Database& before, const Database& after) {
         EXPECT_EQ(Column(after, "Employer"), Column(before, "Company"));
         // Field gives a negative index for a name the schema no longer holds, so a negative
         // result shows the old name is gone.
         EXPECT_LT(Field(after, "Company"), 0);
       },
       false},
      {"delete a field", "Contacts.pdb",
       [](Database& db, DesignReport& r) { return DeleteField(db, Field(db, "Phone"), {}, r); },
       [](const Database& before, const Database& after) {
         EXPECT_LT(Field(after, "Phone"), 0);
         // Each remaining field is compared column by column, and the failure message names it.
         for (const char* f : {"Name", "Group", "Birthday", "Call at", "Balance", "Member no", "Notes"})
           EXPECT_EQ(Column(after, f), Column(before, f)) << f;
       },
       false},
      {"move a field to the front", "Contacts.pdb",
       [](Database& db, DesignReport& r) { return MoveField(db, Field(db, "Notes"), 1, kCurrentView, r); },
       [](const Database&, const Database& after) {
         // The position passed is 1, but the field lands at fieldorder[0], so MoveField counts
         // positions from one.
         EXPECT_EQ(after.GetMasterRecord().fieldorder[0], Field(after, "Notes"));
       },
       false},
      {"Integer to Text", "Contacts.pdb",
       [](Database& db, DesignReport& r) { return RetypeField(db, Field(db, "Visits"), kFieldText, -1, {}, r); },
       [](const Database& before, const Database& after) {
         // An Integer value written as text reads back the same, so the column is unchanged; the
         // type check below confirms the retype took place.
         EXPECT_EQ(Column(after, "Visits"), Column(before, "Visits"));
         EXPECT_EQ(after.GetMasterRecord().Fields[static_cast<std::size_t>(Field(after, "Visits"))].fieldtype, kFieldText);
       },
       false},
      {"Float to Integer, forced", "Contacts.pdb",
       [](Database& db, DesignReport& r) {
         // With force set, values that are not whole numbers do not stop the retype. The expected
         // column shows 250 kept and every other value read back as 0.
         DesignOptions force;
         force.force = true;
         return RetypeField(db, Field(db, "Balance"), kFieldInteger, -1, force, r);
       },
       [](const Database&, const Database& after) {
         EXPECT_EQ(Column(after, "Balance"), (std::vector<std::string>{"250", "0", "0", "0", "0"}));
       },
       true},
      {"a Calculated field", "Contacts.pdb",
       [](Database& db, DesignReport& r) {
         int slot = -1;
         // AddField reports the new field's slot through the pointer, and SetFieldFormula needs
         // that slot; a failed add is returned unchanged.
         if (Result a = AddField(db, {"Twice", kFieldCalculated}, &slot, r); !a) return a;
         return SetFieldFormula(db, slot, "Visits * 2 + 1", kResultInteger, r);
       },
       [](const Database& before, const Database& after) {
         std::vector<std::string> expected;
         // The expected texts are worked out from the old Visits texts with the same formula; for
         // example, a Visits value of 4 gives "9".
         for (const std::string& v : Column(before, "Visits")) expected.push_back(std::to_string(std::stoi(v) * 2 + 1));
         EXPECT_EQ(Column(after, "Twice"), expected);
       },
       true},
      {"a Conditional field", "Contacts.pdb",
       [](Database& db, DesignReport& r) {
         int slot = -1;
         if (Result a = AddField(db, {"Fav", kFieldConditional}, &slot, r); !a) return a;
         return SetFieldCondition(db, slot, "If Favourite = 1 then \"star\" else \"-\"", r);
       },
       [](const Database&, const Database& after) {
         // "star" appears exactly in the first, third and fifth records, so those are the records
         // whose condition holds.
         EXPECT_EQ(Column(after, "Fav"), (std::vector<std::string>{"star", "-", "star", "-", "star"}));
       },
       true},
      {"a Unique field numbers the records", "Inventory.pdb",
       [](Database& db, DesignReport& r) { return AddField(db, {"Ticket", kFieldUnique}, nullptr, r); },
       [](const Database& before, const Database& after) {
         std::vector<std::string> tickets = Column(after, "Ticket");
         // Sorting puts duplicates next to each other, so std::unique returning end() shows that
         // every ticket differs.
         std::sort(tickets.begin(), tickets.end());
         EXPECT_EQ(std::unique(tickets.begin(), tickets.end()), tickets.end());
         EXPECT_GT(after.GetMasterRecord().Unique, before.GetMasterRecord().Unique);
         // Each ticket is at least the master record's old Unique counter, and the counter itself
         // must have moved past its old value.
         for (const std::string& t : tickets) EXPECT_GE(std::stoul(t), before.GetMasterRecord().Unique);
       },
       true},
      {"a view with a filter and a sort key, made active", "Inventory.pdb",
       [](Database& db, DesignReport& r) {
         // AddView reports the new view's index through v, and the filter, sort and activation
         // calls below all use that index.
         int v = -1;
         if (Result a = AddView(db, "Cheap first", &v, r); !a) return a;
         FilterSpec wanted;
         wanted.field = Field(db, "Quantity");
         // kBetween takes text as the low bound and high as the upper bound, here 1 to 20 for
         // Quantity.
         wanted.test = FilterTest::kBetween;
         wanted.text = "1";
         wanted.high = "20";
         FilterType f;
         std::string why;
         // BuildFilter explains a refusal in why, which becomes a failed Result with code 0.
         if (!BuildFilter(db, wanted, f, why)) return Result::Fail(0, why);
         if (Result a = SetViewFilter(db, v, 0, f, r); !a) return a;
         // One sort key, on Unit price. The expectation checks that the prices read back in
         // non-decreasing order.
         if (Result a = SetViewSort(db, v, {{Field(db, "Unit price"), true}}, r); !a) return a;
         if (Result a = SetQuickSearchField(db, Field(db, "Item"), r); !a) return a;
         return ActivateView(db, v, r);
       },
       [](const Database& before, const Database& after) {
         const MasterRecord& m = after.GetMasterRecord();
         EXPECT_EQ(m.numviews, before.GetMasterRecord().numviews + 1);
         // The added view is the last one, so after activation activeview is numviews - 1.
         EXPECT_EQ(m.activeview, m.numviews - 1);
         EXPECT_EQ(m.quicksearchfield, Field(after, "Item"));
         EXPECT_EQ(m.Sorts[0].whichfield, Field(after, "Unit price"));
         const auto prices = Column(after, "Unit price");
         // Records read back in the order the sort key gives, so each price is at most the one
         // after it.
         for (std::size_t i = 1; i < prices.size(); ++i) EXPECT_LE(std::stod(prices[i - 1]), std::stod(prices[i]));
       },
       false},
      {"shrinking a Text field cuts, forced", "Inventory.pdb",
       [](Database& db, DesignReport& r) {
         DesignOptions force;
         force.force = true;
         // Shrinking Item to 10 characters needs force whenever a value is longer than 10.
         return SetFieldSize(db, Field(db, "Item"), 10, force, r);
       },
       [](const Database& before, const Database& after) {
         const auto was = Column(before, "Item"), now = Column(after, "Item");
         // Each value keeps only its first 10 characters; a 14-character item, for example, loses
         // its last 4.
         for (std::size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i], was[i].substr(0, 10));
       },
       true},
      {"CSV columns typed", "",
       [](Database& db, DesignReport& r) {
         // Every imported column starts as text and is retyped in turn, and the first failure ends
         // the change. Price gets size 2, which shows as two decimals, as in "0.10".
         for (auto [name, type, size] : std::vector<std::tuple<const char*, int, int>>{
                  {"Qty", kFieldInteger, -1}, {"Price", kFieldFloat, 2}, {"When", kFieldDate, -1},
                  {"Kind", kFieldPopup, -1}, {"Done", kFieldCheckbox, -1}})
           if (Result a = RetypeField(db, Field(db, name), type, size, {}, r); !a) return a;
         return Result::Ok();
       },
       [](const Database&, const Database& after) {
         EXPECT_EQ(Column(after, "Qty"), (std::vector<std::string>{"12", "7", "2"}));
         EXPECT_EQ(Column(after, "Price"), (std::vector<std::string>{"0.25", "0.10", "12.50"}));
         // The third record's date reads back as "NO DATE" after the retype.
         EXPECT_EQ(Column(after, "When"), (std::vector<std::string>{"01/02/2024", "03/15/2024", "NO DATE"}));
         EXPECT_EQ(Column(after, "Kind"), (std::vector<std::string>{"Hardware", "Hardware", "Paint"}));
         EXPECT_EQ(Column(after, "Done"), (std::vector<std::string>{"1", "0", "1"}));
         // Three values with two distinct texts give the popup list two items.
         EXPECT_EQ(after.GetPopupList(Field(after, "Kind"))->numpopups(), 2);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty file name selects the CSV import. That database is saved, checked and reopened
    // before the change, so it starts from the same saved state as "before".
    auto db = *c.file ? Open(c.file) : FromCsv(kCsv);
    if (!*c.file) {
      db = SaveCheckReopen(*db);
    }
    // "before" is loaded on its own, so the change made to db cannot reach it.
    auto before = *c.file ? Open(c.file) : SaveCheckReopen(*FromCsv(kCsv));
    // The headers are taken before the change so they can be compared with the saved result.
    const auto headers = Headers(*db);
    DesignReport report;
    const Result r = c.change(*db, report);
    ASSERT_TRUE(r.ok()) << r.message;
    auto after = SaveCheckReopen(*db);
    // No design change in the table may add or drop records.
    ASSERT_EQ(after->GetNumRecords(), before->GetNumRecords());
    c.expect(*before, *after);
    if (!c.valuesChange) {
      // Nothing a person would call an edit: every record keeps its stamps.
      auto now = Headers(*after);
      auto was = headers;
      // Both lists are sorted before comparing, so a new record order, as the sort-key case gives,
      // does not count as changed stamps.
      std::sort(now.begin(), now.end());
      std::sort(was.begin(), was.end());
      EXPECT_EQ(now, was);
    }
  }
}

TEST_F(Design, RetypeRefusesValuesThatDoNotConvertAndChangesNothing) {
  auto db = Open("Contacts.pdb");
  const auto headers = Headers(*db);
  DesignReport report;
  // Without force, a retype that some values cannot follow is refused.
  const Result r = RetypeField(*db, Field(*db, "Phone"), kFieldInteger, -1, {}, report);
  EXPECT_FALSE(r.ok());
  // One problem for each of the five records, and the wording says why the value fails.
  EXPECT_EQ(report.problems.size(), 5u);
  EXPECT_NE(report.problems[0].find("is not a whole number"), std::string::npos);
  EXPECT_EQ(db->GetMasterRecord().Fields[static_cast<std::size_t>(Field(*db, "Phone"))].fieldtype, kFieldText);
  // A refused retype leaves the field type, the headers and the values exactly as they were.
  EXPECT_EQ(Headers(*db), headers);
  EXPECT_EQ(Text(*db, 0, "Phone"), "+351 21 555 0101");
}

TEST_F(Design, DryRunReportsAndLeavesTheDatabase) {
  auto db = Open("Contacts.pdb");
  const auto texts = Column(*db, "Balance");
  DesignReport report;
  DesignOptions dry;
  dry.dryRun = true;
  // A dry run succeeds and lists the problems, but changes neither the values nor the type.
  ASSERT_TRUE(RetypeField(*db, Field(*db, "Balance"), kFieldInteger, -1, dry, report).ok());
  EXPECT_EQ(report.problems.size(), 3u);  // -42.50, 1234.56, 3.50 are not whole; 250.00 and 0 are
  EXPECT_EQ(Column(*db, "Balance"), texts);
  EXPECT_EQ(db->GetMasterRecord().Fields[static_cast<std::size_t>(Field(*db, "Balance"))].fieldtype, kFieldFloat);
}

TEST_F(Design, TypeConversionsOfSingleValues) {
  auto db = Open("Contacts.pdb");
  struct Conv { const char* field; const char* text; bool ok; const char* settable; };
  // Each row gives a field, an input text, whether it converts, and the text ConvertValueText
  // produces. For example, "12.0" becomes "12" while "12.5" is refused, and "3.14159" becomes
  // "3.14" for the Float field.
  const Conv table[] = {
      {"Visits", "12", true, "12"},      {"Visits", "12.0", true, "12"},  {"Visits", "12.5", false, ""},
      {"Visits", "abc", false, ""},      {"Visits", "9999999999", false, ""},
      {"Balance", "3.14159", true, "3.14"}, {"Balance", "x1", false, ""},
      {"Favourite", "yes", true, "1"},   {"Favourite", "maybe", false, ""},
      {"Birthday", "02/29/2024", true, "02/29/2024"}, {"Birthday", "tomorrow", false, ""},
      {"Call at", "19:30", true, "19:30"}, {"Call at", "25:99", false, ""},
      {"Phone", "123456789012345678901", false, ""},
  };
  for (const Conv& c : table) {
    std::string settable, why;
    // On success settable holds the converted text; on failure why must give a reason.
    EXPECT_EQ(ConvertValueText(*db, Field(*db, c.field), c.text, settable, why), c.ok) << c.field << " " << c.text;
    if (c.ok) EXPECT_EQ(settable, c.settable) << c.field << " " << c.text;
    else EXPECT_FALSE(why.empty());
  }
}

TEST_F(Design, FormulasReadTheirOwnWrittenForm) {
  auto db = Open("Contacts.pdb");
  int slot = -1;
  DesignReport report;
  ASSERT_TRUE(AddField(*db, {"Calc", kFieldCalculated}, &slot, report).ok());
  for (const char* text : {"(Visits * 2) + 5", "sqrt([Call at]) mod 7", "min(Visits, Balance) / 2.5",
                           "previous(Visits) + Visits", "(Visits > 3) and (Favourite = 1)"}) {
    // Each formula replaces the previous one on the same slot, and -1 is passed as the result
    // type.
    ASSERT_TRUE(SetFieldFormula(*db, slot, text, -1, report).ok()) << text;
  }
  CalcDefType def;
  std::string why;
  // A trailing operator is refused.
  EXPECT_FALSE(ParseFormula("Visits +", db->GetMasterRecord(), db->Formats(), def, why));
  EXPECT_FALSE(ParseFormula("Nope * 2", db->GetMasterRecord(), db->Formats(), def, why));
  // An unknown field name is refused, and why names it.
  EXPECT_NE(why.find("Nope"), std::string::npos);
  // A chain of seven numbers and six operators is refused, while the shorter formulas above are
  // accepted.
  EXPECT_FALSE(ParseFormula("1+2+3+4+5+6+7", db->GetMasterRecord(), db->Formats(), def, why));
  // A formula that reads its own field is refused.
  EXPECT_FALSE(SetFieldFormula(*db, slot, "Calc + 1", -1, report).ok());  // reads itself
}

TEST_F(Design, DeletingAFieldThatACalculationReadsIsRefused) {
  auto db = Open("Contacts.pdb");
  int slot = -1;
  DesignReport report;
  ASSERT_TRUE(AddField(*db, {"Calc", kFieldCalculated}, &slot, report).ok());
  ASSERT_TRUE(SetFieldFormula(*db, slot, "Visits + 1", -1, report).ok());
  const Result r = DeleteField(*db, Field(*db, "Visits"), {}, report);
  EXPECT_FALSE(r.ok());
  // The refusal names the calculation that reads the field, in quotes.
  EXPECT_NE(r.message.find("'Calc'"), std::string::npos);
}

TEST_F(Design, NewDatabaseFromDescriptions) {
  DatabaseDescription d;
  d.name = "Tasks";
  // Each description has the form name:type, with an optional third part that becomes sizealloc
  // (60 for Task, 1 for Hours).
  for (const char* text : {"Task:Text:60", "Due:Date", "Hours:Float:1", "State:Popup", "Done:Checkbox", "No:Unique"}) {
    FieldDescription f;
    std::string why;
    ASSERT_TRUE(ParseFieldDescription(text, f, why)) << text << ": " << why;
    d.fields.push_back(f);
  }
  // Index 3 is the State popup; its items and default are set after parsing.
  d.fields[3].items = {"Open", "Closed"};
  d.fields[3].defaultValue = "Open";
  // The quick-search field is given by name and reads back as field index 0.
  d.quickSearchField = "Task";
  Database db(context_);
  ASSERT_TRUE(BuildNewDatabase(db, d).ok());
  // The new database needs a file name in the test directory before SaveCheckReopen can save it.
  db.SetFileName(dir_ / "Tasks.pdb");
  auto back = SaveCheckReopen(db);
  const MasterRecord& m = back->GetMasterRecord();
  EXPECT_EQ(back->GetDatabaseName(), "Tasks");
  EXPECT_EQ(m.Fields[0].sizealloc, 60);
  EXPECT_EQ(m.Fields[2].fieldtype, kFieldFloat);
  EXPECT_EQ(m.Fields[2].sizealloc, 1);
  EXPECT_EQ(back->GetPopupList(3)->numpopups(), 2);
  EXPECT_EQ(m.quicksearchfield, 0);
  FieldDescription bad;
  std::string why;
  // A misspelled type and a missing type are both refused.
  EXPECT_FALSE(ParseFieldDescription("Task:Txet", bad, why));
  EXPECT_FALSE(ParseFieldDescription("Task", bad, why));
}

// Encryption on, its password changed and off again, with a field of every
// type that holds a value; the records read back the same each time.
TEST_F(Design, EncryptionOnChangedAndOffWithEveryFieldType) {
  auto db = Open("Contacts.pdb");
  DesignReport report;
  // The Image field and the Calculated field widen the field types the encryption round trip
  // covers.
  ASSERT_TRUE(AddField(*db, {"Picture", kFieldImage}, nullptr, report).ok());
  int calc = -1;
  ASSERT_TRUE(AddField(*db, {"Calc", kFieldCalculated}, &calc, report).ok());
  ASSERT_TRUE(SetFieldFormula(*db, calc, "Visits * 3", kResultFloat2, report).ok());
  ASSERT_TRUE(SaveCheckReopen(*db));
  // The saved file is reopened, so the encryption loop starts from the same file each time.
  db = Open("Contacts.pdb");
  std::vector<std::vector<std::string>> texts;
  // Reads the text of every field whose type is nonzero, record by record, so whole databases can
  // be compared.
  auto all = [&](const Database& d) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < d.GetNumRecords(); ++i) {
      std::vector<std::string> row;
      for (int f = 0; f < kNumFields; ++f) {
        if (!d.GetMasterRecord().Fields[static_cast<std::size_t>(f)].fieldtype) continue;
        std::string t;
        GetFieldOfRecordNStr(d, i, f, t, kUnbounded, 1);
        row.push_back(t);
      }
      rows.push_back(row);
    }
    return rows;
  };
  texts = all(*db);
  std::vector<int> every;
  for (int f = 0; f < kNumFields; ++f)
    if (db->GetMasterRecord().Fields[static_cast<std::size_t>(f)].fieldtype) every.push_back(f);

  // Each setting starts again from the clear file. A setting of zero passes an empty field list;
  // any other setting enciphers every field in use.
  for (int setting : {kEncipherWholeRecords, kEncipherFieldsAtOnce, kEncipherFieldsOnDemand}) {
    SCOPED_TRACE(setting);
    db = Open("Contacts.pdb");
    ASSERT_TRUE(SetEncryption(*db, setting, setting ? every : std::vector<int>{}, "first", report).ok());
    ASSERT_TRUE(db->Save(db->GetFileName()).ok()) << db->LastError();
    EXPECT_TRUE(CheckDatabaseFile(db->GetFileName()).empty());
    // Without the password the records stay enciphered; with a wrong one
    // the open is refused.
    auto locked = Open("Contacts.pdb");
    EXPECT_TRUE(AnyRecordHeldEnciphered(*locked));
    // The enciphered records have not been unlocked, so SetEncryption on the locked copy is
    // refused.
    EXPECT_FALSE(SetEncryption(*locked, setting, every, "x", report).ok());
    // Opens a fresh Database, answering only the encryption password prompt; a failed open gives
    // null.
    auto openWith = [&](const char* password) {
      auto d = std::make_unique<Database>(context_);
      OpenOptions o;
      o.passwords = [password](PasswordKind kind, SecureString& p) {
        if (kind != PasswordKind::kEncryption) return false;
        p.Assign(password);
        return true;
      };
      const Result opened = d->Open(dir_ / "Contacts.pdb", o);
      return opened.ok() ? std::move(d) : nullptr;
    };
    // A wrong password makes the open fail instead of showing enciphered data.
    EXPECT_EQ(openWith("wrong"), nullptr);
    auto open = openWith("first");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(all(*open), texts);
    // A new password.
    ASSERT_TRUE(SetEncryption(*open, setting, setting ? every : std::vector<int>{}, "second", report).ok());
    ASSERT_TRUE(open->Save(open->GetFileName()).ok());
    EXPECT_TRUE(CheckDatabaseFile(open->GetFileName()).empty());
    // After the change, only the new password opens the file.
    EXPECT_EQ(openWith("first"), nullptr);
    open = openWith("second");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(all(*open), texts);
    // Off again: the file holds every record in clear.
    ASSERT_TRUE(RemoveEncryption(*open, report).ok());
    ASSERT_TRUE(open->Save(open->GetFileName()).ok());
    EXPECT_TRUE(CheckDatabaseFile(open->GetFileName()).empty());
    auto clear = Open("Contacts.pdb");
    EXPECT_FALSE(AnyRecordHeldEnciphered(*clear));
    EXPECT_EQ(clear->GetMasterRecord().encryptionsetting, kNoEncryption);
    EXPECT_EQ(all(*clear), texts);
  }
}

TEST_F(Design, PermissionsNeedTheirPassword) {
  auto db = Open("Contacts.pdb");
  DesignReport report;
  // Setting a field to need a password is refused until a permission password exists.
  EXPECT_FALSE(SetPermission(*db, kPermEdit, kPermPassword, report).ok());
  ASSERT_TRUE(SetPermissionPassword(*db, "secret", report).ok());
  ASSERT_TRUE(SetPermission(*db, kPermEdit, kPermPassword, report).ok());
  ASSERT_TRUE(SetPermission(*db, kPermDelete, kPermNotAllowed, report).ok());
  // Both an empty password and a 20-character one are refused, and the earlier "secret" stays.
  EXPECT_FALSE(SetPermissionPassword(*db, "", report).ok());
  EXPECT_FALSE(SetPermissionPassword(*db, std::string(20, 'x'), report).ok());
  auto back = SaveCheckReopen(*db);
  const MasterRecord& m = back->GetMasterRecord();
  EXPECT_EQ(CheckPermissions(m, kPermEdit), kPermPassword);
  EXPECT_EQ(CheckPermissions(m, kPermDelete), kPermNotAllowed);
  // Operations left alone keep kPermAllowed.
  EXPECT_EQ(CheckPermissions(m, kPermAdd), kPermAllowed);
  EXPECT_EQ(FixedText(m.Password), "secret");
}

TEST_F(Design, ViewsAddRenameCopyDelete) {
  auto db = Open("Inventory.pdb");
  DesignReport report;
  const int views = db->GetMasterRecord().numviews;
  int copy = -1;
  // CopyView reports the copy's index; a second view with the same name is then refused.
  ASSERT_TRUE(CopyView(*db, 1, "Reorder copy", &copy, report).ok());
  EXPECT_FALSE(AddView(*db, "Reorder copy", nullptr, report).ok());
  ASSERT_TRUE(RenameView(*db, copy, "Renamed", report).ok());
  // Only Quantity and Item are listed, Quantity first, so SKU is hidden with zero pixels shown.
  ASSERT_TRUE(SetViewFields(*db, copy, {Field(*db, "Quantity"), Field(*db, "Item")}, report).ok());
  const ViewType& v = db->GetMasterRecord().views[static_cast<std::size_t>(copy)];
  EXPECT_EQ(v.fieldorder[0], Field(*db, "Quantity"));
  EXPECT_EQ(v.Fields[static_cast<std::size_t>(Field(*db, "SKU"))].pixelsshown, 0);
  ASSERT_TRUE(ActivateView(*db, copy, report).ok());
  // Deleting view 0 moves every later view down one place, and the active index follows the copy.
  ASSERT_TRUE(DeleteView(*db, 0, report).ok());
  EXPECT_EQ(db->GetMasterRecord().activeview, copy - 1);
  FilterSpec wanted;
  wanted.field = Field(*db, "Best before");
  wanted.test = FilterTest::kPreset;
  // A negated preset filter on the Best before date, using the "past-days" preset with a count of
  // 30.
  wanted.preset = DateRangePresetFromName("past-days");
  wanted.count = 30;
  wanted.negate = true;
  FilterType f;
  std::string why;
  ASSERT_TRUE(BuildFilter(*db, wanted, f, why)) << why;
  wanted.test = FilterTest::kContains;
  // A contains test is refused on this date field.
  EXPECT_FALSE(BuildFilter(*db, wanted, f, why));
  auto back = SaveCheckReopen(*db);
  // One view was copied and one deleted, so the count returns to its old value.
  EXPECT_EQ(back->GetMasterRecord().numviews, views);
  EXPECT_EQ(FixedText(back->GetMasterRecord().views[static_cast<std::size_t>(copy - 1)].viewname), "Renamed");
}

}  // namespace
}  // namespace corvane
