// Fuzz target: a volume's device identity file and the mount table.
#include "VolumeIdentityDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::RunVolumeIdentity({data, size});
  return 0;
}
