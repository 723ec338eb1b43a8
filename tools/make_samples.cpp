// corvane-make-samples DIR: writes a few realistic sample databases, built
// through the engine's own record operations, into DIR.
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/Database.h"
#include "engine/FieldText.h"
#include "engine/Filters.h"
#include "engine/Formats.h"
#include "engine/Formula.h"
#include "engine/Views.h"
#include "storage/CorvanePDB.h"

namespace {

using namespace corvane;

// Defaults apply when a spec gives only a name and a type. What size means depends on the field
// type.
struct FieldSpec {
  const char* name;
  int type;
  int size = 40;    // characters, or decimal places of a Float
  int width = 60;   // list column width
};

// Field i of the master record takes spec i. Fields past the end of the list keep their existing
// definitions. Every existing view then gets the same column widths, so list columns match the
// field widths.
void DefineFields(Database& db, const std::vector<FieldSpec>& fields) {
  MasterRecord& m = db.GetMasterRecord();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    FieldDefType& f = m.Fields[i];
    f.fieldtype = fields[i].type;
    f.sizealloc = fields[i].size;
    f.pixelsshown = fields[i].width;
    SetFixedText(f.fieldname, fields[i].name);
  }
  for (auto& view : m.views)
    for (std::size_t i = 0; i < fields.size(); ++i) view.Fields[i].pixelsshown = fields[i].width;
}

// Values are matched to fields by position, and fewer values than fields leaves the remaining
// fields empty; MakeCustomers passes two values for three fields.
void AddRow(Database& db, const std::vector<std::string>& values) {
  MasterRecord& m = db.GetMasterRecord();
  WorkingRecord working = InitWorkingRecordHandle(m);
  // An empty text leaves the field empty; Unique fields get their numbers
  // when the record is added.
  for (std::size_t f = 0; f < values.size(); ++f)
    if (!values[f].empty()) SetFieldStr(db, static_cast<int>(f), values[f], m, working);
  db.AddNewRecord(&working, true);
}

int Save(Database& db, const std::filesystem::path& path) {
  db.SetFileName(path.string());
  // Saves to the file name set on the line above. A failure prints the engine's message and
  // returns 1, which main combines into its exit status.
  if (const Result saved = db.Save(db.GetFileName()); !saved) {
    std::cerr << "corvane-make-samples: " << path.string() << ": " << saved.message << "\n";
    return 1;
  }
  std::cout << "wrote " << path.string() << " (" << db.GetNumRecords() << " records)\n";
  return 0;
}

// Contacts has one field of most plain types, and group names are added to the popup list of field
// 3, Group. The rows mix ordinary values with edge cases: an empty date, "No Time", a group that
// is not in the list ("No Value"), negative numbers, a multi-line note and an empty Unique column.
int MakeContacts(EngineContext& context, const std::filesystem::path& dir) {
  Database db(context);
  db.Store().SetDatabaseName("Contacts");
  DefineFields(db, {{"Name", kFieldText, 40, 90},
                    {"Company", kFieldText, 40, 80},
                    {"Phone", kFieldText, 20, 70},
                    {"Group", kFieldPopup, 40, 60},
                    {"Birthday", kFieldDate, 0, 60},
                    {"Call at", kFieldTime, 0, 50},
                    {"Favourite", kFieldCheckbox, 0, 20},
                    {"Visits", kFieldInteger, 0, 30},
                    {"Balance", kFieldFloat, 2, 50},
                    {"Member no", kFieldUnique, 0, 40},
                    {"Notes", kFieldNote, 0, 100}});
  for (const char* group : {"Family", "Friends", "Work", "Suppliers"}) db.Store().AddPopupValue(group, 3);
  AddRow(db, {"Ana Ferreira", "", "+351 21 555 0101", "Family", "04/17/1986", "19:30:00", "1",
              "12", "250.00", "", "Prefers evening calls."});
  AddRow(db, {"Bj\xF6rn Lindqvist", "Nordlicht AB", "+46 8 555 0199", "Work", "11/02/1979",
              "09:00:00", "0", "3", "-42.50", "", "Met at the Malm\xF6 fair.\nSend the catalogue."});
  AddRow(db, {"Chlo\xE9 Martin", "Caf\xE9 R\xE9publique", "+33 1 55 55 01 23", "Suppliers", "",
              "No Time", "1", "27", "1234.56", "", "Delivers on Tuesdays \x96 ask for \x93" "Chlo\xE9\x94."});
  AddRow(db, {"David Okafor", "Okafor & Sons", "+234 1 555 0147", "Friends", "02/29/1992",
              "12:15:00", "0", "0", "0", "", ""});
  AddRow(db, {"Emi Tanaka", "", "+81 3 5555 0175", "No Value", "12/31/1999", "23:59:59", "1",
              "-1", "3.5", "", "Birthday on New Year's Eve, 1999."});
  return Save(db, dir / "Contacts.pdb");
}

// A view showing every field as the database window does now.
ViewType& AddView(MasterRecord& m, const char* name) {
  // Takes the next free view slot and increases numviews. The new view copies the master's field
  // order and each field's width, export and visibility settings.
  ViewType& view = m.views[m.numviews++];
  SetFixedText(view.viewname, name);
  view.fieldorder = m.fieldorder;
  for (int f = 0; f < kNumFields; ++f)
    view.Fields[f] = FieldView{m.Fields[f].pixelsshown, m.Fields[f].exportable, m.Fields[f].visible};
  return view;
}

// Views of the inventory: everything by item; what to reorder, emptiest
// shelf first; paint and garden goods (a popup test joined by OR), by
// best-before date.
void AddInventoryViews(Database& db) {
  // These are field indices into MakeInventory's list: Category 1, Quantity 3, Best before 6 and
  // Reorder 7.
  constexpr int kCategory = 1, kQuantity = 3, kBestBefore = 6, kReorder = 7;
  MasterRecord& m = db.GetMasterRecord();
  AddView(m, "All by item").Sorts[0] = SortType{0, 1};

  ViewType& reorder = AddView(m, "To reorder");
  // Filter slot 0 tests the Reorder checkbox. Results are sorted by Quantity, then by Item, so
  // rows with equal quantities fall back to item order.
  FilterType checked = EnabledFilter(kReorder);
  checked.values = {1, 0};
  reorder.Filters[0] = checked;
  reorder.Sorts[0] = SortType{kQuantity, 1};
  reorder.Sorts[1] = SortType{0, 1};

  ViewType& perishable = AddView(m, "Paint and garden");
  // The result is used without a null check, so this relies on MakeInventory adding the Category
  // popup values before it calls AddInventoryViews.
  const auto* categories = db.GetPopupList(kCategory);
  int k = 0;
  // Paint and Garden each get a filter in the next slot, 0 then 1, with the item header's popup
  // identity written into the bytes of expression 0. Only the second filter is switched to
  // kFilterOr; the first keeps its default mode.
  for (const auto& item : categories->items) {
    if (item.text != "Paint" && item.text != "Garden") continue;
    FilterType category = EnabledFilter(kCategory);
    ReadPopupValueIntoMemory(PopupIdentity(item.header),
                             reinterpret_cast<std::uint8_t*>(category.expressions[0].data()));
    if (k > 0) category.filtermode = kFilterOr;
    perishable.Filters[static_cast<std::size_t>(k++)] = category;
  }
  perishable.Sorts[0] = SortType{kBestBefore, 1};
  perishable.Sorts[1] = SortType{0, 1};
  SetViewActive(0, db);  // the file opens in its first view
}

int MakeInventory(EngineContext& context, const std::filesystem::path& dir) {
  Database db(context);
  db.Store().SetDatabaseName("Inventory");
  DefineFields(db, {{"Item", kFieldText, 50, 100},
                    {"Category", kFieldPopup, 40, 70},
                    {"Location", kFieldPopup, 40, 60},
                    {"Quantity", kFieldInteger, 0, 40},
                    {"Unit price", kFieldFloat, 2, 50},
                    {"Received", kFieldDate, 0, 60},
                    {"Best before", kFieldDate, 0, 60},
                    {"Reorder", kFieldCheckbox, 0, 20},
                    {"SKU", kFieldUnique, 0, 40}});
  // The second argument is the field index: 1 is Category, 2 is Location.
  for (const char* c : {"Hardware", "Paint", "Garden", "Electrical"}) db.Store().AddPopupValue(c, 1);
  for (const char* l : {"Aisle 1", "Aisle 2", "Back store", "Yard"}) db.Store().AddPopupValue(l, 2);
  struct Row {
    const char* item;
    const char* category;
    const char* location;
    const char* qty;
    const char* price;
    const char* received;
    const char* bestBefore;
    const char* reorder;
  };
  const Row rows[] = {
      {"Wood screws 4x40 (box of 200)", "Hardware", "Aisle 1", "48", "6.95", "03/02/2026", "", "0"},
      {"Hinge, brass, 75 mm", "Hardware", "Aisle 1", "12", "3.40", "01/15/2026", "", "1"},
      {"Exterior paint, white, 2.5 l", "Paint", "Aisle 2", "9", "34.90", "02/20/2026",
       "02/20/2029", "0"},
      {"Wood stain, walnut, 750 ml", "Paint", "Aisle 2", "4", "18.50", "11/05/2025", "11/05/2027",
       "1"},
      {"Lawn seed, shade mix, 1 kg", "Garden", "Back store", "30", "12.99", "03/01/2026",
       "09/30/2026", "0"},
      {"Garden hose, 25 m", "Garden", "Yard", "6", "29.00", "04/10/2025", "", "0"},
      {"LED bulb E27 9 W (4-pack)", "Electrical", "Aisle 1", "22", "11.49", "12/01/2025", "",
       "0"},
      {"Extension lead, 4 sockets, 3 m", "Electrical", "Back store", "0", "14.75", "", "", "1"},
  };
  // Nine values per row. The last one, SKU, is left empty so the Unique number is assigned when
  // the record is added.
  for (const Row& r : rows)
    AddRow(db, {r.item, r.category, r.location, r.qty, r.price, r.received, r.bestBefore,
                r.reorder, ""});
  AddInventoryViews(db);
  return Save(db, dir / "Inventory.pdb");
}


// The Link field of the workshop's customers that names the Workshop's
// Customer field as the Linked field of their jobs.
constexpr int kCustomersJobs = 2;
// The two databases refer to each other by name and field index. Workshop's Customer field, 10,
// names "Customers" and that database's field 2. Customers' Jobs field, 2, names "Workshop" and
// field 10.
constexpr int kWorkshopCustomer = 10;

// A database with a field of every type, for the record form: repair jobs
// of a bicycle workshop.
int MakeWorkshop(EngineContext& context, const std::filesystem::path& dir) {
  Database db(context);
  db.Store().SetDatabaseName("Workshop");
  // The enumerator order must match the order of the DefineFields list below, which has 18
  // entries.
  enum : int { kJob, kHours, kRate, kStatus, kPaid, kJobNo, kSketch, kDue, kStart, kParts, kCustomer,
               kNotes, kBilling, kSupplier, kTotal, kRelated, kSize, kTag };
  DefineFields(db, {{"Job", kFieldText, 40, 100},      {"Hours", kFieldInteger, 0, 30},
                    {"Rate", kFieldFloat, 2, 40},      {"Status", kFieldPopup, 0, 60},
                    {"Paid", kFieldCheckbox, 0, 20},   {"Job no", kFieldUnique, 0, 30},
                    {"Sketch", kFieldImage, 0, 0},     {"Due", kFieldDate, 0, 60},
                    {"Start", kFieldTime, 0, 50},      {"Parts used", kFieldLink, 0, 0},
                    {"Customer", kFieldLinked, 0, 60}, {"Notes", kFieldNote, 0, 100},
                    {"Billing", kFieldHeading, 0, 0},  {"Supplier", kFieldDBPopup, 30, 60},
                    {"Total", kFieldCalculated, 0, 50}, {"Related jobs", kFieldRelationship, 0, 0},
                    {"Size", kFieldConditional, 0, 40}, {"Tag", kFieldExternal, 8, 0}});
  // Keeps the cross-database constant in step with the enum if fields are reordered.
  static_assert(kCustomer == kWorkshopCustomer);
  MasterRecord& m = db.GetMasterRecord();
  m.Fields[kDue].behavior = 0;
  m.Fields[kStart].behavior = 0;
  SetFixedText(m.Fields[kParts].dbname, "Parts");
  SetFixedText(m.Fields[kCustomer].dbname, "Customers");
  m.Fields[kCustomer].dbfieldnum = kCustomersJobs;
  CalcDefType total;
  // The formula items are stored operands first: Hours, Rate, then the multiply operator. count
  // advances once per item.
  for (const auto& item : {CalcField(kHours), CalcField(kRate), CalcBinary(kOpMultiply)})
    total.items[static_cast<std::size_t>(total.count++)] = item;
  SetCalcResultKind(m.Fields[kTotal], 5);
  SetFormulaToMasterRecord(total, kTotal, m, db.Formats());
  {
    // "big job" above 3 hours, else "quick job".
    FieldDefType& f = m.Fields[kSize];
    f.operations[0] = 4;
    f.operatefieldnums = {kHours, kNoField, kNoField, kNoField};
    // Zero-filling dbname first ends each text with a NUL and leaves the gaps zero. The threshold
    // "3" goes at offset 0 and the two result texts at offsets 9 and 20.
    f.dbname.fill('\0');
    const auto put = [&f](std::size_t at, const char* text) {
      for (std::size_t k = 0; text[k]; ++k) f.dbname[at + k] = text[k];
    };
    put(0, "3");
    put(9, "big job");
    put(20, "quick job");
  }
  const std::vector<std::pair<const char*, int>> statuses{
      {"Booked in", 0}, {"In progress", 0}, {"Waiting for parts", 1}, {"Being fitted", 1},
      {"Ordered", 2},   {"Ready", 0},       {"Collected", 0}};
  for (const auto& [text, level] : statuses) {
    // AddPopupValue returns the index of the new item, and that index is used to set the item's
    // level.
    const int i = db.Store().AddPopupValue(text, kStatus);
    db.Store().GetPopupList(kStatus)->items[static_cast<std::size_t>(i)].header.level = static_cast<std::uint8_t>(level);
  }
  for (const char* t : {"Puncture repair", "Brake service", "Gear tune"}) db.Store().AddPopupValue(t, kJob);
  for (const char* t : {"1", "2", "4"}) db.Store().AddPopupValue(t, kHours);
  db.Store().AddPopupValue("Cycle Supplies Ltd", kSupplier);
  struct Row {
    const char *job, *hours, *rate, *status, *paid, *due, *start, *notes, *supplier;
  };
  const std::vector<Row> rows{
      {"Brake service", "2", "35.00", "Being fitted", "0", "03/14/2026", "09:30:00",
       "Rear pads worn to the metal.\nCustomer asked for a call before fitting.", "Cycle Supplies Ltd"},
      {"Puncture repair", "1", "18.50", "Ready", "1", "03/12/2026", "14:00:00", "", ""},
      {"Full overhaul", "6", "32.00", "Waiting for parts", "0", "03/20/2026", "", "New chain and cassette.", ""},
  };
  // Fourteen values fill fields 0 to 13, kJob to kSupplier. Fields 14 to 17 get no value.
  for (const Row& r : rows)
    AddRow(db, {r.job, r.hours, r.rate, r.status, r.paid, "", "", r.due, r.start, "", "", r.notes, "", r.supplier});
  // A sketch in the first job: a wheel with its spokes.
  if (auto working = db.ReadRecord(0)) {
    auto slot = WorkingSlot(kSketch, *working);
    const auto ink = [&slot](int x, int y) {
      if (x < 0 || x >= 160 || y < 0 || y >= 100) return;
      // The slot holds a 160 x 100 one-bit picture after byte 0, at 20 bytes per row, with the
      // high bit as the leftmost pixel. Pixel (80, 50) is byte 1 + 20 * 50 + 10 = 1011, mask 0x80.
      // Points outside the picture are dropped.
      slot[static_cast<std::size_t>(1 + 20 * y + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    };
    slot[0] = 1;
    // Draws the rim at radius 40 and the hub at radius 6 around (80, 50), one point per degree.
    for (int a = 0; a < 360; ++a) {
      const double r = a * 3.14159265 / 180;
      ink(80 + static_cast<int>(40 * std::cos(r)), 50 + static_cast<int>(40 * std::sin(r)));
      ink(80 + static_cast<int>(6 * std::cos(r)), 50 + static_cast<int>(6 * std::sin(r)));
    }
    // Draws twelve spokes, one every 30 degrees, from radius 6 to 39.
    for (int a = 0; a < 360; a += 30)
      for (int d = 6; d < 40; ++d) {
        const double r = a * 3.14159265 / 180;
        ink(80 + static_cast<int>(d * std::cos(r)), 50 + static_cast<int>(d * std::sin(r)));
      }
    int n = 0;
    // The edited record is written back before the whole file is saved below; otherwise the sketch
    // would be lost.
    db.SaveRecord(&n, *working, false, false);
  }
  return Save(db, dir / "Workshop.pdb");
}

// The workshop's customers, the parent database of its jobs.
int MakeCustomers(EngineContext& context, const std::filesystem::path& dir) {
  Database db(context);
  db.Store().SetDatabaseName("Customers");
  DefineFields(db, {{"Name", kFieldText, 40, 110}, {"Phone", kFieldText, 20, 90}, {"Jobs", kFieldLink, 0, 0}});
  FieldDefType& jobs = db.GetMasterRecord().Fields[kCustomersJobs];
  SetFixedText(jobs.dbname, "Workshop");
  jobs.dbfieldnum = kWorkshopCustomer;
  AddRow(db, {"Marta Silva", "+351 21 555 0142"});
  AddRow(db, {"Tom Becker", "+49 30 555 0177"});
  return Save(db, dir / "Customers.pdb");
}

}  // namespace

int main(int argc, char** argv) {
  // The workshop files are written only when the second argument is exactly "--every-field-type".
  const bool workshop = argc == 3 && std::string(argv[2]) == "--every-field-type";
  if ((argc != 2 && !workshop) || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
    std::cerr << "usage: corvane-make-samples DIR [--every-field-type]\n"
                 "Writes Contacts.pdb and Inventory.pdb, two sample databases, into DIR; with\n"
                 "--every-field-type also Workshop.pdb, which has a field of every type, and\n"
                 "Customers.pdb, the parent database of its jobs.\n";
    // "--help" or "-h" as the only argument exits 0. Any other wrong command line exits 2 after
    // printing the usage.
    return argc == 2 ? 0 : 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  // The error_code overload reports a failure instead of throwing. A directory that already exists
  // is not an error.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::cerr << "corvane-make-samples: " << dir.string() << ": " << ec.message() << "\n";
    return 1;
  }
  EngineContext context;
  // These formats make the month/day/year dates, 24-hour times and dot decimals in the row texts
  // readable.
  SetGlobalFormats(context.formats, "%m/%d/%Y", "%H:%M:%S", ".");
  // A bitwise | instead of || runs every builder even after one fails, and the result is 1 if any
  // builder returned 1.
  return MakeContacts(context, dir) | MakeInventory(context, dir) | (workshop ? MakeWorkshop(context, dir) | MakeCustomers(context, dir) : 0);
}
