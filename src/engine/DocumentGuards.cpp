// What may be changed in a document, and the refusals when not.
#include "engine/DocumentGuards.h"

#include <string>
#include <string_view>

#include "crypto/Permissions.h"
#include "engine/DocumentCodes.h"
#include "engine/FieldText.h"
#include "storage/RecordLayout.h"
#include "storage/Schema.h"

namespace corvane {
namespace {

std::string Quoted(std::string_view name) { return "field '" + std::string(name) + "'"; }

}  // namespace

// A closed document answers kDocumentNotOpen before any problem is looked at. The message names
// the first problem and counts the rest; three problems give "(first, and 2 more)".
Result DocumentGuards::NotDamaged() const {
  if (!state_->open) return Result::Fail(kDocumentNotOpen, "No database is open.");
  const std::vector<std::string>& problems = state_->problems;
  if (problems.empty()) return Result::Ok();
  std::string text = "The file is damaged (" + problems.front();
  if (problems.size() > 1) text += ", and " + std::to_string(problems.size() - 1) + " more";
  return Result::Fail(kDocumentDamaged, text + "); it is opened read-only and never saved.");
}

// Indexes outside 0 to kNumFields-1 are refused first. Each type not set from text then has its
// own message, and any other type must pass IsValidFieldType.
Result DocumentGuards::FieldTakesText(int field) const {
  const MasterRecord& m = state_->db->GetMasterRecord();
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

// The order is damage, the add permission, whole-record encryption without the password, then the
// record count; the first refusal is returned.
Result DocumentGuards::MayAddRecord() const {
  if (Result ok = NotDamaged(); !ok) return ok;
  if (Result ok = permissions_->Permitted(kPermAdd); !ok) return ok;
  if (state_->wholeRecords && !state_->deciphered)
    return Result::Fail(kDocumentLocked,
                        "the records of this database are enciphered whole; a record is added only with "
                        "the encryption password, so that none is stored in clear beside them");
  if (state_->db->GetNumRecords() >= kMaxRecords)
    return Result::Fail(kRecordLimit, "Error: Sorry, You have reached the maximum allowed records for a database!");
  return Result::Ok();
}

// The index is checked before the permission and before GetRawRecord, so the raw bytes are read
// only for records in range.
Result DocumentGuards::MayEdit(int record, int field) const {
  if (Result ok = NotDamaged(); !ok) return ok;
  const Database& db = *state_->db;
  if (record < 0 || record >= db.GetNumRecords())
    return Result::Fail(kNoSuchRecord, "there is no record " + std::to_string(record + 1));
  if (Result ok = permissions_->Permitted(kPermEdit); !ok) return ok;
  // With field < 0 the field checks are skipped, and only the record-wide checks apply.
  if (field >= 0)
    if (Result ok = FieldTakesText(field); !ok) return ok;
  const ByteView bytes = db.GetRawRecord(record);
  RecordHeader header;
  if (GetHeaderOfRecord(bytes, header) && (header.flags & kFlagRecordEnciphered))
    return Result::Fail(kDocumentLocked,
                        "the record is enciphered; it cannot be changed without the encryption password");
  const MasterRecord& m = db.GetMasterRecord();
  if (field >= 0 && IsFieldEncryptedByPtr(bytes, field, m))
    return Result::Fail(kDocumentLocked,
                        Quoted(FieldName(field, m)) +
                            " is enciphered in this record; it cannot be changed without the encryption password");
  return Result::Ok();
}

// Only damage, the record's range and the delete permission are checked; nothing here looks at
// whether the record is enciphered.
Result DocumentGuards::MayDelete(int record) const {
  if (Result ok = NotDamaged(); !ok) return ok;
  if (record < 0 || record >= state_->db->GetNumRecords())
    return Result::Fail(kNoSuchRecord, "there is no record " + std::to_string(record + 1));
  return permissions_->Permitted(kPermDelete);
}

// Unlike MayEdit, every used field type passes, calculated ones included; only an unused field or
// a bad index is refused.
Result DocumentGuards::MayChangePopupList(int field) const {
  if (Result ok = NotDamaged(); !ok) return ok;
  if (Result ok = permissions_->Permitted(kPermEdit); !ok) return ok;
  const Database& db = *state_->db;
  const MasterRecord& m = db.GetMasterRecord();
  if (field < 0 || field >= kNumFields)
    return Result::Fail(kFieldTakesNoText, "there is no field " + std::to_string(field + 1));
  if (FieldType(field, m) == kFieldUnused)
    return Result::Fail(kFieldTakesNoText, "field " + std::to_string(field + 1) + " is not used");
  // When the document is not locked, no record scan is needed.
  if (!state_->locked) return Result::Ok();
  // A record that keeps the field enciphered cannot be read: an item it
  // holds could be deleted from under it, or its value cleared wrongly.
  for (int r = 0; r < db.GetNumRecords(); ++r) {
    const ByteView bytes = db.GetRawRecord(r);
    RecordHeader header;
    const bool whole = GetHeaderOfRecord(bytes, header) && (header.flags & kFlagRecordEnciphered);
    if (whole || IsFieldEncryptedByPtr(bytes, field, m))
      return Result::Fail(kDocumentLocked, "field '" + FieldName(field, m) +
                                               "' is enciphered in records of this database; its popup list cannot "
                                               "be changed without the encryption password");
  }
  return Result::Ok();
}

}  // namespace corvane
