// Popup list items, default values and the popup mode of fields.
#include <algorithm>
#include <cstring>

#include "engine/FieldText.h"
#include "engine/design/DesignFields.h"
#include "engine/design/SchemaChange.h"
#include "storage/PopupList.h"

namespace corvane::design {
namespace {

// The longest default SetFieldDefault stores for text-like fields, checked on the converted text.
constexpr std::size_t kMaxDefaultChars = 29;

// True for a field number in 0..kNumFields-1 whose slot is not unused.
bool UsedField(const MasterRecord& m, int field) {
  return field >= 0 && field < kNumFields && m.Fields[static_cast<std::size_t>(field)].fieldtype != kFieldUnused;
}

// Returns the first non-empty slot whose text matches exactly (case-sensitive), or -1. Freed slots
// are skipped, so they never match.
int ItemIndex(const PopupField& list, const std::string& text) {
  for (int i = 0; i < list.numpopups(); ++i)
    if (!list.items[static_cast<std::size_t>(i)].emptySlot && list.items[static_cast<std::size_t>(i)].text == text) return i;
  return -1;
}

}  // namespace

// Adds only items not already in the list, so adding the same list twice adds nothing the second
// time and reports "added 0 popup items".
Result AddPopupItems(Database& db, int field, const std::vector<std::string>& items, DesignReport& report) {
  const MasterRecord& m = db.GetMasterRecord();
  if (!UsedField(m, field)) return Result::Fail(0, "field " + std::to_string(field + 1) + " is not used");
  const PopupField* list = db.GetPopupList(field);
  std::vector<std::string> fresh;
  for (const std::string& item : items) {
    // Every item is checked before any is added, so one bad item fails the whole call with nothing
    // changed.
    if (item.empty()) return Result::Fail(0, "a popup item needs a text");
    if (item.size() > 79) return Result::Fail(0, "'" + item.substr(0, 20) + "...' is longer than 79 characters");
    // Refuses any item containing "No Value" anywhere in its text, not only that exact text.
    if (item.find("No Value") != std::string::npos) return Result::Fail(0, "'No Value' stands for an empty choice; it is not an item");
    // `fresh` keeps first occurrences in order: {"a", "b", "a"} on an empty list adds "a" then
    // "b".
    if (ItemIndex(*list, item) < 0 && std::find(fresh.begin(), fresh.end(), item) == fresh.end()) fresh.push_back(item);
  }
  // The limit compares present items plus new ones; items that were already listed are not in
  // `fresh`, so they are not counted twice.
  if (list->numpopups() + static_cast<int>(fresh.size()) > kMaxPopups)
    return Result::Fail(0, "a popup list holds at most 60 items; " + FieldLabel(m, field) + " has " +
                               std::to_string(list->numpopups()));
  for (const std::string& item : fresh) db.Store().AddPopupValue(item, field);
  // The list and database are marked changed only when something was added.
  if (!fresh.empty()) {
    db.Store().SetPopupModified(field);
    db.Store().SetDBChanged(true);
  }
  report.changes.push_back("added " + std::to_string(fresh.size()) + " popup item" +
                           (fresh.size() == 1 ? "" : "s") + " to " + FieldLabel(m, field));
  return Result::Ok();
}

// Checks every item first and collects each use of it as a problem. Then it refuses, reports a dry
// run, or deletes.
Result RemovePopupItems(Database& db, int field, const std::vector<std::string>& items,
                        const DesignOptions& options, DesignReport& report) {
  const MasterRecord& m = db.GetMasterRecord();
  if (!UsedField(m, field)) return Result::Fail(0, "field " + std::to_string(field + 1) + " is not used");
  const PopupField* list = db.GetPopupList(field);
  const FieldDefType& d = m.Fields[static_cast<std::size_t>(field)];
  for (const std::string& item : items) {
    const int index = ItemIndex(*list, item);
    // An unknown item fails at once, before any deletion.
    if (index < 0) return Result::Fail(0, FieldLabel(m, field) + " has no popup item '" + item + "'");
    // Records and the default hold an item's identity, not its text, so uses are found by
    // comparing identities.
    const VeskGUID id = PopupIdentity(list->items[static_cast<std::size_t>(index)].header);
    // For a field of another type, the item is only checked to exist; no use is looked for.
    if (d.fieldtype != kFieldPopup) continue;
    VeskGUID def;
    ReadPopupValueIntoStruct(reinterpret_cast<const std::uint8_t*>(d.defaultval.data()), def);
    if (ComparePopupHeaders(def, id) == 0)
      report.problems.push_back("'" + item + "' is the default of " + FieldLabel(m, field));
    // Scans every record. A slot shorter than kGuidSize holds no identity and is skipped; record
    // numbers in problems are 1-based.
    for (int i = 0; i < db.GetNumRecords(); ++i) {
      const ByteView slot = RecordSlot(field, db.GetRawRecord(i));
      if (slot.size() < kGuidSize) continue;
      VeskGUID v;
      ReadPopupValueIntoStruct(slot.data(), v);
      if (ComparePopupHeaders(v, id) == 0)
        report.problems.push_back("record " + std::to_string(i + 1) + " shows '" + item + "'");
    }
  }
  // Without force, any item in use refuses the whole removal. With force, the records and default
  // keep identities that no item has any more.
  if (!report.problems.empty() && !options.force)
    return Result::Fail(0, "items in use would show No Value; nothing was changed");
  if (options.dryRun) {
    report.changes.push_back("would delete " + std::to_string(items.size()) + " popup items");
    return Result::Ok();
  }
  // Each index is found again in the list as it stands after earlier deletions. An item named
  // twice is deleted once; its second lookup finds nothing.
  for (const std::string& item : items) {
    const int index = ItemIndex(*db.GetPopupList(field), item);
    if (index >= 0) db.Store().DeletePopupItem(index, field, false);
  }
  db.Store().SetPopupModified(field);
  db.Store().SetDBChanged(true);
  report.changes.push_back("deleted " + std::to_string(items.size()) + " popup item" +
                           (items.size() == 1 ? "" : "s") + " of " + FieldLabel(m, field));
  return Result::Ok();
}

Result SetFieldDefault(Database& db, int field, const std::string& text, DesignReport& report) {
  MasterRecord& m = db.GetMasterRecord();
  if (!UsedField(m, field)) return Result::Fail(0, "field " + std::to_string(field + 1) + " is not used");
  // Works on a copy of the definition, written back only after every check, so a failed call
  // leaves the field unchanged.
  FieldDefType d = m.Fields[static_cast<std::size_t>(field)];
  std::string settable, why;
  switch (d.fieldtype) {
    case kFieldText: case kFieldFloat: case kFieldNote: case kFieldDBPopup: case kFieldInteger:
      // Non-empty text is converted for the field's type first. Empty text skips conversion and
      // clears the default.
      if (!text.empty() && !ConvertValueText(db, field, text, settable, why)) return Result::Fail(0, why);
      if (text.empty()) settable.clear();
      if (settable.size() > kMaxDefaultChars) return Result::Fail(0, "a default holds at most 29 characters");
      SetFixedText(d.defaultval, settable);
      break;
    case kFieldCheckbox:
      // A Checkbox default is converted even when empty. It is stored as one byte, 1 only when the
      // converted text is "1", with the rest zeroed.
      if (!ConvertValueText(db, field, text, settable, why)) return Result::Fail(0, why);
      d.defaultval.fill('\0');
      d.defaultval[0] = settable == "1" ? 1 : 0;
      break;
    case kFieldPopup: {
      VeskGUID id;
      SetNoValue(id);
      // Empty text or "No Value" stores the no-value identity. Otherwise the identity comes from
      // the store's popup list for that text, and the list is marked modified.
      if (!text.empty() && text != "No Value") {
        if (!ConvertValueText(db, field, text, settable, why)) return Result::Fail(0, why);
        db.Store().GetPopupVal(field, text, &id);
        db.Store().SetPopupModified(field);
      }
      d.defaultval.fill('\0');
      ReadPopupValueIntoMemory(id, reinterpret_cast<std::uint8_t*>(d.defaultval.data()));
      break;
    }
    // Date, Time and every other type not listed above take no fixed default.
    default:
      return Result::Fail(0, std::string("a ") + FieldTypeName(d.fieldtype) +
                                 " field takes no default (Date and Time fields take an automatic value)");
  }
  // A fixed default replaces any default taken from the previous record, which
  // SetFieldDefaultFromPrevious stores in this slot.
  d.operatefieldnums[1] = kNoField;
  m.Fields[static_cast<std::size_t>(field)] = d;
  TouchSchema(db);
  report.changes.push_back("default of " + FieldLabel(m, field) + (text.empty() ? " cleared" : " set to '" + text + "'"));
  return Result::Ok();
}

Result SetFieldDefaultFromPrevious(Database& db, int field, int fromField, DesignReport& report) {
  MasterRecord& m = db.GetMasterRecord();
  if (!UsedField(m, field) || !UsedField(m, fromField)) return Result::Fail(0, "no such field");
  const int type = m.Fields[static_cast<std::size_t>(field)].fieldtype;
  // Popup fields are not among these, although SetFieldDefault gives them a fixed default.
  if (type != kFieldText && type != kFieldFloat && type != kFieldNote && type != kFieldInteger &&
      type != kFieldCheckbox && type != kFieldDBPopup)
    return Result::Fail(0, std::string("a ") + FieldTypeName(type) + " field takes no default from the previous record");
  // Stores the 0-based source field number; `fromField` may be the field itself.
  m.Fields[static_cast<std::size_t>(field)].operatefieldnums[1] = static_cast<std::uint8_t>(fromField);
  TouchSchema(db);
  report.changes.push_back("default of " + FieldLabel(m, field) + " taken from " + FieldLabel(m, fromField) +
                           " of the previous record");
  return Result::Ok();
}

Result SetFieldPopupMode(Database& db, int field, int mode, DesignReport& report) {
  MasterRecord& m = db.GetMasterRecord();
  if (!UsedField(m, field)) return Result::Fail(0, "field " + std::to_string(field + 1) + " is not used");
  // Any value that fits the byte is accepted; its meaning is not checked here.
  if (mode < 0 || mode > 255) return Result::Fail(0, "no such popup mode");
  m.Fields[static_cast<std::size_t>(field)].popupmode = static_cast<std::uint8_t>(mode);
  TouchSchema(db);
  report.changes.push_back("popup mode of " + FieldLabel(m, field) + " set to " + std::to_string(mode));
  return Result::Ok();
}

}  // namespace corvane::design
