/*
 * Turns field descriptions into a new database's schema. ParseFieldDescription reads one
 * NAME:TYPE[:SIZE] text, with an optional @DATABASE#FIELD reference, into a FieldDescription.
 * BuildNewDatabase then feeds a whole DatabaseDescription through the design operations in passes:
 * every field with its width, visibility and popup items; then references, Link fields before the
 * rest; then reference warnings; then formulas, conditions and defaults; and last the quick-search
 * field. A snapshot taken before the first change is restored on any failure.
 */
#include "engine/design/NewDatabase.h"

#include <cctype>
#include <memory>

#include "engine/design/DesignFields.h"
#include "engine/design/DesignFormulas.h"
#include "engine/design/DesignViews.h"

namespace corvane::design {
namespace {

constexpr std::size_t kMaxDatabaseName = 31;

std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// NAME:TYPE[:SIZE] without a reference.
bool ParsePlainDescription(const std::string& text, FieldDescription& field, std::string& why) {
  // Only tells whether a colon exists at all; the split below works from the last colon.
  const std::size_t first = text.rfind(':', text.size());
  if (first == std::string::npos) {
    why = "'" + text + "' is not NAME:TYPE[:SIZE]";
    return false;
  }
  // NAME may hold colons: TYPE and SIZE are the last parts.
  std::string name = text, typeText, sizeText;
  const std::size_t last = text.rfind(':');
  const std::string tail = text.substr(last + 1);
  // A tail made only of digits is taken as SIZE: 'Name:Text:40' splits at the colon before it into
  // 'Name', 'Text' and '40', while 'Qty:Integer' has no size and splits at its last colon.
  const bool tailIsSize = !tail.empty() && tail.find_first_not_of("0123456789") == std::string::npos;
  if (tailIsSize) {
    const std::size_t before = last == 0 ? std::string::npos : text.rfind(':', last - 1);
    // 'Qty:12' has no colon before its size, so it is refused rather than read as a type named
    // '12'.
    if (before == std::string::npos) {
      why = "'" + text + "' is not NAME:TYPE[:SIZE]";
      return false;
    }
    name = text.substr(0, before);
    typeText = text.substr(before + 1, last - before - 1);
    sizeText = tail;
  } else {
    name = text.substr(0, last);
    typeText = tail;
  }
  field = FieldDescription{};
  field.name = Trim(name);
  field.type = FieldTypeFromName(Trim(typeText).c_str());
  // A result of 0 or less is taken as no type.
  if (field.type <= 0) {
    why = "'" + typeText + "' is not a field type";
    return false;
  }
  if (!sizeText.empty()) {
    // At most four digits, so stoi cannot overflow: the largest size read is 9999.
    if (sizeText.size() > 4) {
      why = "the size " + sizeText + " is too large";
      return false;
    }
    field.size = std::stoi(sizeText);
  }
  return true;
}

}  // namespace

bool ParseFieldDescription(const std::string& text, FieldDescription& field, std::string& why) {
  // The reference starts at the first "@" before which the text describes
  // a field (names of fields and databases may hold an "@" themselves).
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    // Example: 'a@b:Text' has no description before its only '@', so the loop ends and the whole
    // text becomes a Text field named 'a@b'.
    FieldDescription head;
    std::string ignored;
    // A prefix that does not parse means this '@' belongs to a name, and the next '@' is tried.
    if (!ParsePlainDescription(text.substr(0, at), head, ignored)) continue;
    if (!TakesReference(head.type)) {
      why = std::string("a ") + FieldTypeName(head.type) + " field refers to no other database ('" + text + "')";
      return false;
    }
    const std::string ref = text.substr(at + 1);
    // The last '#' splits the reference, so a database name may hold '#' but the field after it
    // may not; without a '#', the whole reference is the first part.
    const std::size_t hash = ref.rfind('#');
    const std::string first = Trim(ref.substr(0, hash));
    const std::string second = hash == std::string::npos ? std::string() : Trim(ref.substr(hash + 1));
    if (first.empty() || (hash != std::string::npos && second.empty())) {
      why = "'" + text + "' names no database or field after its '@' (NAME:TYPE@DATABASE#FIELD)";
      return false;
    }
    field = head;
    FieldReference& r = field.reference;
    // 'Customer:Linked@Customers#2' gives database 'Customers' and link field '2'; for a
    // Relationship, the first part is instead the Link field it goes through.
    switch (head.type) {
      case kFieldRelationship:
        r.linkField = first;
        if (!second.empty()) r.linkedField = second;
        break;
      default:
        r.database = first;
        if (second.empty()) break;
        if (head.type == kFieldLink) r.linkedField = second;
        else if (head.type == kFieldLinked) r.linkField = second;
        else r.valueField = second;
        break;
    }
    return true;
  }
  // Reached when no '@' follows a description that parses, including text with no '@' at all.
  return ParsePlainDescription(text, field, why);
}

Result BuildNewDatabase(Database& db, const DatabaseDescription& description, DesignReport* out) {
  // The counts and the name length are checked before the snapshot, so these refusals change
  // nothing.
  if (description.fields.empty()) return Result::Fail(0, "a database needs at least one field");
  if (description.fields.size() > static_cast<std::size_t>(kNumFields))
    return Result::Fail(0, "a database holds at most 100 fields");
  if (description.name.size() > kMaxDatabaseName) return Result::Fail(0, "the name is longer than 31 characters");
  // Taken before anything is changed; every failure below restores it, and fail also puts the
  // field's name before the message.
  const auto empty = db.TakeSnapshot();
  auto fail = [&](const FieldDescription& f, const Result& r) {
    db.RestoreSnapshot(*empty);
    return Result::Fail(0, "field '" + f.name + "': " + r.message);
  };
  // References to this database name it: its name comes first.
  if (!description.name.empty()) db.Store().SetDatabaseName(description.name);
  std::vector<int> slots;
  for (const FieldDescription& f : description.fields) {
    DesignReport report;
    int slot = -1;
    // The count of fields added so far, passed fourth, equals this field's index in the
    // description.
    NewField nf{f.name, f.type, f.size, static_cast<int>(slots.size()), {}, true};
    if (Result r = AddField(db, nf, &slot, report); !r) return fail(f, r);
    // slots[i] keeps the slot of description field i, since AddField chooses the slot; the later
    // passes reach each field through it.
    slots.push_back(slot);
    if (f.width >= 0)
      if (Result r = SetFieldWidth(db, slot, f.width, kCurrentView, report); !r) return fail(f, r);
    if (f.hidden)
      if (Result r = SetFieldVisible(db, slot, false, kCurrentView, report); !r) return fail(f, r);
    if (!f.items.empty())
      if (Result r = AddPopupItems(db, slot, f.items, report); !r) return fail(f, r);
  }
  // References may name any field of this database, so they come once all
  // exist: Link fields first, as a Relationship goes through one. What they
  // warn of is said once all are in place (two halves of a link within this
  // database agree only then).
  for (const bool links : {true, false}) {
    // The first round handles only Link fields, the second every other type that takes a
    // reference; fields with an empty reference are skipped in both.
    for (std::size_t i = 0; i < description.fields.size(); ++i) {
      const FieldDescription& f = description.fields[i];
      // A reference on a type that takes none is refused in the first round, before any reference
      // is set.
      if (!TakesReference(f.type) && !f.reference.empty())
        return fail(f, Result::Fail(0, std::string("a ") + FieldTypeName(f.type) + " field refers to no other database"));
      if (!TakesReference(f.type) || (f.type == kFieldLink) != links || f.reference.empty()) continue;
      DesignReport report;
      if (Result r = SetFieldReference(db, slots[i], f.reference, report); !r) return fail(f, r);
    }
  }
  std::vector<std::string> warnings;
  for (std::size_t i = 0; i < description.fields.size(); ++i) {
    const FieldDescription& f = description.fields[i];
    if (!TakesReference(f.type)) continue;
    // Each field is checked against a fresh copy of the master record as it stands with every
    // reference set; what it finds becomes a warning, and only a failing call fails the build.
    auto settled = std::make_unique<MasterRecord>(db.GetMasterRecord());
    std::vector<std::string> found;
    if (Result r = PlaceFieldReference(db, *settled, slots[i], {}, found); !r) return fail(f, r);
    for (const std::string& w : found) warnings.push_back("field '" + f.name + "': " + w);
  }
  // Formulas and defaults may name any field, so they come once all exist.
  for (std::size_t i = 0; i < description.fields.size(); ++i) {
    const FieldDescription& f = description.fields[i];
    DesignReport report;
    // A result kind alone is enough, in which case the formula defaults to '0'.
    if (f.type == kFieldCalculated && (!f.formula.empty() || f.resultKind >= 0))
      if (Result r = SetFieldFormula(db, slots[i], f.formula.empty() ? "0" : f.formula, f.resultKind, report); !r)
        return fail(f, r);
    if (f.type == kFieldConditional) {
      // A Conditional field without a rule fails the whole build.
      if (f.formula.empty()) return fail(f, Result::Fail(0, "a Conditional field needs its rule"));
      if (Result r = SetFieldCondition(db, slots[i], f.formula, report); !r) return fail(f, r);
    }
    if (!f.defaultValue.empty())
      if (Result r = SetFieldDefault(db, slots[i], f.defaultValue, report); !r) return fail(f, r);
  }
  if (!description.quickSearchField.empty()) {
    DesignReport report;
    // The quick-search field is given by name, so it is looked up only once every field exists.
    const int q = FindFieldByName(db.GetMasterRecord(), description.quickSearchField);
    if (q < 0) {
      db.RestoreSnapshot(*empty);
      return Result::Fail(0, "no field is called '" + description.quickSearchField + "' (quick search field)");
    }
    // Its failure is returned as it is, without a field name in front.
    if (Result r = SetQuickSearchField(db, q, report); !r) {
      db.RestoreSnapshot(*empty);
      return r;
    }
  }
  // Warnings reach the caller only when the whole build succeeds.
  if (out) out->warnings.insert(out->warnings.end(), warnings.begin(), warnings.end());
  return Result::Ok();
}

}  // namespace corvane::design
