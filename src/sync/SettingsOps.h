// The sync settings operations on one snapshot of the store, so that the
// public classes can combine several of them into one atomic change.
// Internal to the sync library.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/SettingsSnapshot.h"
#include "sync/SyncSettingsParams.h"

namespace corvane::settings_ops {

// An array key's values (empty when missing).
std::vector<std::string> ArrayOf(const SettingsSnapshot& s, std::string_view key);
bool Contains(const std::vector<std::string>& list, std::string_view value);

// A stored count: its decimal value, never below 0 and never above the
// number of keys (a count can't name more values than the store holds).
int CountOf(const SettingsSnapshot& s, std::string_view key);

bool ReadSettings(const SettingsSnapshot& s, std::string_view key, SyncSettingsParams& settings);
void SaveSettings(SettingsSnapshot& s, std::string_view key, const SyncSettingsParams& settings);

bool CheckAddWithSettings(SettingsSnapshot& s, std::string_view user, std::string_view database,
                          const SyncSettingsParams& settings, bool overwrite);
bool CheckAdd(SettingsSnapshot& s, std::string_view user, std::string_view database,
              std::string_view filePath);
bool RemoveFromRegistry(SettingsSnapshot& s, std::string_view user, std::string_view database);

bool IsUserSubscribed(const SettingsSnapshot& s, std::string_view user, std::string_view entry);
bool IsDatabaseSharedWithUser(const SettingsSnapshot& s, std::string_view user, std::string_view entry);

// Removes a user's databases from the store: every database of its list
// (RemoveFromRegistry), the list itself and its default settings.
void RemoveUserKeys(SettingsSnapshot& s, std::string_view user);

}  // namespace corvane::settings_ops
