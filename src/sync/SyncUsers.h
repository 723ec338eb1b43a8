// The sync users with a partnership, numbered densely from 1 in the
// settings store: iPhone-family users by name, Android users by name,
// device identity and the volume their device was last found on. Both kinds
// share the user folders and the per-user settings keys.
//
// The Android forms of the settings operations that list, delist or check
// sharing take a device identity and turn it into the user name first; an
// identity that belongs to no user makes them do nothing and answer false.
// The other settings operations are those of SyncSettings, with the user
// name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SettingsStore.h"
#include "sync/SyncSettingsParams.h"

namespace corvane {

enum class AddUserResult {
  kAdded,
  kNameTaken,    // another user of the kind already has the name
  kStoreFailed,  // the settings could not be written
};

struct AndroidUser {
  std::string name;
  std::string pin;    // the identity file's first line, line end included
  std::string drive;  // the volume the device was last found on
  bool operator==(const AndroidUser&) const = default;
};

class SyncUsers {
 public:
  explicit SyncUsers(SettingsStore& store) : store_(store) {}

  // ---- iPhone-family users ---------------------------------------------
  std::vector<std::string> IPhoneUsers() const;
  // Stores the name as user count + 1 unless an iPhone user has it already.
  AddUserResult AddIPhoneUser(std::string_view name);
  // Deletes user `number` (from 1): later users move one number down, the
  // count drops by one, the user's databases, database list and default
  // settings are removed and "RescanUsers" is set. The user's folder stays.
  // False when there is no such user or the store could not be written.
  bool DeleteIPhoneUser(int number);
  bool DeleteIPhoneUser(std::string_view name);

  // ---- Android users -----------------------------------------------------
  std::vector<AndroidUser> AndroidUsers() const;
  // Stores name, identity and volume as user count + 1 unless an Android
  // user has the name already.
  AddUserResult AddAndroidUser(const AndroidUser& user);
  bool DeleteAndroidUser(int number);
  bool DeleteAndroidUser(std::string_view name);
  // Remembers the volume a user's device was found on.
  bool SetAndroidUserDrive(std::string_view name, std::string_view drive);

  // The name of the last user whose identity matches exactly.
  std::optional<std::string> GetUserFromPin(std::string_view pin) const;
  // The identity of the last user whose name matches exactly.
  std::optional<std::string> GetUsersPin(std::string_view name) const;
  std::optional<std::string> GetUserLastDriveLetter(std::string_view name) const;

  // The name is used by an Android or an iPhone user.
  bool IsDeviceNameInUse(std::string_view name) const;
  bool IsPinInUse(std::string_view pin) const;

  // ---- Android forms of the settings operations ----------------------------
  bool AndroidCheckAddWithSettingsToRegistry(std::string_view pin, std::string_view database,
                                             std::string_view filePath,
                                             const SyncSettingsParams& settings, bool overwrite);
  bool AndroidCheckAddToRegistry(std::string_view pin, std::string_view database,
                                 std::string_view filePath);
  bool RemoveFromAndroidRegistry(std::string_view pin, std::string_view database);
  bool AndroidIsUserSubscribed(std::string_view pin, std::string_view entry) const;
  bool AndroidIsDatabaseSharedWithUser(std::string_view pin, std::string_view entry) const;

 private:
  SettingsStore& store_;
};

}  // namespace corvane
