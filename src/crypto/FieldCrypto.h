// Enciphering and deciphering the marked fields of a working record.
//
// Every value is enciphered by its own stream call, so the keystream
// restarts for each field. What a slot holds once enciphered depends on the
// field type:
//   Text, Float, DB Popup, Calculated, Conditional: 1 byte L, L cipher bytes
//   Note:    2-byte little-endian L, L cipher bytes
//   Linked:  the first 24 cipher bytes, 1 byte L, the remaining L cipher
//            bytes (prefix and text enciphered as one value)
//   Image:   first byte kept plain; the rest enciphered unless it is 0
//   Integer, Popup, Checkbox, Unique, Date, Time, Link, External:
//            the whole slot in place
// An empty string or Note is left as it is. Heading and Relationship values
// are never stored, so they carry nothing to encipher.
//
// The record header's `checksum` holds the 8-bit sum of the plain bytes of
// all marked fields; it tells a right key from a wrong one per record.
#pragma once

#include <cstdint>

#include "crypto/Safer.h"
#include "storage/RecordLayout.h"
#include "storage/Schema.h"

namespace corvane {

// Header flag (setting 2): the record was deciphered and is to be
// re-enciphered at the next save.
inline constexpr std::uint8_t kFlagReencipherAtSave = 0x01;

// 1 when any of the 100 fields is marked for encryption.
int AnyEncryptedFields(const MasterRecord& master);
// 1 when the field is marked and the record's header has bit 0x20.
int IsFieldEncrypted(ByteView record, int field, const MasterRecord& master);

// Number of plain bytes of a value held in `value` (a working slot): the
// string length for the string types and Note, 24 + the text length for
// Linked, nothing for Heading and Relationship, the slot size otherwise.
int GetChecksumFieldSize(const MasterRecord& master, int field, ByteView value);
// 8-bit sum of those plain bytes of the field in a working record.
std::uint8_t ChecksumUnencryptedField(const MasterRecord& master, int field,
                                      WorkingRecord& record);

// Enciphers the field's value in place. 1 when the field exists, 0 when it
// does not, -1 (slot unchanged) when the enciphered form cannot be held by
// the slot or its one-byte length (a string of more than 255 bytes, a Note
// that fills its slot).
int EncryptField(const MasterRecord& master, int field, WorkingRecord& record,
                 const SaferKey& key);
// The cipher bytes of an enciphered slot without their length prefix,
// followed by one zero byte in `destination`; returns their number.
int GetEncryptionAdjustedField(Bytes& destination, const MasterRecord& master, ByteView value,
                               int field);
// Deciphers the field's value in place (strings NUL-terminated). 1 when the
// field exists, 0 when it does not.
int DecryptField(const MasterRecord& master, int field, WorkingRecord& record,
                 const SaferKey& key);
// 8-bit sum of the field's deciphered bytes, computed on a copy.
std::uint8_t DecryptFieldForChecksum(const MasterRecord& master, int field,
                                     const WorkingRecord& record, const SaferKey& key);

// Deciphers every marked field when the key matches the header's checksum.
// 1 deciphered (bit 0x20 cleared); 0 wrong key or record not enciphered,
// nothing changed; -1 the record has no header.
int DecryptLiveFieldsByKey(const MasterRecord& master, WorkingRecord& record,
                           const SaferKey& key);
// Enciphers every marked field, stores the checksum of the plain bytes and
// sets bit 0x20. 1 enciphered; 0 nothing to do (no header, already
// enciphered, or no marked field); -1 a value cannot be held enciphered
// (record unchanged).
int EncryptLiveFieldsByKey(const MasterRecord& master, WorkingRecord& record,
                           const SaferKey& key);

}  // namespace corvane
