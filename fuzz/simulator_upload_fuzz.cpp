// Fuzz target: the simulated handheld's upload handling and the names it
// serves.
#include "SimulatorUploadDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::RunSimulatorUpload({data, size});
  return 0;
}
