// Where the database object calls into the engine: sorting, the filter table,
// recalculation, default and unique values, linked records and
// re-encryption. The storage layer works with the plain defaults below; the
// engine library supplies the real implementation (engine/Engine.h).
#pragma once

#include <string>

#include "storage/RecordLayout.h"

namespace corvane {

class CorvanePDB;

class EngineSeams {
 public:
  virtual ~EngineSeams() = default;

  // Sorts every record by the active sort keys; false when nothing sorts.
  virtual bool SortRecords(CorvanePDB& db);
  // Moves a just-saved record to its sorted place and returns that place.
  virtual int FixRecordOutOfPlace(CorvanePDB& db, int index);
  // Rebuilds the filter table; the default shows every record in order.
  virtual void CreateFilterTable(CorvanePDB& db);
  // Whether a record passes the current filters and link context.
  virtual bool ShouldInclude(CorvanePDB& db, int index);
  // Recalculates the whole database; false when nothing was done.
  virtual bool ReCalculateFields(CorvanePDB& db);
  virtual void CheckPrevRecordRecalc(CorvanePDB& db, int from, int to);
  // The working record of record `recordNumber` (65000 for one not yet
  // stored): calculated values, and the values set at every save.
  virtual void ReCalc(CorvanePDB& db, WorkingRecord& working, int recordNumber);
  virtual void CheckSaveValues(CorvanePDB& db, WorkingRecord& working, int recordNumber);
  virtual void SetNewUniques(CorvanePDB& db, WorkingRecord& working);
  virtual void DeleteLinkedRecords(CorvanePDB& db, int index);
  // Enciphers the marked fields before a save; false on failure.
  virtual bool EncryptForSave(CorvanePDB& db, const std::string& password);

  // The do-nothing set used when no engine is attached.
  static EngineSeams& None();
};

}  // namespace corvane
