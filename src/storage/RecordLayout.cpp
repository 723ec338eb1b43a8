/*
 * Converts between a record's stored form and its working form. Both are an optional header, whose
 * length is the first byte, followed by slots, each a little-endian 16-bit length and that many
 * bytes. Stored slots hold only each value's used bytes, while working slots have each field's
 * full working size, so a field sits at different offsets in the two forms; ParseSlots and the
 * Find functions locate slots by walking the lengths from the header on. WriteWorkingRecord packs
 * a working record by field type, and LoadWorkingRecord unpacks a stored one into a working record
 * laid out by InitRecordHandle.
 */
#include "storage/RecordLayout.h"

#include <algorithm>
#include <cstring>

#include "storage/ByteOrder.h"
#include "storage/Schema.h"

namespace corvane {
namespace {

std::size_t HeaderLength(ByteView record) {
  // The first byte counts the header bytes after it, so a record starting with 0 has its first
  // slot length at byte 1.
  if (record.empty()) return 0;
  return 1 + std::size_t{record[0]};
}

// Length of a NUL-terminated text within n bytes.
std::size_t BoundedStrlen(const std::uint8_t* p, std::size_t n) {
  const void* nul = std::memchr(p, 0, n);
  return nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - p) : n;
}

}  // namespace

SlotTable ParseSlots(ByteView record) {
  SlotTable t;
  // Slots that are not reached keep offset -1. Sizes are clipped to the bytes present, so a slot
  // whose length runs past a truncated record still ends inside it. For example, after a 0 header
  // byte, 05 00 and then five bytes give slot 0 offset 3 and size 5.
  t.offset.fill(-1);
  t.size.fill(0);
  std::size_t pos = HeaderLength(record);
  for (int field = 0; field < 100; ++field) {
    if (pos + 2 > record.size()) break;
    const std::uint16_t len = LoadLE16(record.data() + pos);
    if (len == kEndMarker) break;
    pos += 2;
    t.offset[field] = static_cast<std::int32_t>(pos);
    t.size[field] = static_cast<std::int32_t>(std::min<std::size_t>(len, record.size() - pos));
    pos += len;
  }
  return t;
}

int FindFieldDataOffsetAndSizeOfString(int field, ByteView record, int* size) {
  // size is zeroed first, so every failure leaves it 0. The result is -1 for a field outside 0 ...
  // 99, for a record that ends first, or for an end marker before the field.
  if (size) *size = 0;
  if (field < 0 || field >= 100) return -1;
  std::size_t pos = HeaderLength(record);
  for (int f = 0;; ++f) {
    if (pos + 2 > record.size()) return -1;
    const std::uint16_t len = LoadLE16(record.data() + pos);
    if (len == kEndMarker) return -1;
    pos += 2;
    if (f == field) {
      if (size) *size = static_cast<int>(std::min<std::size_t>(len, record.size() - pos));
      return static_cast<int>(pos);
    }
    pos += len;
  }
}

int FindFieldDataOffsetOfString(int field, ByteView record) {
  return FindFieldDataOffsetAndSizeOfString(field, record, nullptr);
}

int GetPDBFieldSize(ByteView record, int field) {
  int size = 0;
  return FindFieldDataOffsetAndSizeOfString(field, record, &size) < 0 ? 0 : size;
}

ByteView RecordSlot(int field, ByteView record) {
  int size = 0;
  const int offset = FindFieldDataOffsetAndSizeOfString(field, record, &size);
  if (offset < 0) return {};
  return record.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
}

std::span<std::uint8_t> WorkingSlot(int field, WorkingRecord& working) {
  int size = 0;
  const int offset = FindFieldDataOffsetAndSizeOfString(field, working, &size);
  if (offset < 0) return {};
  return std::span<std::uint8_t>(working).subspan(static_cast<std::size_t>(offset),
                                                   static_cast<std::size_t>(size));
}

bool HasRecordHeader(ByteView record) {
  // A header is recognised only when the first byte equals kRecordHeaderSize and all those bytes
  // are present; any other length byte, 0 included, means no header.
  return record.size() >= 1 + kRecordHeaderSize && record[0] == kRecordHeaderSize;
}

bool GetHeaderOfRecord(ByteView record, RecordHeader& header) {
  if (!HasRecordHeader(record)) return false;
  ReadRecordHeaderIntoStruct(record.data() + 1, header);
  return true;
}

void SetHeader(const RecordHeader& header, WorkingRecord& working) {
  // A record too short for the header is left unchanged.
  if (working.size() < 1 + kRecordHeaderSize) return;
  working[0] = kRecordHeaderSize;
  WriteRecordHeaderIntoMemory(header, working.data() + 1);
}

bool IsFieldEncryptedByPtr(ByteView record, int field, const MasterRecord& master) {
  if (field < 0 || field >= kNumFields || !master.Fields[field].encrypt) return false;
  // Both the schema's per-field flag and the header's enciphered flag must be set, so a record
  // without a header never counts as enciphered.
  return HasRecordHeader(record) && (record[12] & kFlagFieldsEnciphered) != 0;
}

int SetField(int field, const std::uint8_t* value, WorkingRecord& working,
             const MasterRecord& master) {
  auto slot = WorkingSlot(field, working);
  // Copies the slot's size, capped at the field's working size, so `value` must hold that many
  // bytes; a missing slot writes nothing and returns 0.
  const std::size_t n = std::min<std::size_t>(slot.size(), GetFieldWorkingSize(field, master));
  if (slot.data() == nullptr) return 0;
  std::memcpy(slot.data(), value, n);
  return 1;
}

void InitRecordHandle(WorkingRecord& working, const MasterRecord& master, std::size_t size) {
  // The record is zero-filled, so every slot starts empty; without saveusername byte 0 stays 0,
  // meaning no header.
  working.assign(size, 0);
  if (size == 0) return;
  std::size_t pos = 1;
  if (master.saveusername) {
    working[0] = kRecordHeaderSize;
    pos = 1 + kRecordHeaderSize;
  }
  for (int field = 0; field < kNumFields; ++field) {
    const int ws = GetFieldWorkingSize(field, master);
    // Writes each field's working size as its length prefix and stops when a prefix would not fit
    // in `size`; no end marker is written.
    if (pos + 2 > size) return;
    StoreLE16(working.data() + pos, static_cast<std::uint16_t>(ws));
    pos += 2 + static_cast<std::size_t>(ws);
  }
}

WorkingRecord InitWorkingRecordHandle(const MasterRecord& master) {
  WorkingRecord working;
  InitRecordHandle(working, master, static_cast<std::size_t>(CalculateMaxWorkingSize(master)));
  return working;
}

namespace {

// Appends the stored form of one slot; the value is taken from the working
// slot and is never read past its end.
void AppendStoredSlot(Bytes& out, int field, std::span<std::uint8_t> slot, bool encrypted,
                      const MasterRecord& master) {
  auto put = [&](std::size_t length, const std::uint8_t* bytes, std::size_t available) {
    // Lengths are capped at 0xFFFE so that none reads as the FF FF pair that ends the slots. Bytes
    // past `available` are zeros from the resize, which also supply text terminators.
    length = std::min<std::size_t>(length, 0xFFFE);
    const std::size_t base = out.size();
    out.resize(base + 2 + length, 0);
    StoreLE16(out.data() + base, static_cast<std::uint16_t>(length));
    if (bytes) std::memcpy(out.data() + base + 2, bytes, std::min(length, available));
  };
  const std::uint8_t* p = slot.data();
  const std::size_t n = slot.size();
  switch (master.Fields[field].fieldtype) {
    case kFieldText:
    case kFieldDBPopup:
    case kFieldConditional:
      // Enciphered text carries a length byte, so p[0] of 5 stores 6 bytes. Plain text stores up
      // to and including its NUL: "abc" in a 32-byte slot stores 4 bytes, and a slot with no NUL
      // stores n + 1, the last byte a zero from padding.
      if (encrypted && n > 0)
        put(std::size_t{p[0]} + 1, p, n);
      else
        put(BoundedStrlen(p, n) + 1, p, n);
      break;
    case kFieldFloat:
    case kFieldCalculated:
      if (encrypted && n > 0) {
        put(std::size_t{p[0]} + 1, p, n);
      } else {
        // The working slot's own last byte is set to NUL so the number ends inside the slot; only
        // the text is copied, and its terminator comes from the padding.
        if (n > 0) slot[n - 1] = 0;
        const std::size_t len = BoundedStrlen(p, n);
        put(len + 1, p, len);
      }
      break;
    case kFieldInteger:
    case kFieldUnique:
    case kFieldLink:
    case kFieldDate:
    case kFieldTime:
      put(4, p, n);
      break;
    case kFieldPopup:
      put(14, p, n);
      break;
    case kFieldCheckbox:
      put(1, p, n);
      break;
    case kFieldImage:
      // An image is stored in full only when its first byte is set; otherwise one zero byte is
      // stored.
      if (n > 0 && p[0] != 0)
        put(2001, p, n);
      else
        put(1, nullptr, 0);
      break;
    case kFieldLinked: {
      std::size_t textLen = 0;
      // The first 24 bytes are always stored. The text after them is length-prefixed when
      // enciphered, so p[24] of 3 stores 28 bytes, or NUL-terminated when plain, so "ab" stores
      // 27. A slot of 24 bytes or fewer stores 25.
      if (n > 24) textLen = encrypted ? std::size_t{p[24]} : BoundedStrlen(p + 24, n - 24);
      put(textLen + 25, p, n);
      break;
    }
    case kFieldNote:
      // An enciphered Note has a 16-bit length prefix, so it stores that length plus 2.
      if (encrypted && n >= 2)
        put(std::size_t{LoadLE16(p)} + 2, p, n);
      else
        put(BoundedStrlen(p, n) + 1, p, n);
      break;
    case kFieldExternal:
      // Stores sizealloc bytes whatever they hold; a negative size stores none.
      put(static_cast<std::size_t>(std::max(0, master.Fields[field].sizealloc)), p, n);
      break;
    default:  // Heading, Relationship and invalid codes store nothing
      put(0, nullptr, 0);
      break;
  }
}

}  // namespace

Bytes WriteWorkingRecord(WorkingRecord& working, const MasterRecord& master) {
  Bytes out;
  out.reserve(working.size());
  if (master.saveusername) {
    // A working record made without a header gets an empty one, so that the
    // stored record's slots start where its first byte says.
    out.assign(23, 0);
    out[0] = kRecordHeaderSize;
    if (HasRecordHeader(working)) std::copy_n(working.begin() + 1, 22, out.begin() + 1);
  } else {
    // A single 0 byte says there is no header, so the slots start at byte 1.
    out.push_back(0);
  }
  // Whether slots are enciphered is read from the working header; a working record without a
  // header is packed as plain values.
  const bool enciphered = HasRecordHeader(working) && (working[12] & kFlagFieldsEnciphered);
  const SlotTable slots = ParseSlots(working);
  for (int field = 0; field < kNumFields; ++field) {
    // An unused field that AnyMoreFields finds later fields after keeps a zero-length slot, so
    // those fields keep their slot numbers; otherwise FF FF ends the slots and the loop stops.
    // When the final field is in use, no marker is written and readers stop at the record's end.
    if (master.Fields[field].fieldtype == kFieldUnused) {
      if (AnyMoreFields(field + 1, master)) {
        out.push_back(0);
        out.push_back(0);
        continue;
      }
      out.push_back(0xFF);
      out.push_back(0xFF);
      break;
    }
    std::span<std::uint8_t> slot;
    // A field without a working slot is packed from an empty span and gets its type's shortest
    // stored value, such as a single NUL for text or four zeros for an integer.
    if (slots.offset[field] >= 0)
      slot = std::span<std::uint8_t>(working).subspan(
          static_cast<std::size_t>(slots.offset[field]),
          static_cast<std::size_t>(slots.size[field]));
    AppendStoredSlot(out, field, slot, enciphered && master.Fields[field].encrypt, master);
  }
  return out;
}

int CalculateSaveSize(WorkingRecord& working, const MasterRecord& master) {
  // Packs the whole record only to measure it, so it changes float slots of the working record
  // just as WriteWorkingRecord does.
  return static_cast<int>(WriteWorkingRecord(working, master).size());
}

void LoadWorkingRecord(ByteView stored, WorkingRecord& working, const MasterRecord& master) {
  // The 23-byte header prefix is copied only when the schema keeps headers, the stored record has
  // one and the working record has room for it.
  if (master.saveusername && HasRecordHeader(stored) && working.size() >= 23)
    std::memcpy(working.data(), stored.data(), 23);
  const SlotTable from = ParseSlots(stored);
  const SlotTable to = ParseSlots(working);
  for (int field = 0; field < kNumFields; ++field) {
    // Slots are matched by position: the first field missing from the stored record ends the load,
    // while a field missing from the working record is skipped.
    if (from.offset[field] < 0) break;
    if (to.offset[field] < 0) continue;
    // An enciphered value is length-prefixed and may fill its slot exactly:
    // its last byte is cipher text, not room for a NUL.
    const bool enciphered = IsFieldEncryptedByPtr(stored, field, master);
    const std::uint8_t* src = stored.data() + from.offset[field];
    const std::size_t have = static_cast<std::size_t>(from.size[field]);
    std::uint8_t* dst = working.data() + to.offset[field];
    const std::size_t room = static_cast<std::size_t>(to.size[field]);
    // copy clips n to the working slot, copies what the stored slot has and zero-fills the rest,
    // so n of 4 with 2 stored bytes gives those 2 bytes and two zeros.
    auto copy = [&](std::size_t n) {
      n = std::min(n, room);
      const std::size_t c = std::min(n, have);
      if (c) std::memcpy(dst, src, c);
      if (n > c) std::memset(dst + c, 0, n - c);
    };
    switch (master.Fields[field].fieldtype) {
      case kFieldText:
      case kFieldNote:
      case kFieldDBPopup:
      case kFieldConditional:
      case kFieldExternal:
        if (have == 0) {
          std::memset(dst, 0, room);
        } else {
          // Working bytes past the stored value keep their contents. A value that fills or
          // overflows the slot has its last byte forced to NUL, so 40 stored bytes in a 32-byte
          // slot keep 31 and a terminator; External data and an enciphered value of exactly the
          // slot's size are left whole.
          copy(std::min(have, room));
          if (have >= room && room > 0 && master.Fields[field].fieldtype != kFieldExternal &&
              !(enciphered && have == room))
            dst[room - 1] = 0;
        }
        break;
      case kFieldFloat:
      case kFieldCalculated:
        // At most 17 bytes are taken from a stored number.
        if (have == 0)
          std::memset(dst, 0, room);
        else
          copy(std::min<std::size_t>(have, 17));
        break;
      case kFieldInteger:
      case kFieldUnique:
      case kFieldDate:
      case kFieldTime:
      case kFieldLink:
        copy(4);
        break;
      case kFieldPopup:
        copy(14);
        break;
      case kFieldCheckbox:
        copy(1);
        break;
      case kFieldImage:
        // An image is copied only when its first byte is set; otherwise up to 2001 bytes of the
        // slot are cleared.
        if (have > 0 && src[0] != 0)
          copy(2001);
        else
          std::memset(dst, 0, std::min<std::size_t>(room, 2001));
        break;
      case kFieldLinked:
        // A stored value under 25 bytes has no text, so the 24-byte part is taken, zero-filled
        // past what is stored, and up to 256 following bytes are cleared. Longer values copy up to
        // 280 bytes, with the same NUL rule as text.
        if (have < 25) {
          copy(24);
          if (room > 24) std::memset(dst + 24, 0, std::min<std::size_t>(room - 24, 256));
        } else {
          copy(std::min<std::size_t>(have, 280));
          if (have >= room && room > 0 && !(enciphered && have == room)) dst[room - 1] = 0;
        }
        break;
      // Any other type leaves the working slot as it was.
      default:
        break;
    }
  }
}

}  // namespace corvane
