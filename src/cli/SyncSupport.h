// What the sync commands share: the user's settings store, folders and
// volumes, finding a sync user by name, and questions on a terminal.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Folders.h"
#include "platform/JsonSettingsStore.h"
#include "platform/Volumes.h"
#include "sync/SyncSettings.h"
#include "sync/SyncUsers.h"

namespace corvane::cli {

class SyncContext {
 public:
  // Problems of the settings file are said on standard error, once.
  SyncContext();
  // Reads the settings file once: false (the reason said) when it cannot be
  // used at all; a damaged one has been moved aside and said.
  bool Ready() const { return store_.Check(); }
  JsonSettingsStore& Store() { return store_; }
  SyncSettings& Settings() { return settings_; }
  SyncUsers& Users() { return users_; }
  const Folders& UserFolders() const { return folders_; }
  const Volumes& MountedVolumes() const { return volumes_; }

 private:
  JsonSettingsStore store_;
  SyncSettings settings_;
  SyncUsers users_;
  SystemFolders folders_;
  SystemVolumes volumes_;
};

enum class UserKind { kIPhone, kAndroid };

// The kinds of device a user name belongs to (both when each kind has it).
std::vector<UserKind> KindsOfUser(const SyncUsers& users, const std::string& name);
std::optional<AndroidUser> FindAndroidUser(const SyncUsers& users, const std::string& name);

// True when standard input and standard error are terminals.
bool Interactive();
// Asks on the terminal: the title, the message and the numbered buttons;
// answers the index chosen (the `fallback` on end of input).
int AskOnTerminal(const std::string& title, const std::string& message,
                  const std::vector<std::string>& buttons, int fallback);

}  // namespace corvane::cli
