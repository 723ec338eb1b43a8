#include "storage/LargeBlock.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace corvane {

void LargeBlockFree::operator()(std::uint8_t* block) const { std::free(block); }

LargeBlock NewLargeBlock(std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  if (size >= kHugePage) {
    const std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
    if (void* p = std::aligned_alloc(kHugePage, rounded)) {
      ::madvise(p, rounded, MADV_HUGEPAGE);  // only advice: without it the pages are small
      return LargeBlock(static_cast<std::uint8_t*>(p));
    }
  }
#endif
  return LargeBlock(static_cast<std::uint8_t*>(std::malloc(size > 0 ? size : 1)));
}

}  // namespace corvane
