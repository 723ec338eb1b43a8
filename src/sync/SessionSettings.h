// What a sync session reads from and writes to the sync settings store: the
// settings of each database after the lookup's fallbacks, the shared
// databases, the user's list of synced databases and the last-sync line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sync/SyncDevice.h"

namespace corvane {

// Sync modes by code.
enum SyncMode : int {
  kModeSync = 0,
  kModeDesktopOverwrites = 1,
  kModeHandheldOverwrites = 2,
  kModeDoNothing = 3,
  kModeOneWayToHandheld = 4,
  kModeOneWayToDesktop = 5,
};

// One database's settings as the session uses them.
struct DatabaseSyncSettings {
  std::string owner;
  int syncMode = kModeSync;
  bool deleteHandheldRecords = false;
  bool deleteDesktopRecords = false;
  int shareMode = 0;
  int numberOfBackups = 10;
  std::string filePath;  // the desktop file when it lies outside the user's folder
  std::string name;      // "[DEFAULT]" for settings that came from the user's defaults
  bool useDefaults = false;
};

inline constexpr const char* kUserDefaultsName = "[DEFAULT]";

class SessionSettings {
 public:
  virtual ~SessionSettings() = default;

  // The settings the session uses for a database of the user (lookup with
  // its fallbacks, which may store the user's defaults); nullopt on failure.
  virtual std::optional<DatabaseSyncSettings> ForDatabase(const std::string& user,
                                                          const std::string& database) = 0;
  // The entries of the shared databases in their stored order.
  virtual std::vector<std::string> SharedEntries() = 0;
  virtual bool IsSubscribed(const std::string& user, const std::string& entry) = 0;
  virtual std::optional<DatabaseSyncSettings> SharedSettings(const std::string& entry) = 0;
  // Adds a synced database to the user's list with default settings unless
  // it is listed already or shared with the user.
  virtual void ListDatabase(const std::string& user, const std::string& database,
                            const std::string& desktopFile) = 0;
  // Removes a database from the user's list and its settings.
  virtual void DelistDatabase(const std::string& user, const std::string& database) = 0;
  // The desktop files outside the user's folder named by the user's
  // database settings (their temporary copies are cleaned at start).
  virtual std::vector<std::string> ListedFilePaths(const std::string& user) = 0;
  virtual void SaveLastSyncInfo(DeviceKind kind, const std::string& line) = 0;
  // The databases the handheld application installs by itself.
  virtual std::vector<std::string> BuiltInDatabases() = 0;
  // Volume devices: the volume the user's device was found on.
  virtual void SaveLastVolume(const std::string& user, const std::string& volume) {
    (void)user, (void)volume;
  }
};

}  // namespace corvane
