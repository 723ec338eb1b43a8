// The merge in its plain form: every counterpart found by walking the other
// database's entries, every log lookup by walking the log through the
// database object. The tests hold the indexed merge to the same databases
// and counters.
#pragma once

#include "merge/MergeTypes.h"
#include "storage/CorvanePDB.h"

namespace corvane::mergetest {

int ReferenceMultiSync(CorvanePDB& first, CorvanePDB& second, int twoWay,
                       const MultiSyncOptions& options, MultiSyncResults* results);

}  // namespace corvane::mergetest
