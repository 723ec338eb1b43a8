/*
 * Adapts the sync settings and users objects, both built on one settings store, to the calls a
 * sync session makes. Each method reads or writes through those two members and turns a failed
 * read into nullopt, an empty list or a skipped entry. PeekForDatabase is the read-only
 * counterpart of ForDatabase.
 */
#include "sync/SessionStore.h"

namespace corvane {

std::optional<SyncSettingsParams> SessionStore::ForDatabase(const std::string& user,
                                                            const std::string& database) {
  SyncSettingsParams settings;
  // A failed lookup yields nullopt, so callers can tell it apart from default settings.
  if (!settings_.GetSettingsForDatabase(user, database, settings)) return std::nullopt;
  return settings;
}

SyncSettingsParams SessionStore::PeekForDatabase(const std::string& user, const std::string& database) const {
  SyncSettingsParams settings;
  // The peek's result is ignored: whatever it left in the default-constructed settings is
  // returned, success or not.
  settings_.PeekSettingsForDatabase(user, database, settings);
  return settings;
}

std::optional<SyncSettingsParams> SessionStore::SharedSettings(const std::string& entry) const {
  SyncSettingsParams settings;
  if (!settings_.ReadDatabaseSettingsKey(SharedSettingsKey(entry), settings)) return std::nullopt;
  return settings;
}

std::vector<std::string> SessionStore::ListedFilePaths(const std::string& user) const {
  std::vector<std::string> files;
  for (const std::string& database : settings_.UserDatabases(user)) {
    SyncSettingsParams settings;
    // Databases without a settings dictionary, or with an empty file path, are skipped; paths
    // follow the order of the user's list and are not deduplicated.
    if (settings_.ReadDatabaseSettingsKey(GetKeyNameForDatabase(user, database), settings) &&
        !settings.DBFilePath.empty())
      files.push_back(settings.DBFilePath);
  }
  return files;
}

void SessionStore::SaveLastSyncInfo(DeviceKind kind, const std::string& line) {
  // Volume devices keep their last-sync line through a separate setter from every other kind.
  if (kind == DeviceKind::Volume) {
    settings_.SetAndroidLastSyncInfo(line);
  } else {
    settings_.SetLastSyncInfo(line);
  }
}

std::vector<std::string> SessionStore::BuiltInDatabases() const {
  std::vector<std::string> names;
  for (const std::string& name : settings_.DefaultDeviceDatabases()) names.push_back(StoreName(name));
  return names;
}

void SessionStore::SaveLastVolume(const std::string& user, const std::string& volume) {
  // Writes only when no volume is stored yet or the stored one differs, so an unchanged volume
  // costs no store write.
  const auto last = users_.GetUserLastDriveLetter(user);
  if (!last || *last != volume) users_.SetAndroidUserDrive(user, volume);
}

}  // namespace corvane
