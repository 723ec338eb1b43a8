// The sync settings kept in the settings store: each user's database list
// and per-database settings, the defaults lookup, shared databases and
// their subscribers, and the few single values the sessions remember.
//
// Text: the store holds UTF-8. User names are device names reduced to
// letters, digits and spaces, so they are the same in both encodings.
// Database names come from file headers in Windows-1252 and are stored as
// their UTF-8 form (StoreName, always possible). A name read back from the
// store is turned into engine text with EngineName; a name with no
// Windows-1252 form (written by hand, or typed in a window) has none, can
// match no database file, and the caller treats it as a database that is
// not there.
//
// Every operation reads or writes the store directly (no cache), and every
// change that touches several keys is one atomic store change.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SettingsStore.h"
#include "sync/SyncKeys.h"
#include "sync/SyncSettingsParams.h"

namespace corvane {

struct PDBFileList;

// Engine text (Windows-1252) -> store text (UTF-8).
std::string StoreName(std::string_view cp1252);
// Store text -> engine text; nothing when the text has no Windows-1252 form.
std::optional<std::string> EngineName(std::string_view utf8);

class SyncSettings {
 public:
  explicit SyncSettings(SettingsStore& store) : store_(store) {}
  SettingsStore& Store() { return store_; }

  // ---- settings records -------------------------------------------------
  // False when the store has no dictionary under the key; otherwise copies
  // the values present into `settings` (see ApplySettingsDictionary).
  bool ReadDatabaseSettingsKey(std::string_view key, SyncSettingsParams& settings) const;
  // Replaces the key's dictionary with all nine values.
  bool SaveDatabaseSettingsKey(std::string_view key, const SyncSettingsParams& settings);
  // The settings that apply to a user's database:
  //  1. user@@database when found and not following the defaults;
  //  2. found and following them: user@@[DEFAULT] read over it;
  //  3. otherwise user@@[DEFAULT] alone;
  //  4. otherwise the defaults, stored as user@@[DEFAULT].
  // False only when the defaults could not be stored.
  bool GetSettingsForDatabase(std::string_view user, std::string_view database,
                              SyncSettingsParams& settings);
  // The same settings without writing anything: in step 4 the defaults
  // are answered but not stored (a preview of a session).
  void PeekSettingsForDatabase(std::string_view user, std::string_view database,
                               SyncSettingsParams& settings) const;
  // The desktop file the settings name: DBFilePath when it is set and the
  // settings are not the "[DEFAULT]" ones; empty otherwise (the file is
  // then the user's folder + the database's file name).
  static std::string DesktopFileFromSettings(const SyncSettingsParams& settings);

  // ---- a user's database list --------------------------------------------
  std::vector<std::string> UserDatabases(std::string_view user) const;
  // Lists the database for the user with these settings when it is not
  // listed yet (true); a listed one has its settings replaced only when
  // `overwrite` (true), otherwise false.
  bool CheckAddWithSettingsToRegistry(std::string_view user, std::string_view database,
                                      std::string_view filePath, const SyncSettingsParams& settings,
                                      bool overwrite);
  // Lists a database just synced, following the user's defaults, unless it
  // is shared with the user; never replaces existing settings.
  bool CheckAddToRegistry(std::string_view user, std::string_view database, std::string_view filePath);
  // Takes the database off the user's list and removes its settings; false
  // when it was not listed (or the user is empty).
  bool RemoveFromRegistry(std::string_view user, std::string_view database);
  bool RemoveKey(std::string_view key);

  // ---- shared databases ----------------------------------------------------
  std::vector<std::string> SharedDatabases() const;
  std::vector<std::string> SharedDatabaseUsers(std::string_view entry) const;
  // The entry's settings say "all users", or "selected users" with the
  // user among them.
  bool IsUserSubscribed(std::string_view user, std::string_view entry) const;
  // The user is not empty, the entry is listed and the user subscribed.
  bool IsDatabaseSharedWithUser(std::string_view user, std::string_view entry) const;
  // Stores the entry's settings and subscriber list and lists the entry
  // when it is not listed yet.
  bool ShareDatabase(std::string_view entry, const SyncSettingsParams& settings,
                     const std::vector<std::string>& users);
  bool SetSharedDatabaseUsers(std::string_view entry, const std::vector<std::string>& users);
  // Removes the entry's settings, its subscriber list and the entry.
  bool UnshareDatabase(std::string_view entry);
  // A shared-only database (no owner) added from a file: its entry is the
  // bare name; settings that do not exist yet start from the defaults with
  // no owner, following the defaults, with the file's path and the name.
  // The caller checks first that the file is a database of this product.
  bool AddSharedOnlyDatabase(std::string_view database, std::string_view filePath,
                             int shareMode, const std::vector<std::string>& users);
  // Changing the settings of a user's database, or the user's defaults
  // (database kDefaultSettingsName), in one change: the defaults are stored
  // under the user's defaults key; a database's settings are stored and the
  // database listed for the user. Then, for a database, its sharing (the
  // entry SharedEntryName(database, user)): settings that are not shared
  // unshare the entry when `shareWith` is given; shared settings share it
  // with `shareWith`, or, when it is not given, with the users it is shared
  // with now. Fails (kSettingsNotStored) naming why the store refused it.
  Result ChangeDatabaseSettings(std::string_view user, std::string_view database,
                                const SyncSettingsParams& settings,
                                const std::optional<std::vector<std::string>>& shareWith);
  // Deleting a database's sync settings: unshares `entry` (when not empty)
  // and takes the database off `listUser`'s list, in one change.
  bool DeleteDatabaseSyncSettings(std::string_view listUser, std::string_view database,
                                  std::string_view entry);

  // The shared entries as the settings window groups them for a user:
  // those the user owns or is subscribed to, and the others.
  struct SharedGroups {
    std::vector<std::string> shared;
    std::vector<std::string> available;
  };
  SharedGroups GroupSharedDatabases(std::string_view user) const;

  // ---- single values -------------------------------------------------------
  std::string LastSyncInfo() const { return store_.StringOr(kLastSyncInfoKey, ""); }
  bool SetLastSyncInfo(std::string_view text) { return store_.SetString(kLastSyncInfoKey, text); }
  std::string AndroidLastSyncInfo() const { return store_.StringOr(kAndroidLastSyncInfoKey, ""); }
  bool SetAndroidLastSyncInfo(std::string_view text) {
    return store_.SetString(kAndroidLastSyncInfoKey, text);
  }
  std::string LastIPAddress() const { return store_.StringOr(kLastIPAddressKey, ""); }
  bool SetLastIPAddress(std::string_view address) { return store_.SetString(kLastIPAddressKey, address); }
  // "RescanUsers" holds "YES" until the launch window has rebuilt its list.
  bool RescanUsers() const { return store_.StringOr(kRescanUsersKey, "") == "YES"; }
  bool SetRescanUsers(bool rescan) {
    return rescan ? store_.SetString(kRescanUsersKey, "YES") : store_.Remove(kRescanUsersKey);
  }

  // ---- the databases the handheld installs by itself -----------------------
  // The names under "DefaultDeviceDatabases", or the built-in list.
  std::vector<std::string> DefaultDeviceDatabases() const;
  static const std::vector<std::string>& BuiltInDefaultDeviceDatabases();
  // True when the list (engine text) holds a database whose name is none of
  // the default databases (compared exactly).
  bool HasUserFiles(const PDBFileList& list) const;

 private:
  SettingsStore& store_;
};

}  // namespace corvane
