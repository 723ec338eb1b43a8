// One database of a sync session, dealt with by its sync mode: merged with
// the device's copy, sent over it, fetched over the desktop's, or left
// alone, with the backups each mode makes first and the emptying of either
// side that the database's settings ask for afterwards. It fills in the
// database's report and marks the database dealt with in the file lists.
#pragma once

#include <filesystem>
#include <string>

#include "engine/EngineContext.h"
#include "storage/Clock.h"
#include "sync/SessionJournal.h"
#include "sync/SessionState.h"
#include "sync/SessionStore.h"
#include "sync/SessionTransfers.h"
#include "sync/SyncDevice.h"
#include "sync/SyncPlan.h"
#include "sync/SyncSessionTypes.h"

namespace corvane {

// One database being dealt with.
struct DatabaseEntry {
  std::string name;  // UTF-8
  SyncSettingsParams settings;
  int device = -1;   // index in the device list
  int desktop = -1;  // index in the desktop list
  std::filesystem::path desktopFile;
  std::filesystem::path temp;  // the device's copy during a merge (".HH")
  bool exists = false;
  DatabaseSyncReport* report = nullptr;
};

// The desktop file of a database: the one its settings name, or the one
// of its name in the user's folder.
std::filesystem::path DesktopFileFor(const std::filesystem::path& userFolder, const std::string& name,
                                     const SyncSettingsParams& settings);

class DatabaseSync {
 public:
  // `clock` dates what the merges write, in the session's own engine context.
  DatabaseSync(const SyncSessionConfig& config, DeviceKind kind, SessionStore& settings,
               const Clock& clock, SessionJournal& journal, SessionState& state,
               SessionTransfers& transfers);

  // Deals with the database of that name by its settings' mode; `device`
  // and `desktop` are its indexes in the two lists (-1: not there). The
  // outcome goes to `report`.
  bool Process(const std::string& name, const SyncSettingsParams& settings, int device, int desktop,
               DatabaseSyncReport& report);
  // Empties the desktop file of the entry after a sync that asks for it.
  bool DeleteDesktopRecords(DatabaseEntry& e);

 private:
  bool SyncMode0(DatabaseEntry& e, DatabaseStep step);
  bool DesktopOverwrites(DatabaseEntry& e, DatabaseStep step);
  bool HandheldOverwrites(DatabaseEntry& e, DatabaseStep step);
  bool OneWayToHandheld(DatabaseEntry& e, DatabaseStep step);
  bool OneWayToDesktop(DatabaseEntry& e, DatabaseStep step);
  bool Merge(DatabaseEntry& e, const std::filesystem::path& desktop);
  std::string MergeResultText(int result) const;
  bool FetchInto(DatabaseEntry& e);
  void ApplyEmptying(DatabaseEntry& e, bool handheld, bool desktop);
  int DeleteHandheldRecords(DatabaseEntry& e);
  void Mark(const DatabaseEntry& e, bool device, bool desktop);
  void List(const DatabaseEntry& e);

  const SyncSessionConfig& config_;
  DeviceKind kind_;
  SessionStore& settings_;
  EngineContext engine_;  // the session's own: its clock, default formats
  SessionJournal& journal_;
  SessionState& state_;
  SessionTransfers& transfers_;
};

}  // namespace corvane
