// Fuzz target: the handheld's database, image and forms lists.
#include "DeviceListDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::RunDeviceList({data, size});
  return 0;
}
