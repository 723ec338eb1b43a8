// The fields that refer to another database (Link, Linked, DB Popup,
// Relationship) and the External field: added to a sample database and to
// one made from delimited text, checked against the database they name
// when it lies next to them, refused when they do not fit; a parent and a
// child designed from nothing and linked through the engine's links.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "DesignFixture.h"
#include "engine/LinkContext.h"
#include "engine/Links.h"
#include "engine/RecordEdit.h"
#include "engine/design/DesignLinks.h"
#include "engine/design/NewDatabase.h"
#include "storage/ByteOrder.h"

namespace corvane {
namespace {

const char* kLinksCsv =
    "Name,Qty,Kind\n"
    "Bolt,12,Hardware\n"
    "Nut,7,Hardware\n"
    "Paint,2,Paint\n";

FieldReference Ref(std::optional<std::string> database, std::optional<std::string> linkField,
                   std::optional<std::string> linkedField, std::optional<std::string> valueField) {
  return FieldReference{std::move(database), std::move(linkField), std::move(linkedField), std::move(valueField)};
}

class DesignLinks : public Design {
 protected:
  void SetUp() override {
    // Inventory, next to the databases being designed, has a Link field
    // whose child is not set yet: a Linked field may name it as its parent.
    auto inventory = Open("Inventory.pdb");
    DesignReport report;
    ASSERT_TRUE(AddField(*inventory, {"Supplier link", kFieldLink}, nullptr, report).ok());
    ASSERT_TRUE(inventory->Save(inventory->GetFileName()).ok());
  }

  // A fresh sample, or a database made from delimited text, saved under a
  // name of its own next to Inventory.
  std::unique_ptr<Database> Base(bool csv) {
    auto db = csv ? FromCsv(kLinksCsv) : Open("Contacts.pdb");
    db->SetFileName(dir_ / "Designed.pdb");
    return SaveCheckReopen(*db);
  }

  // The text of every used field of every record.
  static std::vector<std::vector<std::string>> AllTexts(const Database& db) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < db.GetNumRecords(); ++i) {
      std::vector<std::string> row;
      for (int f = 0; f < kNumFields; ++f) {
        if (!db.GetMasterRecord().Fields[static_cast<std::size_t>(f)].fieldtype) continue;
        std::string text;
        EXPECT_EQ(GetFieldOfRecordNStr(db, i, f, text, kUnbounded, 1), 1) << "record " << i << " field " << f;
        row.push_back(FieldName(f, db.GetMasterRecord()) + "=" + text);
      }
      rows.push_back(row);
    }
    return rows;
  }

  static int UsedCount(const Database& db) {
    const auto& fields = db.GetMasterRecord().Fields;
    return static_cast<int>(std::count_if(fields.begin(), fields.end(), [](const FieldDefType& d) { return d.fieldtype != 0; }));
  }

  static const FieldDefType& Def(const Database& db, const std::string& name) {
    return db.GetMasterRecord().Fields[static_cast<std::size_t>(Field(db, name))];
  }
};

struct TypeCase {
  const char* name;
  std::function<Result(Database&, DesignReport&)> add;
  const char* field;  // the field added last
  int type;
  const char* database;  // stored as its dbname
  int dbfieldnum;        // stored, from 1
  const char* warning;   // part of the warning given, or ""
  bool numbered;         // every record gets a link number
};

TEST_F(DesignLinks, EveryLinkingTypeOnASampleAndOnADatabaseFromCsv) {
  const int inventoryLink = 10;  // "Supplier link", after Inventory's nine fields
  const std::vector<TypeCase> cases = {
      {"a Link field whose child is not present", [](Database& db, DesignReport& r) {
         return AddField(db, {"Orders", kFieldLink, -1, -1, Ref("Orders", {}, "2", {})}, nullptr, r);
       }, "Orders", kFieldLink, "Orders", 2, "is not in this folder; the handheld may hold it", true},
      {"a Link field without a child yet", [](Database& db, DesignReport& r) {
         return AddField(db, {"Later", kFieldLink}, nullptr, r);
       }, "Later", kFieldLink, "", 1, "names no child database yet", true},
      {"a Linked field whose parent is present", [](Database& db, DesignReport& r) {
         return AddField(db, {"Supplied", kFieldLinked, -1, -1, Ref("Inventory", "Supplier link", {}, {})}, nullptr, r);
       }, "Supplied", kFieldLinked, "Inventory", inventoryLink, "names no child database as its child", false},
      {"a DB Popup offering the items of Inventory", [](Database& db, DesignReport& r) {
         return AddField(db, {"Part", kFieldDBPopup, 30, -1, Ref("Inventory", {}, {}, "Item")}, nullptr, r);
       }, "Part", kFieldDBPopup, "Inventory", 1, "", false},
      {"a Relationship through a Link field", [](Database& db, DesignReport& r) {
         if (Result a = AddField(db, {"Orders", kFieldLink, -1, -1, Ref("Orders", {}, "3", {})}, nullptr, r); !a) return a;
         return AddField(db, {"Order lines", kFieldRelationship, -1, -1, Ref({}, "Orders", {}, {})}, nullptr, r);
       }, "Order lines", kFieldRelationship, "Orders", 3, "is not in this folder", true},
      {"an External field of 16 bytes", [](Database& db, DesignReport& r) {
         return AddField(db, {"Tag", kFieldExternal, 16}, nullptr, r);
       }, "Tag", kFieldExternal, "", 1, "", false},
  };
  for (const bool csv : {false, true}) {
    for (const TypeCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (csv ? " (from CSV)" : " (sample)"));
      auto db = Base(csv);
      const auto before = AllTexts(*db);
      const auto headers = Headers(*db);
      const std::uint32_t unique = db->GetMasterRecord().Unique;
      DesignReport report;
      const Result r = c.add(*db, report);
      ASSERT_TRUE(r.ok()) << r.message;
      const bool warned = std::any_of(report.warnings.begin(), report.warnings.end(),
                                      [&](const std::string& w) { return *c.warning && w.find(c.warning) != std::string::npos; });
      EXPECT_EQ(warned, *c.warning != '\0') << (report.warnings.empty() ? "no warning" : report.warnings.front());
      auto after = SaveCheckReopen(*db);
      ASSERT_EQ(after->GetNumRecords(), static_cast<int>(before.size()));

      const FieldDefType& d = Def(*after, c.field);
      EXPECT_EQ(d.fieldtype, c.type);
      EXPECT_EQ(FixedText(d.dbname), c.database);
      EXPECT_EQ(d.dbfieldnum + 1, c.dbfieldnum);
      if (c.type == kFieldExternal || c.type == kFieldDBPopup) {
        EXPECT_EQ(d.sizealloc, c.type == kFieldExternal ? 16 : 30);
      }

      // Every record reads back: the fields it had unchanged, the new ones
      // empty or, for a Link field, numbered.
      const auto now = AllTexts(*after);
      std::set<std::uint32_t> numbers;
      for (std::size_t i = 0; i < now.size(); ++i) {
        for (const std::string& old : before[i])
          EXPECT_NE(std::find(now[i].begin(), now[i].end(), old), now[i].end()) << old;
        const ByteView slot = RecordSlot(Field(*after, c.field), after->GetRawRecord(static_cast<int>(i)));
        switch (c.type) {
          case kFieldLink:
            ASSERT_EQ(slot.size(), 4u);
            numbers.insert(LoadLE32(slot.data()));
            break;
          case kFieldLinked:
            ASSERT_EQ(slot.size(), 25u);  // no parent: number 0, no identity, no display text
            EXPECT_TRUE(std::all_of(slot.begin(), slot.end(), [](std::uint8_t b) { return b == 0; }));
            break;
          case kFieldExternal:
            EXPECT_EQ(slot.size(), 16u);
            break;
          default:
            EXPECT_EQ(Text(*after, static_cast<int>(i), c.field), "");
            break;
        }
      }
      if (c.numbered) {
        const int link = c.type == kFieldLink ? Field(*after, c.field) : Field(*after, "Orders");
        numbers.clear();
        for (int i = 0; i < after->GetNumRecords(); ++i)
          numbers.insert(LoadLE32(RecordSlot(link, after->GetRawRecord(i)).data()));
        EXPECT_EQ(numbers.size(), before.size());
        EXPECT_GE(*numbers.begin(), unique);
      } else {
        // Nothing a person would call an edit: every record keeps its stamps.
        auto was = headers, is = Headers(*after);
        std::sort(was.begin(), was.end());
        std::sort(is.begin(), is.end());
        EXPECT_EQ(is, was);
      }
    }
  }
}

TEST_F(DesignLinks, SettingsThatDoNotFitAreRefusedAndChangeNothing) {
  struct Refusal {
    const char* name;
    NewField field;
    const char* why;
  };
  const std::string longName(32, 'x');
  const std::vector<Refusal> cases = {
      {"a Linked field naming a Text field", {"P", kFieldLinked, -1, -1, Ref("Inventory", "Item", {}, {})},
       "field 1 of 'Inventory' is 'Item', a Text field, not a Link field"},
      {"a Linked field naming an unused field", {"P", kFieldLinked, -1, -1, Ref("Inventory", "40", {}, {})},
       "field 40 of 'Inventory' is not used, not a Link field"},
      {"a field number beyond 100", {"P", kFieldLinked, -1, -1, Ref("Inventory", "101", {}, {})},
       "field numbers go from 1 to 100"},
      {"a field name the other database lacks", {"P", kFieldLinked, -1, -1, Ref("Inventory", "Nope", {}, {})},
       "'Inventory' has no field called 'Nope'"},
      {"a Link field naming a field that is not Linked", {"C", kFieldLink, -1, -1, Ref("Inventory", {}, "SKU", {})},
       "'SKU', a Unique field, not a Linked field"},
      {"a DB Popup offering numbers", {"D", kFieldDBPopup, -1, -1, Ref("Inventory", {}, {}, "Quantity")},
       "a DB Popup offers the texts of a Text, Note, DB Popup or Conditional field"},
      {"a field by name in a database that is not present", {"D", kFieldDBPopup, -1, -1, Ref("Absent", {}, {}, "Name")},
       "'Absent' is not present here, so give its field by number"},
      {"a database name that is too long", {"C", kFieldLink, -1, -1, Ref(longName, {}, "1", {})},
       "is longer than 31 characters"},
      {"a Linked field without its parent", {"P", kFieldLinked}, "a Linked field needs its parent database"},
      {"a DB Popup without its field", {"D", kFieldDBPopup, -1, -1, Ref("Inventory", {}, {}, {})},
       "needs the field whose values it offers in 'Inventory'"},
      {"a Relationship through a Text field", {"R", kFieldRelationship, -1, -1, Ref({}, "Name", {}, {})},
       "is 'Name', a Text field, not a Link field"},
      {"a Relationship without a Link field", {"R", kFieldRelationship}, "needs the Link field it goes through"},
      {"a setting of another type", {"C", kFieldLink, -1, -1, Ref("Inventory", {}, {}, "Item")},
       "a Link field names its child database and the child's Linked field"},
      {"a Text field naming a database", {"T", kFieldText, -1, -1, Ref("Inventory", {}, {}, {})},
       "a Text field refers to no other database"},
      {"an empty External field", {"E", kFieldExternal, 0}, "an External field holds 1 to 4096 bytes"},
      {"a huge External field", {"E", kFieldExternal, 5000}, "an External field holds 1 to 4096 bytes"},
  };
  auto db = Open("Contacts.pdb");
  const auto texts = AllTexts(*db);
  const int fields = UsedCount(*db);
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    DesignReport report;
    const Result r = AddField(*db, c.field, nullptr, report);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message.find(c.why), std::string::npos) << r.message;
    EXPECT_EQ(UsedCount(*db), fields);
    EXPECT_EQ(AllTexts(*db), texts);
  }
}

// A parent and its child made from descriptions, as `new` makes them, then
// a parent record and a child record linked through the engine's links.
TEST_F(DesignLinks, AParentAndAChildDesignedFromNothingLinkTheirRecords) {
  auto build = [&](const char* name, std::vector<const char*> fields, DesignReport& report) {
    DatabaseDescription d;
    d.name = name;
    for (const char* text : fields) {
      FieldDescription f;
      std::string why;
      EXPECT_TRUE(ParseFieldDescription(text, f, why)) << text << ": " << why;
      d.fields.push_back(f);
    }
    auto db = std::make_unique<Database>(context_);
    db->SetFileName(dir_ / (std::string(name) + ".pdb"));
    const Result built = BuildNewDatabase(*db, d, &report);
    EXPECT_TRUE(built.ok()) << built.message;
    return db;
  };
  DesignReport parentReport, childReport;
  auto customers = build("Customers", {"Name:Text", "Jobs:Link@Jobs#2", "Job list:Relationship@Jobs"}, parentReport);
  ASSERT_EQ(parentReport.warnings.size(), 2u);  // Jobs is not there yet, for the Link and the Relationship
  EXPECT_NE(parentReport.warnings[0].find("database 'Jobs' is not in this folder"), std::string::npos);
  customers = SaveCheckReopen(*customers);
  auto jobs = build("Jobs", {"Job:Text", "Customer:Linked@Customers#Jobs", "Ref:External:8"}, childReport);
  EXPECT_TRUE(childReport.warnings.empty()) << childReport.warnings.front();  // both halves agree
  jobs = SaveCheckReopen(*jobs);
  EXPECT_EQ(FieldReferenceText(jobs->GetMasterRecord(), 1), "Link field 2 of 'Customers'");
  EXPECT_EQ(FieldReferenceText(customers->GetMasterRecord(), 2), "Linked field 2 of 'Jobs' through 'Jobs'");

  // A parent record, then a child of it made as the record form makes one.
  auto add = [](Database& db, const char* field, const char* text, const DBLinkInfoType* link) {
    auto working = LoadRecordForForm(db, kNewRecord, true, link);
    EXPECT_TRUE(working);
    SetFieldStr(db, FindFieldByName(db.GetMasterRecord(), field), text, db.GetMasterRecord(), *working);
    int record = kNewRecord;
    EXPECT_EQ(SaveRecordToPDB(db, *working, &record, true), 1);
    return record;
  };
  add(*customers, "Name", "Bikes Ltd", nullptr);
  const int acme = add(*customers, "Name", "Acme", nullptr);
  DBLinkInfoType link;
  {
    OpenDatabaseTable table;
    OpenDatabaseEntry parentEntry(table, *customers), childEntry(table, *jobs);
    LinkedDatabase child = NestIntoLinkDatabase(1, *customers, acme, kPermAdd, link);
    ASSERT_TRUE(child);
    ASSERT_EQ(child.get(), jobs.get());
  }
  EXPECT_EQ(link.text, "Acme");
  add(*jobs, "Job", "Brakes", &link);
  add(*jobs, "Job", "Loose", nullptr);
  jobs = SaveCheckReopen(*jobs);
  ASSERT_EQ(jobs->GetNumRecords(), 2);
  EXPECT_EQ(CheckLink(link, jobs->GetRawRecord(0)), 1);
  EXPECT_EQ(CheckLink(link, jobs->GetRawRecord(1)), 0);
  // The child's Linked value is the parent's link number and identity.
  std::string parentLink, childLink;
  GetFieldOfRecordNStr(*customers, acme, 1, parentLink, kUnbounded, 1);
  GetFieldOfRecordNStr(*jobs, 0, 1, childLink, kUnbounded, 1);
  EXPECT_EQ(childLink, parentLink);
  EXPECT_EQ(Text(*jobs, 0, "Job"), "Brakes");

  // Another parent database for the Linked field: the record already linked
  // keeps its link, which is said.
  DesignReport report;
  {
    Database copy(context_);
    ASSERT_TRUE(copy.OpenFile(jobs->GetFileName()).ok());
    ASSERT_TRUE(SetFieldReference(copy, 1, Ref("Clients", "2", {}, {}), report).ok());
    ASSERT_FALSE(report.warnings.empty());
    EXPECT_NE(report.warnings.back().find("1 record keeps its link to field 2 of 'Customers'"), std::string::npos)
        << report.warnings.back();
  }

  // Retyped to Text the Linked field keeps its display text; the Link field
  // cannot go while the Relationship goes through it.
  ASSERT_TRUE(RetypeField(*jobs, 1, kFieldText, -1, {}, report).ok());
  EXPECT_EQ(Text(*jobs, 0, "Customer"), "Acme");
  EXPECT_NE(report.warnings.back().find("no longer know their parent records in 'Customers'"), std::string::npos);
  const Result gone = DeleteField(*customers, 1, {}, report);
  EXPECT_FALSE(gone.ok());
  EXPECT_NE(gone.message.find("'Job list' goes through 'Jobs'"), std::string::npos) << gone.message;
  EXPECT_FALSE(RetypeField(*customers, 1, kFieldInteger, -1, {}, report).ok());
}

TEST_F(DesignLinks, ChangingALinkFieldsChildTakesItsRelationshipAlong) {
  auto db = Open("Contacts.pdb");
  DesignReport report;
  int link = -1, rel = -1;
  ASSERT_TRUE(AddField(*db, {"Orders", kFieldLink, -1, -1, Ref("Orders", {}, "2", {})}, &link, report).ok());
  ASSERT_TRUE(AddField(*db, {"Lines", kFieldRelationship, -1, -1, Ref({}, "Orders", {}, {})}, &rel, report).ok());
  report = {};
  ASSERT_TRUE(SetFieldReference(*db, link, Ref("Sales", {}, "4", {}), report).ok());
  const MasterRecord& m = db->GetMasterRecord();
  EXPECT_EQ(FixedText(m.Fields[static_cast<std::size_t>(rel)].dbname), "Sales");
  EXPECT_EQ(m.Fields[static_cast<std::size_t>(rel)].dbfieldnum, 3);
  EXPECT_EQ(RelationshipLinkField(m, rel), link);
  EXPECT_NE(std::find(report.changes.begin(), report.changes.end(), "'Lines' follows it"), report.changes.end());
  EXPECT_NE(report.warnings.back().find("the records of 'Orders' linked through 'Orders' no longer find their parent"),
            std::string::npos);
  // A second Link field to the same database comes after the first one: a
  // Relationship cannot go through it.
  ASSERT_TRUE(AddField(*db, {"More sales", kFieldLink, -1, -1, Ref("Sales", {}, "5", {})}, nullptr, report).ok());
  const Result second = SetFieldReference(*db, rel, Ref({}, "More sales", {}, {}), report);
  EXPECT_FALSE(second.ok());
  EXPECT_NE(second.message.find("'Orders' also leads to 'Sales' and comes first"), std::string::npos) << second.message;
  auto back = SaveCheckReopen(*db);
  EXPECT_EQ(FieldReferenceText(back->GetMasterRecord(), rel), "Linked field 4 of 'Sales' through 'Orders'");
}

TEST_F(DesignLinks, RetypeToAndFromTheLinkingTypes) {
  auto db = Base(true);
  DesignReport report;
  const auto kinds = Column(*db, "Kind");
  // Text to DB Popup keeps the texts; the database it names is checked.
  ASSERT_TRUE(RetypeField(*db, Field(*db, "Kind"), kFieldDBPopup, -1, Ref("Inventory", {}, {}, "Item"), {}, report).ok());
  EXPECT_EQ(Column(*db, "Kind"), kinds);
  EXPECT_FALSE(RetypeField(*db, Field(*db, "Name"), kFieldDBPopup, -1, Ref("Inventory", {}, {}, "Quantity"), {}, report).ok());
  // Text values do not become Linked entries: listed, refused unless forced.
  report = {};
  EXPECT_FALSE(RetypeField(*db, Field(*db, "Name"), kFieldLinked, -1, Ref("Inventory", "Supplier link", {}, {}), {}, report).ok());
  EXPECT_EQ(report.problems.size(), 3u);
  EXPECT_NE(report.problems[0].find("a Linked field holds no value set from text"), std::string::npos);
  // An Integer becomes a Link field keeping its numbers.
  auto qty = [&] { return Column(*db, "Qty"); };
  report = {};
  const Result integer = RetypeField(*db, Field(*db, "Qty"), kFieldInteger, -1, {}, report);
  ASSERT_TRUE(integer.ok()) << integer.message;
  const std::uint32_t next = db->GetMasterRecord().Unique;
  ASSERT_TRUE(RetypeField(*db, Field(*db, "Qty"), kFieldLink, -1, Ref("Orders", {}, "2", {}), {}, report).ok());
  std::vector<std::uint32_t> numbers;
  for (int i = 0; i < db->GetNumRecords(); ++i)
    numbers.push_back(LoadLE32(RecordSlot(Field(*db, "Qty"), db->GetRawRecord(i)).data()));
  EXPECT_EQ(numbers, (std::vector<std::uint32_t>{12, 7, 2}));
  // Back to Integer through its number, not its export form.
  ASSERT_TRUE(RetypeField(*db, Field(*db, "Qty"), kFieldInteger, -1, {}, report).ok());
  EXPECT_EQ(qty(), (std::vector<std::string>{"12", "7", "2"}));
  // An External field: its values are not set from text, its size shrinks
  // only when no bytes that are not zero would be lost.
  report = {};
  DesignOptions force;
  force.force = true;
  ASSERT_TRUE(RetypeField(*db, Field(*db, "Qty"), kFieldExternal, 8, {}, force, report).ok());
  EXPECT_EQ(report.problems.size(), 3u);
  auto working = db->ReadRecord(0);
  ASSERT_TRUE(working);
  WorkingSlot(Field(*db, "Qty"), *working)[5] = 7;  // a byte an outside program wrote
  int at = 0;
  ASSERT_EQ(db->SaveRecord(&at, *working, false, false), 1);
  report = {};
  const Result cut = SetFieldSize(*db, Field(*db, "Qty"), 4, {}, report);
  EXPECT_FALSE(cut.ok());
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.problems[0].find("bytes after the first 4 would be cut"), std::string::npos);
  ASSERT_TRUE(SetFieldSize(*db, Field(*db, "Qty"), 4, force, report).ok());
  EXPECT_EQ(RecordSlot(Field(*db, "Qty"), db->GetRawRecord(0)).size(), 4u);
  EXPECT_EQ(db->GetMasterRecord().Unique, next);
  auto back = SaveCheckReopen(*db);
  EXPECT_EQ(Def(*back, "Kind").fieldtype, kFieldDBPopup);
  EXPECT_EQ(Def(*back, "Qty").sizealloc, 4);
}

TEST_F(DesignLinks, TheDatabasesNextToOneAndTheFieldsTheirSettingsCanName) {
  auto db = Base(false);  // Designed.pdb, a copy of Contacts by its name, next to Contacts and Inventory
  // A file that is no database, a second file of Inventory and this
  // database's own file add no further names.
  {
    std::ofstream junk(dir_ / "notes.pdb", std::ios::binary);
    junk << "not a database";
  }
  std::filesystem::copy_file(dir_ / "Inventory.pdb", dir_ / "Inventory copy.pdb");
  EXPECT_EQ(DatabaseNamesNextTo(db->GetFileName()), (std::vector<std::string>{"Contacts", "Inventory"}));
  EXPECT_TRUE(DatabaseNamesNextTo("").empty());

  auto inventory = ReferredSchema(*db, "Inventory");
  ASSERT_TRUE(inventory);
  const int item = FindFieldByName(*inventory, "Item");
  const int quantity = FindFieldByName(*inventory, "Quantity");
  const int supplier = FindFieldByName(*inventory, "Supplier link");
  EXPECT_EQ(FieldsToName(*inventory, kFieldLinked), std::vector<int>{supplier});
  EXPECT_TRUE(FieldsToName(*inventory, kFieldLink).empty());  // Inventory has no Linked field
  const auto words = FieldsToName(*inventory, kFieldDBPopup);
  EXPECT_NE(std::find(words.begin(), words.end(), item), words.end());
  EXPECT_EQ(std::find(words.begin(), words.end(), quantity), words.end());

  // This database by its own name is the schema as it is now, saved or not.
  DesignReport report;
  ASSERT_TRUE(AddField(*db, {"Mine", kFieldLink}, nullptr, report).ok());
  auto own = ReferredSchema(*db, db->GetDatabaseName());
  ASSERT_TRUE(own);
  EXPECT_GE(FindFieldByName(*own, "Mine"), 0);
  EXPECT_EQ(FieldsToName(*own, kFieldRelationship), std::vector<int>{});
  EXPECT_EQ(FieldsToName(*own, kFieldLinked), std::vector<int>{FindFieldByName(*own, "Mine")});
  // Nothing for a database that is not here or a name that names none.
  EXPECT_FALSE(ReferredSchema(*db, "Absent"));
  EXPECT_FALSE(ReferredSchema(*db, ""));
  EXPECT_FALSE(ReferredSchema(*db, std::string(32, 'I')));
}

}  // namespace
}  // namespace corvane
