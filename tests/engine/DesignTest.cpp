// Design changes (fields, views, formulas, protection) applied to the
// sample databases and to a database made from delimited text; each result
// is saved, passes the file checks and is read back record by record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>

#include "FixedClock.h"
#include "TempDir.h"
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

using namespace design;

// Later than the samples' stamps, so that any new stamp shows.
const LocalTime kLater{2031, 6, 1, 12, 0, 0, false};

class Design : public ::testing::Test {
 protected:
  Design() : clock_(kLater, 1938168000), context_(clock_) {
    SetGlobalFormats(context_.formats, "%m/%d/%Y", "%H:%M:%S", ".");
    const std::string command = std::string(CORVANE_MAKE_SAMPLES) + " '" + dir_.path().string() + "' >/dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("corvane-make-samples failed");
  }

  std::unique_ptr<Database> Open(const std::string& name) {
    auto db = std::make_unique<Database>(context_);
    EXPECT_TRUE(db->OpenFile(dir_ / name).ok()) << name;
    return db;
  }

  std::unique_ptr<Database> FromCsv(const std::string& text) {
    auto db = std::make_unique<Database>(context_);
    MemoryTextSource source(text);
    int added = 0;
    EXPECT_EQ(CSVToPDB(source, *db, true, &added, kImportNewDatabase, ","), 1);
    db->SetDatabaseName("FromCsv");
    db->SetFileName(dir_ / "FromCsv.pdb");
    return db;
  }

  // Saves, checks the file and reads it back.
  std::unique_ptr<Database> SaveCheckReopen(Database& db) {
    const std::string path = db.GetFileName();
    EXPECT_TRUE(db.SavePDB().ok()) << db.LastError();
    const auto problems = CheckDatabaseFile(path);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
    auto back = std::make_unique<Database>(context_);
    EXPECT_TRUE(back->OpenFile(path).ok());
    return back;
  }

  static std::string Text(const Database& db, int record, const std::string& field) {
    const int f = FindFieldByName(db.GetMasterRecord(), field);
    EXPECT_GE(f, 0) << field;
    std::string text;
    GetFieldOfRecordNStr(db, record, f, text, kUnbounded, 1);
    return text;
  }
  static std::vector<std::string> Column(const Database& db, const std::string& field) {
    std::vector<std::string> texts;
    for (int i = 0; i < db.GetNumRecords(); ++i) texts.push_back(Text(db, i, field));
    return texts;
  }
  static int Field(const Database& db, const std::string& name) {
    return FindFieldByName(db.GetMasterRecord(), name);
  }
  static std::vector<Bytes> Headers(const Database& db) {
    std::vector<Bytes> headers;
    for (int i = 0; i < db.GetNumRecords(); ++i) {
      const ByteView r = db.GetRawRecord(i);
      headers.emplace_back(r.begin(), r.begin() + 23);
    }
    return headers;
  }

  testing::TempDir dir_;
  testing::FixedClock clock_;
  EngineContext context_;
};

struct Case {
  const char* name;
  const char* file;
  std::function<Result(Database&, DesignReport&)> change;
  std::function<void(const Database& before, const Database& after)> expect;
  bool valuesChange;  // whether records are stamped again
};

const char* kCsv =
    "Name,Qty,Price,When,Kind,Done\n"
    "Bolt,12,0.25,01/02/2024,Hardware,1\n"
    "Nut,7,0.1,03/15/2024,Hardware,0\n"
    "Paint,2,12.5,,Paint,yes\n";

TEST_F(Design, TableOfChangesLeavesSoundFilesAndReadableRecords) {
  const std::vector<Case> cases = {
      {"add a Text field", "Contacts.pdb",
       [](Database& db, DesignReport& r) { return AddField(db, {"Email", kFieldText, 60}, nullptr, r); },
       [](const Database& before, const Database& after) {
         EXPECT_EQ(Column(after, "Email"), std::vector<std::string>(5, ""));
         EXPECT_EQ(Column(after, "Name"), Column(before, "Name"));
         EXPECT_EQ(Column(after, "Notes"), Column(before, "Notes"));
       },
       false},
      {"rename a field", "Contacts.pdb",
       [](Database& db, DesignReport& r) { return RenameField(db, Field(db, "Company"), "Employer", r); },
       [](const Database& before, const Database& after) {
         EXPECT_EQ(Column(after, "Employer"), Column(before, "Company"));
         EXPECT_LT(Field(after, "Company"), 0);
       },
       false},
      {"delete a field", "Contacts.pdb",
       [](Database& db, DesignReport& r) { return DeleteField(db, Field(db, "Phone"), {}, r); },
       [](const Database& before, const Database& after) {
         EXPECT_LT(Field(after, "Phone"), 0);
         for (const char* f : {"Name", "Group", "Birthday", "Call at", "Balance", "Member no", "Notes"})
           EXPECT_EQ(Column(after, f), Column(before, f)) << f;
       },
       false},
      {"move a field to the front", "Contacts.pdb",
       [](Database& db, DesignReport& r) { return MoveField(db, Field(db, "Notes"), 1, kCurrentView, r); },
       [](const Database&, const Database& after) {
         EXPECT_EQ(after.GetMasterRecord().fieldorder[0], Field(after, "Notes"));
       },
       false},
      {"Integer to Text", "Contacts.pdb",
       [](Database& db, DesignReport& r) { return RetypeField(db, Field(db, "Visits"), kFieldText, -1, {}, r); },
       [](const Database& before, const Database& after) {
         EXPECT_EQ(Column(after, "Visits"), Column(before, "Visits"));
         EXPECT_EQ(after.GetMasterRecord().Fields[static_cast<std::size_t>(Field(after, "Visits"))].fieldtype, kFieldText);
       },
       false},
      {"Float to Integer, forced", "Contacts.pdb",
       [](Database& db, DesignReport& r) {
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
         if (Result a = AddField(db, {"Twice", kFieldCalculated}, &slot, r); !a) return a;
         return SetFieldFormula(db, slot, "Visits * 2 + 1", kResultInteger, r);
       },
       [](const Database& before, const Database& after) {
         std::vector<std::string> expected;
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
         EXPECT_EQ(Column(after, "Fav"), (std::vector<std::string>{"star", "-", "star", "-", "star"}));
       },
       true},
      {"a Unique field numbers the records", "Inventory.pdb",
       [](Database& db, DesignReport& r) { return AddField(db, {"Ticket", kFieldUnique}, nullptr, r); },
       [](const Database& before, const Database& after) {
         std::vector<std::string> tickets = Column(after, "Ticket");
         std::sort(tickets.begin(), tickets.end());
         EXPECT_EQ(std::unique(tickets.begin(), tickets.end()), tickets.end());
         EXPECT_GT(after.GetMasterRecord().Unique, before.GetMasterRecord().Unique);
         for (const std::string& t : tickets) EXPECT_GE(std::stoul(t), before.GetMasterRecord().Unique);
       },
       true},
      {"a view with a filter and a sort key, made active", "Inventory.pdb",
       [](Database& db, DesignReport& r) {
         int v = -1;
         if (Result a = AddView(db, "Cheap first", &v, r); !a) return a;
         FilterSpec wanted;
         wanted.field = Field(db, "Quantity");
         wanted.test = FilterTest::kBetween;
         wanted.text = "1";
         wanted.high = "20";
         FilterType f;
         std::string why;
         if (!BuildFilter(db, wanted, f, why)) return Result::Fail(0, why);
         if (Result a = SetViewFilter(db, v, 0, f, r); !a) return a;
         if (Result a = SetViewSort(db, v, {{Field(db, "Unit price"), true}}, r); !a) return a;
         if (Result a = SetQuickSearchField(db, Field(db, "Item"), r); !a) return a;
         return ActivateView(db, v, r);
       },
       [](const Database& before, const Database& after) {
         const MasterRecord& m = after.GetMasterRecord();
         EXPECT_EQ(m.numviews, before.GetMasterRecord().numviews + 1);
         EXPECT_EQ(m.activeview, m.numviews - 1);
         EXPECT_EQ(m.quicksearchfield, Field(after, "Item"));
         EXPECT_EQ(m.Sorts[0].whichfield, Field(after, "Unit price"));
         const auto prices = Column(after, "Unit price");
         for (std::size_t i = 1; i < prices.size(); ++i) EXPECT_LE(std::stod(prices[i - 1]), std::stod(prices[i]));
       },
       false},
      {"shrinking a Text field cuts, forced", "Inventory.pdb",
       [](Database& db, DesignReport& r) {
         DesignOptions force;
         force.force = true;
         return SetFieldSize(db, Field(db, "Item"), 10, force, r);
       },
       [](const Database& before, const Database& after) {
         const auto was = Column(before, "Item"), now = Column(after, "Item");
         for (std::size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i], was[i].substr(0, 10));
       },
       true},
      {"CSV columns typed", "",
       [](Database& db, DesignReport& r) {
         for (auto [name, type, size] : std::vector<std::tuple<const char*, int, int>>{
                  {"Qty", kFieldInteger, -1}, {"Price", kFieldFloat, 2}, {"When", kFieldDate, -1},
                  {"Kind", kFieldPopup, -1}, {"Done", kFieldCheckbox, -1}})
           if (Result a = RetypeField(db, Field(db, name), type, size, {}, r); !a) return a;
         return Result::Ok();
       },
       [](const Database&, const Database& after) {
         EXPECT_EQ(Column(after, "Qty"), (std::vector<std::string>{"12", "7", "2"}));
         EXPECT_EQ(Column(after, "Price"), (std::vector<std::string>{"0.25", "0.10", "12.50"}));
         EXPECT_EQ(Column(after, "When"), (std::vector<std::string>{"01/02/2024", "03/15/2024", "NO DATE"}));
         EXPECT_EQ(Column(after, "Kind"), (std::vector<std::string>{"Hardware", "Hardware", "Paint"}));
         EXPECT_EQ(Column(after, "Done"), (std::vector<std::string>{"1", "0", "1"}));
         EXPECT_EQ(after.GetPopupList(Field(after, "Kind"))->numpopups(), 2);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = *c.file ? Open(c.file) : FromCsv(kCsv);
    if (!*c.file) {
      db = SaveCheckReopen(*db);
    }
    auto before = *c.file ? Open(c.file) : SaveCheckReopen(*FromCsv(kCsv));
    const auto headers = Headers(*db);
    DesignReport report;
    const Result r = c.change(*db, report);
    ASSERT_TRUE(r.ok()) << r.message;
    auto after = SaveCheckReopen(*db);
    ASSERT_EQ(after->GetNumRecords(), before->GetNumRecords());
    c.expect(*before, *after);
    if (!c.valuesChange) {
      // Nothing a person would call an edit: every record keeps its stamps.
      auto now = Headers(*after);
      auto was = headers;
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
  const Result r = RetypeField(*db, Field(*db, "Phone"), kFieldInteger, -1, {}, report);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(report.problems.size(), 5u);
  EXPECT_NE(report.problems[0].find("is not a whole number"), std::string::npos);
  EXPECT_EQ(db->GetMasterRecord().Fields[static_cast<std::size_t>(Field(*db, "Phone"))].fieldtype, kFieldText);
  EXPECT_EQ(Headers(*db), headers);
  EXPECT_EQ(Text(*db, 0, "Phone"), "+351 21 555 0101");
}

TEST_F(Design, DryRunReportsAndLeavesTheDatabase) {
  auto db = Open("Contacts.pdb");
  const auto texts = Column(*db, "Balance");
  DesignReport report;
  DesignOptions dry;
  dry.dryRun = true;
  ASSERT_TRUE(RetypeField(*db, Field(*db, "Balance"), kFieldInteger, -1, dry, report).ok());
  EXPECT_EQ(report.problems.size(), 3u);  // -42.50, 1234.56, 3.50 are not whole; 250.00 and 0 are
  EXPECT_EQ(Column(*db, "Balance"), texts);
  EXPECT_EQ(db->GetMasterRecord().Fields[static_cast<std::size_t>(Field(*db, "Balance"))].fieldtype, kFieldFloat);
}

TEST_F(Design, TypeConversionsOfSingleValues) {
  auto db = Open("Contacts.pdb");
  struct Conv { const char* field; const char* text; bool ok; const char* settable; };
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
    ASSERT_TRUE(SetFieldFormula(*db, slot, text, -1, report).ok()) << text;
  }
  CalcDefType def;
  std::string why;
  EXPECT_FALSE(ParseFormula("Visits +", db->GetMasterRecord(), db->Formats(), def, why));
  EXPECT_FALSE(ParseFormula("Nope * 2", db->GetMasterRecord(), db->Formats(), def, why));
  EXPECT_NE(why.find("Nope"), std::string::npos);
  EXPECT_FALSE(ParseFormula("1+2+3+4+5+6+7", db->GetMasterRecord(), db->Formats(), def, why));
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
  EXPECT_NE(r.message.find("'Calc'"), std::string::npos);
}

TEST_F(Design, NewDatabaseFromDescriptions) {
  DatabaseDescription d;
  d.name = "Tasks";
  for (const char* text : {"Task:Text:60", "Due:Date", "Hours:Float:1", "State:Popup", "Done:Checkbox", "No:Unique"}) {
    FieldDescription f;
    std::string why;
    ASSERT_TRUE(ParseFieldDescription(text, f, why)) << text << ": " << why;
    d.fields.push_back(f);
  }
  d.fields[3].items = {"Open", "Closed"};
  d.fields[3].defaultValue = "Open";
  d.quickSearchField = "Task";
  Database db(context_);
  ASSERT_TRUE(BuildNewDatabase(db, d).ok());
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
  EXPECT_FALSE(ParseFieldDescription("Task:Txet", bad, why));
  EXPECT_FALSE(ParseFieldDescription("Task", bad, why));
}

// Encryption on, its password changed and off again, with a field of every
// type that holds a value; the records read back the same each time.
TEST_F(Design, EncryptionOnChangedAndOffWithEveryFieldType) {
  auto db = Open("Contacts.pdb");
  DesignReport report;
  ASSERT_TRUE(AddField(*db, {"Picture", kFieldImage}, nullptr, report).ok());
  int calc = -1;
  ASSERT_TRUE(AddField(*db, {"Calc", kFieldCalculated}, &calc, report).ok());
  ASSERT_TRUE(SetFieldFormula(*db, calc, "Visits * 3", kResultFloat2, report).ok());
  ASSERT_TRUE(SaveCheckReopen(*db));
  db = Open("Contacts.pdb");
  std::vector<std::vector<std::string>> texts;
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

  for (int setting : {kEncipherWholeRecords, kEncipherFieldsAtOnce, kEncipherFieldsOnDemand}) {
    SCOPED_TRACE(setting);
    db = Open("Contacts.pdb");
    ASSERT_TRUE(SetEncryption(*db, setting, setting ? every : std::vector<int>{}, "first", report).ok());
    ASSERT_TRUE(db->SavePDB().ok()) << db->LastError();
    EXPECT_TRUE(CheckDatabaseFile(db->GetFileName()).empty());
    // Without the password the records stay enciphered; with a wrong one
    // the open is refused.
    auto locked = Open("Contacts.pdb");
    EXPECT_TRUE(AnyRecordHeldEnciphered(*locked));
    EXPECT_FALSE(SetEncryption(*locked, setting, every, "x", report).ok());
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
    EXPECT_EQ(openWith("wrong"), nullptr);
    auto open = openWith("first");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(all(*open), texts);
    // A new password.
    ASSERT_TRUE(SetEncryption(*open, setting, setting ? every : std::vector<int>{}, "second", report).ok());
    ASSERT_TRUE(open->SavePDB().ok());
    EXPECT_TRUE(CheckDatabaseFile(open->GetFileName()).empty());
    EXPECT_EQ(openWith("first"), nullptr);
    open = openWith("second");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(all(*open), texts);
    // Off again: the file holds every record in clear.
    ASSERT_TRUE(RemoveEncryption(*open, report).ok());
    ASSERT_TRUE(open->SavePDB().ok());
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
  EXPECT_FALSE(SetPermission(*db, kPermEdit, kPermPassword, report).ok());
  ASSERT_TRUE(SetPermissionPassword(*db, "secret", report).ok());
  ASSERT_TRUE(SetPermission(*db, kPermEdit, kPermPassword, report).ok());
  ASSERT_TRUE(SetPermission(*db, kPermDelete, kPermNotAllowed, report).ok());
  EXPECT_FALSE(SetPermissionPassword(*db, "", report).ok());
  EXPECT_FALSE(SetPermissionPassword(*db, std::string(20, 'x'), report).ok());
  auto back = SaveCheckReopen(*db);
  const MasterRecord& m = back->GetMasterRecord();
  EXPECT_EQ(CheckPermissions(m, kPermEdit), kPermPassword);
  EXPECT_EQ(CheckPermissions(m, kPermDelete), kPermNotAllowed);
  EXPECT_EQ(CheckPermissions(m, kPermAdd), kPermAllowed);
  EXPECT_EQ(FixedText(m.Password), "secret");
}

TEST_F(Design, ViewsAddRenameCopyDelete) {
  auto db = Open("Inventory.pdb");
  DesignReport report;
  const int views = db->GetMasterRecord().numviews;
  int copy = -1;
  ASSERT_TRUE(CopyView(*db, 1, "Reorder copy", &copy, report).ok());
  EXPECT_FALSE(AddView(*db, "Reorder copy", nullptr, report).ok());
  ASSERT_TRUE(RenameView(*db, copy, "Renamed", report).ok());
  ASSERT_TRUE(SetViewFields(*db, copy, {Field(*db, "Quantity"), Field(*db, "Item")}, report).ok());
  const ViewType& v = db->GetMasterRecord().views[static_cast<std::size_t>(copy)];
  EXPECT_EQ(v.fieldorder[0], Field(*db, "Quantity"));
  EXPECT_EQ(v.Fields[static_cast<std::size_t>(Field(*db, "SKU"))].pixelsshown, 0);
  ASSERT_TRUE(ActivateView(*db, copy, report).ok());
  ASSERT_TRUE(DeleteView(*db, 0, report).ok());
  EXPECT_EQ(db->GetMasterRecord().activeview, copy - 1);
  FilterSpec wanted;
  wanted.field = Field(*db, "Best before");
  wanted.test = FilterTest::kPreset;
  wanted.preset = DateRangePresetFromName("past-days");
  wanted.count = 30;
  wanted.negate = true;
  FilterType f;
  std::string why;
  ASSERT_TRUE(BuildFilter(*db, wanted, f, why)) << why;
  wanted.test = FilterTest::kContains;
  EXPECT_FALSE(BuildFilter(*db, wanted, f, why));
  auto back = SaveCheckReopen(*db);
  EXPECT_EQ(back->GetMasterRecord().numviews, views);
  EXPECT_EQ(FixedText(back->GetMasterRecord().views[static_cast<std::size_t>(copy - 1)].viewname), "Renamed");
}

// The handheld sorts and filters the stored bytes: a field that orders or
// filters records is not enciphered, and an enciphered field is offered to
// no new filter.
TEST_F(Design, EncipheringAFieldThatSortsOrFiltersIsRefused) {
  struct UseCase {
    const char* name;
    std::function<void(Database&)> use;  // Name orders or filters records
    const char* message;
  };
  auto filterName = [](Database& db, int view) {
    FilterSpec wanted;
    wanted.field = Field(db, "Name");
    wanted.text = "o";
    FilterType f;
    std::string why;
    ASSERT_TRUE(BuildFilter(db, wanted, f, why)) << why;
    DesignReport r;
    ASSERT_TRUE(SetViewFilter(db, view, 2, f, r).ok());
  };
  auto sortName = [](Database& db, int view) {
    DesignReport r;
    ASSERT_TRUE(SetViewSort(db, view, {{Field(db, "Price")}, {Field(db, "Name"), false}}, r).ok());
  };
  const std::vector<UseCase> cases = {
      {"sort key of an inactive view", [&](Database& db) { sortName(db, 1); }, "'Name' is a sort key of view 'Second'"},
      {"filter of the active view", [&](Database& db) { filterName(db, 0); }, "'Name' is tested by a filter of view 'First'"},
      {"both, in both views",
       [&](Database& db) {
         sortName(db, 0);
         sortName(db, 1);
         filterName(db, 1);
       },
       "'Name' is a sort key of view 'First', a sort key of view 'Second' and tested by a filter of view 'Second'"},
      {"the records sorted since",
       [](Database& db) { db.GetMasterRecord().Sorts[0] = SortType{static_cast<std::uint8_t>(Field(db, "Name")), 1}; },
       "'Name' is a key of the current sort order"},
  };
  for (const UseCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = FromCsv(kCsv);
    DesignReport report;
    ASSERT_TRUE(AddView(*db, "First", nullptr, report).ok());
    ASSERT_TRUE(AddView(*db, "Second", nullptr, report).ok());
    c.use(*db);
    const MasterRecord schema = db->GetMasterRecord();
    const Result refused =
        SetEncryption(*db, kEncipherFieldsAtOnce, {Field(*db, "Qty"), Field(*db, "Name")}, "pw", report);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.message, std::string(c.message) +
                                   ". An enciphered field can be neither a sort key nor tested by a filter: first "
                                   "remove it from those sort keys and filters");
    EXPECT_EQ(db->GetMasterRecord().encryptionsetting, schema.encryptionsetting);
    EXPECT_EQ(db->GetMasterRecord().Fields[static_cast<std::size_t>(Field(*db, "Qty"))].encrypt, 0);
    // Whole records are deciphered before they are sorted or filtered.
    EXPECT_TRUE(SetEncryption(*db, kEncipherWholeRecords, {}, "pw", report).ok());
  }

  // Two fields in the way: both named.
  auto db = FromCsv(kCsv);
  DesignReport report;
  ASSERT_TRUE(AddView(*db, "First", nullptr, report).ok());
  sortName(*db, 0);
  const Result two = SetEncryption(*db, kEncipherFieldsOnDemand, {Field(*db, "Name"), Field(*db, "Price")}, "pw", report);
  ASSERT_FALSE(two.ok());
  EXPECT_NE(two.message.find("'Name' is a sort key of view 'First'; 'Price' is a sort key of view 'First'."),
            std::string::npos)
      << two.message;
  EXPECT_NE(two.message.find("first remove them"), std::string::npos) << two.message;

  // Once the view no longer sorts by them, they are enciphered; then a new
  // filter on one is refused by the words and by the view alike.
  ASSERT_TRUE(SetViewSort(*db, 0, {{Field(*db, "Qty")}}, report).ok());
  ASSERT_TRUE(SetEncryption(*db, kEncipherFieldsAtOnce, {Field(*db, "Name"), Field(*db, "Price")}, "pw", report).ok());
  FilterSpec wanted;
  wanted.field = Field(*db, "Name");
  wanted.text = "o";
  FilterType f;
  std::string why;
  EXPECT_FALSE(BuildFilter(*db, wanted, f, why));
  EXPECT_EQ(why, "'Name' is enciphered; a filter cannot test it");
  f = EnabledFilter(Field(*db, "Name"));
  const Result set = SetViewFilter(*db, 0, 0, f, report);
  ASSERT_FALSE(set.ok());
  EXPECT_EQ(set.message, "'Name' is enciphered; a filter cannot test it");
  EXPECT_FALSE(db->GetMasterRecord().views[0].Filters[0].enabled);
  wanted.field = Field(*db, "Kind");
  EXPECT_TRUE(BuildFilter(*db, wanted, f, why)) << why;
}

// A view that already holds a filter on an enciphered field (as a file
// from elsewhere may) can still have it moved to another slot or cleared.
TEST_F(Design, AFilterOnAnEncipheredFieldHeldAlreadyCanBeMovedOrCleared) {
  auto db = FromCsv(kCsv);
  DesignReport report;
  ASSERT_TRUE(AddView(*db, "First", nullptr, report).ok());
  FilterSpec wanted;
  wanted.field = Field(*db, "Name");
  wanted.text = "o";
  FilterType held;
  std::string why;
  ASSERT_TRUE(BuildFilter(*db, wanted, held, why)) << why;
  ASSERT_TRUE(SetViewFilter(*db, 0, 1, held, report).ok());
  MasterRecord& m = db->GetMasterRecord();
  m.encryptionsetting = kEncipherFieldsAtOnce;
  m.Fields[static_cast<std::size_t>(Field(*db, "Name"))].encrypt = 1;
  EXPECT_TRUE(SetViewFilter(*db, 0, 0, held, report).ok());
  FilterType other = held;
  SetFixedText(other.expressions[0], "x");
  EXPECT_FALSE(SetViewFilter(*db, 0, 2, other, report).ok());
  FilterType cleared;
  ClearFilter(cleared);
  EXPECT_TRUE(SetViewFilter(*db, 0, 1, cleared, report).ok());
  EXPECT_TRUE(m.views[0].Filters[0].enabled);
  EXPECT_FALSE(m.views[0].Filters[1].enabled);
}

}  // namespace
}  // namespace corvane
