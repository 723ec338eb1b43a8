// Fuzz target: the handheld web service's answers as the client reads them.
#include "WayfoldClientDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::RunWayfoldClient({data, size});
  return 0;
}
