/*
 * Decides whether a stored record belongs to a link context by reading the entry of the link's
 * field: a 32-bit little-endian link value, then the parent's identity bytes.
 */
#include "engine/LinkContext.h"

#include <algorithm>
#include <array>

#include "storage/ByteOrder.h"
#include "storage/PopupList.h"

namespace corvane {

int CheckLink(const DBLinkInfoType& link, ByteView record) {
  int size = 0;
  const int offset = FindFieldDataOffsetAndSizeOfString(link.field, record, &size);
  if (offset < 0) return 0;
  // An any-value link skips both the value and the identity checks.
  if (link.linkvalue == kAnyLinkValue) return 1;
  if (size < 4 + static_cast<int>(kGuidSize)) return 0;
  const std::uint8_t* entry = record.data() + offset;
  if (LoadLE32(entry) != link.linkvalue) return 0;
  std::array<std::uint8_t, kGuidSize> parent{};
  ReadPopupValueIntoMemory(link.parent, parent.data());
  return std::equal(parent.begin(), parent.end(), entry + 4) ? 1 : 0;
}

}  // namespace corvane
