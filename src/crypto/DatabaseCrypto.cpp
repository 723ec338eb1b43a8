#include "crypto/DatabaseCrypto.h"

#include <utility>
#include <vector>

#include "crypto/FieldCrypto.h"
#include "crypto/PasswordKey.h"
#include "crypto/RecordCrypto.h"
#include "crypto/Verifier.h"

namespace corvane {
namespace {

constexpr int kWholeRecords = 0;
constexpr int kFieldsAtOnce = 1;
constexpr int kFieldsOnDemand = 2;

bool UsesEncryption(int setting) {
  return setting == kWholeRecords || setting == kFieldsAtOnce || setting == kFieldsOnDemand;
}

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
    if (raw.size() <= 1 + kRecordHeaderSize || !(HeaderFlags(raw) & kFlagRecordEnciphered))
      continue;
    anyCandidate = true;
    if (EntireRecordDeciphersCleanly(raw, key)) return true;
  }
  return !anyCandidate;
}

// The stored forms of the records whose marked fields are to be enciphered,
// computed before anything is changed. False (with the database's error
// set) when a value cannot be held enciphered.
bool EncipherFieldsOfRecords(CorvanePDB& db, const SaferKey& key, int setting,
                             std::vector<std::pair<int, Bytes>>& changed, int* enciphered) {
  const MasterRecord& master = db.GetMasterRecord();
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    const std::uint8_t flags = HeaderFlags(db.GetRawRecord(i));
    if (flags & kFlagFieldsEnciphered) continue;
    if (setting == kFieldsOnDemand && !(flags & kFlagReencipherAtSave)) continue;
    auto working = LoadRecordForEdit(db, i, master, false);
    if (!working) continue;
    RecordHeader header;
    if (!GetHeaderOfRecord(*working, header)) continue;
    if (setting == kFieldsOnDemand) {
      header.flags = static_cast<std::uint8_t>(header.flags & ~kFlagReencipherAtSave);
      SetHeader(header, *working);
    }
    const int result = EncryptLiveFieldsByKey(master, *working, key);
    if (result < 0) {
      db.Error("Record %d has a marked value too long to be held enciphered", i + 1);
      return false;
    }
    if (result == 0 && setting != kFieldsOnDemand) continue;
    Bytes stored = WriteWorkingRecord(*working, master);
    if (stored.size() > 0xFFFF) {
      db.Error("Record %d would be too large once enciphered", i + 1);
      return false;
    }
    if (result == 1) ++*enciphered;
    changed.emplace_back(i, std::move(stored));
  }
  return true;
}

}  // namespace

int DecryptAllFieldsOfEncryptedRecords(CorvanePDB& db, const SaferKey& key, bool all,
                                       DecipherCounts* counts) {
  const MasterRecord& master = db.GetMasterRecord();
  const int setting = master.encryptionsetting;
  if (setting == kFieldsOnDemand && !all) return 0;
  DecipherCounts local;
  int result = 0;
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    if (!(HeaderFlags(db.GetRawRecord(i)) & kFlagFieldsEnciphered)) continue;
    auto working = LoadRecordForEdit(db, i, master, false);
    if (!working || DecryptLiveFieldsByKey(master, *working, key) != 1) {
      ++local.failed;
      result = -1;
      continue;
    }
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
  if (counts) *counts = local;
  return result;
}

int DecryptDatabase(CorvanePDB& db, const std::string& password, bool all,
                    DecipherCounts* counts) {
  if (counts) *counts = DecipherCounts{};
  const int setting = db.GetMasterRecord().encryptionsetting;
  if (!UsesEncryption(setting)) return 0;
  if (!MatchesPreviousPassword(db.GetMasterRecord(), password)) return -1;
  const PasswordKey key(password);
  if (setting == kWholeRecords) {
    if (!WholeRecordKeyFits(db, key)) return -1;
    int deciphered = 0;
    for (int i = 0; i < db.GetNumRecords(); ++i) deciphered += DecryptEntireRecord(db, i, key);
    if (counts) counts->deciphered = deciphered;
    return 1;
  }
  return DecryptAllFieldsOfEncryptedRecords(db, key, all, counts) < 0 ? 0 : 1;
}

int EncryptDatabase(CorvanePDB& db, const std::string& password) {
  MasterRecord& master = db.GetMasterRecord();
  const int setting = master.encryptionsetting;
  if (!UsesEncryption(setting)) return 0;
  // A fresh verifier for another password would lock out the records that
  // are still enciphered under the old one.
  if (AnyRecordEnciphered(db) && !MatchesPreviousPassword(master, password)) {
    db.Error("Records enciphered with another password remain; not enciphering with this one");
    return -1;
  }
  const PasswordKey key(password);
  int enciphered = 0;
  if (setting == kWholeRecords) {
    for (int i = 0; i < db.GetNumRecords(); ++i) enciphered += EncryptEntireRecord(db, master, i, key);
  } else {
    std::vector<std::pair<int, Bytes>> changed;
    if (!EncipherFieldsOfRecords(db, key, setting, changed, &enciphered)) return -1;
    for (auto& [index, stored] : changed) db.GetRecord(index)->data = std::move(stored);
  }
  if (enciphered > 0) {
    if (setting == kWholeRecords) master.masterrecordheader.flags |= kFlagRecordEnciphered;
    db.SetDBChanged(true);
    SetPreviousPassword(master, password);
    master.anyencryptedrecords = 1;
  }
  return 1;
}

}  // namespace corvane
