#include "engine/DelimitedDefaults.h"

namespace corvane {

// The delimited-text settings start with their declared values; nothing to
// reset until they live in this library.
void InitDelimitedTextDefaults() {}

}  // namespace corvane
