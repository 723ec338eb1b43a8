#include "engine/Engine.h"

#include "crypto/DatabaseCrypto.h"
#include "engine/Filters.h"
#include "engine/Sorting.h"

namespace corvane {

Engine& Engine::Instance() {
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

bool Engine::EncryptForSave(CorvanePDB& db, const std::string& password) {
  return EncryptDatabase(db, password) >= 0;
}

}  // namespace corvane
