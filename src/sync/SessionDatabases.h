// The walk over a sync session's databases: first the shared databases the
// user subscribes to, then those on the device, then those left only on
// the desktop. It finds the settings of each, hands it to the database's
// sync, keeps the reports and tells the observer how far it has come.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "sync/DatabaseSync.h"
#include "sync/SessionJournal.h"
#include "sync/SessionState.h"
#include "sync/SessionStore.h"
#include "sync/SessionTransfers.h"
#include "sync/SyncDevice.h"
#include "sync/SyncObserver.h"
#include "sync/SyncSessionTypes.h"

namespace corvane {

class SessionDatabases {
 public:
  SessionDatabases(SyncDevice& device, SessionStore& settings, SyncObserver& observer,
                   SessionJournal& journal, SessionState& state, SessionTransfers& transfers,
                   DatabaseSync& sync);

  // Every database of both lists and every subscribed shared database, in
  // that order; stops at a cancel.
  void SyncAll();
  // The reports of the databases dealt with so far, handed over once.
  std::vector<DatabaseSyncReport> TakeReports();

 private:
  void SharedDatabases();
  void DeviceDatabases();
  void DesktopDatabases();
  // Whether the device left out, unread, the file a database of this name
  // would have there.
  bool RefusedOnDevice(const std::string& name) const;
  void DatabaseDone();
  DatabaseSyncReport& Report(const std::string& name, int mode);

  SyncDevice& device_;
  SessionStore& settings_;
  SyncObserver& observer_;
  SessionJournal& journal_;
  SessionState& state_;
  SessionTransfers& transfers_;
  DatabaseSync& sync_;
  int databasesDone_ = 0;
  int databasesTotal_ = 0;
  std::deque<DatabaseSyncReport> reports_;  // stable while entries point into it
};

}  // namespace corvane
