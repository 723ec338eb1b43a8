/*
 * Keeps the iPhone and Android user lists in the settings store as numbered keys, 1 to a count
 * key. Each Android user has parallel numbered name, pin and drive keys. Readers rebuild a list
 * from one snapshot. Writers rebuild it inside their Update callback, so a uniqueness or range
 * check and the change it guards see the same state. Deleting moves the later users down one
 * number, so numbers stay contiguous, removes the user's own keys and sets "RescanUsers".
 * Functions keyed by a pin resolve it to a user name inside the same snapshot or change, then
 * apply the settings_ops used for named users.
 */
#include "sync/SyncUsers.h"

#include "sync/SettingsOps.h"
#include "sync/SyncKeys.h"

namespace corvane {

using namespace settings_ops;

namespace {

std::vector<std::string> NamesOf(const SettingsSnapshot& s, std::string_view countKey,
                                 std::string_view nameKey) {
  std::vector<std::string> names;
  const int count = CountOf(s, countKey);
  // A missing name key gives "" rather than being skipped, so the list length always equals the
  // count.
  for (int n = 1; n <= count; ++n) names.push_back(s.StringOr(NumberedKey(nameKey, n), ""));
  return names;
}

std::vector<AndroidUser> AndroidUsersOf(const SettingsSnapshot& s) {
  std::vector<AndroidUser> users;
  // The three lists are read by the same number, so a user's name, pin and drive stay together. A
  // missing key reads as "".
  const int count = CountOf(s, kNumAndroidUsersKey);
  for (int n = 1; n <= count; ++n)
    users.push_back({s.StringOr(NumberedKey(kNameForAndroidUserKey, n), ""),
                     s.StringOr(NumberedKey(kPinForAndroidUserKey, n), ""),
                     s.StringOr(NumberedKey(kDriveForAndroidUserKey, n), "")});
  return users;
}

std::optional<std::string> UserFromPin(const SettingsSnapshot& s, std::string_view pin) {
  std::optional<std::string> found;
  // The scan goes on after a match, so with duplicate pins the last user wins. A user whose pin
  // key is missing matches an empty pin.
  for (const auto& user : AndroidUsersOf(s))
    if (user.pin == pin) found = user.name;
  return found;
}

int NumberOf(const std::vector<std::string>& names, std::string_view name) {
  // Numbers start at 1 and 0 means absent; the first match wins.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i) + 1;
  return 0;
}

// Moves the values of the numbered keys above `number` one number down and
// removes the last ones.
void CloseGap(SettingsSnapshot& s, int number, int count, std::initializer_list<std::string_view> keys) {
  // E.g. count 4, number 2: key 2 gets key 3's value, key 3 gets key 4's, then key 4 is removed.
  // When a next key is missing, the current one is removed instead of set to "".
  for (int n = number; n < count; ++n)
    for (auto key : keys) {
      auto next = s.GetString(NumberedKey(key, n + 1));
      if (next) s.SetString(NumberedKey(key, n), *next);
      else s.Remove(NumberedKey(key, n));
    }
  for (auto key : keys) s.Remove(NumberedKey(key, count));
}

}  // namespace

std::vector<std::string> SyncUsers::IPhoneUsers() const {
  return NamesOf(store_.Snapshot(), kNumIPhoneUsersKey, kNameForIPhoneUserKey);
}

AddUserResult SyncUsers::AddIPhoneUser(std::string_view name) {
  AddUserResult result = AddUserResult::kAdded;
  const bool stored = store_.Update([&](SettingsSnapshot& s) {
    const auto names = NamesOf(s, kNumIPhoneUsersKey, kNameForIPhoneUserKey);
    if (NumberOf(names, name) != 0) {
      result = AddUserResult::kNameTaken;
      return false;
    }
    // New users are appended with the next number.
    const int number = static_cast<int>(names.size()) + 1;
    s.SetString(NumberedKey(kNameForIPhoneUserKey, number), name);
    s.SetString(kNumIPhoneUsersKey, std::to_string(number));
    return true;
  }).ok();
  // A taken name stays kNameTaken whatever Update reports.
  if (result == AddUserResult::kAdded && !stored) result = AddUserResult::kStoreFailed;
  return result;
}

bool SyncUsers::DeleteIPhoneUser(int number) {
  bool found = false;
  const bool stored = store_.Update([&](SettingsSnapshot& s) {
    const auto names = NamesOf(s, kNumIPhoneUsersKey, kNameForIPhoneUserKey);
    const int count = static_cast<int>(names.size());
    // An out-of-range number changes nothing and returns false.
    if (number < 1 || number > count) return false;
    found = true;
    // The name is copied before CloseGap shifts the numbered keys under it.
    const std::string name = names[static_cast<std::size_t>(number) - 1];
    CloseGap(s, number, count, {kNameForIPhoneUserKey});
    s.SetString(kNumIPhoneUsersKey, std::to_string(count - 1));
    RemoveUserKeys(s, name);
    s.SetString(kRescanUsersKey, "YES");
    return true;
  }).ok();
  return found && stored;
}

bool SyncUsers::DeleteIPhoneUser(std::string_view name) {
  // The number comes from a separate snapshot; the delete then re-checks only that the number is
  // in range.
  const int number = NumberOf(IPhoneUsers(), name);
  return number != 0 && DeleteIPhoneUser(number);
}

std::vector<AndroidUser> SyncUsers::AndroidUsers() const { return AndroidUsersOf(store_.Snapshot()); }

AddUserResult SyncUsers::AddAndroidUser(const AndroidUser& user) {
  AddUserResult result = AddUserResult::kAdded;
  const bool stored = store_.Update([&](SettingsSnapshot& s) {
    const auto users = AndroidUsersOf(s);
    for (const auto& existing : users)
      if (existing.name == user.name) {
        result = AddUserResult::kNameTaken;
        return false;
      }
    // Only names must be unique here; pins are not checked (see IsPinInUse).
    const int number = static_cast<int>(users.size()) + 1;
    s.SetString(NumberedKey(kNameForAndroidUserKey, number), user.name);
    s.SetString(NumberedKey(kPinForAndroidUserKey, number), user.pin);
    s.SetString(NumberedKey(kDriveForAndroidUserKey, number), user.drive);
    s.SetString(kNumAndroidUsersKey, std::to_string(number));
    return true;
  }).ok();
  if (result == AddUserResult::kAdded && !stored) result = AddUserResult::kStoreFailed;
  return result;
}

bool SyncUsers::DeleteAndroidUser(int number) {
  bool found = false;
  const bool stored = store_.Update([&](SettingsSnapshot& s) {
    const auto users = AndroidUsersOf(s);
    const int count = static_cast<int>(users.size());
    if (number < 1 || number > count) return false;
    found = true;
    const std::string name = users[static_cast<std::size_t>(number) - 1].name;
    // All three keys move together so names, pins and drives stay aligned after the gap closes.
    CloseGap(s, number, count, {kNameForAndroidUserKey, kPinForAndroidUserKey, kDriveForAndroidUserKey});
    s.SetString(kNumAndroidUsersKey, std::to_string(count - 1));
    RemoveUserKeys(s, name);
    s.SetString(kRescanUsersKey, "YES");
    return true;
  }).ok();
  return found && stored;
}

bool SyncUsers::DeleteAndroidUser(std::string_view name) {
  const auto users = AndroidUsers();
  for (std::size_t i = 0; i < users.size(); ++i)
    if (users[i].name == name) return DeleteAndroidUser(static_cast<int>(i) + 1);
  return false;
}

bool SyncUsers::SetAndroidUserDrive(std::string_view name, std::string_view drive) {
  bool found = false;
  const bool stored = store_.Update([&](SettingsSnapshot& s) {
    const auto users = AndroidUsersOf(s);
    for (std::size_t i = 0; i < users.size(); ++i)
      if (users[i].name == name) {
        s.SetString(NumberedKey(kDriveForAndroidUserKey, static_cast<int>(i) + 1), drive);
        found = true;
      }
    return found;
  }).ok();
  return found && stored;
}

std::optional<std::string> SyncUsers::GetUserFromPin(std::string_view pin) const {
  return UserFromPin(store_.Snapshot(), pin);
}

std::optional<std::string> SyncUsers::GetUsersPin(std::string_view name) const {
  std::optional<std::string> found;
  // The last match wins. A user whose pin key is missing yields an engaged optional holding "".
  for (const auto& user : AndroidUsers())
    if (user.name == name) found = user.pin;
  return found;
}

std::optional<std::string> SyncUsers::GetUserLastDriveLetter(std::string_view name) const {
  std::optional<std::string> found;
  for (const auto& user : AndroidUsers())
    if (user.name == name) found = user.drive;
  return found;
}

bool SyncUsers::IsDeviceNameInUse(std::string_view name) const {
  // Both lists are read from the same snapshot.
  const SettingsSnapshot s = store_.Snapshot();
  for (const auto& user : AndroidUsersOf(s))
    if (user.name == name) return true;
  return NumberOf(NamesOf(s, kNumIPhoneUsersKey, kNameForIPhoneUserKey), name) != 0;
}

bool SyncUsers::IsPinInUse(std::string_view pin) const {
  for (const auto& user : AndroidUsers())
    if (user.pin == pin) return true;
  return false;
}

bool SyncUsers::AndroidCheckAddWithSettingsToRegistry(std::string_view pin, std::string_view database,
                                                      std::string_view, const SyncSettingsParams& settings,
                                                      bool overwrite) {
  bool added = false;
  const bool stored = store_.Update([&](SettingsSnapshot& s) {
    auto user = UserFromPin(s, pin);
    // An unknown pin gives false and changes nothing. The file path is not used.
    added = user && CheckAddWithSettings(s, *user, database, settings, overwrite);
    return added;
  }).ok();
  return added && stored;
}

bool SyncUsers::AndroidCheckAddToRegistry(std::string_view pin, std::string_view database,
                                          std::string_view filePath) {
  bool added = false;
  const bool stored = store_.Update([&](SettingsSnapshot& s) {
    auto user = UserFromPin(s, pin);
    added = user && CheckAdd(s, *user, database, filePath);
    return added;
  }).ok();
  return added && stored;
}

bool SyncUsers::RemoveFromAndroidRegistry(std::string_view pin, std::string_view database) {
  bool removed = false;
  const bool stored = store_.Update([&](SettingsSnapshot& s) {
    auto user = UserFromPin(s, pin);
    removed = user && RemoveFromRegistry(s, *user, database);
    return removed;
  }).ok();
  return removed && stored;
}

bool SyncUsers::AndroidIsUserSubscribed(std::string_view pin, std::string_view entry) const {
  const SettingsSnapshot s = store_.Snapshot();
  auto user = UserFromPin(s, pin);
  // An unknown pin counts as not subscribed.
  return user && IsUserSubscribed(s, *user, entry);
}

bool SyncUsers::AndroidIsDatabaseSharedWithUser(std::string_view pin, std::string_view entry) const {
  const SettingsSnapshot s = store_.Snapshot();
  auto user = UserFromPin(s, pin);
  return user && IsDatabaseSharedWithUser(s, *user, entry);
}

}  // namespace corvane
