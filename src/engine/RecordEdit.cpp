#include "engine/RecordEdit.h"

#include "engine/Calculation.h"
#include "engine/DefaultValues.h"
#include "engine/Filters.h"
#include "engine/Links.h"
#include "engine/RecordValues.h"
#include "engine/Sorting.h"

namespace corvane {

std::optional<WorkingRecord> LoadRecordForForm(Database& db, int recordNumber, bool isNew,
                                               const DBLinkInfoType* link) {
  MasterRecord& master = db.GetMasterRecord(1);
  auto working = LoadRecordForEdit(db.Store(), recordNumber, master, isNew);
  if (!working) return std::nullopt;
  CheckInitValues(db, isNew, master, *working, link, true, isNew ? kNewRecord : recordNumber);
  return working;
}

int SaveRecordToPDB(Database& db, WorkingRecord& working, int* recordNumber, bool isNew) {
  int number = isNew ? kNewRecord : *recordNumber;
  CheckSaveValues(db, number == kNewRecord, db.GetMasterRecord(1), working, number);
  ReCalc(db, db.GetMasterRecord(1), working, number);
  const bool resort = isNew || AnySortFieldsChanged(db);
  const int result = db.SaveRecord(&number, working, resort, true);
  if (result) {
    *recordNumber = number;
    // Calculations of later records that read this one keep their values
    // until those records are edited: the whole database is recalculated
    // only when a person asks (RecalculateDatabase).
    db.CreateFilterTable();
  }
  db.View().ClearAllFieldsChanged();
  return result;
}

int DeleteRecordFromForm(Database& db, int recordNumber, LinkedChanges* linked) {
  if (!DeleteRecordWithLinks(db, recordNumber, linked)) return 0;
  // The record after it now follows another one; its calculations that
  // read the previous record are refreshed at its next edit or when a
  // person asks for the recalculation.
  db.CreateFilterTable();
  return 1;
}

}  // namespace corvane
