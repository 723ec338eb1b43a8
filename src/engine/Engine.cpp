/*
 * Adapts the engine's free functions to the EngineSeams interface that the database object calls
 * through. Storage reaches sorting, filtering, recalculation, default and unique values, links and
 * encryption through the one process-wide instance. Each method forwards straight on, reordering
 * or filling in arguments where the free function's signature differs.
 */
#include "engine/Engine.h"

#include "crypto/DatabaseCrypto.h"
#include "engine/Calculation.h"
#include "engine/DefaultValues.h"
#include "engine/Filters.h"
#include "engine/Links.h"
#include "engine/Sorting.h"

namespace corvane {

Engine& Engine::Instance() {
  // A function-local static is built on first use, and C++ makes that first construction
  // thread-safe.
  static Engine engine;
  return engine;
}

// The sort of an opened database with a pending re-sort. Sorting with key 1
// unset leaves the order as it is and still settles the request.
bool Engine::SortRecords(CorvanePDB& db) {
  BriskQuickSort(db, false);
  return true;
}

int Engine::FixRecordOutOfPlace(CorvanePDB& db, int index) {
  return corvane::FixRecordOutOfPlace(db, index);
}

void Engine::CreateFilterTable(CorvanePDB& db) { corvane::CreateFilterTable(db); }

bool Engine::ShouldInclude(CorvanePDB& db, int index) {
  return corvane::ShouldInclude(db, index) != 0;
}

bool Engine::ReCalculateFields(CorvanePDB& db) { return corvane::ReCalculateFields(db); }

void Engine::CheckPrevRecordRecalc(CorvanePDB& db, int from, int to) {
  corvane::CheckPrevRecordRecalc(db, from, to);
}

void Engine::ReCalc(CorvanePDB& db, WorkingRecord& working, int recordNumber) {
  // Passes master record 1 as the schema. CheckSaveValues below also tells the callee whether the
  // record is new by comparing recordNumber with kNewRecord.
  corvane::ReCalc(db, db.GetMasterRecord(1), working, recordNumber);
}

void Engine::CheckSaveValues(CorvanePDB& db, WorkingRecord& working, int recordNumber) {
  corvane::CheckSaveValues(db, recordNumber == kNewRecord, db.GetMasterRecord(1), working, recordNumber);
}

void Engine::SetNewUniques(CorvanePDB& db, WorkingRecord& working) { corvane::SetNewUniques(db, working); }

// The free function takes the index before the database, the reverse of this method.
void Engine::DeleteLinkedRecords(CorvanePDB& db, int index) { corvane::DeleteLinkedRecords(index, db); }

bool Engine::EncryptForSave(CorvanePDB& db, const std::string& password) {
  // EncryptDatabase signals failure with a negative result, so zero and above count as success.
  return EncryptDatabase(db, password) >= 0;
}

}  // namespace corvane
