/*
 * Runs one database of a sync session through its sync mode. Process builds a DatabaseEntry
 * (desktop file, whether it exists, temporary path for the device's copy), hands it to one mode
 * method and folds the result into the report. The mode methods first back up any copy about to be
 * replaced through transfers_.Backup, then fetch, merge or send. They then mark the database in
 * the session's file lists, list it in the user's settings, and only on success empty the sides
 * the settings ask for.
 */
#include "sync/DatabaseSync.h"

#include "sync/DatabaseWork.h"
#include "sync/FileOps.h"
#include "sync/SessionText.h"
#include "sync/SyncNames.h"

namespace corvane {
namespace fs = std::filesystem;

fs::path DesktopFileFor(const fs::path& userFolder, const std::string& name,
                        const SyncSettingsParams& settings) {
  // A path from the settings counts only for settings other than the default entry and only when
  // it is not empty; otherwise the file is the database's PDB name in the user's folder.
  if (settings.DBName != kDefaultSettingsName && !settings.DBFilePath.empty()) return settings.DBFilePath;
  return userFolder / MakePDBFilename(name);
}

DatabaseSync::DatabaseSync(const SyncSessionConfig& config, DeviceKind kind, SessionStore& settings,
                           const Clock& clock, SessionJournal& journal, SessionState& state,
                           SessionTransfers& transfers)
    : config_(config),
      kind_(kind),
      settings_(settings),
      engine_(clock),
      journal_(journal),
      state_(state),
      transfers_(transfers) {}

void DatabaseSync::Mark(const DatabaseEntry& e, bool device, bool desktop) {
  // A negative index means the database is not in that list, so nothing is marked there.
  if (device && e.device >= 0) state_.deviceFiles[static_cast<std::size_t>(e.device)].processed = true;
  if (desktop && e.desktop >= 0) state_.desktopFiles[static_cast<std::size_t>(e.desktop)].processed = true;
}

// Lists the database for the user (a database already listed keeps its settings).
void DatabaseSync::List(const DatabaseEntry& e) {
  settings_.ListDatabase(state_.deviceName, e.name, e.desktopFile.string());
}

// The device's copy over the desktop file of the entry.
bool DatabaseSync::FetchInto(DatabaseEntry& e) {
  if (!transfers_.FetchInto(e.device, e.name, e.temp, e.desktopFile)) return false;
  // The desktop file exists from now on, which later steps rely on, e.g. backing it up as the
  // handheld side.
  e.exists = true;
  return true;
}

bool DatabaseSync::Process(const std::string& name, const SyncSettingsParams& settings, int device,
                           int desktop, DatabaseSyncReport& report) {
  // Clears any failure left by the previous database so that it is not reported against this one.
  journal_.ClearFailure();
  DatabaseEntry e;
  e.name = name;
  e.settings = settings;
  e.device = device;
  e.desktop = desktop;
  e.desktopFile = DesktopFileFor(state_.userFolder, name, settings);
  std::error_code ec;
  // The error_code overload makes an unreadable path count as missing instead of throwing.
  e.exists = fs::is_regular_file(e.desktopFile, ec);
  // The device's copy always goes in the user's folder, even when the settings name a desktop file
  // elsewhere.
  e.temp = state_.userFolder / (MakePDBFilename(name) + std::string(kHandheldTempSuffix));
  e.report = &report;

  bool done = false;
  switch (settings.SyncMode) {
    case kSyncDatabase: done = SyncMode0(e); break;
    case kDesktopOverwritesHandheld: done = DesktopOverwrites(e); break;
    case kHandheldOverwritesDesktop: done = HandheldOverwrites(e); break;
    // Do Nothing marks both lists processed without touching either file and counts as done.
    case kDoNothing:
      Mark(e, true, true);
      done = true;
      e.report->action = "skipped";
      journal_.Log(Fill("Database: %s Sync Mode: Do Nothing", name));
      break;
    case kOneWayDesktopToHandheld: done = OneWayToHandheld(e); break;
    case kOneWayHandheldToDesktop: done = OneWayToDesktop(e); break;
    default:
      e.report->action = "unknown mode";
      done = false;
      break;
  }
  // Removed after every mode, covering the modes and early returns that do not remove it
  // themselves.
  RemoveFile(e.temp);
  // The report stays not ok when something already set it so, even if the mode succeeded.
  e.report->ok = done && e.report->ok;
  return done;
}

// The merge's result as the log words it.
std::string DatabaseSync::MergeResultText(int result) const {
  switch (result) {
    case kMergeDifferentFieldTypes: return WordingFor(kind_).structuresDiffer;
    case kMergeDifferentDatabases: return kNotSameUserWarning;
    default: return "OK";
  }
}

// Merges the device's copy (the temporary copy) with `desktop`; logs the
// message with the result and answers whether both files were saved.
bool DatabaseSync::Merge(DatabaseEntry& e, const fs::path& desktop) {
  const std::string message = Fill("Syncing with Desktop Database: %s...", e.name);
  journal_.Log(message);
  // The device's copy goes first and the desktop file second; both are saved, so afterwards each
  // holds the merged result.
  const SyncMergeOutcome merged = MergeForSync(e.temp, desktop, engine_, config_.writeDevice);
  // The report gets the merge's result and counts whether or not the merge succeeded.
  e.report->merged = merged.ok;
  e.report->mergeResult = merged.result;
  e.report->counts = merged.counts;
  if (!merged.ok) {
    if (!merged.error.empty()) journal_.Log("Error: " + merged.error);
    journal_.SetFailure(merged.error);
    journal_.LogResult(message, false);
    return false;
  }
  // MergeResultText appends the wording for differing structures, the not-same-user warning, or
  // "OK".
  journal_.Log(message + MergeResultText(merged.result));
  for (const RecordHeader& conflict : merged.conflicts)
    journal_.Log(ConflictLogLine(conflict));
  return true;
}

// Synchronize: with copies on both sides they are merged and the desktop file, now merged, is sent
// back; with only one side, that copy goes to the other.
bool DatabaseSync::SyncMode0(DatabaseEntry& e) {
  const SessionWording& words = WordingFor(kind_);
  journal_.Log(Fill("Database: %s Sync Mode: Synchronize", e.name));
  const bool onDevice = e.device >= 0;
  bool done = false;
  if (e.exists && onDevice) {
    // The desktop file is backed up before anything else. If that fails nothing is fetched and the
    // mode fails, but the database is still marked and listed.
    if (transfers_.Backup(e.desktopFile, true, e.settings.NumberOfBackups)) {
      journal_.Log(Fill("Synchronizing Database: %s...", e.name));
      const std::string getting = Fill(words.gettingToSync, e.name);
      journal_.Log(getting);
      const bool fetched = transfers_.FetchVerified(e.device, e.name, e.temp);
      journal_.LogResult(getting, fetched);
      // The fetched device copy is backed up as the handheld side before the merge saves over it.
      if (fetched && transfers_.Backup(e.temp, false, e.settings.NumberOfBackups) &&
          Merge(e, e.desktopFile)) {
        // When the merge changed nothing, nothing is sent and the database still counts as done.
        if (e.report->mergeResult != kMergeUnchanged) {
          const std::string saving = Fill(words.savingChanges, e.name);
          journal_.Log(saving);
          done = transfers_.Send(e.desktopFile);
          journal_.LogResult(saving, done);
          e.report->action = done ? "merged" : "failed";
        } else {
          journal_.Log(Fill("File not Changed: %s...", e.name));
          e.report->action = "unchanged";
          done = true;
        }
      }
    }
    RemoveFile(e.temp);
    Mark(e, true, true);
    List(e);
    // Emptying runs only after full success, so records are never deleted from a side whose sync
    // did not finish.
    if (done) ApplyEmptying(e, e.settings.DeleteHandheldRecords, e.settings.DeleteDesktopRecords);
  } else if (onDevice) {
    const std::string getting = Fill(words.getting, e.name);
    journal_.Log(getting);
    // Only on the device: its copy is written straight to the missing desktop file.
    done = FetchInto(e);
    journal_.LogResult(getting, done);
    Mark(e, true, false);
    List(e);
    if (done) {
      e.report->action = "fetched";
      // The fetched file is then backed up as the handheld side; a failure here does not undo the
      // fetch.
      transfers_.Backup(e.desktopFile, false, e.settings.NumberOfBackups);
      ApplyEmptying(e, e.settings.DeleteHandheldRecords, e.settings.DeleteDesktopRecords);
    }
  } else if (e.exists) {
    // Only on the desktop: the desktop file is backed up, then sent to the device.
    if (transfers_.Backup(e.desktopFile, true, e.settings.NumberOfBackups)) {
      const std::string sending = Fill(words.sendingDesktop, e.name);
      journal_.Log(sending);
      done = transfers_.Send(e.desktopFile);
      journal_.LogResult(sending, done);
      if (done) e.report->action = "sent";
    }
    Mark(e, false, true);
    List(e);
  } else {
    journal_.Log(words.onNeitherSide);
    e.report->action = "not found";
  }
  // Any outcome not named on the way, such as a failed backup, is reported as failed.
  if (!done && e.report->action.empty()) e.report->action = "failed";
  return done;
}

// Sends the desktop file over the device's copy whether the device has one or not; only desktop
// emptying is applied afterwards.
bool DatabaseSync::DesktopOverwrites(DatabaseEntry& e) {
  const SessionWording& words = WordingFor(kind_);
  journal_.Log(Fill("Database: %s Sync Mode: Desktop Overwrites Handheld", e.name));
  bool done = false;
  if (e.exists) {
    if (transfers_.Backup(e.desktopFile, true, e.settings.NumberOfBackups)) {
      const std::string sending = Fill(words.sendingDesktop, e.name);
      journal_.Log(sending);
      done = transfers_.Send(e.desktopFile);
      journal_.LogResult(sending, done);
    }
    Mark(e, true, true);
    List(e);
  } else {
    journal_.Log(Fill(words.missingToSend, e.name));
    e.report->action = "not found";
  }
  if (done) {
    e.report->action = "sent";
    if (e.settings.DeleteDesktopRecords) DeleteDesktopRecords(e);
  } else if (e.report->action.empty()) {
    e.report->action = "failed";
  }
  return done;
}

// Writes the device's copy over the desktop file; a database not on the device fails at once
// without being marked or listed.
bool DatabaseSync::HandheldOverwrites(DatabaseEntry& e) {
  const SessionWording& words = WordingFor(kind_);
  if (e.device < 0) {
    journal_.Log(words.notOnDevice);
    e.report->action = "not found";
    return false;
  }
  journal_.Log(Fill("Database: %s Sync Mode: Handheld Overwrites Desktop", e.name));
  const std::string getting = Fill(words.getting, e.name);
  journal_.Log(getting);
  bool done = false;
  // A missing desktop file needs no backup, so the fetch goes ahead; an existing one is fetched
  // over only after its backup succeeded.
  if (!e.exists || transfers_.Backup(e.desktopFile, true, e.settings.NumberOfBackups)) done = FetchInto(e);
  journal_.LogResult(getting, done);
  Mark(e, true, true);
  List(e);
  if (done) {
    e.report->action = "fetched";
    transfers_.Backup(e.desktopFile, false, e.settings.NumberOfBackups);
    // Only handheld emptying applies in this mode.
    if (e.settings.DeleteHandheldRecords) ApplyEmptying(e, true, false);
  } else {
    e.report->action = "failed";
  }
  return done;
}

// Merges the device's copy with a temporary copy of the desktop file and sends the merged device
// copy back, so the desktop file keeps its content.
bool DatabaseSync::OneWayToHandheld(DatabaseEntry& e) {
  const SessionWording& words = WordingFor(kind_);
  journal_.Log(Fill("Database: %s Sync Mode: One Way- Desktop To Handheld", e.name));
  if (!e.exists) {
    journal_.Log(Fill(words.missingOneWay, e.name));
    e.report->action = "not found";
    return false;
  }
  // The same path that DeleteHandheldRecords uses; each use replaces whatever is there and removes
  // it afterwards.
  const fs::path copy = e.desktopFile.string() + std::string(kDesktopTempSuffix);
  if (!transfers_.Backup(e.desktopFile, true, e.settings.NumberOfBackups)) {
    e.report->action = "failed";
    return false;
  }
  std::string error;
  if (!CopyFileReplacing(e.desktopFile, copy, &error)) {
    journal_.Log(Fill("Error: Could not create temp file for syncing with handheld for database: %s...",
                      e.name));
    journal_.NoteError();
    e.report->action = "failed";
    return false;
  }
  journal_.Log(Fill("Synchronizing Database: %s...", e.name));
  const std::string getting = Fill(words.gettingToSync, e.name);
  journal_.Log(getting);
  const bool fetched = transfers_.FetchVerified(e.device, e.name, e.temp);
  journal_.LogResult(getting, fetched);
  bool done = false;
  if (fetched && Merge(e, copy)) {
    const std::string sending = Fill(words.sendingResult, e.name);
    journal_.Log(sending);
    // The merge saved both files, so the temporary device copy now holds the merged records.
    done = transfers_.Send(e.temp);
    journal_.LogResult(sending, done);
  }
  RemoveFile(e.temp);
  RemoveFile(copy);
  Mark(e, true, true);
  List(e);
  e.report->action = done ? "merged" : "failed";
  if (done && e.settings.DeleteDesktopRecords) DeleteDesktopRecords(e);
  return done;
}

// Brings the device's records into the desktop file and sends nothing back; the merged device copy
// in the temporary file is discarded.
bool DatabaseSync::OneWayToDesktop(DatabaseEntry& e) {
  const SessionWording& words = WordingFor(kind_);
  journal_.Log(Fill("Database: %s Sync Mode: One Way- Handheld To Desktop", e.name));
  if (e.device < 0) {
    journal_.Log(words.notOnDevice);
    e.report->action = "not found";
    return false;
  }
  bool done = false;
  if (e.exists) {
    if (transfers_.Backup(e.desktopFile, true, e.settings.NumberOfBackups)) {
      const std::string getting = Fill(words.gettingToSync, e.name);
      journal_.Log(getting);
      const bool fetched = transfers_.FetchVerified(e.device, e.name, e.temp);
      journal_.LogResult(getting, fetched);
      // As in Synchronize, the device's copy is backed up as the handheld side before the merge
      // saves over it.
      if (fetched && transfers_.Backup(e.temp, false, e.settings.NumberOfBackups))
        done = Merge(e, e.desktopFile);
      RemoveFile(e.temp);
    }
    Mark(e, true, true);
    List(e);
    e.report->action = done ? "merged" : "failed";
  } else {
    const std::string getting = Fill(words.getting, e.name);
    journal_.Log(getting);
    // With no desktop file, the device's copy is written there directly.
    done = FetchInto(e);
    journal_.LogResult(getting, done);
    Mark(e, true, false);
    List(e);
    if (done) transfers_.Backup(e.desktopFile, false, e.settings.NumberOfBackups);
    e.report->action = done ? "fetched" : "failed";
  }
  if (done) ApplyEmptying(e, e.settings.DeleteHandheldRecords, e.settings.DeleteDesktopRecords);
  return done;
}

void DatabaseSync::ApplyEmptying(DatabaseEntry& e, bool handheld, bool desktop) {
  // DeleteHandheldRecords returns 0 after noting its own error, so only a failed send (-1) is
  // noted here; DeleteDesktopRecords notes its own errors.
  if (handheld && DeleteHandheldRecords(e) < 0) journal_.NoteError();
  if (desktop) DeleteDesktopRecords(e);
}

// Sends the device an emptied copy of the desktop file; the desktop file
// itself keeps its records.
int DatabaseSync::DeleteHandheldRecords(DatabaseEntry& e) {
  journal_.Log(Fill("Setting Set for Delete Records from Handheld after Sync on Database: %s...", e.name));
  const fs::path copy = e.desktopFile.string() + std::string(kDesktopTempSuffix);
  std::string error;
  // The desktop file is copied and the copy emptied, so the desktop keeps its records; a failure
  // in either step returns 0.
  if (!CopyFileReplacing(e.desktopFile, copy, &error) ||
      !EmptyDatabaseFile(copy, engine_, &error)) {
    journal_.Log("Error: " + error);
    RemoveFile(copy);
    journal_.NoteError();
    return 0;
  }
  const std::string message = Fill("Saving Deleted Records change to iPhone on Database: %s...", e.name);
  journal_.Log(message);
  const bool sent = transfers_.Send(copy);
  journal_.LogResult(message, sent);
  RemoveFile(copy);
  if (sent) e.report->emptiedHandheld = true;
  // 1 when the emptied copy was sent, -1 when sending failed.
  return sent ? 1 : -1;
}

bool DatabaseSync::DeleteDesktopRecords(DatabaseEntry& e) {
  journal_.Log(Fill("Setting Set for Delete Records from Desktop after Sync on Database: %s...", e.name));
  std::string error;
  // Empties the desktop file itself in place, unlike the handheld side, which is sent an emptied
  // copy.
  if (!EmptyDatabaseFile(e.desktopFile, engine_, &error)) {
    journal_.Log("Error: " + error);
    journal_.NoteError();
    return false;
  }
  e.report->emptiedDesktop = true;
  return true;
}

}  // namespace corvane
