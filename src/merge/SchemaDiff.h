// The schema and popup-list parts of a database diff (merge/DatabaseDiff.h).
#pragma once

#include "engine/Database.h"
#include "merge/DatabaseDiff.h"
#include "storage/CorvanePDB.h"

namespace corvane {

// Field definitions slot by slot, views by position, and whether the
// schema records differ and which one the merge keeps.
void DiffSchemas(const Database& first, const Database& second, DatabaseDiff& diff);
// The popup items of every field, matched by identity.
void DiffPopupLists(const CorvanePDB& first, const CorvanePDB& second, DatabaseDiff& diff);

}  // namespace corvane
