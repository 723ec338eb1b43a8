// What the document answers about its records' encryption and its
// permission password, and whether a popup list may be changed.
#include "crypto/Permissions.h"
#include "engine/Document.h"
#include "storage/RecordLayout.h"
#include "storage/Schema.h"

namespace corvane {

bool Document::FieldEnciphered(int record, int field) const {
  const ByteView stored = db_->GetRawRecord(record);
  if (stored.empty()) return false;
  RecordHeader header;
  if (GetHeaderOfRecord(stored, header) && (header.flags & kFlagRecordEnciphered)) return true;
  return IsFieldEncryptedByPtr(stored, field, db_->GetMasterRecord());
}

bool Document::RecordEnciphered(int record) const {
  RecordHeader header;
  return GetHeaderOfRecord(db_->GetRawRecord(record), header) &&
         (header.flags & (kFlagRecordEnciphered | kFlagFieldsEnciphered)) != 0;
}

bool Document::PermissionPasswordMatches(const std::string& entered) const {
  return corvane::PermissionPasswordMatches(db_->GetMasterRecord(), entered);
}

Result Document::MayChangePopupList(int field) const {
  if (Result ok = NotDamaged(); !ok) return ok;
  if (Result ok = Permitted(kPermEdit); !ok) return ok;
  const MasterRecord& m = db_->GetMasterRecord();
  if (field < 0 || field >= kNumFields)
    return Result::Fail(kFieldTakesNoText, "there is no field " + std::to_string(field + 1));
  if (FieldType(field, m) == kFieldUnused)
    return Result::Fail(kFieldTakesNoText, "field " + std::to_string(field + 1) + " is not used");
  if (!locked_) return Result::Ok();
  // A record that keeps the field enciphered cannot be read: an item it
  // holds could be deleted from under it, or its value cleared wrongly.
  for (int r = 0; r < db_->GetNumRecords(); ++r) {
    const ByteView bytes = db_->GetRawRecord(r);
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
