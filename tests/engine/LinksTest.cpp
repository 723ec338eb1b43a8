// Relational links: finding a child database next to its parent, the
// table of open databases, opening a child under a link context, and
// deleting a parent's children and grandchildren in their own files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CalcTestSupport.h"
#include "engine/Links.h"
#include "engine/SlotText.h"
#include "storage/ByteOrder.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

// customers ─Orders→ orders ─Lines→ lines ; customers ─Notes→ notes
enum CustomerField : int { kCustName, kCustOrders, kCustNotes };
enum ChildField : int { kChildName, kChildParent, kChildLink };

class LinksTest : public ::testing::Test {
 protected:
  LinksTest() {
    context.formats = DisplayFormats{1, 2, 0};
    auto define = [](CalcDb& d, const char* name) {
      d.db.Store().SetDatabaseName(name);
      d.Define(kChildName, kFieldText, "Name");
      d.Define(kChildParent, kFieldLinked, "Parent");
    };
    customers.db.Store().SetDatabaseName("Customers");
    customers.Define(kCustName, kFieldText, "Name");
    DefineLink(customers, kCustOrders, "Orders", "Orders");
    DefineLink(customers, kCustNotes, "Notes", "Notes");
    define(orders, "Orders");
    DefineLink(orders, kChildLink, "Lines", "Lines");
    define(lines, "Lines");
    define(notes, "Notes");
    for (const char* name : {"Ana", "Ben", "Cy"}) customers.Add({{kCustName, name}});
  }

  static void DefineLink(CalcDb& d, int field, const char* name, const char* child) {
    d.Define(field, kFieldLink, name);
    FieldDefType& f = d.Master().Fields[static_cast<std::size_t>(field)];
    SetFixedText(f.dbname, child);
    f.dbfieldnum = kChildParent;
  }

  // A child of record `parentRecord` of `parent` through its Link field.
  static int AddChild(CalcDb& child, const Database& parent, int parentRecord, int linkField,
                      const std::string& name) {
    const int n = child.Add({{kChildName, name}});
    auto working = child.db.ReadRecord(n);
    EXPECT_TRUE(working);
    auto slot = WorkingSlot(kChildParent, *working);
    StoreLE32(slot.data(), LoadLE32(RecordSlot(linkField, parent.GetRawRecord(parentRecord)).data()));
    RecordHeader header;
    EXPECT_TRUE(parent.GetRecordHeader(parentRecord, &header));
    VeskGUID id;
    ConvertHeaderToGUID(header, id);
    WriteGUIDIntoMemory(id, slot.data() + 4);
    WriteSlotText(slot, "parent " + std::to_string(parentRecord), 24);
    int index = n;
    EXPECT_EQ(child.db.SaveRecord(&index, *working, false, true), 1);
    return index;
  }

  std::string Save(CalcDb& d, const std::string& file) {
    const std::string path = dir.File(file);
    d.db.SetFileName(path);
    EXPECT_EQ(d.db.Save(d.db.GetFileName()), kFileOK);
    return path;
  }

  // Deletes a record with its linked records and saves the child databases
  // after it, as a caller of the engine does.
  static int DeleteLinked(Database& db, int record) {
    LinkedChanges changes;
    const int result = DeleteRecordFromForm(db, record, &changes);
    for (const auto& child : changes.children) EXPECT_TRUE(child->Save(child->GetFileName()));
    return result;
  }
  static int DeleteChildren(int record, Database& db) {
    LinkedChanges changes;
    const int deleted = DeleteLinkedRecords(record, db, changes);
    for (const auto& child : changes.children) EXPECT_TRUE(child->Save(child->GetFileName()));
    return deleted;
  }

  static std::vector<std::string> Names(const Database& db) {
    std::vector<std::string> names;
    for (int i = 0; i < db.GetNumRecords(); ++i) {
      std::string text;
      GetFieldOfRecordNStr(db, i, kChildName, text);
      names.push_back(text);
    }
    return names;
  }
  std::vector<std::string> NamesIn(const std::string& path) {
    Database db(context);
    EXPECT_EQ(db.OpenFile(path), kFileOK);
    return Names(db);
  }

  // Builds the four files: Ana has two orders (one with two lines) and a
  // note, Ben one order with a line, Cy nothing.
  void BuildFiles() {
    AddChild(orders, customers.db, 0, kCustOrders, "A1");
    AddChild(orders, customers.db, 1, kCustOrders, "B1");
    AddChild(orders, customers.db, 0, kCustOrders, "A2");
    AddChild(lines, orders.db, 0, kChildLink, "A1.1");
    AddChild(lines, orders.db, 1, kChildLink, "B1.1");
    AddChild(lines, orders.db, 0, kChildLink, "A1.2");
    AddChild(notes, customers.db, 0, kCustNotes, "note A");
    AddChild(notes, customers.db, 1, kCustNotes, "note B");
    customersPath = Save(customers, "customers.pdb");
    ordersPath = Save(orders, "orders-2024.pdb");  // found by its name, not its file name
    linesPath = Save(lines, "Lines.pdb");
    notesPath = Save(notes, "notes.pdb");
  }

  testing::FixedClock clock = ClockAt(LocalTime{2024, 3, 11, 9, 0, 0, false});
  EngineContext context{clock};
  TempDirForTest dir;
  CalcDb customers{context}, orders{context}, lines{context}, notes{context};
  std::string customersPath, ordersPath, linesPath, notesPath;
};

TEST_F(LinksTest, DeletingAParentDeletesChildrenAndGrandchildren) {
  BuildFiles();
  Database db(context);
  ASSERT_EQ(db.OpenFile(customersPath), kFileOK);
  OpenDatabaseTable table;
  OpenDatabaseEntry entry(table, db);
  // The children are changed in memory and handed back unsaved.
  LinkedChanges changes;
  ASSERT_EQ(DeleteRecordFromForm(db, 0, &changes), 1);
  EXPECT_EQ(changes.deleted, 5);  // A1, A2, their lines A1.1 and A1.2, note A
  ASSERT_EQ(changes.children.size(), 3u);
  EXPECT_EQ(NamesIn(ordersPath), (std::vector<std::string>{"A1", "B1", "A2"}));
  for (const auto& child : changes.children) {
    EXPECT_FALSE(table.Contains(*child));
    ASSERT_TRUE(child->Save(child->GetFileName()));
  }
  EXPECT_EQ(Names(db), (std::vector<std::string>{"Ben", "Cy"}));
  EXPECT_EQ(NamesIn(ordersPath), (std::vector<std::string>{"B1"}));
  EXPECT_EQ(NamesIn(linesPath), (std::vector<std::string>{"B1.1"}));
  EXPECT_EQ(NamesIn(notesPath), (std::vector<std::string>{"note B"}));
  // Every deletion is logged for synchronisation.
  Database back(context);
  ASSERT_EQ(back.OpenFile(linesPath), kFileOK);
  EXPECT_EQ(back.Store().Deleted().Count(), 2);
  EXPECT_EQ(db.Store().Deleted().Count(), 1);
  // The children's databases were opened for the deletion only.
  EXPECT_EQ(table.Count(), 1);

  // A parent without children, and one without linked deletion.
  ASSERT_EQ(DeleteLinked(db, 1), 1);
  ASSERT_EQ(DeleteRecordFromForm(db, 0), 1);
  EXPECT_EQ(NamesIn(ordersPath), (std::vector<std::string>{"B1"}));
}

TEST_F(LinksTest, TheRecordOperationDeletesLinkedRecordsThroughTheEngine) {
  BuildFiles();
  Database db(context);
  ASSERT_EQ(db.OpenFile(customersPath), kFileOK);
  LinkedChanges changes;
  EXPECT_EQ(db.DeleteRecords(2, true, false), 0) << "refused without a place for the children";
  EXPECT_EQ(db.GetNumRecords(), 3);
  EXPECT_EQ(db.DeleteRecords(2, true, false, &changes), 0);
  EXPECT_EQ(db.GetNumRecords(), 0);
  for (const auto& child : changes.children) ASSERT_TRUE(child->Save(child->GetFileName()));
  EXPECT_TRUE(NamesIn(ordersPath).empty());
  EXPECT_TRUE(NamesIn(linesPath).empty());
  EXPECT_TRUE(NamesIn(notesPath).empty());
}

TEST_F(LinksTest, AChildOfAnotherParentWithTheSameNumberStays) {
  AddChild(orders, customers.db, 0, kCustOrders, "A1");
  // A record whose Linked value matches but whose parent identity differs.
  const int stranger = AddChild(orders, customers.db, 0, kCustOrders, "stranger");
  auto working = orders.db.ReadRecord(stranger);
  ASSERT_TRUE(working);
  WorkingSlot(kChildParent, *working)[4] ^= 0xFF;
  int index = stranger;
  ASSERT_EQ(orders.db.SaveRecord(&index, *working, false, true), 1);
  customersPath = Save(customers, "customers.pdb");
  ordersPath = Save(orders, "orders.pdb");
  Database db(context);
  ASSERT_EQ(db.OpenFile(customersPath), kFileOK);
  EXPECT_EQ(DeleteChildren(0, db), 1);
  EXPECT_EQ(NamesIn(ordersPath), (std::vector<std::string>{"stranger"}));
}

TEST_F(LinksTest, AnOpenChildIsUsedAsItIsAndStaysOpen) {
  BuildFiles();
  Database parent(context);
  Database child(context);
  ASSERT_EQ(parent.OpenFile(customersPath), kFileOK);
  ASSERT_EQ(child.OpenFile(ordersPath), kFileOK);
  OpenDatabaseTable table;
  OpenDatabaseEntry parentEntry(table, parent), childEntry(table, child);
  LinkedChanges changes;
  ASSERT_EQ(DeleteLinkedRecords(1, parent, changes), 3);  // B1, its line B1.1 and note B
  EXPECT_EQ(changes.changedOpen, (std::vector<Database*>{&child}));
  for (const auto& owned : changes.children) ASSERT_TRUE(owned->Save(owned->GetFileName()));
  EXPECT_EQ(Names(child), (std::vector<std::string>{"A1", "A2"}));
  EXPECT_EQ(child.View().FilterTable(), (std::vector<std::int32_t>{0, 1}));
  EXPECT_TRUE(child.DBChanged());
  // Not saved: the window that has it open saves it.
  EXPECT_EQ(NamesIn(ordersPath), (std::vector<std::string>{"A1", "B1", "A2"}));
  EXPECT_EQ(NamesIn(linesPath), (std::vector<std::string>{"A1.1", "A1.2"}));
  EXPECT_EQ(NamesIn(notesPath), (std::vector<std::string>{"note A"}));
  EXPECT_TRUE(table.Contains(child));
}

TEST_F(LinksTest, PermissionsOfTheChild) {
  struct Case {
    int permission;
    bool deleted;
  };
  // Allowed, password-guarded and view-only children all pass; no password is asked.
  const Case cases[] = {{kPermAllowed, true}, {kPermPassword, true}, {kPermNotAllowed, false}, {kPermViewOnly, true}};
  AddChild(notes, customers.db, 0, kCustNotes, "note A");
  customersPath = Save(customers, "customers.pdb");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.permission);
    SetPermissions(notes.Master(), kPermDelete, c.permission);
    notesPath = Save(notes, "notes.pdb");
    Database db(context);
    ASSERT_EQ(db.OpenFile(customersPath), kFileOK);
    LinkedChanges changes;
    DeleteLinkedRecords(0, db, changes);
    for (const auto& child : changes.children) EXPECT_TRUE(child->Save(child->GetFileName()));
    EXPECT_EQ(NamesIn(notesPath).empty(), c.deleted);
    // A child that refuses is a warning of the deletion, not a failure
    // (the orders file, never saved here, is missing: a warning each time).
    const auto refusals = std::count_if(changes.warnings.begin(), changes.warnings.end(), [](const std::string& w) {
      return w == "The linked database Notes does not permit this\n";
    });
    EXPECT_EQ(refusals, c.deleted ? 0 : 1);
    EXPECT_EQ(changes.warnings.front(), "Linked database is not present in this folder!\n");
  }
}

TEST_F(LinksTest, MissingChildDatabase) {
  AddChild(orders, customers.db, 0, kCustOrders, "A1");
  customersPath = Save(customers, "customers.pdb");
  Database db(context);
  ASSERT_EQ(db.OpenFile(customersPath), kFileOK);
  DBLinkInfoType link;
  LinkedDatabase missing = NestIntoLinkDatabase(kCustOrders, db, 0, kPermDelete, link);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.status().code, kLinkedDatabaseMissing);
  EXPECT_EQ(missing.status().message, "Linked database is not present in this folder!\n");
  EXPECT_EQ(db.LastError(), "Linked database is not present in this folder!\n");
  // Deleting the parent deletes it all the same, and says why a link could
  // not be followed: once for the two links whose files are missing.
  LinkedChanges changes;
  EXPECT_EQ(DeleteRecordFromForm(db, 0, &changes), 1);
  EXPECT_EQ(changes.warnings, std::vector<std::string>{"Linked database is not present in this folder!\n"});
  EXPECT_EQ(changes.deleted, 0);
  EXPECT_EQ(db.GetNumRecords(), 2);
}

TEST_F(LinksTest, NestFillsTheLinkContext) {
  BuildFiles();
  Database db(context);
  ASSERT_EQ(db.OpenFile(customersPath), kFileOK);
  OpenDatabaseTable table;
  OpenDatabaseEntry entry(table, db);
  DBLinkInfoType link;
  LinkedDatabase child = NestIntoLinkDatabase(kCustOrders, db, 1, kPermEdit, link);
  ASSERT_TRUE(child);
  EXPECT_TRUE(child.owned());
  EXPECT_TRUE(table.Contains(*child.get()));
  EXPECT_EQ(child->GetDatabaseName(), "Orders");
  EXPECT_EQ(link.linkvalue, LoadLE32(RecordSlot(kCustOrders, db.GetRawRecord(1)).data()));
  EXPECT_EQ(link.field, kChildParent);
  EXPECT_EQ(link.parentrecord, 1);
  RecordHeader header;
  ASSERT_TRUE(db.GetRecordHeader(1, &header));
  EXPECT_EQ(CompareGUIDToHeaderID(link.parent, header), 0);
  EXPECT_EQ(CheckLink(link, child->GetRawRecord(1)), 1);
  EXPECT_EQ(CheckLink(link, child->GetRawRecord(0)), 0);
  EXPECT_EQ(ReturnToPreviousDatabase(child), kFileOK);
  EXPECT_FALSE(child);
  EXPECT_EQ(table.Count(), 1);
}

TEST_F(LinksTest, ChildFileIsFoundByItsDatabaseNameInTheSameFolder) {
  BuildFiles();
  // Another file naming itself Orders, and one whose file name says Orders.
  CalcDb other{context};
  other.db.Store().SetDatabaseName("Orders");
  Save(other, "zz-orders-copy.pdb");
  CalcDb misleading{context};
  misleading.db.Store().SetDatabaseName("Something else");
  Save(misleading, "Orders.pdb.bak");
  EXPECT_EQ(FindDatabaseFile(customersPath, "Orders"), ordersPath);
  // A file named after the database wins over the first in name order.
  const std::string named = Save(other, "ORDERS.pdb");
  EXPECT_EQ(FindDatabaseFile(customersPath, "Orders"), named);
  EXPECT_EQ(FindDatabaseFile(customersPath, "orders"), "");  // names are exact
  EXPECT_EQ(FindDatabaseFile(customersPath, ""), "");
  EXPECT_EQ(FindDatabaseFile("", "Orders"), "");
}

TEST_F(LinksTest, ANameNeverLeadsOutOfTheFolder) {
  fs::create_directories(dir.path() / "inner");
  fs::create_directories(dir.path() / "elsewhere");
  CalcDb outside{context};
  outside.db.Store().SetDatabaseName("../elsewhere/x");
  Save(outside, "x.pdb");
  fs::rename(dir.File("x.pdb"), dir.path() / "elsewhere" / "x.pdb");
  // Names that look like paths select nothing unless a file in the folder
  // carries that very name in its header.
  const std::string parent = (dir.path() / "inner" / "p.pdb").string();
  EXPECT_EQ(FindDatabaseFile(parent, "../elsewhere/x"), "");
  EXPECT_EQ(FindDatabaseFile(parent, "../elsewhere/x.pdb"), "");
  EXPECT_EQ(FindDatabaseFile(parent, "/etc/passwd"), "");
  // A link in the folder to a database elsewhere is not followed.
  std::error_code ec;
  fs::create_symlink(dir.path() / "elsewhere" / "x.pdb", dir.path() / "inner" / "link.pdb", ec);
  if (!ec) {
    EXPECT_EQ(FindDatabaseFile(parent, "../elsewhere/x"), "");
  }
  // The same name inside the folder is found there.
  fs::copy_file(dir.path() / "elsewhere" / "x.pdb", dir.path() / "inner" / "y.pdb");
  EXPECT_EQ(FindDatabaseFile(parent, "../elsewhere/x"), (dir.path() / "inner" / "y.pdb").string());
  // Files that are not databases are passed over.
  std::ofstream(dir.path() / "inner" / "junk.pdb") << "not a database";
  EXPECT_EQ(FindDatabaseFile(parent, "../elsewhere/x"), (dir.path() / "inner" / "y.pdb").string());
}

TEST_F(LinksTest, ADatabaseLinkedToItselfEnds) {
  // Staff: each record's Reports field lists the staff that report to it.
  CalcDb staff{context};
  staff.db.Store().SetDatabaseName("Staff");
  staff.Define(kChildName, kFieldText, "Name");
  staff.Define(kChildParent, kFieldLinked, "Boss");
  DefineLink(staff, kChildLink, "Reports", "Staff");
  staff.Add({{kChildName, "Outsider"}});
  staff.Add({{kChildName, "Chief"}});
  AddChild(staff, staff.db, 1, kChildLink, "Deputy");   // 2
  AddChild(staff, staff.db, 2, kChildLink, "Clerk");    // 3
  AddChild(staff, staff.db, 3, kChildLink, "Trainee");  // 4
  // A record that claims to report to itself, and a circle of two.
  const int self = AddChild(staff, staff.db, 0, kChildLink, "Loop");  // 5, reports to Outsider
  (void)self;
  const std::string path = Save(staff, "staff.pdb");
  Database db(context);
  ASSERT_EQ(db.OpenFile(path), kFileOK);
  // Make Outsider report to Loop: Outsider → Loop → Outsider.
  {
    auto working = db.ReadRecord(0);
    ASSERT_TRUE(working);
    auto slot = WorkingSlot(kChildParent, *working);
    StoreLE32(slot.data(), LoadLE32(RecordSlot(kChildLink, db.GetRawRecord(5)).data()));
    RecordHeader header;
    ASSERT_TRUE(db.GetRecordHeader(5, &header));
    VeskGUID id;
    ConvertHeaderToGUID(header, id);
    WriteGUIDIntoMemory(id, slot.data() + 4);
    int index = 0;
    ASSERT_EQ(db.SaveRecord(&index, *working, false, true), 1);
  }
  ASSERT_EQ(DeleteLinked(db, 1), 1);  // Chief and everyone below
  EXPECT_EQ(Names(db), (std::vector<std::string>{"Outsider", "Loop"}));
  ASSERT_EQ(DeleteLinked(db, 0), 1);  // Outsider takes Loop with it
  EXPECT_TRUE(Names(db).empty());
  // Nothing was written behind the open copy's back.
  EXPECT_EQ(NamesIn(path).size(), 6u);
}

TEST_F(LinksTest, RecordsWithoutALinkNumberHaveNoChildren) {
  // Unlinked children (empty Linked field) of a parent whose Link field is 0.
  notes.Add({{kChildName, "loose"}});
  notesPath = Save(notes, "notes.pdb");
  WorkingRecord w = InitWorkingRecordHandle(customers.Master());
  int index = kNewRecord;
  ASSERT_EQ(customers.db.SaveRecord(&index, w, false, false), 1);  // no header, no link number
  customersPath = Save(customers, "customers.pdb");
  Database db(context);
  ASSERT_EQ(db.OpenFile(customersPath), kFileOK);
  EXPECT_EQ(DeleteChildren(index, db), 0);
  EXPECT_EQ(NamesIn(notesPath), (std::vector<std::string>{"loose"}));
}

TEST(OpenDatabaseTableTest, AnyNumberOfDatabases) {
  EngineContext context;
  std::vector<std::unique_ptr<Database>> dbs;
  for (int i = 0; i < 6; ++i) dbs.push_back(std::make_unique<Database>(context));
  OpenDatabaseTable table;
  {
    OpenDatabaseEntry a(table, *dbs[0]), b(table, *dbs[1]);
    EXPECT_EQ(table.GetCurrentDB(), 1);
    EXPECT_EQ(dbs[1]->View().PreviousSlot(), 0);
    {
      OpenDatabaseEntry c(table, *dbs[2]), d(table, *dbs[3]), e(table, *dbs[4]), f(table, *dbs[5]);
      EXPECT_TRUE(f.registered());
      EXPECT_EQ(table.GetCurrentDB(), 5);
      EXPECT_EQ(table.Count(), 6);
      EXPECT_EQ(table.Current(), dbs[5].get());
      OpenDatabaseTable other;
      EXPECT_EQ(other.Push(*dbs[4]), -1) << "a database is in one table at a time";
    }
    EXPECT_EQ(table.GetCurrentDB(), 1);
    dbs[0]->SetFileName("/no/such/a.pdb");
    EXPECT_EQ(table.FindByFile("/no/such/a.pdb"), dbs[0].get());
    EXPECT_EQ(table.FindByFile("/no/such/b.pdb"), nullptr);
  }
  EXPECT_EQ(table.GetCurrentDB(), 0);
  EXPECT_EQ(table.Count(), 0);
  // A database leaves its table when it is destroyed.
  table.Push(*dbs[2]);
  dbs[2].reset();
  EXPECT_EQ(table.Count(), 0);
}

}  // namespace
}  // namespace corvane::test
