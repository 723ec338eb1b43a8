// Fuzz target: stored and working records of arbitrary schemas.
#include "RecordLayoutDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::RunRecordLayout({data, size});
  return 0;
}
