// Texts held in record slots: read up to the first NUL without passing the
// slot's end, and written NUL-padded without passing it.
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "storage/RecordLayout.h"

namespace corvane {

// The text from `offset` up to the first NUL or the slot's end.
inline std::string SlotText(ByteView slot, std::size_t offset = 0) {
  if (offset >= slot.size()) return {};
  const auto begin = slot.begin() + static_cast<std::ptrdiff_t>(offset);
  const auto end = std::find(begin, slot.end(), std::uint8_t{0});
  return std::string(begin, end);
}

// Zeroes the slot from `offset` on and copies in as much of the text as
// leaves room for a NUL.
inline void WriteSlotText(std::span<std::uint8_t> slot, std::string_view text, std::size_t offset = 0) {
  if (offset >= slot.size()) return;
  std::fill(slot.begin() + static_cast<std::ptrdiff_t>(offset), slot.end(), std::uint8_t{0});
  const std::size_t n = std::min(text.size(), slot.size() - offset - 1);
  std::copy_n(text.begin(), n, slot.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace corvane
