// Pieces shared by the source files of the sync session.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "sync/SyncSession.h"

namespace corvane {

// The pattern with its first "%s" or "%d" replaced by `value`.
std::string Fill(std::string_view pattern, std::string_view value);

// A name a device gave for a file: a plain file name that stays in the
// folder it is meant for.
bool IsPlainFileName(std::string_view name);

struct SyncSession::Entry {
  std::string name;  // UTF-8
  SyncSettingsParams settings;
  int device = -1;   // index in the device list
  int desktop = -1;  // index in the desktop list
  std::filesystem::path desktopFile;
  std::filesystem::path temp;  // the device's copy during a merge (".HH")
  bool exists = false;
  DatabaseSyncReport* report = nullptr;
};

}  // namespace corvane
