// Reading the encryption flags of records as they are held.
#include "engine/EncipheredRecords.h"

#include "storage/RecordLayout.h"
#include "storage/Schema.h"

namespace corvane {

// Scans the records in order and stops as soon as both kinds have been seen. A record whose header
// cannot be read is skipped, so an empty database gives both flags false.
EncipheredKinds FindEnciphered(const Database& db) {
  EncipheredKinds found;
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    RecordHeader header;
    if (!GetHeaderOfRecord(db.GetRawRecord(i), header)) continue;
    found.wholeRecords = found.wholeRecords || (header.flags & kFlagRecordEnciphered) != 0;
    found.fields = found.fields || (header.flags & kFlagFieldsEnciphered) != 0;
    if (found.wholeRecords && found.fields) break;
  }
  return found;
}

bool FieldHeldEnciphered(const Database& db, int record, int field) {
  const ByteView stored = db.GetRawRecord(record);
  if (stored.empty()) return false;
  RecordHeader header;
  // A record enciphered whole counts as enciphered for every field without looking at the field.
  // Otherwise the per-field check against the schema decides, even when the header could not be
  // read.
  if (GetHeaderOfRecord(stored, header) && (header.flags & kFlagRecordEnciphered)) return true;
  return IsFieldEncryptedByPtr(stored, field, db.GetMasterRecord());
}

bool RecordHeldEnciphered(const Database& db, int record) {
  RecordHeader header;
  return GetHeaderOfRecord(db.GetRawRecord(record), header) &&
         (header.flags & (kFlagRecordEnciphered | kFlagFieldsEnciphered)) != 0;
}

}  // namespace corvane
