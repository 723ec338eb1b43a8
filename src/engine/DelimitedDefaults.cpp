#include "engine/DelimitedDefaults.h"

#include "engine/DelimitedSettings.h"

namespace corvane {

// Delimiter ",", in-memory separator ",", no forced quotes on header names.
void InitDelimitedTextDefaults() { DelimitedSettings() = DelimitedTextSettings{}; }

}  // namespace corvane
