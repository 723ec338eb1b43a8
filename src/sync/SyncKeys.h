// The settings store keys of synchronisation. Keys are built from plain
// text; the separators "@@" and "::" are part of them.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

inline constexpr std::string_view kNumIPhoneUsersKey = "NumIPhoneUsers";
inline constexpr std::string_view kNameForIPhoneUserKey = "NameForIPhoneUser";  // + n
inline constexpr std::string_view kNumAndroidUsersKey = "NumAndroidUsers";
inline constexpr std::string_view kNameForAndroidUserKey = "NameForAndroidUser";    // + n
inline constexpr std::string_view kPinForAndroidUserKey = "PinForAndroidUser";      // + n
inline constexpr std::string_view kDriveForAndroidUserKey = "DriveForAndroidUser";  // + n
inline constexpr std::string_view kSharedDatabasesKey = "SharedDatabases";
inline constexpr std::string_view kSharedSettingsPrefix = "SharedDatabases@@";       // + entry
inline constexpr std::string_view kSharedUsersPrefix = "SharedDatabasesUsers@@";     // + entry
inline constexpr std::string_view kAndroidSharedDatabasesKey = "AndroidSharedDatabases";
inline constexpr std::string_view kLastSyncInfoKey = "LastSyncInfo";
inline constexpr std::string_view kAndroidLastSyncInfoKey = "AndroidLastSyncInfo";
inline constexpr std::string_view kLastIPAddressKey = "LastIPAddress";
inline constexpr std::string_view kRescanUsersKey = "RescanUsers";
// The names of the databases the handheld application installs by itself
// (an array); when absent, the built-in list of DefaultDeviceDatabases.
inline constexpr std::string_view kDefaultDeviceDatabasesKey = "DefaultDeviceDatabases";

inline std::string NumberedKey(std::string_view prefix, int n) {
  return std::string(prefix) + std::to_string(n);
}
// user + "::Databases"
inline std::string UserDatabasesKey(std::string_view user) {
  return std::string(user) + "::Databases";
}
// user + "@@" + database
inline std::string GetKeyNameForDatabase(std::string_view user, std::string_view database) {
  return std::string(user) + "@@" + std::string(database);
}
// user + "@@[DEFAULT]"
inline std::string DefaultSettingsKey(std::string_view user) {
  return GetKeyNameForDatabase(user, "[DEFAULT]");
}
inline std::string SharedSettingsKey(std::string_view entry) {
  return std::string(kSharedSettingsPrefix) + std::string(entry);
}
inline std::string SharedUsersKey(std::string_view entry) {
  return std::string(kSharedUsersPrefix) + std::string(entry);
}
// The shared entry of a user's database: database + " (Shared By: " +
// owner + ")"; a shared-only database (no owner) is its bare name.
inline std::string SharedEntryName(std::string_view database, std::string_view owner) {
  if (owner.empty()) return std::string(database);
  return std::string(database) + " (Shared By: " + std::string(owner) + ")";
}

}  // namespace corvane
