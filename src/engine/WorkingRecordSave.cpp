// Storing the record form's working record through the document's guards.
#include "engine/WorkingRecordSave.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/DocumentCodes.h"
#include "engine/FieldText.h"
#include "engine/RecordEdit.h"
#include "storage/RecordLayout.h"
#include "storage/Schema.h"

namespace corvane {
namespace {

// A working record holds the record's values: a field still enciphered in
// the stored record must come back with the same bytes, or the value that
// could not be read would be replaced.
Result EncipheredFieldsKept(Database& db, int record, WorkingRecord& working) {
  const ByteView stored = db.GetRawRecord(record);
  const MasterRecord& m = db.GetMasterRecord();
  std::optional<WorkingRecord> before;
  for (int field = 0; field < kNumFields; ++field) {
    if (!IsFieldEncryptedByPtr(stored, field, m)) continue;
    if (!before) before = db.ReadRecord(record);
    if (!before) return Result::Fail(kNoSuchRecord, "there is no record " + std::to_string(record + 1));
    const auto had = WorkingSlot(field, *before);
    const auto has = WorkingSlot(field, working);
    if (!std::equal(had.begin(), had.end(), has.begin(), has.end()))
      return Result::Fail(kDocumentLocked, "field '" + FieldName(field, m) +
                                               "' is enciphered in this record; it cannot be changed without the "
                                               "encryption password");
  }
  return Result::Ok();
}

}  // namespace

Result SaveGuardedWorkingRecord(DocumentState& state, const DocumentGuards& guards, WorkingRecord& working,
                                int* record, bool isNew) {
  if (!state.open || !state.db) return Result::Fail(kDocumentNotOpen, "No database is open.");
  if (!record) return Result::Fail(kNoSuchRecord, "no record was given");
  Database& db = *state.db;
  if (isNew) {
    if (Result ok = guards.MayAddRecord(); !ok) return ok;
  } else {
    if (Result ok = guards.MayEdit(*record, -1); !ok) return ok;
    if (Result ok = EncipheredFieldsKept(db, *record, working); !ok) return ok;
  }
  int number = isNew ? kNewRecord : *record;
  if (!SaveRecordToPDB(db, working, &number, isNew))
    return Result::Fail(kRecordNotStored,
                        db.LastError().empty() ? "the record could not be stored" : db.LastError());
  *record = number;
  return Result::Ok();
}

}  // namespace corvane
