// The engine behind every database object: sorting, the filter table,
// recalculation, default and unique values, linked records and
// re-encryption, as the database object asks for them.
#pragma once

#include "storage/EngineSeams.h"

namespace corvane {

class Engine : public EngineSeams {
 public:
  // The engine every database of this process uses.
  static Engine& Instance();

  // Sorting and the filter table (engine/Sorting.h, engine/Filters.h).
  bool SortRecords(CorvanePDB& db) override;
  int FixRecordOutOfPlace(CorvanePDB& db, int index) override;
  void CreateFilterTable(CorvanePDB& db) override;
  bool ShouldInclude(CorvanePDB& db, int index) override;

  // Calculations, default and unique values, linked records
  // (engine/Calculation.h, engine/DefaultValues.h, engine/Links.h).
  bool ReCalculateFields(CorvanePDB& db) override;
  void CheckPrevRecordRecalc(CorvanePDB& db, int from, int to) override;
  void ReCalc(CorvanePDB& db, WorkingRecord& working, int recordNumber) override;
  void CheckSaveValues(CorvanePDB& db, WorkingRecord& working, int recordNumber) override;
  void SetNewUniques(CorvanePDB& db, WorkingRecord& working) override;
  void DeleteLinkedRecords(CorvanePDB& db, int index) override;

  // Enciphers the records by the database's encryption setting before a
  // save; false (with the database's error set) when they cannot be.
  bool EncryptForSave(CorvanePDB& db, const std::string& password) override;
};

}  // namespace corvane
