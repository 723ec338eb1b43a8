/*
 * Deciphers and enciphers every record of a database under its password, following the schema's
 * encryption setting. DecryptDatabase checks the password against the stored verifier. It then
 * deciphers whole records, once WholeRecordKeyFits accepts the key, or deciphers marked fields
 * through DecryptAllFieldsOfEncryptedRecords. DatabaseEncipher is driven in order: Begin, then
 * Record for each record, then Schema on the master record being written, then Saved on the one
 * held in memory. EncryptDatabase drives it itself and collects every enciphered copy before
 * replacing any record. Each record's header flags tell which records still need work.
 */
#include "crypto/DatabaseCrypto.h"

#include <string>
#include <utility>
#include <vector>

#include "crypto/FieldCrypto.h"
#include "crypto/PasswordKey.h"
#include "crypto/RecordCrypto.h"
#include "crypto/Verifier.h"

namespace corvane {
namespace {

// These are the three settings that use encryption; any other value, such as 3, means none (see
// UsesEncryption).
constexpr int kWholeRecords = 0;
constexpr int kFieldsAtOnce = 1;
constexpr int kFieldsOnDemand = 2;

bool UsesEncryption(int setting) {
  return setting == kWholeRecords || setting == kFieldsAtOnce || setting == kFieldsOnDemand;
}

// Returns 0 when the header cannot be read, so an unreadable record counts as not enciphered.
std::uint8_t HeaderFlags(ByteView record) {
  RecordHeader header;
  return GetHeaderOfRecord(record, header) ? header.flags : 0;
}

// Whether any record is still enciphered, whatever the setting says.
bool AnyRecordEnciphered(const CorvanePDB& db) {
  for (int i = 0; i < db.GetNumRecords(); ++i)
    if (HeaderFlags(db.GetRawRecord(i)) & (kFlagRecordEnciphered | kFlagFieldsEnciphered))
      return true;
  return false;
}

// Setting 0 has no per-record checksum: a wrong password that slipped past
// the 8-bit verifier is recognised by the records not deciphering into
// well-formed ones. One clean record is enough to accept the key.
bool WholeRecordKeyFits(const CorvanePDB& db, const SaferKey& key) {
  bool anyCandidate = false;
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    const ByteView raw = db.GetRawRecord(i);
    // Records no longer than the header plus one byte are not tested; neither are records without
    // the whole-record flag.
    if (raw.size() <= 1 + kRecordHeaderSize || !(HeaderFlags(raw) & kFlagRecordEnciphered))
      continue;
    anyCandidate = true;
    if (EntireRecordDeciphersCleanly(raw, key)) return true;
  }
  // When no record could be tested, the key is accepted because nothing disproves it.
  return !anyCandidate;
}

}  // namespace

int DecryptAllFieldsOfEncryptedRecords(CorvanePDB& db, const SaferKey& key, bool all,
                                       DecipherCounts* counts) {
  const MasterRecord& master = db.GetMasterRecord();
  const int setting = master.encryptionsetting;
  // Under setting 2 without `all`, nothing is done and `counts` is not written.
  if (setting == kFieldsOnDemand && !all) return 0;
  DecipherCounts local;
  int result = 0;
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    if (!(HeaderFlags(db.GetRawRecord(i)) & kFlagFieldsEnciphered)) continue;
    auto working = LoadRecordForEdit(db, i, master, false);
    // A record counts as failed when it cannot be loaded, or when the checksum test in
    // DecryptLiveFieldsByKey does not return 1. It stays as it was and the loop goes on.
    if (!working || DecryptLiveFieldsByKey(master, *working, key) != 1) {
      ++local.failed;
      result = -1;
      continue;
    }
    // Under setting 2, the deciphered record is flagged so that DatabaseEncipher::Record enciphers
    // it again at the next save.
    if (setting == kFieldsOnDemand) {
      RecordHeader header;
      GetHeaderOfRecord(*working, header);
      header.flags |= kFlagReencipherAtSave;
      SetHeader(header, *working);
    }
    int index = i;
    if (!db.SaveRecord(&index, *working, false)) {
      ++local.failed;
      result = -1;
      continue;
    }
    ++local.deciphered;
  }
  // Counts are written once, at the end, so a caller sees totals for the whole pass.
  if (counts) *counts = local;
  return result;
}

int DecryptDatabase(CorvanePDB& db, const std::string& password, bool all,
                    DecipherCounts* counts) {
  if (counts) *counts = DecipherCounts{};
  const int setting = db.GetMasterRecord().encryptionsetting;
  if (!UsesEncryption(setting)) return 0;
  // The verifier is checked before a key is built. A mismatch returns -1 with nothing changed.
  if (!MatchesPreviousPassword(db.GetMasterRecord(), password)) return -1;
  const PasswordKey key(password);
  if (setting == kWholeRecords) {
    if (!WholeRecordKeyFits(db, key)) return -1;
    int deciphered = 0;
    // Each DecryptEntireRecord result is added to the count of deciphered records.
    for (int i = 0; i < db.GetNumRecords(); ++i) deciphered += DecryptEntireRecord(db, i, key);
    if (counts) counts->deciphered = deciphered;
    return 1;
  }
  // A field-level failure gives 0 rather than -1, because other records may already have been
  // deciphered and saved.
  return DecryptAllFieldsOfEncryptedRecords(db, key, all, counts) < 0 ? 0 : 1;
}

DatabaseEncipher::DatabaseEncipher() = default;
DatabaseEncipher::~DatabaseEncipher() = default;

// Clears every piece of state from any earlier use before the setting is checked.
Result DatabaseEncipher::Begin(const CorvanePDB& db, const std::string& password) {
  master_ = &db.GetMasterRecord();
  setting_ = master_->encryptionsetting;
  enciphered_ = 0;
  verifierMade_ = false;
  key_.reset();
  // Under a setting without encryption, key_ stays null and every later Record call leaves `out`
  // empty.
  if (!UsesEncryption(setting_)) return Result::Ok();
  // A fresh verifier for another password would lock out the records that
  // are still enciphered under the old one.
  if (AnyRecordEnciphered(db) && !MatchesPreviousPassword(*master_, password))
    return Result::Fail(0, "Records enciphered with another password remain; not enciphering with this one");
  key_ = std::make_unique<PasswordKey>(password);
  // The password is kept for Schema, which stores it through SetPreviousPassword.
  password_.Assign(password);
  return Result::Ok();
}

Result DatabaseEncipher::Record(int index, ByteView clear, Bytes& out) {
  if (!key_) return Result::Ok();
  if (setting_ == kWholeRecords) {
    // Under setting 0 the count rises only when EncipherEntireRecord reports success.
    if (EncipherEntireRecord(clear, *key_, out)) ++enciphered_;
    return Result::Ok();
  }
  const std::uint8_t flags = HeaderFlags(clear);
  // Records whose fields are already enciphered are skipped. Under setting 2, so are records that
  // were not deciphered on demand.
  if (flags & kFlagFieldsEnciphered) return Result::Ok();
  if (setting_ == kFieldsOnDemand && !(flags & kFlagReencipherAtSave)) return Result::Ok();
  if (clear.empty()) return Result::Ok();
  const MasterRecord& master = *master_;
  WorkingRecord working = InitWorkingRecordHandle(master);
  LoadWorkingRecord(clear, working, master);
  RecordHeader header;
  if (!GetHeaderOfRecord(working, header)) return Result::Ok();
  // The re-encipher flag is cleared in the copy, so the stored record no longer asks to be
  // enciphered again.
  if (setting_ == kFieldsOnDemand) {
    header.flags = static_cast<std::uint8_t>(header.flags & ~kFlagReencipherAtSave);
    SetHeader(header, working);
  }
  const int result = EncryptLiveFieldsByKey(master, working, *key_);
  if (result < 0)
    return Result::Fail(0, "Record " + std::to_string(index + 1) + " has a marked value too long to be held enciphered");
  // With nothing enciphered under setting 1, no copy is produced. Under setting 2 the copy is
  // still written, so the cleared flag reaches storage.
  if (result == 0 && setting_ != kFieldsOnDemand) return Result::Ok();
  Bytes stored = WriteWorkingRecord(working, master);
  // A stored record larger than 0xFFFF bytes is refused.
  if (stored.size() > 0xFFFF)
    return Result::Fail(0, "Record " + std::to_string(index + 1) + " would be too large once enciphered");
  if (result == 1) ++enciphered_;
  out = std::move(stored);
  return Result::Ok();
}

void DatabaseEncipher::Schema(MasterRecord& written) {
  // When nothing was enciphered, the schema and verifier stay as they are and Saved does nothing.
  if (enciphered_ == 0) return;
  if (setting_ == kWholeRecords) written.masterrecordheader.flags |= kFlagRecordEnciphered;
  SetPreviousPassword(written, password_.str());
  written.anyencryptedrecords = 1;
  // The verifier just written is remembered so that Saved can copy it into the master record held
  // in memory.
  verifier_ = written.encryptionteststr;
  verifierSum_ = written.encryptiontestchecksum;
  verifierMade_ = true;
}

void DatabaseEncipher::Saved(MasterRecord& held) {
  if (!verifierMade_) return;
  held.encryptionteststr = verifier_;
  held.encryptiontestchecksum = verifierSum_;
  held.anyencryptedrecords = 1;
}

int EncryptDatabase(CorvanePDB& db, const std::string& password) {
  if (!UsesEncryption(db.GetMasterRecord().encryptionsetting)) return 0;
  DatabaseEncipher encipher;
  const Result begun = encipher.Begin(db, password);
  if (!begun) {
    db.Error("%s", begun.message.c_str());
    return -1;
  }
  // Every copy is made before a record is replaced: a failure changes nothing.
  std::vector<std::pair<int, Bytes>> changed;
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    Bytes enciphered;
    const Result done = encipher.Record(i, db.GetRawRecord(i), enciphered);
    if (!done) {
      db.Error("%s", done.message.c_str());
      return -1;
    }
    if (!enciphered.empty()) changed.emplace_back(i, std::move(enciphered));
  }
  // Records are replaced only after every copy succeeded. An earlier failure returns -1 with the
  // database unchanged.
  for (auto& [index, stored] : changed) db.GetRecord(index)->data = std::move(stored);
  // When no record was enciphered, the schema is untouched and the database is not marked changed,
  // yet the result is still 1.
  if (encipher.Enciphered() > 0) {
    encipher.Schema(db.GetMasterRecord());
    db.SetDBChanged(true);
  }
  return 1;
}

}  // namespace corvane
