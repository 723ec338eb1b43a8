// Fuzz target: text into a field value (SetFieldStr) and back.
#include "FieldTextDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::RunFieldText({data, size});
  return 0;
}
