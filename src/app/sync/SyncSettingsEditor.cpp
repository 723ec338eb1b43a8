/*
 * Turns a selection (the user's defaults, a listed database, or a shared or available entry) into
 * a settings key and a shared entry name, then reads and writes that record through SyncSettings.
 * Load fills a SettingsValues from the stored record and, when the entry is among the shared
 * databases, from the shared record and its subscriber list. Save re-reads the stored record,
 * checks both refusals before writing anything, copies the editable fields over it, writes the
 * per-user key for defaults and listed records, and then shares or unshares the entry. The only
 * state is the user name and the store, so calls may come in any order.
 */
#include "app/sync/SyncSettingsEditor.h"

#include <algorithm>

#include "sync/SyncKeys.h"
#include "sync/SyncUsers.h"

namespace corvane::app {
namespace {

// A linear search with exact string comparison.
bool Has(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

SyncSettingsEditor::SyncSettingsEditor(SettingsStore& store, std::string user)
    : store_(store), settings_(store), user_(std::move(user)) {}

std::vector<std::string> SyncSettingsEditor::ListedDatabases() const { return settings_.UserDatabases(user_); }

SyncSettings::SharedGroups SyncSettingsEditor::SharedGroups() const { return settings_.GroupSharedDatabases(user_); }

std::vector<std::string> SyncSettingsEditor::AllUsers() const {
  SyncUsers users(store_);
  std::vector<std::string> all = users.IPhoneUsers();
  // iPhone users come first and are not deduplicated among themselves. Each Android name is
  // checked against the growing list, so it is added at most once.
  for (const AndroidUser& u : users.AndroidUsers())
    if (!Has(all, u.name)) all.push_back(u.name);
  return all;
}

std::string SyncSettingsEditor::SettingsKey(const SettingsSelection& selection) const {
  switch (selection.kind) {
    case SettingsSelection::kDefaults: return DefaultSettingsKey(user_);
    case SettingsSelection::kListed: return GetKeyNameForDatabase(user_, selection.database);
    // kShared and kAvailable both land here, because for them `database` already holds the shared
    // entry name.
    default: return SharedSettingsKey(selection.database);
  }
}

// The shared entry of the record: its own for a shared one, the user's
// database's entry (database + " (Shared By: " + user + ")") for a listed one.
std::string SyncSettingsEditor::EntryOf(const SettingsSelection& selection, const SyncSettingsParams&) const {
  if (selection.kind == SettingsSelection::kListed) return SharedEntryName(selection.database, user_);
  // The defaults have no shared entry. The empty name keeps Save's wasShared false.
  if (selection.kind == SettingsSelection::kDefaults) return {};
  return selection.database;
}

SettingsValues SyncSettingsEditor::Load(const SettingsSelection& selection) {
  SettingsValues v;
  if (selection.kind == SettingsSelection::kDefaults) {
    // The defaults are read by name rather than through SettingsKey. canShare is false, so Save
    // never shares them.
    settings_.GetSettingsForDatabase(user_, std::string(kDefaultSettingsName), v.params);
    v.canShare = false;
    v.owner = user_;
    return v;
  }
  // Save seeds the record in exactly the same way before reading the same key, so Load and Save
  // start from the same record.
  SetDefaultKey(v.params, user_);
  if (selection.kind == SettingsSelection::kListed) {
    v.params.DBName = selection.database;
    v.params.UseDefaultSettings = 1;
  }
  settings_.ReadDatabaseSettingsKey(SettingsKey(selection), v.params);
  const std::string entry = EntryOf(selection, v.params);
  v.owner = selection.kind == SettingsSelection::kListed ? user_ : v.params.DBOwner;
  const auto shared = settings_.SharedDatabases();
  v.sharing = Has(shared, entry);
  if (v.sharing) {
    // The shared key is read over a copy of the loaded params. Only its ShareMode is used, and any
    // value other than selected-users counts as all users.
    SyncSettingsParams sharedParams = v.params;
    settings_.ReadDatabaseSettingsKey(SharedSettingsKey(entry), sharedParams);
    v.shareMode = sharedParams.ShareMode == kShareWithSelectedUsers ? kShareWithSelectedUsers : kShareWithAllUsers;
    v.subscribers = settings_.SharedDatabaseUsers(entry);
  }
  return v;
}

SettingsRefusal SyncSettingsEditor::Save(const SettingsSelection& selection, const SettingsValues& values) {
  const std::string key = SettingsKey(selection);
  SyncSettingsParams stored;
  SetDefaultKey(stored, user_);
  if (selection.kind == SettingsSelection::kListed) {
    stored.DBName = selection.database;
    stored.UseDefaultSettings = 1;
  }
  settings_.ReadDatabaseSettingsKey(key, stored);
  const std::string entry = EntryOf(selection, stored);
  // Shared-only means a shared or available entry whose stored record names no owner.
  const bool sharedOnly = selection.kind != SettingsSelection::kListed &&
                          selection.kind != SettingsSelection::kDefaults && stored.DBOwner.empty();
  const std::string owner = selection.kind == SettingsSelection::kListed ? user_ : stored.DBOwner;
  const bool wasShared = !entry.empty() && Has(settings_.SharedDatabases(), entry);
  const bool sharing = values.sharing && values.canShare && selection.kind != SettingsSelection::kDefaults;

  // Both refusals return before any write. Example: a shared-only entry with the share box cleared
  // gives kSharedOnly, and the store is left as it was.
  if (wasShared && !sharing && sharedOnly) return SettingsRefusal::kSharedOnly;
  // Example: the owner "ann" is a stored subscriber, and the user unticks her in selected-users
  // mode, so the save is refused. If she was never stored as a subscriber, there is no refusal and
  // she is inserted below.
  if (sharing && values.shareMode == kShareWithSelectedUsers && !owner.empty() && !Has(values.subscribers, owner) &&
      Has(settings_.SharedDatabaseUsers(entry), owner))
    return SettingsRefusal::kOwner;

  // The defaults are always stored as not following the defaults.
  stored.UseDefaultSettings = selection.kind == SettingsSelection::kDefaults ? 0 : values.params.UseDefaultSettings;
  stored.SyncMode = values.params.SyncMode;
  stored.DeleteHandheldRecords = values.params.DeleteHandheldRecords ? 1 : 0;
  stored.DeleteDesktopRecords = values.params.DeleteDesktopRecords ? 1 : 0;
  stored.NumberOfBackups = values.params.NumberOfBackups;
  stored.ShareMode = sharing ? values.shareMode : kNoSharing;
  stored.transientFlag = 0;

  // Shared and available entries have no per-user key to write; their settings reach the store
  // only through ShareDatabase.
  if (selection.kind == SettingsSelection::kListed || selection.kind == SettingsSelection::kDefaults)
    settings_.SaveDatabaseSettingsKey(key, stored);
  if (sharing) {
    std::vector<std::string> users = values.subscribers;
    if (values.shareMode == kShareWithSelectedUsers && !owner.empty() && !Has(users, owner))
      users.insert(users.begin(), owner);
    // A listed database shared without a recorded owner gets the current user as its owner in the
    // shared record.
    if (selection.kind == SettingsSelection::kListed && stored.DBOwner.empty()) stored.DBOwner = user_;
    settings_.ShareDatabase(entry, stored, users);
  } else if (wasShared) {
    settings_.UnshareDatabase(entry);
  }
  return SettingsRefusal::kNone;
}

// The defaults cannot be deleted. A listed database passes its shared entry only while that entry
// is shared; a shared entry takes its owner and name from its own record.
bool SyncSettingsEditor::Delete(const SettingsSelection& selection) {
  switch (selection.kind) {
    case SettingsSelection::kDefaults:
      return false;
    case SettingsSelection::kListed: {
      const std::string entry = SharedEntryName(selection.database, user_);
      return settings_.DeleteDatabaseSyncSettings(user_, selection.database,
                                                  Has(settings_.SharedDatabases(), entry) ? entry : std::string());
    }
    default: {
      SyncSettingsParams stored;
      settings_.ReadDatabaseSettingsKey(SharedSettingsKey(selection.database), stored);
      return settings_.DeleteDatabaseSyncSettings(stored.DBOwner, stored.DBName, selection.database);
    }
  }
}

std::string SyncSettingsEditor::AddSharedOnly(const std::string& name, const std::string& path) {
  // The new entry is shared with all users and has no subscriber list. The returned name uses an
  // empty user, and the window selects it by that name.
  settings_.AddSharedOnlyDatabase(name, path, kShareWithAllUsers, {});
  return SharedEntryName(name, "");
}

}  // namespace corvane::app
