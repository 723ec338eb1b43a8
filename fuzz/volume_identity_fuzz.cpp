// Fuzz target: a volume's device identity file, the mount table and the
// device's database list on a volume.
#include "VolumeIdentityDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::RunVolumeIdentity({data, size});
  return 0;
}
