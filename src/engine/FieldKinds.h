// The field type codes (kFieldText ... kFieldExternal) as the engine's
// callers name them; they are the stored schema's codes.
#pragma once

#include "storage/FieldTypes.h"
