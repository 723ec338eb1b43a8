// Fuzz target: popup-list records and the deleted-record log.
#include "PopupRecordDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::RunPopupRecord({data, size});
  return 0;
}
