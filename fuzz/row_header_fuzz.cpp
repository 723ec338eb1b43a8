// Fuzz target: TextToRowHeader and the text it reads back.
#include "RowHeaderDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::RunRowHeader({data, size});
  return 0;
}
