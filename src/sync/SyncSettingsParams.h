// One database's sync settings for one user (or a shared database's
// settings, or a user's defaults), the labels under which its modes are
// stored, and its dictionary form in the settings store.
#pragma once

#include <string>
#include <string_view>

#include "platform/SettingsSnapshot.h"

namespace corvane {

// Sync modes.
enum SyncModeCode : int {
  kSyncDatabase = 0,
  kDesktopOverwritesHandheld = 1,
  kHandheldOverwritesDesktop = 2,
  kDoNothing = 3,
  kOneWayDesktopToHandheld = 4,
  kOneWayHandheldToDesktop = 5,
};

// Sharing modes.
enum ShareModeCode : int {
  kNoSharing = 0,
  kShareWithAllUsers = 1,
  kShareWithSelectedUsers = 2,
};

// The DBName of a user's default settings.
inline constexpr std::string_view kDefaultSettingsName = "[DEFAULT]";
inline constexpr int kDefaultNumberOfBackups = 10;

struct SyncSettingsParams {
  std::string DBOwner;  // the user whose database this is; empty for a shared-only one
  int SyncMode = kSyncDatabase;
  int DeleteHandheldRecords = 0;
  int DeleteDesktopRecords = 0;
  int ShareMode = kNoSharing;
  int NumberOfBackups = kDefaultNumberOfBackups;
  std::string DBFilePath;  // the desktop file when it lies outside the user's folder
  std::string DBName;      // "[DEFAULT]" in a user's default settings
  int UseDefaultSettings = 0;
  // Not stored: cleared by every read and by SetDefaultKey.
  int transientFlag = 0;
  std::string transientText;

  bool operator==(const SyncSettingsParams&) const = default;
};

// Label -> code; a label that is none of the table's (compared exactly)
// reads as kDoNothing.
int WhatIsSyncMode(std::string_view label);
// Code -> label; an unknown code gives "Do Nothing".
std::string SyncModeLabel(int code);
std::string GetSyncMode(const SyncSettingsParams& settings);

// Label -> code; an unknown label reads as kNoSharing.
int WhatIsSharingMode(std::string_view label);
// Code -> label; an unknown code gives "No Sharing".
std::string SharingModeLabel(int code);
std::string GetSharingMode(const SyncSettingsParams& settings);

// The defaults: owner `user`, sync mode 0, no deletes, no sharing, 10
// backups, DBName "[DEFAULT]", not following the defaults, no path,
// transient members cleared.
void SetDefaultKey(SyncSettingsParams& settings, std::string_view user);

// The nine stored values.
SettingsDictionary SettingsToDictionary(const SyncSettingsParams& settings);
// Copies each value present in the dictionary into `settings` (labels
// through the mode tables, numbers as decimal text), leaves the others as
// they were and clears the transient flag.
void ApplySettingsDictionary(const SettingsDictionary& dictionary, SyncSettingsParams& settings);

// Decimal text as the store keeps numbers: optional blanks and sign, then
// digits; anything else ends the number (no digits: 0). Clamped to int.
int DecimalValue(std::string_view text);

}  // namespace corvane
