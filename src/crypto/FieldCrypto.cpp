/*
 * Enciphers and deciphers single field values in place within a record, with a layout chosen by
 * field type. A string gains a one-byte length prefix, a note a two-byte little-endian one. A
 * linked value keeps a 24-byte prefix, followed by a length byte and its text. An image leaves its
 * first byte, which is 0 when there is no drawing, plain. Other stored types are enciphered whole.
 * EncryptLiveFieldsByKey checks that every marked field fits, sums the plain bytes into the header
 * checksum, enciphers, and sets the flag. DecryptLiveFieldsByKey deciphers copies to test that
 * checksum before changing the record.
 */
#include "crypto/FieldCrypto.h"

#include <algorithm>
#include <cstring>

#include "storage/ByteOrder.h"
#include "storage/SecureString.h"

namespace corvane {
namespace {

// The first 24 bytes of a linked value are enciphered with its text but stay at their place. The
// length byte follows them.
constexpr std::size_t kLinkedPrefix = 24;

// How a type's value is laid out once enciphered.
enum class Shape { kNone, kString, kNote, kLinked, kImage, kWhole };

// Types not listed are enciphered byte for byte over their whole slot. Unused, heading and
// relationship fields are never touched.
Shape ShapeOf(int type) {
  switch (type) {
    case kFieldText:
    case kFieldFloat:
    case kFieldDBPopup:
    case kFieldCalculated:
    case kFieldConditional:
      return Shape::kString;
    case kFieldNote:
      return Shape::kNote;
    case kFieldLinked:
      return Shape::kLinked;
    case kFieldImage:
      return Shape::kImage;
    case kFieldUnused:
    case kFieldHeading:
    case kFieldRelationship:
      return Shape::kNone;
    default:
      return Shape::kWhole;
  }
}

Shape FieldShape(const MasterRecord& master, int field) {
  return ShapeOf(FieldType(field, master));
}

// Length up to the first NUL, or n when the slot holds none; an empty slot gives 0.
std::size_t BoundedStrlen(const std::uint8_t* p, std::size_t n) {
  const void* nul = n ? std::memchr(p, 0, n) : nullptr;
  return nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - p) : n;
}

// Wrapping 8-bit sum: bytes 200 and 100 give 44.
std::uint8_t Sum(const std::uint8_t* p, std::size_t n) {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum = static_cast<std::uint8_t>(sum + p[i]);
  return sum;
}

// Plain bytes of a value held in a slot.
std::size_t PlainCount(Shape shape, ByteView slot) {
  switch (shape) {
    case Shape::kString:
    case Shape::kNote:
      return BoundedStrlen(slot.data(), slot.size());
    case Shape::kLinked:
      if (slot.size() < kLinkedPrefix) return slot.size();
      return kLinkedPrefix + BoundedStrlen(slot.data() + kLinkedPrefix, slot.size() - kLinkedPrefix);
    case Shape::kImage:
    case Shape::kWhole:
      return slot.size();
    case Shape::kNone:
      break;
  }
  return 0;
}

// Whether the enciphered form of the slot's plain value fits the slot.
bool CanEncipher(Shape shape, ByteView slot) {
  const std::size_t size = slot.size();
  switch (shape) {
    case Shape::kString: {
      const std::size_t length = PlainCount(shape, slot);
      // A string needs one byte for its length: "abc" fits a 4-byte slot, but not a 3-byte slot
      // where no NUL is left (3 + 1 > 3). An empty value always fits because nothing is
      // enciphered.
      return length == 0 || (length <= 0xFF && length + 1 <= size);
    }
    case Shape::kNote: {
      const std::size_t length = PlainCount(shape, slot);
      return length == 0 || (length <= 0xFFFF && length + 2 <= size);
    }
    case Shape::kLinked: {
      // A linked value needs room for the length byte after the prefix, and its text may be at
      // most 255 bytes.
      if (size < kLinkedPrefix + 1) return false;
      const std::size_t length = PlainCount(shape, slot) - kLinkedPrefix;
      return length <= 0xFF && kLinkedPrefix + 1 + length <= size;
    }
    default:
      return true;
  }
}

// Enciphers a slot in place; the caller checked CanEncipher.
void EncipherSlot(Shape shape, std::span<std::uint8_t> slot, const SaferKey& key) {
  std::uint8_t* p = slot.data();
  switch (shape) {
    case Shape::kString: {
      const std::size_t length = PlainCount(shape, slot);
      if (length == 0) return;
      // The text moves one byte right over its own NUL: "abc\0" becomes "aabc", then "\3abc"
      // before the three bytes are enciphered.
      std::memmove(p + 1, p, length);
      p[0] = static_cast<std::uint8_t>(length);
      saferEncrypt(p + 1, length, key);
      return;
    }
    case Shape::kNote: {
      const std::size_t length = PlainCount(shape, slot);
      if (length == 0) return;
      std::memmove(p + 2, p, length);
      StoreLE16(p, static_cast<std::uint16_t>(length));
      saferEncrypt(p + 2, length, key);
      return;
    }
    case Shape::kLinked: {
      const std::size_t total = PlainCount(shape, slot);
      const std::size_t length = total - kLinkedPrefix;
      // The plain prefix and text are enciphered together in a copy as one run. The prefix is
      // written back, the length byte set at offset 24, and the cipher text placed after it.
      Bytes value(p, p + total);
      saferEncrypt(value.data(), total, key);
      std::memcpy(p, value.data(), kLinkedPrefix);
      p[kLinkedPrefix] = static_cast<std::uint8_t>(length);
      if (length) std::memcpy(p + kLinkedPrefix + 1, value.data() + kLinkedPrefix, length);
      return;
    }
    case Shape::kImage:
      // An image whose first byte is 0 has no drawing and is left alone; otherwise every byte
      // after the first is enciphered.
      if (!slot.empty() && p[0] != 0) saferEncrypt(p + 1, slot.size() - 1, key);
      return;
    case Shape::kWhole:
      saferEncrypt(p, slot.size(), key);
      return;
    case Shape::kNone:
      return;
  }
}

// Deciphers a slot in place and returns the number of plain bytes it then
// holds (strings NUL-terminated after them where the slot has room).
std::size_t DecipherSlot(Shape shape, std::span<std::uint8_t> slot, const SaferKey& key) {
  std::uint8_t* p = slot.data();
  const std::size_t size = slot.size();
  switch (shape) {
    case Shape::kString: {
      if (size == 0) return 0;
      // The stored length is clamped to the slot, so a bad length byte cannot run past it: 200 in
      // a 10-byte slot gives 9.
      const std::size_t length = std::min<std::size_t>(p[0], size - 1);
      saferDecrypt(p + 1, length, key);
      std::memmove(p, p + 1, length);
      p[length] = 0;
      return length;
    }
    case Shape::kNote: {
      if (size < 2) return 0;
      const std::size_t length = std::min<std::size_t>(LoadLE16(p), size - 2);
      if (length == 0) {
        p[0] = 0;
        return 0;
      }
      saferDecrypt(p + 2, length, key);
      std::memmove(p, p + 2, length);
      // The NUL, and no leftover of the last cipher byte after it.
      std::memset(p + length, 0, std::min<std::size_t>(2, size - length));
      return length;
    }
    case Shape::kLinked: {
      if (size < kLinkedPrefix + 1) return 0;
      // As for strings, the length byte is clamped so the text stays inside the slot.
      const std::size_t length = std::min<std::size_t>(p[kLinkedPrefix], size - kLinkedPrefix - 1);
      Bytes value(p, p + kLinkedPrefix);
      value.insert(value.end(), p + kLinkedPrefix + 1, p + kLinkedPrefix + 1 + length);
      saferDecrypt(value.data(), value.size(), key);
      std::memcpy(p, value.data(), value.size());
      p[kLinkedPrefix + length] = 0;
      // The copy held plain bytes and is wiped before it is freed.
      SecureWipe(value.data(), value.size());
      return kLinkedPrefix + length;
    }
    case Shape::kImage:
      if (size > 0 && p[0] != 0) saferDecrypt(p + 1, size - 1, key);
      return size;
    case Shape::kWhole:
      saferDecrypt(p, size, key);
      return size;
    case Shape::kNone:
      break;
  }
  return 0;
}

bool IsMarked(const MasterRecord& master, int field) {
  return field >= 0 && field < kNumFields && master.Fields[field].encrypt != 0;
}

// A field has a slot when its data offset in the record is not negative.
bool HasSlot(int field, WorkingRecord& record) {
  return FindFieldDataOffsetOfString(field, record) >= 0;
}

}  // namespace

int AnyEncryptedFields(const MasterRecord& master) {
  for (const auto& f : master.Fields)
    if (f.encrypt) return 1;
  return 0;
}

int IsFieldEncrypted(ByteView record, int field, const MasterRecord& master) {
  return IsFieldEncryptedByPtr(record, field, master) ? 1 : 0;
}

// The count is that of the plain bytes the checksum covers, by the field's layout.
int GetChecksumFieldSize(const MasterRecord& master, int field, ByteView value) {
  return static_cast<int>(PlainCount(FieldShape(master, field), value));
}

std::uint8_t ChecksumUnencryptedField(const MasterRecord& master, int field,
                                      WorkingRecord& record) {
  const auto slot = WorkingSlot(field, record);
  return Sum(slot.data(), PlainCount(FieldShape(master, field), slot));
}

int EncryptField(const MasterRecord& master, int field, WorkingRecord& record,
                 const SaferKey& key) {
  if (!HasSlot(field, record)) return 0;
  const auto slot = WorkingSlot(field, record);
  const Shape shape = FieldShape(master, field);
  // Returns -1 with the slot unchanged when the enciphered form would not fit, and 0 when the
  // record has no slot for the field.
  if (!CanEncipher(shape, slot)) return -1;
  EncipherSlot(shape, slot, key);
  return 1;
}

// Strips the length byte or bytes from an enciphered value into `destination`, then appends a NUL.
// The returned count does not include that NUL; a linked value keeps its 24-byte prefix.
int GetEncryptionAdjustedField(Bytes& destination, const MasterRecord& master, ByteView value,
                               int field) {
  destination.clear();
  const std::size_t size = value.size();
  switch (FieldShape(master, field)) {
    case Shape::kString:
      if (size > 0)
        destination.assign(value.begin() + 1,
                           value.begin() + 1 + std::min<std::size_t>(value[0], size - 1));
      break;
    case Shape::kNote:
      if (size >= 2)
        destination.assign(value.begin() + 2,
                           value.begin() + 2 + std::min<std::size_t>(LoadLE16(value.data()), size - 2));
      break;
    case Shape::kLinked:
      if (size > kLinkedPrefix) {
        const std::size_t length =
            std::min<std::size_t>(value[kLinkedPrefix], size - kLinkedPrefix - 1);
        destination.assign(value.begin(), value.begin() + kLinkedPrefix);
        destination.insert(destination.end(), value.begin() + kLinkedPrefix + 1,
                           value.begin() + kLinkedPrefix + 1 + length);
      }
      break;
    case Shape::kImage:
    case Shape::kWhole:
      destination.assign(value.begin(), value.end());
      break;
    case Shape::kNone:
      break;
  }
  const int count = static_cast<int>(destination.size());
  destination.push_back(0);
  return count;
}

int DecryptField(const MasterRecord& master, int field, WorkingRecord& record,
                 const SaferKey& key) {
  if (!HasSlot(field, record)) return 0;
  DecipherSlot(FieldShape(master, field), WorkingSlot(field, record), key);
  return 1;
}

// The slot is deciphered in a copy, so the record stays enciphered while its checksum is tested.
// The copy is wiped once summed.
std::uint8_t DecryptFieldForChecksum(const MasterRecord& master, int field,
                                     const WorkingRecord& record, const SaferKey& key) {
  const ByteView slot = RecordSlot(field, record);
  Bytes copy(slot.begin(), slot.end());
  const std::size_t plain = DecipherSlot(FieldShape(master, field), copy, key);
  const std::uint8_t sum = Sum(copy.data(), plain);
  SecureWipe(copy.data(), copy.size());
  return sum;
}

int DecryptLiveFieldsByKey(const MasterRecord& master, WorkingRecord& record,
                           const SaferKey& key) {
  RecordHeader header;
  if (!GetHeaderOfRecord(record, header)) return -1;
  // Returns 0 for a record whose fields are not marked enciphered, and -1 when the header cannot
  // be read.
  if (!(header.flags & kFlagFieldsEnciphered)) return 0;
  std::uint8_t sum = 0;
  for (int field = 0; field < kNumFields; ++field)
    if (IsMarked(master, field))
      sum = static_cast<std::uint8_t>(sum + DecryptFieldForChecksum(master, field, record, key));
  // A wrong key gives a different sum. The record is then left untouched and 0 returned, which
  // callers treat as failure.
  if (sum != header.checksum) return 0;
  for (int field = 0; field < kNumFields; ++field)
    if (IsMarked(master, field)) DecryptField(master, field, record, key);
  header.flags = static_cast<std::uint8_t>(header.flags & ~kFlagFieldsEnciphered);
  SetHeader(header, record);
  return 1;
}

int EncryptLiveFieldsByKey(const MasterRecord& master, WorkingRecord& record,
                           const SaferKey& key) {
  RecordHeader header;
  if (!GetHeaderOfRecord(record, header)) return 0;
  // Returns 0 for a record already enciphered, or when the schema marks no field.
  if ((header.flags & kFlagFieldsEnciphered) || !AnyEncryptedFields(master)) return 0;
  // Check every value first so that a failure leaves the record untouched.
  for (int field = 0; field < kNumFields; ++field) {
    if (!IsMarked(master, field) || !HasSlot(field, record)) continue;
    if (!CanEncipher(FieldShape(master, field), WorkingSlot(field, record))) return -1;
  }
  std::uint8_t sum = 0;
  for (int field = 0; field < kNumFields; ++field) {
    if (!IsMarked(master, field) || !HasSlot(field, record)) continue;
    const auto slot = WorkingSlot(field, record);
    // An image without a drawing is stored as one zero byte: count (and keep)
    // exactly that.
    if (FieldShape(master, field) == Shape::kImage && !slot.empty() && slot[0] == 0)
      std::fill(slot.begin(), slot.end(), 0);
    // The checksum is taken over plain bytes before any field is enciphered; the decipher side
    // rebuilds it the same way to test the key.
    sum = static_cast<std::uint8_t>(sum + ChecksumUnencryptedField(master, field, record));
  }
  // EncryptField's result is ignored because every marked slot was already found to fit.
  for (int field = 0; field < kNumFields; ++field)
    if (IsMarked(master, field)) EncryptField(master, field, record, key);
  header.flags |= kFlagFieldsEnciphered;
  header.checksum = sum;
  SetHeader(header, record);
  return 1;
}

}  // namespace corvane
