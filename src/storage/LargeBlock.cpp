#include "storage/LargeBlock.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace corvane {

void LargeBlockFree::operator()(std::uint8_t* block) const { std::free(block); }

LargeBlock NewLargeBlock(std::size_t size) {
  LargeBlock block(static_cast<std::uint8_t*>(std::malloc(size > 0 ? size : 1)));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // The whole pages of the block; the system uses huge pages for the
  // stretches of them that huge pages fit. Memory the process had before
  // (a block freed and asked for again) is used as it is.
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (block && size >= kHugePage && pageSize > 0) {
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const auto start = (reinterpret_cast<std::uintptr_t>(block.get()) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block.get()) + size) & ~(page - 1);
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);  // advice only
  }
#endif
  return block;
}

}  // namespace corvane
