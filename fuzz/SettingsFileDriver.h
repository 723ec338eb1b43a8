// One fuzz input as the user's settings file: read through the file store
// (a damaged file is set aside and the store starts empty), read by the sync
// users and settings as the windows and sessions read them, then changed
// once and read again. The change must keep every value the file held.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "FuzzSetup.h"
#include "platform/JsonSettingsStore.h"
#include "sync/SyncSettings.h"
#include "sync/SyncUsers.h"

namespace corvane::fuzz {

inline constexpr std::string_view kFuzzSettingsKey = "FuzzChangedKey";

// What the sync code reads from a store, for every user the store names.
inline void ReadSyncSettings(SettingsStore& store) {
  SyncUsers users(store);
  SyncSettings settings(store);
  std::vector<std::string> names = users.IPhoneUsers();
  for (const AndroidUser& user : users.AndroidUsers()) {
    names.push_back(user.name);
    (void)users.GetUserFromPin(user.pin);
    (void)users.GetUserLastDriveLetter(user.name);
  }
  const std::vector<std::string> shared = settings.SharedDatabases();
  for (std::size_t i = 0; i < names.size() && i < 8; ++i) {
    SyncSettingsParams params;
    (void)settings.ReadDatabaseSettingsKey(DefaultSettingsKey(names[i]), params);
    for (const std::string& database : settings.UserDatabases(names[i])) {
      (void)settings.ReadDatabaseSettingsKey(GetKeyNameForDatabase(names[i], database), params);
      (void)SyncSettings::DesktopFileFromSettings(params);
      (void)EngineName(database);
    }
    (void)settings.GroupSharedDatabases(names[i]);
  }
  for (std::size_t i = 0; i < shared.size() && i < 8; ++i) {
    SyncSettingsParams params;
    (void)settings.ReadDatabaseSettingsKey(SharedSettingsKey(shared[i]), params);
    (void)settings.SharedDatabaseUsers(shared[i]);
  }
  (void)settings.DefaultDeviceDatabases();
  (void)settings.RescanUsers();
}

inline void RunSettingsFile(std::span<const std::uint8_t> data) {
  StartInput();
  const ScratchDir& dir = ScratchDir::Get();
  dir.Clear();
  const std::string file = dir.Write("settings.json", data);
  std::vector<std::string> reports;
  JsonSettingsStore store(file, [&reports](const std::string& line) { reports.push_back(line); });

  const SettingsSnapshot before = store.Snapshot();
  std::error_code ec;
  const bool setAside = !std::filesystem::exists(file, ec);
  CORVANE_FUZZ_CHECK(setAside == (reports.size() == 1), "a damaged file is reported once when set aside");
  if (setAside) CORVANE_FUZZ_CHECK(before.All().empty(), "a damaged file left values behind");
  ReadSyncSettings(store);

  // A change keeps what the file held and is read back.
  const bool stored = store.Update([](SettingsSnapshot& s) {
    s.SetString(kFuzzSettingsKey, "changed");
    return true;
  }).ok();
  // The file's values may hold text that is not UTF-8; such a file is
  // refused on write and must stay as it was.
  const SettingsSnapshot after = store.Snapshot();
  if (stored) {
    CORVANE_FUZZ_CHECK(after.StringOr(kFuzzSettingsKey, "") == "changed", "the change was not read back");
    for (const auto& [key, value] : before.All())
      if (key != kFuzzSettingsKey)
        CORVANE_FUZZ_CHECK(after.All().contains(key) && after.All().at(key) == value,
                           "the change lost the value of " + key);
  } else {
    CORVANE_FUZZ_CHECK(after == before, "a refused change altered the settings");
  }
  ReadSyncSettings(store);
  EndInput();
}

}  // namespace corvane::fuzz
