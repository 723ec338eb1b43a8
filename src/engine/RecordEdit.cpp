#include "engine/RecordEdit.h"

#include "engine/DefaultValues.h"
#include "engine/Links.h"
#include "engine/RecordValues.h"
#include "engine/Sorting.h"

namespace corvane {

std::optional<WorkingRecord> LoadRecordForForm(CorvanePDB& db, int recordNumber, bool isNew,
                                               const DBLinkInfoType* link) {
  MasterRecord& master = db.GetMasterRecord(1);
  auto working = LoadRecordForEdit(db, recordNumber, master, isNew);
  if (!working) return std::nullopt;
  CheckInitValues(db, isNew, master, *working, link, true, isNew ? kNewRecord : recordNumber);
  return working;
}

int SaveRecordToPDB(CorvanePDB& db, WorkingRecord& working, int* recordNumber, bool isNew) {
  int number = isNew ? kNewRecord : *recordNumber;
  db.Engine().CheckSaveValues(db, working, number);
  db.Engine().ReCalc(db, working, number);
  const bool resort = isNew || AnySortFieldsChanged(db);
  const int oldNumber = number;
  const int result = db.SaveRecord(&number, working, resort, true);
  if (result) {
    // The recalculation applies a re-sort left pending, which moves records.
    const RecordItem* item = db.GetRecord(number);
    db.Engine().CheckPrevRecordRecalc(db, oldNumber, number);
    *recordNumber = IndexOfRecordItem(db, item, number);
    db.CreateFilterTable();
  }
  for (int f = 0; f < kNumFields; ++f) db.ClearFieldChanged(f);
  return result;
}

int DeleteRecordFromForm(CorvanePDB& db, int recordNumber, bool linked, int* linkedDeleted) {
  if (!DeleteRecordWithLinks(db, recordNumber, linked, linkedDeleted)) return 0;
  db.Engine().CheckPrevRecordRecalc(db, recordNumber - 1, recordNumber);
  db.CreateFilterTable();
  return 1;
}

}  // namespace corvane
