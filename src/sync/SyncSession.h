// One sync session: brings every database of one sync user into step with
// its device, network or mounted volume, in one run.
//
// The session owns everything it changes while it runs (its clock, its log,
// its file lists) and reaches the engine only through sync/DatabaseWork.h;
// it can run on a worker thread while the desktop app's windows are open.
// It talks to its caller only through the observer, the cancel flag and
// its result. The session keeps the run's order of steps; the file steps
// are SessionTransfers', the databases SessionDatabases' (each one dealt
// with by DatabaseSync), and what it says and how it stands the journal's.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "merge/MergeTypes.h"
#include "engine/EngineContext.h"
#include "base/AtomicFile.h"
#include "storage/Clock.h"
#include "sync/DatabaseSync.h"
#include "sync/SessionDatabases.h"
#include "sync/SessionJournal.h"
#include "sync/SessionLock.h"
#include "sync/SessionState.h"
#include "sync/SessionStore.h"
#include "sync/SessionTransfers.h"
#include "sync/SyncDevice.h"
#include "sync/SyncLog.h"
#include "sync/SyncObserver.h"
#include "sync/SyncSessionTypes.h"

namespace corvane {

class SyncSession {
 public:
  // `clock` gives every date the session writes (log lines, backup names,
  // the last-sync line); `cancel` may be set from any thread.
  SyncSession(SyncSessionConfig config, SyncDevice& device, SettingsStore& store,
              SyncObserver& observer, const Clock& clock, const std::atomic<bool>& cancel);

  SyncSession(const SyncSession&) = delete;
  SyncSession& operator=(const SyncSession&) = delete;

  SyncReport Run();

  // The user's folder and its parts.
  static std::filesystem::path UserFolder(const std::filesystem::path& corvaneFolder,
                                          const std::string& user);

 private:
  // Steps of the run.
  bool NetworkPrologue();
  bool VolumePrologue();
  bool EnterUserFolder(const std::string& name);
  bool LockUserFolder(const std::string& name);
  SyncReport RefusedReport();
  void CleanTemporaries();
  bool ReadDeviceList();
  void OfferRestore();
  void Finish();
  void Log(std::string_view message) { journal_.Log(message); }

  SyncSessionConfig config_;
  SyncDevice& device_;
  SessionStore settings_;
  SyncObserver& observer_;
  const Clock& clock_;
  SessionJournal journal_;
  SessionLock lock_;  // held from the user's folder on to the end of the run
  SessionState state_;
  SessionTransfers transfers_;
  DatabaseSync databaseSync_;
  SessionDatabases databases_;

  int code_ = kSyncClean;
  std::string summary_;
  bool completed_ = false;
  bool refused_ = false;
  std::string refusal_;
};

}  // namespace corvane
