/*
 * Works out where a record's link button leads and shows a linked database's matching records.
 * FollowLink reads the schema and the raw stored record to build a LinkTarget: the other file's
 * path plus a LinkFilter for Link and Relationship fields, or a 14-byte parent identity for Linked
 * fields. ApplyLinkFilter sets such a filter as the database's link context, and
 * RecordWithIdentity finds a record by comparing each record's IdentityOf with an identity.
 * LinkedDeletion holds what a linked delete changed in other databases until SaveChildren writes
 * those databases.
 */
#include "app/LinkEngine.h"

#include <algorithm>
#include <cstring>

#include "app/TextConvert.h"
#include "engine/FieldText.h"
#include "engine/LinkContext.h"
#include "engine/Links.h"
#include "storage/ByteOrder.h"
#include "engine/Database.h"
#include "storage/CorvanePDB.h"
#include "storage/Schema.h"

namespace corvane::app {
namespace {

// Reads up to the first NUL, or the whole array when there is none, so a name filling every byte
// needs no terminator.
std::string NameOf(const FieldDefType& def) {
  const auto end = std::find(def.dbname.begin(), def.dbname.end(), '\0');
  return std::string(def.dbname.begin(), end);
}

// Stays zero-filled when the record header cannot be read.
std::array<std::uint8_t, 14> IdentityOf(const corvane::Database& db, int record) {
  std::array<std::uint8_t, 14> id{};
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
  const std::string name = NameOf(m.Fields[static_cast<std::size_t>(relationship)]);
  int first = -1;
  for (int f = 0; f < kNumFields; ++f) {
    const FieldDefType& def = m.Fields[static_cast<std::size_t>(f)];
    if (def.fieldtype != kFieldLink) continue;
    if (first < 0) first = f;
    // A name match returns at once; the first Link field is only the fallback, and it is also the
    // answer whenever the Relationship's own name is empty.
    if (!name.empty() && NameOf(def) == name) return f;
  }
  return first;
}

}  // namespace

std::optional<LinkTarget> FollowLink(const DocumentEngine& engine, int record, int field, QString* why) {
  const corvane::Database& db = engine.Database();
  const MasterRecord& m = db.GetMasterRecord();
  const auto fail = [why](const QString& text) -> std::optional<LinkTarget> {
    if (why) *why = text;
    return std::nullopt;
  };
  if (field < 0 || field >= kNumFields) return fail(QStringLiteral("There is no such field."));
  // A record not yet saved has no number below GetNumRecords, so its links cannot be followed.
  if (record < 0 || record >= db.GetNumRecords())
    return fail(QStringLiteral("Save the record before following its links."));
  const int type = m.Fields[static_cast<std::size_t>(field)].fieldtype;
  int linkField = field;
  // A Relationship names its database itself or goes through a Link field.
  const FieldDefType* names = &m.Fields[static_cast<std::size_t>(field)];
  if (type == kFieldRelationship) {
    linkField = LinkFieldFor(m, field);
    if (linkField < 0) return fail(QStringLiteral("This database has no Link field for this relationship."));
    // A Relationship with an empty name takes the Link field's name; the link number is read from
    // the Link field's slot either way.
    if (NameOf(*names).empty()) names = &m.Fields[static_cast<std::size_t>(linkField)];
  }
  const FieldDefType& def = *names;
  const std::string name = NameOf(def);
  if (name.empty()) return fail(QStringLiteral("This field does not name a database."));
  // The file is looked for relative to this database's own file name; an empty result means it was
  // not found.
  const std::string path = FindDatabaseFile(db.GetFileName(), name);
  if (path.empty())
    return fail(QStringLiteral("The database \"%1\" is not present in this folder.").arg(FromEngineText(name)));
  LinkTarget target;
  target.path = PathFromEngine(path);
  const ByteView stored = db.GetRawRecord(record);
  if (type == kFieldLink || type == kFieldRelationship) {
    // For a Link field linkField is the field itself, so both types read a 4-byte little-endian
    // link number from the slot.
    const ByteView slot = RecordSlot(linkField, stored);
    if (slot.size() < 4) return fail(QStringLiteral("This record has no link number."));
    LinkFilter filter;
    filter.linkValue = LoadLE32(slot.data());
    filter.field = def.dbfieldnum;
    filter.parent = IdentityOf(db, record);
    std::string text;
    // The parent's text is the first field in field order, cut to 60; an out-of-range order entry
    // falls back to field 0.
    GetFieldOfRecordNStr(db, record, m.fieldorder[0] < kNumFields ? m.fieldorder[0] : 0, text, 60, 0);
    filter.parentText = FromEngineText(text);
    target.filter = filter;
  } else if (type == kFieldLinked) {
    const ByteView slot = RecordSlot(field, stored);
    // The slot holds 4 bytes and then the parent's 14-byte identity, so at least 18 bytes are
    // needed; other field types leave both filter and record empty and carry only the path.
    if (slot.size() < 4 + 14) return fail(QStringLiteral("This record is not linked to a record."));
    std::array<std::uint8_t, 14> parent{};
    std::copy_n(slot.begin() + 4, 14, parent.begin());
    target.record = parent;
  }
  return target;
}

void ApplyLinkFilter(DocumentEngine& engine, const std::optional<LinkFilter>& filter) {
  corvane::Database& db = engine.Database();
  if (!filter) {
    db.SetLinkContext(std::nullopt);
  } else {
    DBLinkInfoType link;
    link.linkvalue = filter->linkValue;
    link.field = filter->field;
    ReadGUIDIntoStruct(filter->parent.data(), link.parent);
    // New records made in this view become children of the same parent.
    link.parentrecord = -1;
    link.text = ToEngineTextLossy(filter->parentText);
    db.SetLinkContext(std::move(link));
  }
  // Rebuilt in both cases so the view switches to or away from the linked records at once.
  db.CreateFilterTable();
}

LinkedDeletion::LinkedDeletion() : changes_(std::make_unique<LinkedChanges>()) {}
LinkedDeletion::~LinkedDeletion() = default;
LinkedDeletion::LinkedDeletion(LinkedDeletion&&) noexcept = default;
LinkedDeletion& LinkedDeletion::operator=(LinkedDeletion&&) noexcept = default;

// A moved-from LinkedDeletion holds a null changes_, so every accessor checks it before reading.
int LinkedDeletion::Deleted() const { return changes_ ? changes_->deleted : 0; }
bool LinkedDeletion::AnyChildren() const { return changes_ && !changes_->children.empty(); }

std::vector<const corvane::Database*> LinkedDeletion::ChangedOpen() const {
  if (!changes_) return {};
  return {changes_->changedOpen.begin(), changes_->changedOpen.end()};
}

// Each child is saved to its own file, and each failure adds "path: message". The list is cleared
// even after failures, so a second call saves nothing.
QStringList LinkedDeletion::SaveChildren() {
  QStringList failed;
  if (!changes_) return failed;
  for (const auto& child : changes_->children) {
    const Result saved = child->Save(child->GetFileName());
    if (!saved)
      failed << QStringLiteral("%1: %2").arg(PathFromEngine(child->GetFileName()), FromEngineText(saved.message).trimmed());
  }
  changes_->children.clear();
  return failed;
}

// A linear scan over every record, comparing full 14-byte identities.
int RecordWithIdentity(const DocumentEngine& engine, const std::array<std::uint8_t, 14>& identity) {
  const corvane::Database& db = engine.Database();
  for (int r = 0; r < db.GetNumRecords(); ++r)
    if (IdentityOf(db, r) == identity) return r;
  return -1;
}

}  // namespace corvane::app
