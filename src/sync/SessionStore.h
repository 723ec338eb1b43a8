// What a sync session reads from and writes to the settings store, on top
// of the sync settings and users: the settings of each database after the
// lookup's fallbacks, the shared databases, the user's list of synced
// databases and the last-sync line. Names are UTF-8, as the store keeps
// them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"
#include "sync/SyncDevice.h"
#include "sync/SyncSettings.h"
#include "sync/SyncUsers.h"

namespace corvane {

class SessionStore {
 public:
  explicit SessionStore(SettingsStore& store) : settings_(store), users_(store) {}

  std::optional<SyncSettingsParams> ForDatabase(const std::string& user, const std::string& database);
  // The settings a session would use, with nothing written (a preview).
  SyncSettingsParams PeekForDatabase(const std::string& user, const std::string& database) const;
  std::vector<std::string> SharedEntries() const { return settings_.SharedDatabases(); }
  bool IsSubscribed(const std::string& user, const std::string& entry) const {
    return settings_.IsUserSubscribed(user, entry);
  }
  std::optional<SyncSettingsParams> SharedSettings(const std::string& entry) const;
  // Lists a synced database for the user unless it is listed already or
  // shared with the user; existing settings are never replaced.
  void ListDatabase(const std::string& user, const std::string& database, const std::string& file) {
    settings_.CheckAddToRegistry(user, database, file);
  }
  void DelistDatabase(const std::string& user, const std::string& database) {
    settings_.RemoveFromRegistry(user, database);
  }
  // The desktop files outside the user's folder that the user's database
  // settings name.
  std::vector<std::string> ListedFilePaths(const std::string& user) const;
  void SaveLastSyncInfo(DeviceKind kind, const std::string& line);
  // The databases the handheld installs by itself, as UTF-8.
  std::vector<std::string> BuiltInDatabases() const;
  void SaveLastVolume(const std::string& user, const std::string& volume);

 private:
  SyncSettings settings_;
  SyncUsers users_;
};

}  // namespace corvane
