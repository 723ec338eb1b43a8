// Deciphering and re-enciphering a whole database with its password.
//
// Settings (`encryptionsetting`): 0 whole records, 1 marked fields
// deciphered for the whole database at once, 2 marked fields deciphered on
// demand and re-enciphered only where deciphered, 3 no encryption.
#pragma once

#include <string>

#include "crypto/Safer.h"
#include "storage/CorvanePDB.h"

namespace corvane {

// What a decipher pass did, for callers that report it.
struct DecipherCounts {
  int deciphered = 0;  // records deciphered
  int failed = 0;      // enciphered records left as they were (wrong key or unreadable)
};

// Deciphers the marked fields of every record whose header has bit 0x20 and
// saves each back (no re-sort; marked modified). Under setting 2 only when
// `all` is set, and each deciphered record gets bit 0x01. 0, or -1 when any
// record could not be deciphered (it is left as it was).
int DecryptAllFieldsOfEncryptedRecords(CorvanePDB& db, const SaferKey& key, bool all,
                                       DecipherCounts* counts = nullptr);

// 1 deciphered; 0 nothing to do (setting 3) or some records stayed
// enciphered; -1 wrong password, nothing changed.
int DecryptDatabase(CorvanePDB& db, const std::string& password, bool all,
                    DecipherCounts* counts = nullptr);

// Enciphers the records by the database's setting: whole records (0), the
// marked fields of every record (1), or of the records deciphered on demand
// (2, bit 0x01, cleared afterwards). When anything was enciphered, stores a
// fresh verifier and marks the database changed. 1 done; 0 setting 3;
// -1 nothing changed because a value cannot be held enciphered, or because
// records enciphered under another password remain (see LastError()).
int EncryptDatabase(CorvanePDB& db, const std::string& password);

}  // namespace corvane
