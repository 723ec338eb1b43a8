// Memory for large blocks that are filled once in bulk: the image of a file
// as it is read, or what a command keeps of its output between two passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace corvane {

struct LargeBlockFree {
  void operator()(std::uint8_t* block) const;
};
using LargeBlock = std::unique_ptr<std::uint8_t[], LargeBlockFree>;

// At least `size` bytes (one when size is 0), not cleared; null when the
// memory cannot be had. For a block of 2 MiB or more the system is asked
// to use huge pages where it offers them (Linux, transparent huge pages on
// request): filling fresh memory then takes one page fault for every 2 MiB
// instead of every 4 KiB, which halves the time that reading a large file
// into it takes. Memory the process already had is used as it is.
LargeBlock NewLargeBlock(std::size_t size);

}  // namespace corvane
