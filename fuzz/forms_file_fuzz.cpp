// Fuzz target: a forms file checked, listed, opened, saved and reopened.
#include "FormsFileDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::RunFormsFile({data, size});
  return 0;
}
