/*
 * Implements the SyncSettings operations on the settings store. Each reader takes one Snapshot and
 * answers from it. Each writer runs one store_.Update callback that reads and changes a
 * SettingsSnapshot, so checks and the changes they lead to see the same state, and a change to
 * several keys is made in that one callback. Flags captured by reference let a method tell
 * "nothing to change" (the callback returned false) apart from the store's own answer (`.ok()`),
 * and most writers report true only when both hold.
 */
#include "sync/SyncSettings.h"

#include "engine/Cp1252.h"
#include "sync/PDBFileList.h"
#include "sync/SettingsOps.h"

namespace corvane {

using namespace settings_ops;

std::string StoreName(std::string_view cp1252) { return Cp1252ToUtf8(cp1252); }

std::optional<std::string> EngineName(std::string_view utf8) {
  std::string out;
  // A name with no Windows-1252 form yields nothing rather than a partly converted string.
  if (!Utf8ToCp1252(utf8, out, nullptr)) return std::nullopt;
  return out;
}

// Only keys present in the dictionary overwrite `settings`; absent ones keep the caller's values,
// so callers pass a baseline in.
bool SyncSettings::ReadDatabaseSettingsKey(std::string_view key, SyncSettingsParams& settings) const {
  auto dictionary = store_.GetDictionary(key);
  if (!dictionary) return false;
  ApplySettingsDictionary(*dictionary, settings);
  return true;
}

bool SyncSettings::SaveDatabaseSettingsKey(std::string_view key, const SyncSettingsParams& settings) {
  return store_.SetDictionary(key, SettingsToDictionary(settings));
}

namespace {

// Steps 1-3 of the lookup: they only read.
bool LookUpSettings(const SettingsSnapshot& s, std::string_view user, std::string_view database,
                    SyncSettingsParams& settings) {
  const std::string defaultsKey = DefaultSettingsKey(user);
  // `found` starts as the caller's values so keys missing from a stored dictionary fall back to
  // them.
  SyncSettingsParams found = settings;
  if (ReadSettings(s, GetKeyNameForDatabase(user, database), found)) {
    if (found.UseDefaultSettings == 0) {
      settings = found;
      return true;
    }
    // Reads the defaults over the database's values: keys present in the defaults dictionary win,
    // and absent ones keep the database's. E.g. a database stored with UseDefaultSettings 1 and
    // "Do Nothing", whose defaults say "Sync Database", comes back with SyncMode 0.
    if (ReadSettings(s, defaultsKey, found)) {
      settings = found;
      return true;
    }
  }
  // Reset so no values read from a database record that follows missing defaults reach the answer;
  // `settings` itself is written only on a true return.
  found = settings;
  if (ReadSettings(s, defaultsKey, found)) {
    settings = found;
    return true;
  }
  return false;
}

}  // namespace

bool SyncSettings::GetSettingsForDatabase(std::string_view user, std::string_view database,
                                          SyncSettingsParams& settings) {
  // Step 4 writes, and looks again under the lock in case another process
  // stored the defaults meanwhile.
  if (LookUpSettings(store_.Snapshot(), user, database, settings)) return true;
  bool foundMeanwhile = false;
  SyncSettingsParams defaults;
  SetDefaultKey(defaults, user);
  // Defaults are built before the change so the callback only looks up and writes. When the second
  // lookup succeeds, it has already filled `settings` through the captured reference.
  const bool stored = store_.Update([&](SettingsSnapshot& s) {
    if (LookUpSettings(s, user, database, settings)) {
      foundMeanwhile = true;
      return false;
    }
    SaveSettings(s, DefaultSettingsKey(user), defaults);
    return true;
  }).ok();
  // Tested before `stored`, so a callback that declined to write counts as success whatever Update
  // reports for it.
  if (foundMeanwhile) return true;
  if (!stored) return false;
  // Replaces every field the caller passed in: owner is `user` and DBName "[DEFAULT]".
  settings = defaults;
  return true;
}

void SyncSettings::PeekSettingsForDatabase(std::string_view user, std::string_view database,
                                           SyncSettingsParams& settings) const {
  if (LookUpSettings(store_.Snapshot(), user, database, settings)) return;
  // Overwrites the whole of `settings`, not just the missing keys, and stores nothing.
  SetDefaultKey(settings, user);
}

std::string SyncSettings::DesktopFileFromSettings(const SyncSettingsParams& settings) {
  if (settings.DBName == kDefaultSettingsName || settings.DBFilePath.empty()) return {};
  return settings.DBFilePath;
}

std::vector<std::string> SyncSettings::UserDatabases(std::string_view user) const {
  return ArrayOf(store_.Snapshot(), UserDatabasesKey(user));
}

bool SyncSettings::CheckAddWithSettingsToRegistry(std::string_view user, std::string_view database,
                                                  std::string_view /*filePath: the settings carry it*/,
                                                  const SyncSettingsParams& settings, bool overwrite) {
  bool added = false;
  // The file path is not used: CheckAddWithSettings takes it from `settings`.
  const bool stored = store_.Update([&](SettingsSnapshot& s) {
    added = CheckAddWithSettings(s, user, database, settings, overwrite);
    return added;
  }).ok();
  // False both when nothing was added or replaced and when the store refused the change.
  return added && stored;
}

bool SyncSettings::CheckAddToRegistry(std::string_view user, std::string_view database,
                                      std::string_view filePath) {
  bool added = false;
  const bool stored = store_.Update([&](SettingsSnapshot& s) {
    added = CheckAdd(s, user, database, filePath);
    return added;
  }).ok();
  return added && stored;
}

// The member delegates to the settings_ops function of the same name. The qualified call avoids
// calling itself.
bool SyncSettings::RemoveFromRegistry(std::string_view user, std::string_view database) {
  bool removed = false;
  const bool stored = store_.Update([&](SettingsSnapshot& s) {
    removed = settings_ops::RemoveFromRegistry(s, user, database);
    return removed;
  }).ok();
  return removed && stored;
}

bool SyncSettings::RemoveKey(std::string_view key) { return store_.Remove(key); }

std::vector<std::string> SyncSettings::SharedDatabases() const {
  return ArrayOf(store_.Snapshot(), kSharedDatabasesKey);
}

std::vector<std::string> SyncSettings::SharedDatabaseUsers(std::string_view entry) const {
  return ArrayOf(store_.Snapshot(), SharedUsersKey(entry));
}

bool SyncSettings::IsUserSubscribed(std::string_view user, std::string_view entry) const {
  return settings_ops::IsUserSubscribed(store_.Snapshot(), user, entry);
}

bool SyncSettings::IsDatabaseSharedWithUser(std::string_view user, std::string_view entry) const {
  return settings_ops::IsDatabaseSharedWithUser(store_.Snapshot(), user, entry);
}

namespace {

void ListEntry(SettingsSnapshot& s, std::string_view entry) {
  // Appends at the end and never adds a duplicate, so calling it again for a listed entry changes
  // nothing.
  auto entries = ArrayOf(s, kSharedDatabasesKey);
  if (Contains(entries, entry)) return;
  entries.emplace_back(entry);
  s.SetArray(kSharedDatabasesKey, std::move(entries));
}

void UnlistEntry(SettingsSnapshot& s, std::string_view entry) {
  // The subscriber list and the settings go even when the entry is not listed. The list is
  // rewritten only when std::erase removed something; it removes every copy of the name.
  s.Remove(SharedUsersKey(entry));
  s.Remove(SharedSettingsKey(entry));
  auto entries = ArrayOf(s, kSharedDatabasesKey);
  const auto before = entries.size();
  std::erase(entries, std::string(entry));
  if (entries.size() != before) s.SetArray(kSharedDatabasesKey, std::move(entries));
}

}  // namespace

bool SyncSettings::ShareDatabase(std::string_view entry, const SyncSettingsParams& settings,
                                 const std::vector<std::string>& users) {
  return store_.Update([&](SettingsSnapshot& s) {
    // The settings and the subscriber list are replaced whole, not merged.
    SaveSettings(s, SharedSettingsKey(entry), settings);
    s.SetArray(SharedUsersKey(entry), users);
    ListEntry(s, entry);
    return true;
  }).ok();
}

bool SyncSettings::SetSharedDatabaseUsers(std::string_view entry, const std::vector<std::string>& users) {
  // Writes only the subscriber list; the entry is neither listed nor given settings here.
  return store_.SetArray(SharedUsersKey(entry), users);
}

bool SyncSettings::UnshareDatabase(std::string_view entry) {
  return store_.Update([&](SettingsSnapshot& s) {
    UnlistEntry(s, entry);
    return true;
  }).ok();
}

bool SyncSettings::AddSharedOnlyDatabase(std::string_view database, std::string_view filePath,
                                         int shareMode, const std::vector<std::string>& users) {
  return store_.Update([&](SettingsSnapshot& s) {
    const std::string entry = SharedEntryName(database, "");
    SyncSettingsParams settings;
    // Settings that already exist are kept apart from ShareMode. New ones start from SetDefaultKey
    // with an empty owner, then DBName replaces "[DEFAULT]" with the database's name.
    if (!ReadSettings(s, SharedSettingsKey(entry), settings)) {
      SetDefaultKey(settings, "");
      settings.UseDefaultSettings = 1;
      settings.DBFilePath = std::string(filePath);
      settings.DBName = std::string(database);
    }
    settings.ShareMode = shareMode;
    SaveSettings(s, SharedSettingsKey(entry), settings);
    s.SetArray(SharedUsersKey(entry), users);
    ListEntry(s, entry);
    return true;
  }).ok();
}

Result SyncSettings::ChangeDatabaseSettings(std::string_view user, std::string_view database,
                                            const SyncSettingsParams& settings,
                                            const std::optional<std::vector<std::string>>& shareWith) {
  // An empty database name also means the user's defaults.
  const bool defaults = database.empty() || database == kDefaultSettingsName;
  return store_.Update([&](SettingsSnapshot& s) {
    if (defaults) {
      SaveSettings(s, DefaultSettingsKey(user), settings);
      return true;
    }
    // Replaces any existing settings (overwrite true); whether it listed anything is not checked.
    CheckAddWithSettings(s, user, database, settings, true);
    const std::string entry = SharedEntryName(database, user);
    if (settings.ShareMode == kNoSharing) {
      // Without `shareWith`, an entry already shared stays listed with its old settings and users.
      if (shareWith) UnlistEntry(s, entry);
      return true;
    }
    // Without `shareWith` the current subscribers are kept. E.g. an entry shared with {A, B} and
    // switched to "Share With Selected Users" stays with {A, B}.
    const std::vector<std::string> users = shareWith ? *shareWith : ArrayOf(s, SharedUsersKey(entry));
    SaveSettings(s, SharedSettingsKey(entry), settings);
    s.SetArray(SharedUsersKey(entry), users);
    ListEntry(s, entry);
    return true;
  });
}

bool SyncSettings::DeleteDatabaseSyncSettings(std::string_view listUser, std::string_view database,
                                              std::string_view entry) {
  return store_.Update([&](SettingsSnapshot& s) {
    if (!entry.empty()) UnlistEntry(s, entry);
    // The result is ignored, so this returns true even when the database was not on the list,
    // unlike RemoveFromRegistry.
    settings_ops::RemoveFromRegistry(s, listUser, database);
    return true;
  }).ok();
}

SyncSettings::SharedGroups SyncSettings::GroupSharedDatabases(std::string_view user) const {
  const SettingsSnapshot s = store_.Snapshot();
  SharedGroups groups;
  for (const auto& entry : ArrayOf(s, kSharedDatabasesKey)) {
    SyncSettingsParams settings;
    // An entry with unreadable settings, or with an empty user, is never "owned". It can still
    // land in `shared` when the subscription check passes.
    const bool owns = ReadSettings(s, SharedSettingsKey(entry), settings) && !user.empty() &&
                      settings.DBOwner == user;
    // Every listed entry goes into exactly one group, in the order of the stored list.
    if (owns || settings_ops::IsUserSubscribed(s, user, entry)) groups.shared.push_back(entry);
    else groups.available.push_back(entry);
  }
  return groups;
}

const std::vector<std::string>& SyncSettings::BuiltInDefaultDeviceDatabases() {
  // The sample databases the handheld application puts on a new device.
  static const std::vector<std::string> names = {
      "Contacts", "Expenses", "Inventory", "Mileage Log", "Passwords", "Recipes", "To Do List",
  };
  return names;
}

std::vector<std::string> SyncSettings::DefaultDeviceDatabases() const {
  // A stored array replaces the built-in list even when it is empty. An empty one makes every file
  // a user file in HasUserFiles.
  if (auto names = store_.GetArray(kDefaultDeviceDatabasesKey)) return *names;
  return BuiltInDefaultDeviceDatabases();
}

bool SyncSettings::HasUserFiles(const PDBFileList& list) const {
  std::vector<std::string> defaults;
  // Names with no Windows-1252 form are dropped; no file name could match them anyway.
  for (const auto& name : DefaultDeviceDatabases())
    if (auto engine = EngineName(name)) defaults.push_back(std::move(*engine));
  // An empty file list gives false.
  for (const auto& entry : list.entries)
    if (!Contains(defaults, entry.name)) return true;
  return false;
}

}  // namespace corvane
