// A document's record edits: a field set from text, a record added, a
// record deleted.
#include "engine/RecordEdits.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "engine/DocumentCodes.h"
#include "engine/FieldText.h"
#include "engine/RecordEdit.h"
#include "engine/RecordValues.h"
#include "engine/TypedText.h"
#include "storage/RecordLayout.h"

namespace corvane {
namespace {

// A popup list with this many items or more takes no value that is not already one of its items.
constexpr std::size_t kMaxPopupItems = 60;
constexpr std::size_t kNoteLimit = 2001;

std::string Quoted(std::string_view name) { return "field '" + std::string(name) + "'"; }

bool MeansNoValue(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Case does not matter: "(No Value)" and the empty text both count.
  return lower.empty() || lower.find("no value") != std::string::npos;
}

// The most characters a field of a text type holds; 0 for other types.
std::size_t TextLimit(const FieldDefType& field) {
  switch (field.fieldtype) {
    case kFieldText:
    // A negative size gives 0, which CheckFieldText treats as no size limit.
    case kFieldDBPopup: return static_cast<std::size_t>(std::max(0, field.sizealloc));
    case kFieldNote: return kNoteLimit;
    default: return 0;
  }
}

Result NotStored(const Database& db) {
  // The database's last error is the message when it has one.
  return Result::Fail(kRecordNotStored, db.LastError().empty() ? "the record could not be stored" : db.LastError());
}

}  // namespace

Result RecordEdits::CheckFieldText(int field, std::string_view text, TextFit fit, std::string& stored,
                                    bool* cut) const {
  // Cleared first, so a refused text never reports a cut.
  if (cut) *cut = false;
  if (Result ok = guards_->FieldTakesText(field); !ok) return ok;
  const Database& db = *state_->db;
  const MasterRecord& m = db.GetMasterRecord();
  const FieldDefType& def = m.Fields[static_cast<std::size_t>(field)];
  // Only the part before the first NUL counts; without one, find gives npos and the whole text
  // stays.
  text = text.substr(0, std::min(text.size(), text.find('\0')));
  const std::size_t limit = TextLimit(def);
  if (limit > 0 && text.size() > limit) {
    // With a limit of 20, a 25-character text is either refused with both lengths in the message
    // or cut to its first 20 characters.
    if (fit == TextFit::kRefuseLonger)
      return Result::Fail(kFieldTextRefused, "the value is " + std::to_string(text.size()) + " characters long; " +
                                                 Quoted(FieldName(field, m)) + " holds at most " +
                                                 std::to_string(limit) + " characters");
    text = text.substr(0, limit);
    if (cut) *cut = true;
  }
  if (Result ok = CheckTypedFieldText(db, field, text, stored); !ok) return ok;
  if (def.fieldtype == kFieldPopup && !MeansNoValue(stored)) {
    const PopupField* list = db.GetPopupList(field);
    const bool known = list && std::any_of(list->items.begin(), list->items.end(), [&](const PopupItem& item) {
                         return !item.emptySlot && item.text == stored;
                       });
    // Empty slots never match, but they count towards the 60; without a list the value passes.
    if (!known && list && list->items.size() >= kMaxPopupItems)
      return Result::Fail(kFieldTextRefused, "'" + stored + "' is not an item of " + Quoted(FieldName(field, m)) +
                                                 ", and its list already holds the most items it can (60)");
  }
  return Result::Ok();
}

Result RecordEdits::SetFieldText(int* record, int field, std::string_view text, TextFit fit, FieldEdit* edit) {
  FieldEdit done;
  // Reset at the start, so every early return leaves *edit at its defaults.
  if (edit) *edit = done;
  if (!record) return Result::Fail(kNoSuchRecord, "no record was given");
  if (Result ok = guards_->MayEdit(*record, field); !ok) return ok;
  std::string stored;
  if (Result ok = CheckFieldText(field, text, fit, stored, &done.cut); !ok) return ok;
  Database& db = *state_->db;
  auto working = db.ReadRecord(*record);
  // Messages number records from 1.
  if (!working) return Result::Fail(kNoSuchRecord, "there is no record " + std::to_string(*record + 1));
  // A text that leaves the field's bytes as they are is no edit: the record
  // is not stored again and keeps its stamps.
  const auto before = WorkingSlot(field, *working);
  const Bytes old(before.begin(), before.end());
  SetFieldStr(db, field, stored, db.GetMasterRecord(), *working);
  const auto after = WorkingSlot(field, *working);
  // Only the working copy has been changed so far; equal bytes return here with changed false,
  // though cut may be true.
  if (std::equal(old.begin(), old.end(), after.begin(), after.end())) {
    if (edit) *edit = done;
    return Result::Ok();
  }
  if (!SetFieldOFRecordNStr(db, record, field, stored)) return NotStored(db);
  done.changed = true;
  if (edit) *edit = done;
  return Result::Ok();
}

Result RecordEdits::AddRecord(std::span<const FieldTextValue> values, int* record, const DBLinkInfoType* parent,
                               TextFit fit) {
  if (Result ok = guards_->MayAddRecord(); !ok) return ok;
  std::vector<std::pair<int, std::string>> checked;
  for (const FieldTextValue& value : values) {
    std::string stored;
    // Every value is checked before a record is made, so one refused text stores nothing.
    if (Result ok = CheckFieldText(value.field, value.text, fit, stored); !ok) return ok;
    checked.emplace_back(value.field, std::move(stored));
  }
  Database& db = *state_->db;
  auto working = LoadRecordForForm(db, kNewRecord, true, parent);
  if (!working) return Result::Fail(kRecordNotStored, "could not make a new record");
  MasterRecord& m = db.GetMasterRecord();
  for (const auto& [field, text] : checked) {
    // Values are applied in order, so a field given twice keeps its last text; SaveRecordToPDB
    // clears the changed marks again after the save.
    SetFieldStr(db, field, text, m, *working);
    db.View().SetFieldChanged(field);
  }
  int index = kNewRecord;
  // The save writes the new record's index into index; *record is set only on success.
  if (!SaveRecordToPDB(db, *working, &index, true)) return NotStored(db);
  if (record) *record = index;
  return Result::Ok();
}

Result RecordEdits::DeleteRecord(int record, LinkedChanges* linked) {
  if (Result ok = guards_->MayDelete(record); !ok) return ok;
  if (!DeleteRecordFromForm(*state_->db, record, linked))
    return Result::Fail(kRecordNotStored, "the record could not be deleted");
  return Result::Ok();
}

}  // namespace corvane
