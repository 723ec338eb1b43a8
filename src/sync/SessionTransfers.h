// The file steps of a sync session: fetching a database from the device and
// sending one to it, the dated backups and the archive, installing the
// files waiting in the user's "Install" folder, restoring an empty device,
// and saving the device's images and forms files. Each step logs what it
// does; a failure leaves its reason with the journal.
#pragma once

#include <filesystem>
#include <string>

#include "storage/Clock.h"
#include "sync/SessionJournal.h"
#include "sync/SessionState.h"
#include "sync/SessionStore.h"
#include "sync/SyncDevice.h"
#include "sync/SyncSessionTypes.h"

namespace corvane {

class SessionTransfers {
 public:
  SessionTransfers(const SyncSessionConfig& config, SyncDevice& device, SessionStore& settings,
                   const Clock& clock, SessionJournal& journal, SessionState& state);

  // The device's copy of the database at `device` in the device list, into
  // `target`; kept only when it is a sound database. `name` names it in
  // the log.
  bool FetchVerified(int device, const std::string& name, const std::filesystem::path& target);
  // The device's copy in place of `desktopFile`: fetched to `temp` beside
  // it first, and moved over it only when complete and sound.
  bool FetchInto(int device, const std::string& name, const std::filesystem::path& temp,
                 const std::filesystem::path& desktopFile);
  bool Send(const std::filesystem::path& file);

  // A backup that cannot be made stops whatever would have replaced the file.
  bool Backup(const std::filesystem::path& file, bool desktopSide, int numBackups);
  // Moves a desktop file to the user's archive; `delist` also takes the
  // database off the user's list of synced databases.
  bool Archive(const std::filesystem::path& file, const std::string& name, bool delist);

  // Sends every file waiting in the user's "Install" folder, and removes
  // each one sent.
  bool InstallFiles();
  // Puts the desktop's databases in the "Install" folder and installs them
  // (a device that lost its databases).
  bool RestoreDesktopFiles();
  void BackupImages();
  void BackupForms();

 private:
  const SyncSessionConfig& config_;
  SyncDevice& device_;
  SessionStore& settings_;
  const Clock& clock_;
  SessionJournal& journal_;
  SessionState& state_;
};

}  // namespace corvane
