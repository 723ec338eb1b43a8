/*
 * Carries out protection changes on the master record: the encryption setting, which fields are
 * enciphered, the permission password and the six permissions. Each change ends in TouchSchema and
 * one report line. SetEncryption first checks its arguments and refuses fields used as sort keys
 * or filter tests. It then snapshots the database, writes the new settings and proves them on the
 * records with TryEncipher, restoring the snapshot on failure. The name tables map text names to
 * the indices the setters take, by position.
 */
#include "engine/design/DesignProtection.h"

#include <algorithm>

#include "crypto/DatabaseCrypto.h"
#include "crypto/FieldCrypto.h"
#include "crypto/Verifier.h"
#include "engine/design/DesignViews.h"
#include "engine/design/SchemaChange.h"

namespace corvane::design {
namespace {

// Position is the operation number, 0 for "open" to 5 for "delete-database"; PermissionOpFromName
// returns it and SetPermission indexes back into it for its report line.
constexpr const char* kOpNames[] = {"open", "add", "edit", "delete", "properties", "delete-database"};
// Position is the permission value 0-3 that SetPermission checks and stores, and the text its
// report line shows.
constexpr const char* kValueNames[] = {"allowed", "password", "denied", "view-only"};
// Positions match the constants in DesignProtection.h: 0 kEncipherWholeRecords, 1
// kEncipherFieldsAtOnce, 2 kEncipherFieldsOnDemand, 3 kNoEncryption.
constexpr const char* kSettingNames[] = {"whole-records", "fields", "fields-on-demand", "none"};

// SetEncryption and RemoveEncryption both start with this refusal, so neither changes anything
// while a record is still held enciphered.
Result NeedClearRecords() {
  return Result::Fail(0, "records are enciphered: open the database with its encryption password first");
}

// Joins as a sentence: {"a", "b", "c"} gives "a, b and c", because i=1 adds ", " and i=2 (the
// last) adds " and "; one use stands alone and none gives "".
std::string JoinedUses(const std::vector<std::string>& uses) {
  std::string text;
  for (std::size_t i = 0; i < uses.size(); ++i)
    text += (i == 0 ? "" : i + 1 == uses.size() ? " and " : ", ") + uses[i];
  return text;
}

// The handheld sorts and filters the bytes as stored: a field that orders
// or filters records in a view cannot be enciphered until it no longer does.
Result CheckNotSortedOrFiltered(const MasterRecord& m, const std::vector<int>& fields) {
  // Collects one clause per field that has any use, separated by "; ". `count` also chooses "it"
  // or "them" in the message.
  std::string clauses;
  int count = 0;
  for (int f : fields) {
    const std::vector<std::string> uses = SortAndFilterUses(m, f);
    if (uses.empty()) continue;
    // The post-increment gives the first clause no separator.
    clauses += (count++ ? "; " : "") + FieldLabel(m, f) + " is " + JoinedUses(uses);
  }
  if (count == 0) return Result::Ok();
  return Result::Fail(0, clauses + ". An enciphered field can be neither a sort key nor tested by a filter: first remove " +
                             (count == 1 ? "it" : "them") + " from those sort keys and filters");
}

// Whether the records can be enciphered by the schema's setting with the
// password: tried on the records, which are put back as they were.
Result TryEncipher(Database& db, const std::string& password) {
  // The snapshot is taken after the caller's schema changes, so the trial sees the new setting and
  // the store's records are put back whatever EncryptDatabase did to them.
  const auto snapshot = db.TakeSnapshot();
  const int r = EncryptDatabase(db.Store(), password);
  const std::string why = db.LastError();
  db.RestoreSnapshot(*snapshot);
  // A negative result is a failure. The store's own error text is used when there is one,
  // otherwise a generic reason.
  if (r < 0) return Result::Fail(0, why.empty() ? "the records cannot be enciphered" : why);
  return Result::Ok();
}

}  // namespace

// Exact, case-sensitive lookup; "Password" gives -1.
int PermissionValueFromName(const std::string& name) {
  for (int i = 0; i < 4; ++i)
    if (name == kValueNames[i]) return i;
  return -1;
}
int PermissionOpFromName(const std::string& name) {
  for (int i = 0; i < 6; ++i)
    if (name == kOpNames[i]) return i;
  return -1;
}
int EncryptionSettingFromName(const std::string& name) {
  for (int i = 0; i < 4; ++i)
    if (name == kSettingNames[i]) return i;
  return -1;
}
// Settings outside 0-3 give "unknown" instead of indexing past the table.
const char* EncryptionSettingName(int setting) {
  return setting >= 0 && setting <= 3 ? kSettingNames[setting] : "unknown";
}

Result SetEncryption(Database& db, int setting, const std::vector<int>& fields, const std::string& password,
                     DesignReport& report) {
  if (AnyRecordHeldEnciphered(db)) return NeedClearRecords();
  if (setting < kEncipherWholeRecords || setting > kEncipherFieldsOnDemand)
    return Result::Fail(0, "no such encryption setting");
  if (password.empty()) return Result::Fail(0, "an encryption password must not be empty");
  MasterRecord& m = db.GetMasterRecord();
  // Whole-record encryption needs no list, since the loop below clears every field flag for it;
  // the field settings need at least one field.
  if (setting != kEncipherWholeRecords && fields.empty())
    return Result::Fail(0, "name the fields to encipher");
  // Field numbers are 0-based here; the message shows f + 1, as the field list numbers them.
  for (int f : fields)
    if (f < 0 || f >= kNumFields || m.Fields[static_cast<std::size_t>(f)].fieldtype == kFieldUnused)
      return Result::Fail(0, "field " + std::to_string(f + 1) + " is not used");
  // Only the field settings are checked against sorts and filters, since whole-record encryption
  // marks no field.
  if (setting != kEncipherWholeRecords)
    if (Result used = CheckNotSortedOrFiltered(m, fields); !used) return used;
  // Taken before the first schema write, so every later failure can put the database back as it
  // was.
  const auto saved = db.TakeSnapshot();
  m.encryptionsetting = static_cast<std::uint8_t>(setting);
  // Every field's flag is rewritten, so a field left out of `fields` loses an earlier mark.
  for (int f = 0; f < kNumFields; ++f)
    m.Fields[static_cast<std::size_t>(f)].encrypt =
        setting != kEncipherWholeRecords && std::find(fields.begin(), fields.end(), f) != fields.end() ? 1 : 0;
  if (setting == kEncipherFieldsOnDemand) {
    // Records deciphered on demand are re-enciphered where marked: every
    // record is to be enciphered now.
    for (int i = 0; i < db.GetNumRecords(); ++i) {
      RecordItem* item = db.Store().GetRecord(i);
      // Skips missing records, records too short to hold a header after their leading byte, and
      // records whose leading byte is 0; the header is read and written at offset 1.
      if (!item || item->data.size() <= 1 + kRecordHeaderSize || item->data[0] == 0) continue;
      RecordHeader header;
      if (!GetHeaderOfRecord(item->data, header)) continue;
      header.flags |= kFlagReencipherAtSave;
      WriteRecordHeaderIntoMemory(header, item->data.Mutable().data() + 1);
    }
  }
  // No verifier of an earlier password stands in the way.
  m.anyencryptedrecords = 0;
  m.encryptionteststr.fill(0);
  m.encryptiontestchecksum = 0;
  // On failure, restoring `saved` also undoes the setting, the field flags and the re-encipher
  // flags, since all were written after it.
  if (Result tried = TryEncipher(db, password); !tried) {
    db.RestoreSnapshot(*saved);
    return tried;
  }
  // The password is recorded, and the store told to re-encipher on save, only once the trial has
  // succeeded.
  SetPreviousPassword(m, password);
  db.Store().ReencryptOnSave(password);
  TouchSchema(db);
  // For example, setting 1 with fields {2, 5} reports "encryption: fields (2 fields); the records
  // are enciphered when the file is saved".
  report.changes.push_back(std::string("encryption: ") + EncryptionSettingName(setting) +
                           (fields.empty() ? "" : " (" + std::to_string(fields.size()) + " field" + (fields.size() == 1 ? ")" : "s)")) +
                           "; the records are enciphered when the file is saved");
  return Result::Ok();
}

// Takes no snapshot: once the first check passes, nothing below can fail.
Result RemoveEncryption(Database& db, DesignReport& report) {
  if (AnyRecordHeldEnciphered(db)) return NeedClearRecords();
  MasterRecord& m = db.GetMasterRecord();
  m.encryptionsetting = kNoEncryption;
  for (FieldDefType& f : m.Fields) f.encrypt = 0;
  m.anyencryptedrecords = 0;
  m.encryptionteststr.fill(0);
  m.encryptiontestchecksum = 0;
  // Clears the enciphered bit of the master record's own header, together with the field flags and
  // verifier state above.
  m.masterrecordheader.flags = static_cast<std::uint8_t>(m.masterrecordheader.flags & ~kFlagRecordEnciphered);
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    RecordItem* item = db.Store().GetRecord(i);
    RecordHeader header;
    // Only records carrying the re-encipher flag are rewritten; all others are left as they are.
    if (!item || !GetHeaderOfRecord(item->data, header) || !(header.flags & kFlagReencipherAtSave)) continue;
    header.flags = static_cast<std::uint8_t>(header.flags & ~kFlagReencipherAtSave);
    WriteRecordHeaderIntoMemory(header, item->data.Mutable().data() + 1);
  }
  // Undoes what ReencryptOnSave set up in SetEncryption.
  db.Store().ClearReencryption();
  TouchSchema(db);
  report.changes.push_back("encryption turned off; the records are saved in clear");
  return Result::Ok();
}

Result SetPermissionPassword(Database& db, const std::string& password, DesignReport& report) {
  MasterRecord& m = db.GetMasterRecord();
  // The limit counts the string's bytes against kMaxPermissionPasswordChars.
  if (password.size() > kMaxPermissionPasswordChars)
    return Result::Fail(0, "a permission password holds at most 19 characters");
  // Clearing is refused while any of the six operations asks for the password. The first such
  // operation is named in the message.
  if (password.empty())
    for (int op = 0; op < 6; ++op)
      if (CheckPermissions(m, op) == kPermPassword)
        return Result::Fail(0, std::string("the '") + kOpNames[op] + "' permission asks for the password; change it first");
  SetFixedText(m.Password, password);
  TouchSchema(db);
  report.changes.push_back(password.empty() ? "permission password cleared" : "permission password set");
  return Result::Ok();
}

Result SetPermission(Database& db, int op, int value, DesignReport& report) {
  MasterRecord& m = db.GetMasterRecord();
  if (op < 0 || op > 5) return Result::Fail(0, "no such operation");
  if (value < 0 || value > 3) return Result::Fail(0, "no such permission");
  // The other half of the rule in SetPermissionPassword: kPermPassword cannot be chosen while the
  // permission password is empty.
  if (value == kPermPassword && FixedText(m.Password).empty())
    return Result::Fail(0, "set a permission password first");
  SetPermissions(m, op, value);
  TouchSchema(db);
  report.changes.push_back(std::string(kOpNames[op]) + ": " + kValueNames[value]);
  return Result::Ok();
}

}  // namespace corvane::design
