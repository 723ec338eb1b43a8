// The databases of a session: shared ones, those on the device and those
// left only on the desktop, each by its sync mode.
#include <algorithm>
#include <cctype>

#include "sync/DatabaseWork.h"
#include "sync/FileOps.h"
#include "sync/SessionInternal.h"
#include "sync/SessionText.h"
#include "sync/SyncNames.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

bool SamePathIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

void SyncSession::SharedDatabases() {
  for (const std::string& entry : settings_.SharedEntries()) {
    if (Cancelled()) return;
    if (!settings_.IsSubscribed(deviceName_, entry)) continue;
    const auto shared = settings_.SharedSettings(entry);
    if (!shared) continue;
    int desktop = FindDatabase(desktopFiles_, shared->DBName);
    if (desktop >= 0) {
      const std::string file = desktopFiles_[desktop].file.string();
      if (!SamePathIgnoringCase(file, DesktopFileFor(shared->DBName, *shared).string())) {
        desktopFiles_[desktop].processed = true;
        Log(Fill("Desktop Database file for: %s is now part of a shared sync in a different "
                 "folder, archiving old file",
                 shared->DBName));
        Archive(file, shared->DBName, false);
        desktop = -1;
      }
    }
    const int device = FindDatabase(deviceFiles_, shared->DBName);
    Log("Reading Shared Database Settings for:  " + entry);
    if (!ProcessEntry(shared->DBName, *shared, device, desktop)) anyErrors_ = true;
    DatabaseDone();
  }
}

void SyncSession::DeviceDatabases() {
  for (std::size_t i = 0; i < deviceFiles_.size(); ++i) {
    if (deviceFiles_[i].processed) continue;
    if (Cancelled()) return;
    const std::string name = deviceFiles_[i].name;
    const auto settings = settings_.ForDatabase(deviceName_, name);
    if (!settings) {
      Log("Error Reading Database Settings.");
      anyErrors_ = true;
    } else if (!ProcessEntry(name, *settings, static_cast<int>(i), FindDatabase(desktopFiles_, name))) {
      anyErrors_ = true;
    }
    DatabaseDone();
  }
}

void SyncSession::DesktopDatabases() {
  const SessionWording& words = WordingFor(device_.Kind());
  for (std::size_t i = 0; i < desktopFiles_.size(); ++i) {
    if (desktopFiles_[i].processed) continue;
    if (Cancelled()) return;
    const std::string name = desktopFiles_[i].name;
    const fs::path file = desktopFiles_[i].file;
    const auto settings = settings_.ForDatabase(deviceName_, name);
    if (!settings) {
      Log("Error Reading Database Settings.");
      anyErrors_ = true;
      DatabaseDone();
      continue;
    }
    const bool reported = std::any_of(reports_.begin(), reports_.end(),
                                      [&](const DatabaseSyncReport& r) { return r.name == name; });
    if (reported && (settings->SyncMode < kSyncDatabase || settings->SyncMode > kOneWayHandheldToDesktop ||
                     settings->SyncMode == kDoNothing)) {
      DatabaseDone();
      continue;  // dealt with already, and nothing to do here
    }
    DatabaseSyncReport& report = Report(name, settings->SyncMode);
    switch (settings->SyncMode) {
      case kSyncDatabase:
      case kHandheldOverwritesDesktop:
      case kOneWayHandheldToDesktop:
        if (leftOutDatabases_.count(name)) {
          // The device has it, under a name that was left out: keep it.
          report.action = "skipped";
          report.ok = false;
          break;
        }
        if (RefusedOnDevice(name)) {
          // The device may well hold it, behind a file that was not read.
          Log(Fill("Error: Database %s was not archived: its file on the device was refused", name));
          anyErrors_ = true;
          report.action = "skipped";
          report.ok = false;
          break;
        }
        Log(Fill("Desktop Database %s is not on handheld, archiving", name));
        report.action = "archived";
        report.ok = Archive(file, name, true);
        break;
      case kDesktopOverwritesHandheld:
      case kOneWayDesktopToHandheld: {
        Log(Fill("Database: %s Sync Mode: Desktop Overwrites Handheld", name));
        if (!Backup(file, true, settings->NumberOfBackups)) {
          report.ok = false;
          report.action = "failed";
          break;
        }
        const std::string message = Fill(words.sendingDesktop, name);
        Log(message);
        const bool sent = SendFile(file);
        LogResult(message, sent);
        desktopFiles_[i].processed = true;
        settings_.ListDatabase(deviceName_, name, file.string());
        report.action = sent ? "sent" : "failed";
        report.ok = sent;
        if (sent && settings->DeleteDesktopRecords) {
          Entry e;
          e.name = name;
          e.settings = *settings;
          e.desktopFile = file;
          e.exists = true;
          e.report = &report;
          DeleteDesktopRecords(e);
        }
        break;
      }
      default:
        report.action = "skipped";
        break;
    }
    DatabaseDone();
  }
}

fs::path SyncSession::DesktopFileFor(const std::string& name, const SyncSettingsParams& settings) const {
  if (settings.DBName != kDefaultSettingsName && !settings.DBFilePath.empty()) return settings.DBFilePath;
  return userFolder_ / MakePDBFilename(name);
}

void SyncSession::Mark(const Entry& e, bool device, bool desktop) {
  if (device && e.device >= 0) deviceFiles_[e.device].processed = true;
  if (desktop && e.desktop >= 0) desktopFiles_[e.desktop].processed = true;
}

bool SyncSession::ProcessEntry(const std::string& name, const SyncSettingsParams& settings,
                               int device, int desktop) {
  failure_.clear();
  Entry e;
  e.name = name;
  e.settings = settings;
  e.device = device;
  e.desktop = desktop;
  e.desktopFile = DesktopFileFor(name, settings);
  std::error_code ec;
  e.exists = fs::is_regular_file(e.desktopFile, ec);
  e.temp = userFolder_ / (MakePDBFilename(name) + std::string(kHandheldTempSuffix));
  e.report = &Report(name, settings.SyncMode);

  bool done = false;
  switch (settings.SyncMode) {
    case kSyncDatabase: done = SyncMode0(e); break;
    case kDesktopOverwritesHandheld: done = DesktopOverwrites(e); break;
    case kHandheldOverwritesDesktop: done = HandheldOverwrites(e); break;
    case kDoNothing:
      Mark(e, true, true);
      done = true;
      e.report->action = "skipped";
      Log(Fill("Database: %s Sync Mode: Do Nothing", name));
      break;
    case kOneWayDesktopToHandheld: done = OneWayToHandheld(e); break;
    case kOneWayHandheldToDesktop: done = OneWayToDesktop(e); break;
    default:
      e.report->action = "unknown mode";
      done = false;
      break;
  }
  RemoveFile(e.temp);
  e.report->ok = done && e.report->ok;
  return done;
}

// The merge's result as the log words it.
std::string SyncSession::MergeResultText(int result) const {
  switch (result) {
    case kMergeDifferentFieldTypes: return WordingFor(device_.Kind()).structuresDiffer;
    case kMergeDifferentDatabases: return kNotSameUserWarning;
    default: return "OK";
  }
}

// Merges the device's copy (the temporary copy) with `desktop`; logs the
// message with the result and answers whether both files were saved.
bool SyncSession::Merge(Entry& e, const fs::path& desktop) {
  const std::string message = Fill("Syncing with Desktop Database: %s...", e.name);
  Log(message);
  const SyncMergeOutcome merged = MergeForSync(e.temp, desktop, engine_, config_.writeDevice);
  e.report->merged = merged.ok;
  e.report->mergeResult = merged.result;
  e.report->counts = merged.counts;
  if (!merged.ok) {
    if (!merged.error.empty()) Log("Error: " + merged.error);
    failure_ = merged.error;
    LogResult(message, false);
    return false;
  }
  Log(message + MergeResultText(merged.result));
  return true;
}

bool SyncSession::SyncMode0(Entry& e) {
  const SessionWording& words = WordingFor(device_.Kind());
  Log(Fill("Database: %s Sync Mode: Synchronize", e.name));
  const bool onDevice = e.device >= 0;
  bool done = false;
  if (e.exists && onDevice) {
    if (Backup(e.desktopFile, true, e.settings.NumberOfBackups)) {
      Log(Fill("Synchronizing Database: %s...", e.name));
      const std::string getting = Fill(words.gettingToSync, e.name);
      Log(getting);
      const bool fetched = FetchVerified(e, e.temp);
      LogResult(getting, fetched);
      if (fetched && Backup(e.temp, false, e.settings.NumberOfBackups) && Merge(e, e.desktopFile)) {
        if (e.report->mergeResult != kMergeUnchanged) {
          const std::string saving = Fill(words.savingChanges, e.name);
          Log(saving);
          done = SendFile(e.desktopFile);
          LogResult(saving, done);
          e.report->action = done ? "merged" : "failed";
        } else {
          Log(Fill("File not Changed: %s...", e.name));
          e.report->action = "unchanged";
          done = true;
        }
      }
    }
    RemoveFile(e.temp);
    Mark(e, true, true);
    settings_.ListDatabase(deviceName_, e.name, e.desktopFile.string());
    if (done) ApplyEmptying(e, e.settings.DeleteHandheldRecords, e.settings.DeleteDesktopRecords);
  } else if (onDevice) {
    const std::string getting = Fill(words.getting, e.name);
    Log(getting);
    done = FetchInto(e, e.desktopFile);
    LogResult(getting, done);
    Mark(e, true, false);
    settings_.ListDatabase(deviceName_, e.name, e.desktopFile.string());
    if (done) {
      e.report->action = "fetched";
      Backup(e.desktopFile, false, e.settings.NumberOfBackups);
      ApplyEmptying(e, e.settings.DeleteHandheldRecords, e.settings.DeleteDesktopRecords);
    }
  } else if (e.exists) {
    if (Backup(e.desktopFile, true, e.settings.NumberOfBackups)) {
      const std::string sending = Fill(words.sendingDesktop, e.name);
      Log(sending);
      done = SendFile(e.desktopFile);
      LogResult(sending, done);
      if (done) e.report->action = "sent";
    }
    Mark(e, false, true);
    settings_.ListDatabase(deviceName_, e.name, e.desktopFile.string());
  } else {
    Log(words.onNeitherSide);
    e.report->action = "not found";
  }
  if (!done && e.report->action.empty()) e.report->action = "failed";
  return done;
}

bool SyncSession::DesktopOverwrites(Entry& e) {
  const SessionWording& words = WordingFor(device_.Kind());
  Log(Fill("Database: %s Sync Mode: Desktop Overwrites Handheld", e.name));
  bool done = false;
  if (e.exists) {
    if (Backup(e.desktopFile, true, e.settings.NumberOfBackups)) {
      const std::string sending = Fill(words.sendingDesktop, e.name);
      Log(sending);
      done = SendFile(e.desktopFile);
      LogResult(sending, done);
    }
    Mark(e, true, true);
    settings_.ListDatabase(deviceName_, e.name, e.desktopFile.string());
  } else {
    Log(Fill(words.missingToSend, e.name));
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

bool SyncSession::HandheldOverwrites(Entry& e) {
  const SessionWording& words = WordingFor(device_.Kind());
  if (e.device < 0) {
    Log(words.notOnDevice);
    e.report->action = "not found";
    return false;
  }
  Log(Fill("Database: %s Sync Mode: Handheld Overwrites Desktop", e.name));
  const std::string getting = Fill(words.getting, e.name);
  Log(getting);
  bool done = false;
  if (!e.exists || Backup(e.desktopFile, true, e.settings.NumberOfBackups)) done = FetchInto(e, e.desktopFile);
  LogResult(getting, done);
  Mark(e, true, true);
  settings_.ListDatabase(deviceName_, e.name, e.desktopFile.string());
  if (done) {
    e.report->action = "fetched";
    Backup(e.desktopFile, false, e.settings.NumberOfBackups);
    if (e.settings.DeleteHandheldRecords) ApplyEmptying(e, true, false);
  } else {
    e.report->action = "failed";
  }
  return done;
}

bool SyncSession::OneWayToHandheld(Entry& e) {
  const SessionWording& words = WordingFor(device_.Kind());
  Log(Fill("Database: %s Sync Mode: One Way- Desktop To Handheld", e.name));
  if (!e.exists) {
    Log(Fill(words.missingOneWay, e.name));
    e.report->action = "not found";
    return false;
  }
  const fs::path copy = e.desktopFile.string() + std::string(kDesktopTempSuffix);
  if (!Backup(e.desktopFile, true, e.settings.NumberOfBackups)) {
    e.report->action = "failed";
    return false;
  }
  std::string error;
  if (!CopyFileReplacing(e.desktopFile, copy, &error)) {
    Log(Fill("Error: Could not create temp file for syncing with handheld for database: %s...", e.name));
    anyErrors_ = true;
    e.report->action = "failed";
    return false;
  }
  Log(Fill("Synchronizing Database: %s...", e.name));
  const std::string getting = Fill(words.gettingToSync, e.name);
  Log(getting);
  const bool fetched = FetchVerified(e, e.temp);
  LogResult(getting, fetched);
  bool done = false;
  if (fetched && Merge(e, copy)) {
    const std::string sending = Fill(words.sendingResult, e.name);
    Log(sending);
    done = SendFile(e.temp);
    LogResult(sending, done);
  }
  RemoveFile(e.temp);
  RemoveFile(copy);
  Mark(e, true, true);
  settings_.ListDatabase(deviceName_, e.name, e.desktopFile.string());
  e.report->action = done ? "merged" : "failed";
  if (done && e.settings.DeleteDesktopRecords) DeleteDesktopRecords(e);
  return done;
}

bool SyncSession::OneWayToDesktop(Entry& e) {
  const SessionWording& words = WordingFor(device_.Kind());
  Log(Fill("Database: %s Sync Mode: One Way- Handheld To Desktop", e.name));
  if (e.device < 0) {
    Log(words.notOnDevice);
    e.report->action = "not found";
    return false;
  }
  bool done = false;
  if (e.exists) {
    if (Backup(e.desktopFile, true, e.settings.NumberOfBackups)) {
      const std::string getting = Fill(words.gettingToSync, e.name);
      Log(getting);
      const bool fetched = FetchVerified(e, e.temp);
      LogResult(getting, fetched);
      if (fetched && Backup(e.temp, false, e.settings.NumberOfBackups)) done = Merge(e, e.desktopFile);
      RemoveFile(e.temp);
    }
    Mark(e, true, true);
    settings_.ListDatabase(deviceName_, e.name, e.desktopFile.string());
    e.report->action = done ? "merged" : "failed";
  } else {
    const std::string getting = Fill(words.getting, e.name);
    Log(getting);
    done = FetchInto(e, e.desktopFile);
    LogResult(getting, done);
    Mark(e, true, false);
    settings_.ListDatabase(deviceName_, e.name, e.desktopFile.string());
    if (done) Backup(e.desktopFile, false, e.settings.NumberOfBackups);
    e.report->action = done ? "fetched" : "failed";
  }
  if (done) ApplyEmptying(e, e.settings.DeleteHandheldRecords, e.settings.DeleteDesktopRecords);
  return done;
}

}  // namespace corvane
