/*
 * Works out where a Link, Relationship or Linked field of a stored record leads. It reads the
 * field definition's database name, finds that file next to the current one, and reads the
 * record's raw slot for a link number or a parent identity. FollowLink fills a LinkDestination,
 * which ApplyChildFilter turns into the database's link context before rebuilding the filter
 * table. RecordWithIdentity scans records, comparing identities taken from their headers.
 * OpenDocuments puts the document's database, plus each other distinct database, into one shared
 * table for its lifetime, and SaveLinkedChildren writes and then drops the children a linked
 * deletion collected.
 */
#include "engine/DocumentLinks.h"

#include <algorithm>

#include "engine/FieldText.h"
#include "engine/LinkContext.h"
#include "engine/Links.h"
#include "storage/ByteOrder.h"
#include "storage/RecordLayout.h"
#include "storage/Schema.h"

namespace corvane {
namespace {

// The name array need not end in a NUL: the search stops at the first NUL or at the array's end,
// so a full-length name comes out whole without reading past it.
std::string NameOf(const FieldDefType& def) {
  const auto end = std::find(def.dbname.begin(), def.dbname.end(), '\0');
  return std::string(def.dbname.begin(), end);
}

// The identity stays value-initialized when the record's header cannot be read; otherwise the
// header's GUID is written into the 14 bytes.
RecordIdentity IdentityOf(const Database& db, int record) {
  RecordIdentity id{};
  RecordHeader header;
  if (db.GetRecordHeader(record, &header)) {
    VeskGUID guid;
    ConvertHeaderToGUID(header, guid);
    WriteGUIDIntoMemory(guid, id.data());
  }
  return id;
}

// The Link field a Relationship field goes through: the Link field to the
// same database, else the first Link field.
int LinkFieldFor(const MasterRecord& m, int relationship) {
  // For example, take a Relationship naming "Orders", with Link fields 3 (naming "Items") and 7
  // (naming "Orders"). This returns 7. Without a name match it returns 3, and with no Link field
  // it returns -1. An empty relationship name never matches, so the first Link field is used.
  const std::string name = NameOf(m.Fields[static_cast<std::size_t>(relationship)]);
  int first = -1;
  for (int f = 0; f < kNumFields; ++f) {
    const FieldDefType& def = m.Fields[static_cast<std::size_t>(f)];
    if (def.fieldtype != kFieldLink) continue;
    if (first < 0) first = f;
    if (!name.empty() && NameOf(def) == name) return f;
  }
  return first;
}

Result NoLink(std::string text) { return Result::Fail(kNoSuchRecord, std::move(text)); }

}  // namespace

Result FollowLink(const Document& document, int record, int field, LinkDestination& destination) {
  // The destination is cleared first, so every failure leaves it empty.
  destination = LinkDestination{};
  const Database& db = document.database();
  const MasterRecord& m = db.GetMasterRecord();
  if (field < 0 || field >= kNumFields) return NoLink("There is no such field.");
  // Only stored records have a raw slot to read, so an index at or past the record count is
  // refused.
  if (record < 0 || record >= db.GetNumRecords()) return NoLink("Save the record before following its links.");
  const int type = m.Fields[static_cast<std::size_t>(field)].fieldtype;
  int linkField = field;
  // A Relationship names its database itself or goes through a Link field.
  const FieldDefType* names = &m.Fields[static_cast<std::size_t>(field)];
  if (type == kFieldRelationship) {
    linkField = LinkFieldFor(m, field);
    if (linkField < 0) return NoLink("This database has no Link field for this relationship.");
    // When the relationship names no database, the Link field's name and dbfieldnum are used,
    // while linkField still selects the slot that holds the link number.
    if (NameOf(*names).empty()) names = &m.Fields[static_cast<std::size_t>(linkField)];
  }
  const FieldDefType& def = *names;
  const std::string name = NameOf(def);
  if (name.empty()) return NoLink("This field does not name a database.");
  const std::string path = FindDatabaseFile(db.GetFileName(), name);
  // An empty path means the named database file was not found beside this database's file.
  if (path.empty()) return NoLink("The database \"" + name + "\" is not present in this folder.");
  LinkDestination target;
  target.path = path;
  const ByteView stored = db.GetRawRecord(record);
  // For a Link field linkField equals field; for a Relationship it is the Link field found above.
  // In both cases the first four bytes of that slot are the little-endian link number.
  if (type == kFieldLink || type == kFieldRelationship) {
    const ByteView slot = RecordSlot(linkField, stored);
    if (slot.size() < 4) return NoLink("This record has no link number.");
    ChildFilter filter;
    filter.linkValue = LoadLE32(slot.data());
    // This is the child's field number as given by the definition chosen above, the relationship's
    // own when it names a database.
    filter.field = def.dbfieldnum;
    filter.parent = IdentityOf(db, record);
    // The window text is the record's first field in display order, or field 0 when that order
    // entry is out of range, cut to 60 characters.
    GetFieldOfRecordNStr(db, record, m.fieldorder[0] < kNumFields ? m.fieldorder[0] : 0, filter.parentText, 60, 0);
    target.filter = std::move(filter);
  } else if (type == kFieldLinked) {
    const ByteView slot = RecordSlot(field, stored);
    // A Linked slot holds the 4-byte link number followed by the 14-byte parent identity, so bytes
    // 4 to 17 are copied.
    if (slot.size() < 4 + 14) return NoLink("This record is not linked to a record.");
    RecordIdentity parent{};
    std::copy_n(slot.begin() + 4, 14, parent.begin());
    target.record = parent;
  }
  // Any other field type gets only the path, which opens the named database unfiltered.
  destination = std::move(target);
  return Result::Ok();
}

void ApplyChildFilter(Document& document, const std::optional<ChildFilter>& filter) {
  Database& db = document.database();
  if (!filter) {
    db.SetLinkContext(std::nullopt);
  } else {
    DBLinkInfoType link;
    link.linkvalue = filter->linkValue;
    link.field = filter->field;
    ReadGUIDIntoStruct(filter->parent.data(), link.parent);
    // New records made in this view become children of the same parent.
    link.parentrecord = -1;
    link.text = filter->parentText;
    db.SetLinkContext(std::move(link));
  }
  // The filter table is rebuilt after either branch, so the view shows the new set at once.
  db.CreateFilterTable();
}

// Reads every record's header in turn; -1 when none matches.
int RecordWithIdentity(const Document& document, const RecordIdentity& identity) {
  const Database& db = document.database();
  for (int r = 0; r < db.GetNumRecords(); ++r)
    if (IdentityOf(db, r) == identity) return r;
  return -1;
}

std::vector<std::pair<std::string, std::string>> SaveLinkedChildren(LinkedChanges& changes) {
  std::vector<std::pair<std::string, std::string>> failed;
  // Every child is tried even after one fails; all are cleared afterwards, so the failed ones are
  // forgotten too.
  for (const auto& child : changes.children) {
    const Result saved = child->Save(child->GetFileName());
    if (!saved) failed.emplace_back(child->GetFileName(), saved.message);
  }
  changes.children.clear();
  return failed;
}

OpenDocuments::OpenDocuments(Document& document, std::span<Document* const> others)
    : table_(std::make_unique<OpenDatabaseTable>()) {
  Database& db = document.database();
  // The document's own database comes first. Null entries and documents sharing this database are
  // skipped, so each database enters the table once.
  entries_.push_back(std::make_unique<OpenDatabaseEntry>(*table_, db));
  for (Document* other : others)
    if (other && &other->database() != &db)
      entries_.push_back(std::make_unique<OpenDatabaseEntry>(*table_, other->database()));
}

OpenDocuments::~OpenDocuments() {
  // The entries leave the table before it goes.
  entries_.clear();
}

}  // namespace corvane
