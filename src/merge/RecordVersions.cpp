/*
 * Byte-level helpers for record versions: a copy with a new modified stamp, a record rebuilt from
 * the fields of two versions, and checks for enciphered content.
 */
#include "merge/RecordVersions.h"

#include <algorithm>
#include <array>

#include "storage/ByteOrder.h"
#include "storage/Identity.h"

namespace corvane {

Bytes Restamped(ByteView record, std::uint32_t stamp) {
  Bytes out(record.begin(), record.end());
  RecordHeader header;
  // A record whose header cannot be read comes back as an unchanged copy.
  if (!GetHeaderOfRecord(record, header)) return out;
  SetStamp(header.modified, stamp);
  // Offset 1 skips the leading byte, which holds the header's length.
  WriteRecordHeaderIntoMemory(header, out.data() + 1);
  return out;
}

// Rebuilds the record: base's header bytes, then for each slot up to `last` a little-endian 16-bit
// length and the value, then the end marker.
Bytes WithFieldsFrom(ByteView base, ByteView other, std::span<const int> fields) {
  const SlotTable own = ParseSlots(base);
  const SlotTable theirs = ParseSlots(other);
  std::array<bool, kNumFields> fromOther{};
  int last = -1;
  for (int f = 0; f < kNumFields; ++f)
    if (own.offset[static_cast<std::size_t>(f)] >= 0) last = f;
  for (int f : fields) {
    // Field numbers outside 0 … kNumFields-1 are ignored.
    if (f < 0 || f >= kNumFields) continue;
    fromOther[static_cast<std::size_t>(f)] = true;
    if (theirs.offset[static_cast<std::size_t>(f)] >= 0) last = std::max(last, f);
  }
  // Example: base holds slots 0-3 and fields = {5}, with other holding slot 5: last becomes 5,
  // slot 4 is written with length 0, and slot 5 is copied from other.
  const std::size_t headerLength = base.empty() ? 0 : 1 + std::size_t{base[0]};
  Bytes out(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(std::min(headerLength, base.size())));
  for (int f = 0; f <= last; ++f) {
    const auto i = static_cast<std::size_t>(f);
    const SlotTable& slots = fromOther[i] ? theirs : own;
    const ByteView source = fromOther[i] ? other : base;
    ByteView value;
    if (slots.offset[i] >= 0)
      value = source.subspan(static_cast<std::size_t>(slots.offset[i]), static_cast<std::size_t>(slots.size[i]));
    std::uint8_t length[2];
    StoreLE16(length, static_cast<std::uint16_t>(value.size()));
    out.insert(out.end(), length, length + 2);
    out.insert(out.end(), value.begin(), value.end());
  }
  std::uint8_t end[2];
  StoreLE16(end, kEndMarker);
  out.insert(out.end(), end, end + 2);
  return out;
}

bool FieldHeldEnciphered(ByteView record, int field, const MasterRecord& master) {
  RecordHeader header;
  // The whole-record flag makes every field count as enciphered; without it, the field's own check
  // decides.
  if (GetHeaderOfRecord(record, header) && (header.flags & kFlagRecordEnciphered)) return true;
  return IsFieldEncryptedByPtr(record, field, master);
}

bool HoldsEnciphered(ByteView record) {
  RecordHeader header;
  // Either flag is enough; a record whose header cannot be read counts as not enciphered.
  return GetHeaderOfRecord(record, header) &&
         (header.flags & (kFlagRecordEnciphered | kFlagFieldsEnciphered)) != 0;
}

}  // namespace corvane
