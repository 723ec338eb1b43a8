/*
 * Converts SyncSettingsParams to and from the nine-key dictionary of the settings store, and
 * parses the numbers it keeps. Modes are stored as labels from two tables whose index is the code.
 * Numbers are stored as decimal text and read back through DecimalValue. A code outside a table is
 * written as that table's fallback label ("Do Nothing" or "No Sharing"), and a label that is not
 * in the table reads back as the fallback code.
 */
#include "sync/SyncSettingsParams.h"

#include <array>
#include <limits>

namespace corvane {
namespace {

// The order must follow SyncModeCode, because a label's index is its code.
constexpr std::array<std::string_view, 6> kSyncModeLabels = {
    "Sync Database",
    "Desktop Overwrites Handheld",
    "Handheld Overwrites Desktop",
    "Do Nothing",
    "One Way Desktop To Handheld",
    "One Way Handheld to Desktop",
};

// The order must follow ShareModeCode for the same reason.
constexpr std::array<std::string_view, 3> kSharingModeLabels = {
    "No Sharing",
    "Share With All Users",
    "Share With Selected Users",
};

template <std::size_t N>
int CodeOf(const std::array<std::string_view, N>& labels, std::string_view label, int unknown) {
  // The match is exact, case included. "One Way Handheld to Desktop" reads as 5 only with its
  // lowercase "to", and "share with all users" reads as kNoSharing.
  for (std::size_t i = 0; i < N; ++i)
    if (labels[i] == label) return static_cast<int>(i);
  return unknown;
}

template <std::size_t N>
std::string LabelOf(const std::array<std::string_view, N>& labels, int code, int unknown) {
  // Out-of-range codes on either side take the fallback. E.g. SyncModeLabel(7) and
  // SyncModeLabel(-1) both give "Do Nothing".
  if (code < 0 || code >= static_cast<int>(N)) code = unknown;
  return std::string(labels[static_cast<std::size_t>(code)]);
}

}  // namespace

int WhatIsSyncMode(std::string_view label) { return CodeOf(kSyncModeLabels, label, kDoNothing); }
std::string SyncModeLabel(int code) { return LabelOf(kSyncModeLabels, code, kDoNothing); }
std::string GetSyncMode(const SyncSettingsParams& settings) { return SyncModeLabel(settings.SyncMode); }

int WhatIsSharingMode(std::string_view label) { return CodeOf(kSharingModeLabels, label, kNoSharing); }
std::string SharingModeLabel(int code) { return LabelOf(kSharingModeLabels, code, kNoSharing); }
std::string GetSharingMode(const SyncSettingsParams& settings) {
  return SharingModeLabel(settings.ShareMode);
}

void SetDefaultKey(SyncSettingsParams& settings, std::string_view user) {
  // Resetting the whole struct first also clears transientText and DBFilePath, not just the fields
  // set below.
  settings = SyncSettingsParams{};
  settings.DBOwner = std::string(user);
  settings.DBName = std::string(kDefaultSettingsName);
}

SettingsDictionary SettingsToDictionary(const SyncSettingsParams& s) {
  // The transient members are not written.
  return {
      {"DBOwner", s.DBOwner},
      {"DBName", s.DBName},
      {"DBFilePath", s.DBFilePath},
      {"SyncMode", GetSyncMode(s)},
      {"DeleteHandheldRecords", std::to_string(s.DeleteHandheldRecords)},
      {"DeleteDesktopRecords", std::to_string(s.DeleteDesktopRecords)},
      {"ShareMode", GetSharingMode(s)},
      {"NumberOfBackups", std::to_string(s.NumberOfBackups)},
      {"UseDefaultSettings", std::to_string(s.UseDefaultSettings)},
  };
}

void ApplySettingsDictionary(const SettingsDictionary& d, SyncSettingsParams& s) {
  auto text = [&](const char* key, std::string& field) {
    if (auto it = d.find(key); it != d.end()) field = it->second;
  };
  auto number = [&](const char* key, int& field) {
    if (auto it = d.find(key); it != d.end()) field = DecimalValue(it->second);
  };
  text("DBOwner", s.DBOwner);
  text("DBName", s.DBName);
  text("DBFilePath", s.DBFilePath);
  if (auto it = d.find("SyncMode"); it != d.end()) s.SyncMode = WhatIsSyncMode(it->second);
  number("DeleteHandheldRecords", s.DeleteHandheldRecords);
  number("DeleteDesktopRecords", s.DeleteDesktopRecords);
  if (auto it = d.find("ShareMode"); it != d.end()) s.ShareMode = WhatIsSharingMode(it->second);
  number("NumberOfBackups", s.NumberOfBackups);
  number("UseDefaultSettings", s.UseDefaultSettings);
  // Only the flag is cleared; transientText keeps its value.
  s.transientFlag = 0;
}

int DecimalValue(std::string_view text) {
  std::size_t i = 0;
  // Only space, tab, newline and carriage return are skipped as blanks.
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  constexpr long long kLimit = std::numeric_limits<int>::max();
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(value * 10 + (text[i] - '0'), kLimit + 1);
  // The cap makes "-2147483648" land on INT_MIN exactly, and a longer negative run clamps there
  // too. A lone "-" gives 0.
  if (negative) return static_cast<int>(std::max(-value, static_cast<long long>(std::numeric_limits<int>::min())));
  // E.g. " 42abc" gives 42, "abc" gives 0, "99999999999" gives 2147483647.
  return static_cast<int>(std::min(value, kLimit));
}

}  // namespace corvane
