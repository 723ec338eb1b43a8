/*
 * Provides default engine seams that leave the database as it is: nothing sorts or recalculates, a
 * saved record stays at its index, every record passes the filters and encryption reports success.
 * None returns one shared instance of these defaults.
 */
#include "storage/EngineSeams.h"

#include "storage/CorvanePDB.h"

namespace corvane {

bool EngineSeams::SortRecords(CorvanePDB&) { return false; }
int EngineSeams::FixRecordOutOfPlace(CorvanePDB&, int index) { return index; }

void EngineSeams::CreateFilterTable(CorvanePDB& db) {
  auto& table = db.FilterTable();
  table.clear();
  // Only indexes whose GetRecord is non-null enter the table, in record order.
  for (int i = 0; i < db.GetNumRecords(); ++i)
    if (db.GetRecord(i)) table.push_back(i);
}

bool EngineSeams::ShouldInclude(CorvanePDB&, int) { return true; }
bool EngineSeams::ReCalculateFields(CorvanePDB&) { return false; }
void EngineSeams::CheckPrevRecordRecalc(CorvanePDB&, int, int) {}
void EngineSeams::ReCalc(CorvanePDB&, WorkingRecord&, int) {}
void EngineSeams::CheckSaveValues(CorvanePDB&, WorkingRecord&, int) {}
void EngineSeams::SetNewUniques(CorvanePDB&, WorkingRecord&) {}
void EngineSeams::DeleteLinkedRecords(CorvanePDB&, int) {}
bool EngineSeams::EncryptForSave(CorvanePDB&, const std::string&) { return true; }

EngineSeams& EngineSeams::None() {
  static EngineSeams none;
  return none;
}

}  // namespace corvane
