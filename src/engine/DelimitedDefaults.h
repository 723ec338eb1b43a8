// Start-up values of the delimited-text import and export settings.
#pragma once

namespace corvane {

// Called by InitDefaults. The delimited-text settings set their start values
// here (delimiter ",", in-memory separator ",", no forced quotes).
void InitDelimitedTextDefaults();

}  // namespace corvane
