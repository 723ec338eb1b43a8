// Deciphering and re-enciphering a whole database with its password.
//
// Settings (`encryptionsetting`): 0 whole records, 1 marked fields
// deciphered for the whole database at once, 2 marked fields deciphered on
// demand and re-enciphered only where deciphered, 3 no encryption.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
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

class PasswordKey;

// Enciphers records by the database's setting, one stored record at a
// time, into copies: what a save writes for records held deciphered
// (CorvanePDB::Save) and what EncryptDatabase puts in their place.
// Whole records (0); the marked fields of every record (1), or of the
// records deciphered on demand (2, bit 0x01, cleared in the copy). When
// anything was enciphered, the schema gets a fresh verifier (and, for whole
// records, header bit 0x10). Used for one pass over the records.
class DatabaseEncipher final : public RecordEncipher {
 public:
  DatabaseEncipher();
  ~DatabaseEncipher() override;

  // Refused while records enciphered under another password remain: a
  // fresh verifier would lock them out. Nothing to do under setting 3.
  Result Begin(const CorvanePDB& db, const std::string& password) override;
  // Fails when a marked value cannot be held enciphered or the record would
  // grow past the format's limit.
  Result Record(int index, ByteView clear, Bytes& out) override;
  void Schema(MasterRecord& written) override;
  void Saved(MasterRecord& held) override;

  // Records enciphered so far.
  int Enciphered() const { return enciphered_; }

 private:
  const MasterRecord* master_ = nullptr;
  int setting_ = 0;
  std::unique_ptr<PasswordKey> key_;  // none: nothing is enciphered
  SecureString password_;
  int enciphered_ = 0;
  // The verifier written, for Saved(); none while nothing was enciphered.
  bool verifierMade_ = false;
  std::array<std::uint8_t, 10> verifier_{};
  std::uint8_t verifierSum_ = 0;
};

// Enciphers the records by the database's setting: whole records (0), the
// marked fields of every record (1), or of the records deciphered on demand
// (2, bit 0x01, cleared afterwards). When anything was enciphered, stores a
// fresh verifier and marks the database changed. 1 done; 0 setting 3;
// -1 nothing changed because a value cannot be held enciphered, or because
// records enciphered under another password remain (see LastError()).
int EncryptDatabase(CorvanePDB& db, const std::string& password);

}  // namespace corvane
