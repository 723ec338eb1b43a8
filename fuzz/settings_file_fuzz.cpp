// Fuzz target: the settings file read, used by the sync code, changed and
// read again.
#include "SettingsFileDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::RunSettingsFile({data, size});
  return 0;
}
