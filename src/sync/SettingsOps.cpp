/*
 * Reads and edits the sync settings held in a SettingsSnapshot. Each user's synced databases are
 * an array under one key, and each database's settings are a dictionary under a key built from
 * user and database; adding and removing keep the array and the dictionaries in step. Sharing is
 * decided by the shared-databases array together with each shared entry's share mode and user
 * array.
 */
#include "sync/SettingsOps.h"

#include <algorithm>

#include "sync/SyncKeys.h"

namespace corvane::settings_ops {

std::vector<std::string> ArrayOf(const SettingsSnapshot& s, std::string_view key) {
  auto array = s.GetArray(key);
  // A missing array reads as empty, so callers can treat it as a new list.
  return array ? std::move(*array) : std::vector<std::string>{};
}

bool Contains(const std::vector<std::string>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

int CountOf(const SettingsSnapshot& s, std::string_view key) {
  const int count = DecimalValue(s.StringOr(key, "0"));
  // The count is clamped to between 0 and the number of keys in the snapshot (capped at 2^30 so
  // the cast to int cannot overflow). For example, "500" in a snapshot of 40 keys gives 40.
  return std::clamp(count, 0, static_cast<int>(std::min<std::size_t>(s.All().size(), 1u << 30)));
}

bool ReadSettings(const SettingsSnapshot& s, std::string_view key, SyncSettingsParams& settings) {
  auto dictionary = s.GetDictionary(key);
  // A key without a dictionary returns false and leaves settings untouched.
  if (!dictionary) return false;
  ApplySettingsDictionary(*dictionary, settings);
  return true;
}

void SaveSettings(SettingsSnapshot& s, std::string_view key, const SyncSettingsParams& settings) {
  s.SetDictionary(key, SettingsToDictionary(settings));
}

bool CheckAddWithSettings(SettingsSnapshot& s, std::string_view user, std::string_view database,
                          const SyncSettingsParams& settings, bool overwrite) {
  const std::string listKey = UserDatabasesKey(user);
  auto list = ArrayOf(s, listKey);
  // The database is appended only when it is missing. An existing entry keeps its place, and its
  // settings are replaced only when overwrite is set.
  if (!Contains(list, database)) {
    list.emplace_back(database);
    s.SetArray(listKey, std::move(list));
  } else if (!overwrite) {
    return false;
  }
  SaveSettings(s, GetKeyNameForDatabase(user, database), settings);
  return true;
}

bool CheckAdd(SettingsSnapshot& s, std::string_view user, std::string_view database,
              std::string_view filePath) {
  // A database shared with the user is never listed as the user's own.
  if (IsDatabaseSharedWithUser(s, user, database)) return false;
  SyncSettingsParams settings;
  settings.DBOwner = std::string(user);
  settings.DBName = std::string(database);
  settings.DBFilePath = std::string(filePath);
  // New entries follow the user's defaults. Because overwrite is false, an already listed database
  // keeps its settings and the result is false.
  settings.UseDefaultSettings = 1;
  return CheckAddWithSettings(s, user, database, settings, false);
}

bool RemoveFromRegistry(SettingsSnapshot& s, std::string_view user, std::string_view database) {
  // An empty user is refused before any key is built.
  if (user.empty()) return false;
  const std::string listKey = UserDatabasesKey(user);
  auto list = ArrayOf(s, listKey);
  auto it = std::find(list.begin(), list.end(), database);
  // A database missing from the list also keeps its settings key, if it has one.
  if (it == list.end()) return false;
  list.erase(it);
  s.SetArray(listKey, std::move(list));
  s.Remove(GetKeyNameForDatabase(user, database));
  return true;
}

bool IsUserSubscribed(const SettingsSnapshot& s, std::string_view user, std::string_view entry) {
  SyncSettingsParams settings;
  if (!ReadSettings(s, SharedSettingsKey(entry), settings)) return false;
  // With share-with-all any user is subscribed, and with share-with-selected only users in the
  // entry's array are. Any other mode, or no settings for the entry, means not subscribed.
  if (settings.ShareMode == kShareWithAllUsers) return true;
  if (settings.ShareMode == kShareWithSelectedUsers)
    return Contains(ArrayOf(s, SharedUsersKey(entry)), user);
  return false;
}

bool IsDatabaseSharedWithUser(const SettingsSnapshot& s, std::string_view user, std::string_view entry) {
  // The entry must also be listed in the shared-databases array; settings under its shared key
  // alone are not enough.
  return !user.empty() && Contains(ArrayOf(s, kSharedDatabasesKey), entry) &&
         IsUserSubscribed(s, user, entry);
}

void RemoveUserKeys(SettingsSnapshot& s, std::string_view user) {
  // The loop walks a copy of the list, so RemoveFromRegistry rewriting the stored array does not
  // disturb it. Settings of databases missing from the list are not removed.
  for (const auto& database : ArrayOf(s, UserDatabasesKey(user))) RemoveFromRegistry(s, user, database);
  s.Remove(UserDatabasesKey(user));
  s.Remove(DefaultSettingsKey(user));
}

}  // namespace corvane::settings_ops
