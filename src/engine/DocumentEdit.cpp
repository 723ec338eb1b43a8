// What may be done to a document's records, and the edits themselves: a
// field set from text, a record added, a record deleted.
#include <algorithm>
#include <cctype>

#include "engine/Document.h"
#include "engine/FieldText.h"
#include "engine/RecordEdit.h"
#include "engine/RecordValues.h"
#include "engine/TypedText.h"
#include "storage/RecordLayout.h"

namespace corvane {
namespace {

// The most items a popup list holds. CheckFieldText refuses a text that would be a new item once a
// list already has this many.
constexpr std::size_t kMaxPopupItems = 60;
// The character limit TextLimit gives every Note field, whatever its sizealloc.
constexpr std::size_t kNoteLimit = 2001;

std::string Quoted(std::string_view name) { return "field '" + std::string(name) + "'"; }

// True for the empty text or any text containing "no value" in any letter case; for example "No
// Value" lowers to "no value" and matches. Such a popup value is never checked against the list.
bool MeansNoValue(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.empty() || lower.find("no value") != std::string::npos;
}

// The most characters a field of a text type holds; 0 for other types.
std::size_t TextLimit(const FieldDefType& field) {
  switch (field.fieldtype) {
    case kFieldText:
    // A negative sizealloc becomes 0, which callers read as no limit, since they only cut or
    // refuse when the limit is above 0.
    case kFieldDBPopup: return static_cast<std::size_t>(std::max(0, field.sizealloc));
    case kFieldNote: return kNoteLimit;
    default: return 0;
  }
}

}  // namespace

// Messages number fields from 1, so index 0 is reported as "field 1". Indexes out of range are
// refused before the master record's field table is read.
Result Document::FieldTakesText(int field) const {
  const MasterRecord& m = db_->GetMasterRecord();
  if (field < 0 || field >= kNumFields)
    return Result::Fail(kFieldTakesNoText, "there is no field " + std::to_string(field + 1));
  const int type = FieldType(field, m);
  const std::string name = Quoted(FieldName(field, m));
  switch (type) {
    case kFieldUnused:
      return Result::Fail(kFieldTakesNoText, "field " + std::to_string(field + 1) + " is not used");
    case kFieldCalculated:
    case kFieldConditional:
      return Result::Fail(kFieldTakesNoText, name + " is calculated from other fields; it cannot be set");
    case kFieldLink:
    case kFieldLinked:
      return Result::Fail(kFieldTakesNoText, name + " links records of two databases; it is not set from text here");
    case kFieldImage:
    case kFieldHeading:
    case kFieldRelationship:
    case kFieldExternal:
      return Result::Fail(kFieldTakesNoText, name + " (" + FieldTypeName(type) + ") takes no text value");
    default:
      if (!IsValidFieldType(type)) return Result::Fail(kFieldTakesNoText, name + " has an unknown type");
      return Result::Ok();
  }
}

// The checks run in this order and the first refusal is returned, so a damaged file reports damage
// before a missing permission.
Result Document::MayAddRecord() const {
  if (Result ok = NotDamaged(); !ok) return ok;
  if (Result ok = Permitted(kPermAdd); !ok) return ok;
  if (wholeRecords_ && !deciphered_)
    return Result::Fail(kDocumentLocked,
                        "the records of this database are enciphered whole; a record is added only with "
                        "the encryption password, so that none is stored in clear beside them");
  // The count of records already held is compared, so with kMaxRecords present the next record is
  // refused.
  if (db_->GetNumRecords() >= kMaxRecords)
    return Result::Fail(kRecordLimit, "Error: Sorry, You have reached the maximum allowed records for a database!");
  return Result::Ok();
}

// The record index is checked before the permission, so a bad index answers kNoSuchRecord whatever
// the permissions. A record enciphered whole is refused whatever field is asked; field < 0 skips
// only the field checks.
Result Document::MayEdit(int record, int field) const {
  if (Result ok = NotDamaged(); !ok) return ok;
  if (record < 0 || record >= db_->GetNumRecords())
    return Result::Fail(kNoSuchRecord, "there is no record " + std::to_string(record + 1));
  if (Result ok = Permitted(kPermEdit); !ok) return ok;
  if (field >= 0)
    if (Result ok = FieldTakesText(field); !ok) return ok;
  const ByteView bytes = db_->GetRawRecord(record);
  RecordHeader header;
  // A header that cannot be read does not refuse the edit here; only a header that is read and
  // carries the enciphered flag does.
  if (GetHeaderOfRecord(bytes, header) && (header.flags & kFlagRecordEnciphered))
    return Result::Fail(kDocumentLocked,
                        "the record is enciphered; it cannot be changed without the encryption password");
  const MasterRecord& m = db_->GetMasterRecord();
  if (field >= 0 && IsFieldEncryptedByPtr(bytes, field, m))
    return Result::Fail(kDocumentLocked,
                        Quoted(FieldName(field, m)) +
                            " is enciphered in this record; it cannot be changed without the encryption password");
  return Result::Ok();
}

Result Document::MayDelete(int record) const {
  if (Result ok = NotDamaged(); !ok) return ok;
  if (record < 0 || record >= db_->GetNumRecords())
    return Result::Fail(kNoSuchRecord, "there is no record " + std::to_string(record + 1));
  return Permitted(kPermDelete);
}

// The text is cut at the first NUL, held to the type's size limit, converted by the typed check
// into stored, and, for a popup field, tested against the list's room.
Result Document::CheckFieldText(int field, std::string_view text, Fit fit, std::string& stored, bool* cut) const {
  if (cut) *cut = false;
  if (Result ok = FieldTakesText(field); !ok) return ok;
  const MasterRecord& m = db_->GetMasterRecord();
  const FieldDefType& def = m.Fields[static_cast<std::size_t>(field)];
  // When there is no NUL, find returns npos and min keeps the whole text.
  text = text.substr(0, std::min(text.size(), text.find('\0')));
  const std::size_t limit = TextLimit(def);
  // For example, a Text field with sizealloc 10 and a 12-character text is refused under
  // kRefuseLonger, or cut to 10 characters with *cut set.
  if (limit > 0 && text.size() > limit) {
    if (fit == Fit::kRefuseLonger)
      return Result::Fail(kFieldTextRefused, "the value is " + std::to_string(text.size()) + " characters long; " +
                                                 Quoted(FieldName(field, m)) + " holds at most " +
                                                 std::to_string(limit) + " characters");
    text = text.substr(0, limit);
    if (cut) *cut = true;
  }
  if (Result ok = CheckTypedFieldText(*db_, field, text, stored); !ok) return ok;
  // A popup value missing from the list is allowed while the list has room. It is refused only
  // when the list is already full, and a field with no list refuses nothing here.
  if (def.fieldtype == kFieldPopup && !MeansNoValue(stored)) {
    const PopupField* list = db_->GetPopupList(field);
    const bool known = list && std::any_of(list->items.begin(), list->items.end(), [&](const PopupItem& item) {
                         return !item.emptySlot && item.text == stored;
                       });
    if (!known && list && list->items.size() >= kMaxPopupItems)
      return Result::Fail(kFieldTextRefused, "'" + stored + "' is not an item of " + Quoted(FieldName(field, m)) +
                                                 ", and its list already holds the most items it can (60)");
  }
  return Result::Ok();
}

// MayEdit runs first, then CheckFieldText; the text is then set into a copy read from the
// database. The record is stored through SetFieldOFRecordNStr only when the field's bytes differ,
// and that call may move *record.
Result Document::SetFieldText(int* record, int field, std::string_view text, Fit fit, Edit* edit) {
  Edit done;
  // The caller's report is cleared first, so every early refusal leaves changed and cut false.
  if (edit) *edit = done;
  if (!record) return Result::Fail(kNoSuchRecord, "no record was given");
  if (Result ok = MayEdit(*record, field); !ok) return ok;
  std::string stored;
  if (Result ok = CheckFieldText(field, text, fit, stored, &done.cut); !ok) return ok;
  auto working = db_->ReadRecord(*record);
  if (!working) return Result::Fail(kNoSuchRecord, "there is no record " + std::to_string(*record + 1));
  // A text that leaves the field's bytes as they are is no edit: the record
  // is not stored again and keeps its stamps.
  const auto before = WorkingSlot(field, *working);
  // The old bytes are copied before SetFieldStr rewrites the working record.
  const Bytes old(before.begin(), before.end());
  SetFieldStr(*db_, field, stored, db_->GetMasterRecord(), *working);
  const auto after = WorkingSlot(field, *working);
  if (std::equal(old.begin(), old.end(), after.begin(), after.end())) {
    // cut can be true here although nothing changed, for example when a long text is cut down to
    // the value already stored.
    if (edit) *edit = done;
    return Result::Ok();
  }
  if (!SetFieldOFRecordNStr(*db_, record, field, stored))
    return Result::Fail(kRecordNotStored,
                        db_->LastError().empty() ? "the record could not be stored" : db_->LastError());
  done.changed = true;
  if (edit) *edit = done;
  return Result::Ok();
}

// Every text is checked before a record is made, so a refusal part way through leaves no half-made
// record.
Result Document::AddRecord(std::span<const FieldText> values, int* record, const DBLinkInfoType* parent, Fit fit) {
  if (Result ok = MayAddRecord(); !ok) return ok;
  std::vector<std::pair<int, std::string>> checked;
  for (const FieldText& value : values) {
    std::string stored;
    if (Result ok = CheckFieldText(value.field, value.text, fit, stored); !ok) return ok;
    checked.emplace_back(value.field, std::move(stored));
  }
  auto working = LoadRecordForForm(*db_, kNewRecord, true, parent);
  if (!working) return Result::Fail(kRecordNotStored, "could not make a new record");
  MasterRecord& m = db_->GetMasterRecord();
  for (const auto& [field, text] : checked) {
    SetFieldStr(*db_, field, text, m, *working);
    // Each given field is marked changed after the form's initial values are loaded, so the save
    // treats it as entered.
    db_->View().SetFieldChanged(field);
  }
  int index = kNewRecord;
  // index starts as kNewRecord, and SaveRecordToPDB writes back the sorted place where it stored
  // the record.
  if (!SaveRecordToPDB(*db_, *working, &index, true))
    return Result::Fail(kRecordNotStored,
                        db_->LastError().empty() ? "the record could not be stored" : db_->LastError());
  if (record) *record = index;
  return Result::Ok();
}

Result Document::DeleteRecord(int record, LinkedChanges* linked) {
  if (Result ok = MayDelete(record); !ok) return ok;
  // Only MayDelete guards the delete; the form's deletion handles linked records when linked is
  // given.
  if (!DeleteRecordFromForm(*db_, record, linked))
    return Result::Fail(kRecordNotStored, "the record could not be deleted");
  return Result::Ok();
}

}  // namespace corvane
