// Views: named sets of field order, column settings, filters and sort keys.
// Making a view active copies them into the schema.
#pragma once

#include "engine/Database.h"

namespace corvane {

// Makes view v active: copies its sort keys, filters, field order and
// column settings into the schema, sorts when the keys changed, rebuilds
// the filter table when the filters changed. -1 for a view number not
// below `numviews`; 0 otherwise, also for a view whose `action` is set,
// which is left inactive.
int SetViewActive(int v, Database& db);

}  // namespace corvane
