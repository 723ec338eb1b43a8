/*
 * Enciphers and deciphers a stored record's body as one stream value behind its plain 23-byte
 * head, and checks whether a key restores a record whose slots run exactly to its end. Both
 * directions need a header and at least one body byte. The header flag bit keeps a record from
 * being enciphered twice, or deciphered while it is plain.
 */
#include "crypto/RecordCrypto.h"

#include "storage/ByteOrder.h"
#include "storage/SecureString.h"

namespace corvane {
namespace {

// The header-length byte and the 22-byte header.
constexpr std::size_t kRecordHead = 1 + kRecordHeaderSize;
// Offset of the header's flags byte in a stored record.
constexpr std::size_t kFlagsOffset = 1 + 8 + 3;

bool WholeRecordCandidate(ByteView record) {
  // The size must be strictly longer than the head, so at least one body byte exists. A null item
  // counts as no candidate.
  return record.size() > kRecordHead && HasRecordHeader(record);
}

bool WholeRecordCandidate(const RecordItem* item) { return item && WholeRecordCandidate(item->data); }

}  // namespace

bool EncipherEntireRecord(ByteView clear, const SaferKey& key, Bytes& out) {
  if (!WholeRecordCandidate(clear)) return false;
  // Enciphering twice would leave a record that one decipher cannot restore.
  if (clear[kFlagsOffset] & kFlagRecordEnciphered) return false;
  // The cipher runs on a copy, so `clear` is never changed, and `out` is written only after both
  // checks pass.
  out.assign(clear.begin(), clear.end());
  DmSaferEncrypt(out, kRecordHead, out.size() - kRecordHead, key);
  out[kFlagsOffset] |= kFlagRecordEnciphered;
  return true;
}

int EncryptEntireRecord(CorvanePDB& db, const MasterRecord&, int index, const SaferKey& key) {
  RecordItem* item = db.GetRecord(index);
  if (!item) return 0;
  Bytes enciphered;
  if (!EncipherEntireRecord(item->data, key, enciphered)) return 0;
  item->data = std::move(enciphered);
  return 1;
}

int DecryptEntireRecord(CorvanePDB& db, int index, const SaferKey& key) {
  RecordItem* item = db.GetRecord(index);
  if (!WholeRecordCandidate(item)) return 0;
  if (!(item->data[kFlagsOffset] & kFlagRecordEnciphered)) return 0;
  Bytes& data = item->data.Mutable();
  DmSaferDecrypt(data, kRecordHead, data.size() - kRecordHead, key);
  data[kFlagsOffset] = static_cast<std::uint8_t>(data[kFlagsOffset] & ~kFlagRecordEnciphered);
  return 1;
}

bool IsWellFormedStoredRecord(ByteView record) {
  if (record.empty()) return false;
  // Slots start after the header, whose length is in byte 0. For example, a header length of 22
  // and one 5-byte slot give 23 + 2 + 5 = 30, which is well formed for a 30-byte record. For 29
  // bytes, the next length read would overrun, so the check fails.
  std::size_t pos = 1 + std::size_t{record[0]};
  for (int field = 0; field < kNumFields; ++field) {
    if (pos == record.size()) return true;
    if (pos + 2 > record.size()) return false;
    const std::uint16_t length = LoadLE16(record.data() + pos);
    pos += 2;
    if (length == kEndMarker) return pos == record.size();
    pos += length;
  }
  return pos == record.size();
}

bool EntireRecordDeciphersCleanly(ByteView record, const SaferKey& key) {
  // With no body bytes there is nothing to decipher, so no key can be told wrong.
  if (record.size() <= kRecordHead) return true;
  Bytes copy(record.begin(), record.end());
  DmSaferDecrypt(copy, kRecordHead, copy.size() - kRecordHead, key);
  const bool ok = IsWellFormedStoredRecord(copy);
  // The copy holds deciphered bytes and is wiped before returning.
  SecureWipe(copy.data(), copy.size());
  return ok;
}

}  // namespace corvane
