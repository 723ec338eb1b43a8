// What the sync settings window edits, without its widgets: the records it
// lists for one user (the user's defaults, the user's databases, shared
// databases), loading a record with its sharing, saving the window's
// values back with the refusals, deleting a database's settings, and
// adding a shared-only database from a file.
#pragma once

#include <string>
#include <vector>

#include "sync/SyncSettings.h"

namespace corvane::app {

struct SettingsSelection {
  enum Kind { kDefaults, kListed, kShared, kAvailable };
  Kind kind = kDefaults;
  std::string database;  // the database's name (kListed), or the shared entry
  bool operator==(const SettingsSelection&) const = default;
};

// One record as the window shows it.
struct SettingsValues {
  SyncSettingsParams params;
  bool sharing = false;               // the share check box
  int shareMode = kShareWithAllUsers;  // 1 or 2 while sharing
  std::vector<std::string> subscribers;
  std::string owner;                  // empty for a shared-only database
  bool canShare = true;               // false for the defaults
};

enum class SettingsRefusal {
  kNone,
  kSharedOnly,  // sharing cannot be turned off for a shared-only database
  kOwner,       // the owner cannot leave the subscribers
};

class SyncSettingsEditor {
 public:
  SyncSettingsEditor(SettingsStore& store, std::string user);

  const std::string& User() const { return user_; }
  std::vector<std::string> ListedDatabases() const;
  SyncSettings::SharedGroups SharedGroups() const;
  // Every sync user of both kinds, each name once.
  std::vector<std::string> AllUsers() const;

  SettingsValues Load(const SettingsSelection& selection);
  // Applies the values to the stored record and saves it (and the shared
  // entry while sharing is on); a refusal changes nothing.
  SettingsRefusal Save(const SettingsSelection& selection, const SettingsValues& values);
  // Deletes the record's settings and its sharing; the database's file stays.
  bool Delete(const SettingsSelection& selection);
  // A shared-only database named `name` (UTF-8) from the file at `path`,
  // shared with all users; its entry.
  std::string AddSharedOnly(const std::string& name, const std::string& path);

 private:
  std::string SettingsKey(const SettingsSelection& selection) const;
  std::string EntryOf(const SettingsSelection& selection, const SyncSettingsParams& params) const;

  SettingsStore& store_;
  SyncSettings settings_;
  std::string user_;
};

}  // namespace corvane::app
