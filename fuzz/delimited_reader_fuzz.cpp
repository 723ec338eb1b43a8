// Fuzz target: the delimited-text readers on arbitrary bytes.
#include "DelimitedReaderDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::RunDelimitedReader({data, size});
  return 0;
}
