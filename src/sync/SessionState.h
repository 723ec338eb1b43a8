// Who and what a sync session is working on, as its run finds out: the
// user whose databases are synced, the user's folder, and the lists of the
// databases on the desktop and on the device. The session fills it in; the
// transfers and the databases' work read it and mark what they dealt with.
#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "sync/SyncFileList.h"

namespace corvane {

struct SessionState {
  bool volume = false;      // a mounted device rather than the network
  std::string deviceName;   // the user the databases are listed under
  std::filesystem::path userFolder;
  SyncFileList desktopFiles;
  SyncFileList deviceFiles;
  std::set<std::string> leftOutDatabases;  // listed by the device under unusable file names
};

}  // namespace corvane
