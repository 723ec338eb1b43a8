// Link, Linked, DB Popup and Relationship settings, checked against the
// database they name.
#include "engine/design/DesignLinks.h"

#include <algorithm>
#include <memory>

#include "engine/Links.h"
#include "engine/design/DesignFields.h"
#include "engine/design/SchemaChange.h"
#include "base/AtomicFile.h"

namespace corvane::design {
namespace {

// Out-of-range numbers count as unused rather than being indexed.
bool UsedField(const MasterRecord& m, int field) {
  return field >= 0 && field < kNumFields && m.Fields[static_cast<std::size_t>(field)].fieldtype != kFieldUnused;
}

// The fields whose values a DB Popup can offer: those that hold a text.
bool HoldsWords(int type) {
  // Used both to check DB Popup targets and to list candidate fields in FieldsToName.
  return type == kFieldText || type == kFieldNote || type == kFieldDBPopup || type == kFieldConditional;
}

std::string Quoted(const std::string& name) { return "'" + name + "'"; }

// "an " only when the type name begins with a capital 'I' or 'E'; every other name gets "a ".
std::string Article(int type) {
  const char first = FieldTypeName(type)[0];
  return first == 'I' || first == 'E' ? "an " : "a ";
}

// "field 3 of 'Customers'" or "field 3 of this database".
std::string FieldOf(int field, const std::string& database, bool self) {
  return "field " + std::to_string(field + 1) + " of " + (self ? std::string("this database") : Quoted(database));
}

// What a field of a schema is: "'Name', a Text field" or "not used".
std::string Describe(const MasterRecord& m, int field) {
  if (!UsedField(m, field)) return "not used";
  const int type = m.Fields[static_cast<std::size_t>(field)].fieldtype;
  return Quoted(FieldName(field, m)) + ", " + Article(type) + FieldTypeName(type) + " field";
}

// The schema of the database a setting names, as far as it can be found.
struct OtherDatabase {
  bool self = false;        // this database (the schema being changed)
  bool unreadable = false;  // a file was found but its schema could not be read
  std::string path;
  std::unique_ptr<MasterRecord> read;
  const MasterRecord* schema = nullptr;  // none when the database is not present
};

// A name equal to this database's own name is taken as self without looking at any files.
// Otherwise a file is looked up from this database's file, and the same file also counts as self.
// Self points at `next`, so checks see the schema being edited: a Link can name a Linked field
// added in the same change. Reading succeeds only when ReadRecordInfo returns 1.
OtherDatabase FindOther(const Database& db, const MasterRecord& next, const std::string& name) {
  OtherDatabase other;
  const std::string own = db.GetDatabaseName();
  // An empty own name never matches here, so an unnamed database is recognised as itself only
  // through its file.
  if (!own.empty() && own == name) {
    other.self = true;
    other.schema = &next;
    return other;
  }
  other.path = FindDatabaseFile(db.GetFileName(), name);
  if (other.path.empty()) return other;
  if (IsSameFile(other.path, db.GetFileName())) {
    other.self = true;
    other.schema = &next;
    return other;
  }
  other.read = std::make_unique<MasterRecord>();
  if (ReadRecordInfo(*other.read, other.path) != 1) {
    other.unreadable = true;
    other.read.reset();
    return other;
  }
  other.schema = other.read.get();
  return other;
}

// A field given by its number (from 1) or its name in `schema` (none: the
// database is not present); -1 with `why`.
int ResolveField(const std::string& text, const MasterRecord* schema, const std::string& where,
                 std::string& why) {
  // Digits-only text is always read as a number, even when a field has that name. Numbers are
  // accepted without a schema and are not checked for being in use. "7" gives 6. "0007" has more
  // than three characters, becomes 0 and is refused.
  if (text.empty()) {
    why = "no field was given";
    return -1;
  }
  if (text.find_first_not_of("0123456789") == std::string::npos) {
    const int n = text.size() <= 3 ? std::stoi(text) : 0;
    if (n < 1 || n > kNumFields) {
      why = "field numbers go from 1 to 100";
      return -1;
    }
    return n - 1;
  }
  if (!schema) {
    why = where + " is not present here, so give its field by number";
    return -1;
  }
  const int f = FindFieldByName(*schema, text);
  if (f < 0) why = where + " has no field called " + Quoted(text);
  return f;
}

// Refuses names longer than kMaxReferredNameChars bytes and names holding any byte below 0x20. An
// empty name passes; callers check for it separately.
bool ValidDatabaseName(const std::string& name, std::string& why) {
  if (name.size() > kMaxReferredNameChars) {
    why = Quoted(name) + " is longer than 31 characters, which no database name is";
    return false;
  }
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20) {
      why = "a database name holds no control characters";
      return false;
    }
  return true;
}

// Warns when the other half of a link (field `target` of the other
// database) does not name this field of this database back.
void CheckOtherHalf(const Database& db, const MasterRecord& o, int target, int field, bool self,
                    const std::string& name, const std::string& label, std::vector<std::string>& warnings) {
  // The back-link counts only when the other field's database name equals this database's name and
  // its field number equals `field`. A mismatch only adds a warning and never fails.
  const FieldDefType& od = o.Fields[static_cast<std::size_t>(target)];
  const std::string back = FixedText(od.dbname);
  const std::string own = db.GetDatabaseName();
  if (back == own && od.dbfieldnum == field) return;
  // The wording depends on whether the other field is a Link (this field is then its child) or not
  // (its parent).
  const bool parent = od.fieldtype == kFieldLink;
  std::string names = back.empty() ? std::string(parent ? "no child database" : "no parent database")
                                   : FieldOf(od.dbfieldnum, back, back == own);
  warnings.push_back(FieldOf(target, name, self) + " (" + Quoted(FieldName(target, o)) + ") names " + names +
                     (parent ? " as its child" : " as its parent") + ", not " + label + " of " +
                     (own.empty() ? std::string("this database") : Quoted(own)) + "; change it to link the two");
}

// Either the file was found but unreadable, or no file was found. In both cases the target number
// is taken unchecked.
void NotPresentWarning(const OtherDatabase& other, const std::string& name, int target,
                       std::vector<std::string>& warnings) {
  if (other.unreadable)
    warnings.push_back("the file of database " + Quoted(name) + " (" + other.path +
                       ") could not be read, so field " + std::to_string(target + 1) + " was not checked");
  else
    warnings.push_back("database " + Quoted(name) + " is not in this folder; the handheld may hold it, so field " +
                       std::to_string(target + 1) + " is taken as given");
}

// The Link field is the one given, or else the one the field already goes through, which is only
// looked up when the field names a database. It must be a Link that names a child, and no earlier
// Link may lead to the same child. The Linked field is checked when the child's schema is found;
// otherwise only a warning is added. `next` is written only after every check passes.
Result PlaceRelationship(const Database& db, MasterRecord& next, int field, const FieldReference& ref,
                         std::vector<std::string>& warnings) {
  FieldDefType& d = next.Fields[static_cast<std::size_t>(field)];
  const int current = FixedText(d.dbname).empty() ? -1 : RelationshipLinkField(next, field);
  std::string why;
  int link = current;
  if (ref.linkField) {
    link = ResolveField(*ref.linkField, &next, "this database", why);
    if (link < 0) return Result::Fail(0, why);
  }
  if (link < 0) return Result::Fail(0, "a Relationship field needs the Link field it goes through");
  const FieldDefType& ld = next.Fields[static_cast<std::size_t>(link)];
  if (ld.fieldtype != kFieldLink)
    return Result::Fail(0, FieldOf(link, "", true) + " is " + Describe(next, link) + ", not a Link field");
  const std::string child = FixedText(ld.dbname);
  if (child.empty())
    return Result::Fail(0, FieldLabel(next, link) + " names no child database yet; set that first");
  for (int f = 0; f < link; ++f) {
    const FieldDefType& other = next.Fields[static_cast<std::size_t>(f)];
    if (other.fieldtype == kFieldLink && FixedText(other.dbname) == child)
      return Result::Fail(0, FieldLabel(next, f) + " also leads to " + Quoted(child) +
                                 " and comes first: a Relationship goes through the first Link field to its database");
  }
  OtherDatabase other = FindOther(db, next, child);
  // If the Link stays the same, the current Linked field is kept. If the Relationship moves to
  // another Link, it takes that Link's own Linked field, unless one is given.
  int linked = link == current ? d.dbfieldnum : ld.dbfieldnum;
  if (ref.linkedField) {
    linked = ResolveField(*ref.linkedField, other.schema, Quoted(child), why);
    if (linked < 0) return Result::Fail(0, why);
  }
  if (other.schema) {
    if (FieldType(linked, *other.schema) != kFieldLinked)
      return Result::Fail(0, FieldOf(linked, child, other.self) + " is " + Describe(*other.schema, linked) +
                                 ", not a Linked field");
  } else {
    NotPresentWarning(other, child, linked, warnings);
  }
  SetFixedText(d.dbname, child);
  d.dbfieldnum = static_cast<std::uint8_t>(linked);
  return Result::Ok();
}

}  // namespace

bool TakesReference(int type) {
  return type == kFieldLink || type == kFieldLinked || type == kFieldDBPopup || type == kFieldRelationship;
}

// Edits `next` in place but writes the field only after all checks pass. A field type that takes
// no reference accepts an empty reference and refuses any other. Each reference type accepts only
// its own parts; Relationship goes to PlaceRelationship.
Result PlaceFieldReference(const Database& db, MasterRecord& next, int field, const FieldReference& ref,
                           std::vector<std::string>& warnings) {
  if (!UsedField(next, field)) return Result::Fail(0, "field " + std::to_string(field + 1) + " is not used");
  FieldDefType& d = next.Fields[static_cast<std::size_t>(field)];
  const int type = d.fieldtype;
  const std::string label = FieldLabel(next, field);
  if (!TakesReference(type)) {
    if (ref.empty()) return Result::Ok();
    return Result::Fail(0, Article(type) + FieldTypeName(type) + " field refers to no other database");
  }
  switch (type) {
    case kFieldLink:
      if (ref.linkField || ref.valueField)
        return Result::Fail(0, "a Link field names its child database and the child's Linked field");
      break;
    case kFieldLinked:
      if (ref.linkedField || ref.valueField)
        return Result::Fail(0, "a Linked field names its parent database and the parent's Link field");
      break;
    case kFieldDBPopup:
      if (ref.linkField || ref.linkedField)
        return Result::Fail(0, "a DB Popup field names a database and the field whose values it offers");
      break;
    default:
      if (ref.database || ref.valueField)
        return Result::Fail(0, "a Relationship field names the Link field it goes through (and the child's Linked field)");
      return PlaceRelationship(db, next, field, ref, warnings);
  }

  const std::string current = FixedText(d.dbname);
  // A missing database keeps the current one. `given` is the part that names the target field for
  // this type: linkedField for a Link, linkField for a Linked field, valueField for a DB Popup.
  const std::string name = ref.database ? *ref.database : current;
  const std::optional<std::string>& given =
      type == kFieldLink ? ref.linkedField : type == kFieldLinked ? ref.linkField : ref.valueField;
  const char* fieldWhat = type == kFieldLink     ? "the child's Linked field"
                          : type == kFieldLinked ? "the parent's Link field"
                                                 : "the field whose values it offers";
  // Only a Link may be left without a database. Its name and field number are cleared and a
  // warning explains that its records link to nothing.
  if (name.empty()) {
    if (type != kFieldLink)
      return Result::Fail(0, Article(type) + FieldTypeName(type) + " field needs " +
                                 (type == kFieldLinked ? "its parent database" : "the database") + " and " +
                                 fieldWhat);
    if (given) return Result::Fail(0, label + " needs its child database as well");
    d.dbname.fill('\0');
    d.dbfieldnum = 0;
    warnings.push_back(label + " names no child database yet: its records link to nothing until one is set");
    return Result::Ok();
  }
  std::string why;
  if (!ValidDatabaseName(name, why)) return Result::Fail(0, why);
  // Changing the database needs the target field named, because the old field number belongs to
  // the old database. With the same name and no field, the current dbfieldnum is checked again.
  if (!given && name != current) return Result::Fail(0, label + " needs " + fieldWhat + " in " + Quoted(name));
  OtherDatabase other = FindOther(db, next, name);
  int target = d.dbfieldnum;
  if (given) {
    target = ResolveField(*given, other.schema, other.self ? "this database" : Quoted(name), why);
    if (target < 0) return Result::Fail(0, why);
  }
  if (other.schema) {
    const MasterRecord& o = *other.schema;
    const int otype = FieldType(target, o);
    const std::string where = FieldOf(target, name, other.self) + " is " + Describe(o, target);
    // Refused only within the same database; the same number in another database is a different
    // field.
    if (other.self && target == field) return Result::Fail(0, label + " cannot refer to itself");
    switch (type) {
      case kFieldLink:
        if (otype != kFieldLinked) return Result::Fail(0, where + ", not a Linked field");
        CheckOtherHalf(db, o, target, field, other.self, name, "Link field " + std::to_string(field + 1), warnings);
        break;
      case kFieldLinked:
        if (otype != kFieldLink) return Result::Fail(0, where + ", not a Link field");
        CheckOtherHalf(db, o, target, field, other.self, name, "Linked field " + std::to_string(field + 1), warnings);
        break;
      default:
        if (!HoldsWords(otype))
          return Result::Fail(0, where + "; a DB Popup offers the texts of a Text, Note, DB Popup or Conditional field");
        break;
    }
  } else {
    NotPresentWarning(other, name, target, warnings);
  }
  SetFixedText(d.dbname, name);
  d.dbfieldnum = static_cast<std::uint8_t>(target);
  return Result::Ok();
}

// Works on a heap copy of the schema. Every refusal returns before the master record is replaced,
// so the database and the report stay unchanged on failure. Only after success are the schema
// replaced, TouchSchema called, and the changes and warnings appended.
Result SetFieldReference(Database& db, int field, const FieldReference& ref, DesignReport& report) {
  const MasterRecord& m = db.GetMasterRecord();
  if (!UsedField(m, field)) return Result::Fail(0, "field " + std::to_string(field + 1) + " is not used");
  const FieldDefType& old = m.Fields[static_cast<std::size_t>(field)];
  if (!TakesReference(old.fieldtype))
    return Result::Fail(0, Article(old.fieldtype) + FieldTypeName(old.fieldtype) + " field refers to no other database");
  // Here an empty reference is refused, while PlaceFieldReference lets it pass for fields that
  // take no reference.
  if (ref.empty()) return Result::Fail(0, "nothing to change: name what " + FieldLabel(m, field) + " refers to");
  auto next = std::make_unique<MasterRecord>(m);
  std::vector<std::string> warnings;
  if (Result placed = PlaceFieldReference(db, *next, field, ref, warnings); !placed) return placed;
  std::vector<std::string> changes{FieldLabel(m, field) + " refers to " + FieldReferenceText(*next, field)};
  // Relationships found through the Link in the old schema are moved to the new child. A
  // Relationship's Linked field follows only when it matched the Link's old one. Each must still
  // resolve to this Link in the new schema; if an earlier Link now leads to the same child, the
  // whole change is refused.
  if (old.fieldtype == kFieldLink) {
    const FieldDefType& now = next->Fields[static_cast<std::size_t>(field)];
    const std::string was = FixedText(old.dbname);
    for (int rel : RelationshipsThrough(m, field)) {
      FieldDefType& r = next->Fields[static_cast<std::size_t>(rel)];
      if (FixedText(now.dbname).empty())
        return Result::Fail(0, FieldLabel(m, rel) + " goes through " + FieldLabel(m, field) + "; change it first");
      SetFixedText(r.dbname, FixedText(now.dbname));
      if (r.dbfieldnum == old.dbfieldnum) r.dbfieldnum = now.dbfieldnum;
      if (RelationshipLinkField(*next, rel) != field)
        return Result::Fail(0, FieldLabel(m, rel) + " would go through " +
                                   FieldLabel(m, RelationshipLinkField(*next, rel)) + " instead; change it first");
      changes.push_back(FieldLabel(m, rel) + " follows it");
    }
    if (!was.empty() && was != FixedText(now.dbname))
      warnings.push_back("the records of " + Quoted(was) + " linked through " + FieldLabel(m, field) +
                         " no longer find their parent here");
  } else if (old.fieldtype == kFieldLinked) {
    // Entries already linked keep their parents' numbers and identities,
    // which mean nothing in another parent database.
    const FieldDefType& now = next->Fields[static_cast<std::size_t>(field)];
    // A record counts as linked when the first four bytes of its slot are not all zero. The
    // warning is given only when the parent database or the Link field number changed.
    int linked = 0;
    for (int i = 0; i < db.GetNumRecords(); ++i) {
      const ByteView slot = RecordSlot(field, db.GetRawRecord(i));
      linked += slot.size() >= 4 && std::any_of(slot.begin(), slot.begin() + 4, [](std::uint8_t b) { return b != 0; });
    }
    if (linked > 0 && (FixedText(old.dbname) != FixedText(now.dbname) || old.dbfieldnum != now.dbfieldnum))
      warnings.push_back(std::to_string(linked) + " record" + (linked == 1 ? " keeps its link" : "s keep their links") +
                         " to " + FieldOf(old.dbfieldnum, FixedText(old.dbname), false) +
                         ", which the new parent does not know");
  }
  db.GetMasterRecord() = *next;
  TouchSchema(db);
  report.changes.insert(report.changes.end(), changes.begin(), changes.end());
  report.warnings.insert(report.warnings.end(), warnings.begin(), warnings.end());
  return Result::Ok();
}

// Numbers are shown from 1. A Relationship without its own database name shows the child named by
// the Link it goes through.
std::string FieldReferenceText(const MasterRecord& m, int field) {
  if (!UsedField(m, field)) return {};
  const FieldDefType& d = m.Fields[static_cast<std::size_t>(field)];
  const std::string name = FixedText(d.dbname);
  const std::string number = std::to_string(d.dbfieldnum + 1);
  switch (d.fieldtype) {
    case kFieldLink:
      return name.empty() ? "no child database" : "Linked field " + number + " of " + Quoted(name);
    case kFieldLinked:
      return name.empty() ? "no parent database" : "Link field " + number + " of " + Quoted(name);
    case kFieldDBPopup:
      return name.empty() ? "no database" : "field " + number + " of " + Quoted(name);
    case kFieldRelationship: {
      const int link = RelationshipLinkField(m, field);
      if (link < 0) return "no Link field";
      const std::string child = name.empty() ? FixedText(m.Fields[static_cast<std::size_t>(link)].dbname) : name;
      return "Linked field " + number + " of " + Quoted(child) + " through " + FieldLabel(m, link);
    }
    default:
      return {};
  }
}

// Returns null for an empty or invalid name, and for a database that is not found or cannot be
// read. For this database it returns a copy of the stored schema; the caller owns the result.
std::unique_ptr<MasterRecord> ReferredSchema(const Database& db, const std::string& name) {
  std::string why;
  if (name.empty() || !ValidDatabaseName(name, why)) return nullptr;
  OtherDatabase other = FindOther(db, db.GetMasterRecord(), name);
  if (other.self) return std::make_unique<MasterRecord>(db.GetMasterRecord());
  return std::move(other.read);
}

// Lists the fields of `other` that a field of `type` may name: Linked fields for a Link or
// Relationship, Link fields for a Linked field, text-holding fields for a DB Popup. Other types
// get an empty list.
std::vector<int> FieldsToName(const MasterRecord& other, int type) {
  std::vector<int> found;
  for (int f = 0; f < kNumFields; ++f) {
    const int t = other.Fields[static_cast<std::size_t>(f)].fieldtype;
    const bool fits = type == kFieldLink || type == kFieldRelationship ? t == kFieldLinked
                      : type == kFieldLinked                          ? t == kFieldLink
                      : type == kFieldDBPopup                         ? HoldsWords(t)
                                                                      : false;
    if (fits) found.push_back(f);
  }
  return found;
}

// Empty when linkField is not a Link. Fields come in ascending order.
std::vector<int> RelationshipsThrough(const MasterRecord& m, int linkField) {
  std::vector<int> found;
  if (FieldType(linkField, m) != kFieldLink) return found;
  for (int f = 0; f < kNumFields; ++f)
    if (m.Fields[static_cast<std::size_t>(f)].fieldtype == kFieldRelationship && RelationshipLinkField(m, f) == linkField)
      found.push_back(f);
  return found;
}

// Empty for unused fields, for fields naming no database, and for types other than Link and
// Linked.
std::string LinkLostWarning(const MasterRecord& m, int field) {
  if (!UsedField(m, field)) return {};
  const FieldDefType& d = m.Fields[static_cast<std::size_t>(field)];
  const std::string name = FixedText(d.dbname);
  if (name.empty()) return {};
  if (d.fieldtype == kFieldLink)
    return "the records of " + Quoted(name) + " linked through " + FieldLabel(m, field) +
           " keep their link numbers but no longer find their parent here";
  if (d.fieldtype == kFieldLinked)
    return "these records no longer know their parent records in " + Quoted(name);
  return {};
}

}  // namespace corvane::design
