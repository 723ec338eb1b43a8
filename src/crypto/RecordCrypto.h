// Whole-record encryption (encryption setting 0): every byte of a stored
// record after its 23-byte head (the header-length byte and the header) is
// enciphered as one value; the header stays readable and carries bit 0x10.
#pragma once

#include "crypto/Safer.h"
#include "storage/CorvanePDB.h"

namespace corvane {

// The whole-record enciphered form of the stored record `clear` into `out`
// when it has a header, is longer than 23 bytes and is not enciphered
// already (header bit 0x10 set in the copy); false, `out` untouched,
// otherwise.
bool EncipherEntireRecord(ByteView clear, const SaferKey& key, Bytes& out);
// Enciphers stored record `index` when it has a header, is longer than 23
// bytes and is not enciphered already; sets header bit 0x10. 1 when the
// record was changed.
int EncryptEntireRecord(CorvanePDB& db, const MasterRecord& master, int index, const SaferKey& key);
// Deciphers stored record `index` when its header has bit 0x10; clears the
// bit. 1 when the record was changed.
int DecryptEntireRecord(CorvanePDB& db, int index, const SaferKey& key);

// Whether a stored record's slots run exactly to its end: what every record
// written by this system or the handheld looks like, and what a record
// deciphered with a wrong key almost never looks like.
bool IsWellFormedStoredRecord(ByteView record);
// Whether the whole-record enciphered `record` deciphers with `key` into a
// well-formed record (checked on a copy).
bool EntireRecordDeciphersCleanly(ByteView record, const SaferKey& key);

}  // namespace corvane
