/*
 * Builds small database files through the engine the way the app's record form would, and reads
 * them back for the app tests. Each Write function creates its own EngineContext and Database. It
 * defines fields with Define or Link, adds popup items with AddPopups and records with Add, then
 * saves to the given path. ReadDatabase reopens a file and copies every record's raw bytes into
 * FileRecords. Text, PopupItems and PopupStamps reopen the file on each call, while Slot and
 * Modified read only the copied bytes.
 */
#include "FormTestSupport.h"

#include <QFile>

#include "engine/Database.h"
#include "engine/EngineContext.h"
#include "engine/FieldText.h"
#include "engine/Formula.h"
#include "engine/RecordEdit.h"
#include "storage/ByteOrder.h"
#include "storage/CorvanePDB.h"

namespace corvane::app::test {
namespace {

// Converts the path with QFile::encodeName and passes the size explicitly, so the std::string
// keeps every byte of the QByteArray.
std::string EnginePath(const QString& path) {
  const QByteArray p = QFile::encodeName(path);
  return std::string(p.constData(), static_cast<std::size_t>(p.size()));
}

// Sets the type, size and a width of 40, and makes the field visible. The same width and flags are
// copied into every view, so the field appears in each view.
void Define(Database& db, int field, int type, const char* name, int size = 40) {
  FieldDefType& f = db.GetMasterRecord().Fields[static_cast<std::size_t>(field)];
  f.fieldtype = type;
  f.sizealloc = size;
  f.pixelsshown = 40;
  f.visible = 1;
  f.behavior = 0;  // no date or time given to new records
  SetFixedText(f.fieldname, name);
  for (ViewType& view : db.GetMasterRecord().views)
    view.Fields[static_cast<std::size_t>(field)] = FieldView{f.pixelsshown, 1, 1};
}

// AddPopupValue returns the slot the item went into. The level is then written to that item's
// header as a byte.
void AddPopups(Database& db, int field, const std::vector<std::pair<std::string, int>>& items) {
  for (const auto& [text, level] : items) {
    const int i = db.Store().AddPopupValue(text, field);
    db.Store().GetPopupList(field)->items[static_cast<std::size_t>(i)].header.level = static_cast<std::uint8_t>(level);
  }
}

// A record added as the record form adds one.
int Add(Database& db, const std::vector<std::pair<int, std::string>>& texts) {
  // Add loads a fresh working record for kNewRecord, sets each field from text with SetFieldStr,
  // and saves it. SaveRecordToPDB writes the new record's index back into index. The result is -1
  // if loading or saving fails.
  auto working = LoadRecordForForm(db, kNewRecord, true);
  if (!working) return -1;
  for (const auto& [field, text] : texts) SetFieldStr(db, field, text, db.GetMasterRecord(), *working);
  int index = kNewRecord;
  return SaveRecordToPDB(db, *working, &index, true) ? index : -1;
}

bool Save(Database& db, const QString& path) {
  db.SetFileName(EnginePath(path));
  return static_cast<bool>(db.Save(db.GetFileName()));
}

// Defines the field as a link, then stores the child database's name and the child's field number.
void Link(Database& db, int field, const char* name, const char* child, int childField) {
  Define(db, field, kFieldLink, name);
  FieldDefType& f = db.GetMasterRecord().Fields[static_cast<std::size_t>(field)];
  SetFixedText(f.dbname, child);
  f.dbfieldnum = static_cast<std::uint8_t>(childField);
}

// Makes record `child` of `childDb` a child of record `parent` of `parentDb`.
void LinkChild(Database& childDb, int child, int linkedField, const Database& parentDb, int parent, int linkField) {
  auto working = childDb.ReadRecord(child);
  auto slot = WorkingSlot(linkedField, *working);
  // The child's linked slot gets the parent's link field value (32-bit little-endian) in its first
  // four bytes. The parent record's GUID, taken from its header, goes from byte 4 on.
  StoreLE32(slot.data(), LoadLE32(RecordSlot(linkField, parentDb.GetRawRecord(parent)).data()));
  RecordHeader header;
  parentDb.GetRecordHeader(parent, &header);
  VeskGUID id;
  ConvertHeaderToGUID(header, id);
  WriteGUIDIntoMemory(id, slot.data() + 4);
  int n = child;
  // Saves the changed record back in place at index child.
  childDb.SaveRecord(&n, *working, false, false);
}

}  // namespace

// Only Name and Count get the popup mode from the options.
bool WriteFormDatabase(const QString& path, const FormDatabaseOptions& o) {
  EngineContext context;
  Database db(context);
  db.Init();
  db.Store().SetDatabaseName("Everything");
  Define(db, kName, kFieldText, "Name", 10);
  db.GetMasterRecord().Fields[kName].popupmode = static_cast<std::uint8_t>(o.popupMode);
  Define(db, kCount, kFieldInteger, "Count", 0);
  db.GetMasterRecord().Fields[kCount].popupmode = static_cast<std::uint8_t>(o.popupMode);
  Define(db, kPrice, kFieldFloat, "Price", 2);
  Define(db, kColour, kFieldPopup, "Colour", 0);
  Define(db, kDone, kFieldCheckbox, "Done", 0);
  Define(db, kNumber, kFieldUnique, "Number", 0);
  Define(db, kSketch, kFieldImage, "Sketch", 0);
  Define(db, kDue, kFieldDate, "Due", 0);
  Define(db, kAt, kFieldTime, "At", 0);
  Link(db, kOrders, "Orders", "Orders", 1);
  Define(db, kOwner, kFieldLinked, "Owner", 0);
  SetFixedText(db.GetMasterRecord().Fields[kOwner].dbname, "Owners");
  Define(db, kNotes, kFieldNote, "Notes", 0);
  Define(db, kSection, kFieldHeading, "Details", 0);
  Define(db, kSupplier, kFieldDBPopup, "Supplier", 30);
  Define(db, kDouble, kFieldCalculated, "Double", 0);
  // The formula items are laid out in the order field Count, integer 2, multiply, and count ends
  // at 3.
  CalcDefType formula;
  for (const auto& item : {CalcField(kCount), CalcInteger(2), CalcBinary(kOpMultiply)})
    formula.items[static_cast<std::size_t>(formula.count++)] = item;
  MasterRecord& m = db.GetMasterRecord();
  SetCalcResultKind(m.Fields[kDouble], 1);
  // If the formula is not accepted (any result other than 1), no file is written.
  if (SetFormulaToMasterRecord(formula, kDouble, m, db.Formats()) != 1) return false;
  Define(db, kRelated, kFieldRelationship, "Related", 0);
  Define(db, kBig, kFieldConditional, "Big", 0);
  {
    FieldDefType& f = m.Fields[kBig];
    f.operations[0] = 4;  // greater than
    f.operatefieldnums = {kCount, kNoField, kNoField, kNoField};
    // dbname is zero-filled first, so each text placed at offset 0, 9 or 20 ends at a zero byte.
    f.dbname.fill('\0');
    const auto put = [&f](std::size_t at, const char* text) {
      for (std::size_t k = 0; text[k]; ++k) f.dbname[at + k] = text[k];
    };
    put(0, "10");
    put(9, "big");
    put(20, "small");
  }
  Define(db, kExtra, kFieldExternal, "Extra", 8);
  AddPopups(db, kName, {{"Alpha", 0}, {"Beta", 0}});
  AddPopups(db, kCount, {{"5", 0}, {"7", 0}});
  AddPopups(db, kColour, {{"Red", 0}, {"Warm", 0}, {"Orange", 1}, {"Amber", 1}, {"Blue", 0}});
  AddPopups(db, kSupplier, {{"Acme", 0}});
  // Only apple and banana get Notes. cherry has just a name and a count of 0.
  if (Add(db, {{kName, "apple"}, {kCount, "3"}, {kPrice, "1.5"}, {kColour, "Red"}, {kDone, "1"}, {kNotes, "first\nsecond"}}) < 0 ||
      Add(db, {{kName, "banana"}, {kCount, "12"}, {kPrice, "10.25"}, {kColour, "Orange"}, {kNotes, "secret"}}) < 0 ||
      Add(db, {{kName, "cherry"}, {kCount, "0"}}) < 0)
    return false;
  if (o.encipherNotes) {
    // Record 1's Notes held enciphered: the length first, then the cipher
    // bytes, and the header's flag for enciphered fields.
    m.Fields[kNotes].encrypt = 1;
    // Record 1 is banana, whose Notes held "secret" in clear before this step.
    auto working = db.ReadRecord(1);
    if (!working) return false;
    auto slot = WorkingSlot(kNotes, *working);
    // The slot is cleared first, so no byte of the old text remains after the cipher bytes.
    std::fill(slot.begin(), slot.end(), 0);
    const std::uint8_t cipher[] = {6, 0, 0x91, 0x00, 0x7E, 0x33, 0xC4, 0x05};
    std::copy(std::begin(cipher), std::end(cipher), slot.begin());
    (*working)[1 + 11] |= 0x20;
    int n = 1;
    if (!db.SaveRecord(&n, *working, false, false)) return false;
  }
  m.permissions = o.permissions;
  SetFixedText(m.Password, o.password);
  return Save(db, path);
}

// Customers gets Ana and Ben. Orders gets bread for Ana, milk for Ben and eggs for Ana, each
// linked through LinkChild. The Customers file is saved first, and because of &&, Orders is not
// saved if that fails.
bool WriteLinkedDatabases(const QString& customersPath, const QString& ordersPath) {
  EngineContext context;
  Database customers(context);
  customers.Init();
  customers.Store().SetDatabaseName("Customers");
  Define(customers, 0, kFieldText, "Name");
  Link(customers, 1, "Orders", "Orders", 1);
  const int ana = Add(customers, {{0, "Ana"}});
  const int ben = Add(customers, {{0, "Ben"}});
  Database orders(context);
  orders.Init();
  orders.Store().SetDatabaseName("Orders");
  Define(orders, 0, kFieldText, "Item");
  Define(orders, 1, kFieldLinked, "Customer");
  SetFixedText(orders.GetMasterRecord().Fields[1].dbname, "Customers");
  for (const auto& [item, parent] : std::vector<std::pair<std::string, int>>{{"bread", ana}, {"milk", ben}, {"eggs", ana}}) {
    const int n = Add(orders, {{0, item}});
    if (n < 0) return false;
    LinkChild(orders, n, 1, customers, parent, 1);
  }
  return Save(customers, customersPath) && Save(orders, ordersPath);
}

// Field 0, Choice, has the given type, with size 2 for floats and 40 otherwise. Records are
// labelled r0, r1 and so on. {0, 1, 0, -1} gives r0 Red, r1 Green, r2 Red and r3 with no choice.
bool WritePopupDatabase(const QString& path, int type, const std::vector<std::pair<std::string, int>>& items,
                        const std::vector<int>& recordItems) {
  EngineContext context;
  Database db(context);
  db.Init();
  db.Store().SetDatabaseName("Lists");
  Define(db, 0, type, "Choice", type == kFieldFloat ? 2 : 40);
  Define(db, 1, kFieldText, "Label");
  AddPopups(db, 0, items);
  // Stamps of long ago, so that a change shows in them.
  for (PopupItem& item : db.Store().GetPopupList(0)->items) item.header.modified = {0, 0, 0};
  int n = 0;
  for (int item : recordItems) {
    std::vector<std::pair<int, std::string>> texts{{1, "r" + std::to_string(n++)}};
    if (item >= 0) texts.emplace_back(0, items[static_cast<std::size_t>(item)].first);
    if (Add(db, texts) < 0) return false;
  }
  return Save(db, path);
}

namespace {
// A database file opened for reading, with its own context.
struct OpenedFile {
  // context is declared before db, so it is built first and destroyed after the Database that
  // refers to it.
  EngineContext context;
  Database db{context};
};
// Returns null when the engine cannot open the file.
std::unique_ptr<OpenedFile> Open(const QString& path) {
  auto file = std::make_unique<OpenedFile>();
  if (!file->db.OpenFile(EnginePath(path))) return nullptr;
  return file;
}
}  // namespace

// Keeps the path so that Text, PopupItems and PopupStamps can reopen the file later. The record
// bytes are copied once, here.
std::optional<FileRecords> ReadDatabase(const QString& path) {
  auto file = Open(path);
  if (!file) return std::nullopt;
  FileRecords r;
  r.path = path;
  r.count = file->db.GetNumRecords();
  for (int i = 0; i < r.count; ++i) {
    const ByteView b = file->db.GetRawRecord(i);
    r.records.emplace_back(b.begin(), b.end());
  }
  return r;
}

QByteArray FileWithoutDates(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = f.readAll();
  // Removes the 12 bytes from offset 36, so files differing only there compare equal. A file
  // shorter than 48 bytes is returned whole, and an unreadable one comes back empty.
  if (bytes.size() >= 48) bytes.remove(36, 12);
  return bytes;
}

// Reopens the file on every call. The result is empty when the file cannot be opened.
std::string FileRecords::Text(int record, int field) const {
  auto file = Open(path);
  std::string out;
  if (file) GetFieldOfRecordNStr(file->db, record, field, out, kUnbounded, 0);
  return out;
}

std::vector<std::uint8_t> FileRecords::Slot(int record, int field) const {
  // Reads the copied bytes, not the file. An out-of-range record gives an empty vector.
  if (record < 0 || record >= count) return {};
  const ByteView slot = RecordSlot(field, records[static_cast<std::size_t>(record)]);
  return {slot.begin(), slot.end()};
}

std::array<std::uint8_t, 3> FileRecords::Modified(int record) const {
  RecordHeader h;
  // Returns a value-initialised stamp when the record is out of range or its header cannot be
  // read.
  if (record < 0 || record >= count || !GetHeaderOfRecord(records[static_cast<std::size_t>(record)], h)) return {};
  return h.modified;
}

std::vector<std::pair<std::string, int>> FileRecords::PopupItems(int field) const {
  std::vector<std::pair<std::string, int>> items;
  auto file = Open(path);
  if (!file) return items;
  // Empty slots are skipped, so positions in the result need not match the list's slot numbers.
  for (const PopupItem& item : file->db.GetPopupList(field)->items)
    if (!item.emptySlot) items.emplace_back(item.text, item.header.level);
  return items;
}

std::vector<std::array<std::uint8_t, 3>> FileRecords::PopupStamps(int field) const {
  std::vector<std::array<std::uint8_t, 3>> stamps;
  auto file = Open(path);
  if (!file) return stamps;
  for (const PopupItem& item : file->db.GetPopupList(field)->items)
    if (!item.emptySlot) stamps.push_back(item.header.modified);
  return stamps;
}

}  // namespace corvane::app::test
