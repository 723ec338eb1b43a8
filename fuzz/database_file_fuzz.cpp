// Fuzz target: a database file opened, read as text, saved and reopened.
#include "DatabaseFileDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::RunDatabaseFile({data, size});
  return 0;
}
