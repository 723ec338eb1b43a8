// Fuzz target: CSVToPDB (and the line-by-line import) on arbitrary bytes.
#include "CsvImportDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::RunCsvImport({data, size});
  return 0;
}
