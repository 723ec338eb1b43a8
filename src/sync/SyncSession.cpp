// The run of a session, step by step, up to the databases.
#include "sync/SyncSession.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/Folders.h"
#include "base/TempFiles.h"
#include "sync/FileOps.h"
#include "sync/SessionText.h"
#include "sync/SyncNames.h"
#include "sync/WayfoldText.h"

namespace corvane {
namespace fs = std::filesystem;

// Members are built in their declared order (config_, device_, settings_, observer_, clock_,
// journal_, lock_, state_, transfers_, databaseSync_, databases_), so config_ is moved in before
// journal_ reads config_.systemLog. The later parts take config_ and never the moved-from
// argument, and each receives journal_ and state_, which are already built.
SyncSession::SyncSession(SyncSessionConfig config, SyncDevice& device, SettingsStore& store,
                         SyncObserver& observer, const Clock& clock,
                         const std::atomic<bool>& cancel)
    : config_(std::move(config)),
      device_(device),
      settings_(store),
      observer_(observer),
      clock_(clock),
      journal_(observer, clock, config_.systemLog, cancel),
      transfers_(config_, device, settings_, clock, journal_, state_),
      databaseSync_(config_, device.Kind(), settings_, clock, journal_, state_, transfers_),
      databases_(device, settings_, observer, journal_, state_, transfers_, databaseSync_) {}

// The user name becomes one path component under the Corvane folder; EnterUserFolder checks that
// it is a usable folder name before calling this.
fs::path SyncSession::UserFolder(const fs::path& corvaneFolder, const std::string& user) {
  return corvaneFolder / user;
}

// Every field a run reports is reset first, so one SyncSession can run again. The order is:
// prologue, files to install, backups, desktop list, device list, restore offer, databases, then
// Finish.
SyncReport SyncSession::Run() {
  state_.volume = device_.Kind() == DeviceKind::Volume;
  device_.Attach(&journal_);
  journal_.Reset();
  code_ = kSyncClean;
  refused_ = false;
  refusal_.clear();
  state_.leftOutDatabases.clear();
  observer_.Headline("Starting Sync..");
  Log("Starting Sync..");
  journal_.SetDirection(kDirectionToDesktop);

  const bool proceed = state_.volume ? VolumePrologue() : NetworkPrologue();
  // A refused session returns before Finish, so it writes no last-sync line and releases no lock,
  // since it never held one.
  if (refused_) return RefusedReport();

  // Even when the prologue fails, the run still goes through Finish, which writes the last-sync
  // line and may offer the log.
  if (proceed && !journal_.Cancelled()) {
    state_.desktopFiles.clear();
    state_.deviceFiles.clear();
    // Over the network, files are installed before the device list is read, so that list already
    // holds them. A volume installs after the restore offer and then reads its list again at the
    // next branch.
    if (!state_.volume) {
      journal_.SetDirection(kDirectionToDevice);
      if (!transfers_.InstallFiles()) journal_.NoteError();
      journal_.SetDirection(kDirectionIdle);
      transfers_.BackupImages();
      transfers_.BackupForms();
    }
    state_.desktopFiles = ReadDesktopFiles(state_.userFolder);
    journal_.SetDirection(kDirectionToDesktop);
    if (ReadDeviceList()) {
      OfferRestore();
      bool listed = true;
      if (state_.volume) {
        journal_.SetDirection(kDirectionToDevice);
        if (!transfers_.InstallFiles()) journal_.NoteError();
        listed = ReadDeviceList();
        journal_.SetDirection(kDirectionIdle);
      }
      // completed_ is set only once SyncAll has been reached; a failed list read or a cancel
      // leaves it false.
      if (listed && !journal_.Cancelled()) {
        databases_.SyncAll();
        completed_ = true;
      }
    }
    state_.desktopFiles.clear();
    state_.deviceFiles.clear();
    journal_.SetDirection(kDirectionIdle);
  }
  Finish();
  // The lock is released only after Finish, so the last-sync line and the closing log lines are
  // written while this session still owns the folder.
  lock_.Release();

  SyncReport report;
  report.code = code_;
  report.anyErrors = journal_.AnyErrors();
  report.cancelled = journal_.WasCancelled();
  report.deviceName = state_.deviceName;
  report.logPath = journal_.LogPath();
  report.databases = databases_.TakeReports();
  // Cancellation outranks errors: a cancelled run with errors reports "Cancelled".
  report.status = report.cancelled ? "Cancelled" : report.anyErrors ? "with Errors" : "Complete";
  report.summary = summary_;
  report.completed = completed_;
  // Detaching stops the device from writing into this journal after the run.
  device_.Attach(nullptr);
  return report;
}

// Only an unreadable name and an empty name set a code here. A version or ID mismatch only notes
// an error, and Finish then turns that into kSyncFailed. An empty name reaches the partnership
// check only when the name check is skipped or the configured user is also empty; otherwise it
// fails as a mismatch.
bool SyncSession::NetworkPrologue() {
  Log("Connecting to Device..");
  std::string name;
  if (!device_.ReadName(&name)) {
    Log("Error: Could not read Device ID");
    journal_.NoteError();
    code_ = kSyncFailed;
    return false;
  }
  Log(WordingFor(DeviceKind::Network).receivedId);
  if (!device_.VersionAccepted()) {
    Log("Device is not running the required version of Corvane.  Please update to the latest "
        "version and try again.");
    journal_.NoteError();
    return false;
  }
  Log("Version Check OK");
  journal_.SetDirection(kDirectionIdle);
  if (!config_.dontCheckName && name != config_.user) {
    Log("Device ID does not match Device ID of the selected User");
    journal_.NoteError();
    return false;
  }
  Log("User ID Check OK");
  if (name.empty()) {
    Log("Device ID does not have an active partnership.  Please create one now");
    journal_.NoteError();
    code_ = kSyncNoPartnership;
    return false;
  }
  return EnterUserFolder(name);
}

bool SyncSession::VolumePrologue() {
  Log("Connecting to Device..");
  std::string identity;
  if (!device_.ReadName(&identity)) {
    Log("Error: Could not read Device ID");
    journal_.NoteError();
    code_ = kSyncFailed;
    return false;
  }
  // When the volume is not found, the question replaces the error. Clearing the error flag keeps
  // Finish from marking the run failed or offering the log.
  if (!device_.Locate()) {
    observer_.Ask(NotConnectedQuestion());
    Log("Device does not appear to be connected.  Please double check and try again.");
    journal_.SetAnyErrors(false);
    return false;
  }
  settings_.SaveLastVolume(config_.user, device_.Location());
  if (device_.ApplicationRunning()) {
    const SyncQuestion q = HandheldRunningQuestion();
    // Any answer other than 0 stops the session before the user's folder is entered.
    if (observer_.Ask(q) != 0) return false;
  }
  Log(WordingFor(DeviceKind::Volume).receivedId);
  Log("Version Check OK");
  // A volume session uses the configured user, not the identity read from the device.
  return EnterUserFolder(config_.user);
}

bool SyncSession::EnterUserFolder(const std::string& name) {
  // A name that is not one folder name (a hand-edited store) would put the
  // user's files somewhere else.
  if (!Folders::IsUsableFolderName(name)) {
    Log("Error: \"" + name + "\" cannot be used as the name of a user's folder");
    journal_.NoteError();
    code_ = kSyncFailed;
    return false;
  }
  state_.deviceName = name;
  observer_.Title("Synchronizing " + name);
  Log("Getting User Path");
  state_.userFolder = UserFolder(config_.corvaneFolder, name);
  // The lock is taken before the subfolders, the log path and the cleanup. A refused session
  // therefore never writes into the user's log or removes files of the session that is running.
  if (!LockUserFolder(name)) return false;
  std::error_code ec;
  // Creation errors are swallowed in ec; a missing folder shows up later, when a step writes into
  // it.
  for (const char* sub : {"Archive", "Backup", "Install"}) fs::create_directories(state_.userFolder / sub, ec);
  journal_.SetLogPath(state_.userFolder / kSyncLogFileName);
  Log("User Path: " + state_.userFolder.string());
  observer_.Headline("Synchronizing with User: " + name);
  Log("Synchronizing with User: " + name);
  Log("Version: " + config_.applicationVersion);
  // Cleanup runs only with the lock held, so it cannot remove the temporaries of a live session of
  // the same user.
  CleanTemporaries();
  return true;
}

// Another session of the same user (this process or another) would back up,
// merge and archive the same files at the same moment: the second one to
// come stops here, before it has changed anything.
bool SyncSession::LockUserFolder(const std::string& name) {
  std::error_code ec;
  fs::create_directories(state_.userFolder, ec);
  const LocalTime now = clock_.LocalNow();
  char started[48];
  // Each field is reduced modulo a power of ten before formatting, which bounds the text to fit in
  // 48 bytes; a normal date such as year 2024, month 3 gives "2024-03-…".
  std::snprintf(started, sizeof started, "%04d-%02d-%02d %02d:%02d:%02d", now.year % 100000,
                now.month % 100, now.day % 100, now.hour % 100, now.minute % 100, now.second % 100);
  SessionHolder me;
  me.pid = static_cast<long>(::getpid());
  me.started = started;
  me.what = config_.runner.empty() ? "a sync session" : config_.runner;
  lock_ = SessionLock(state_.userFolder, name, me);
  if (lock_.Held()) return true;
  // Only a busy lock marks the run as refused. Any other failure to take it is an ordinary error:
  // Run then goes on to Finish instead of RefusedReport.
  if (lock_.Busy()) {
    refused_ = true;
    refusal_ = lock_.Refusal();
    observer_.Headline("Synchronization Not Started: " + name);
  }
  Log(lock_.Refusal());
  journal_.NoteError();
  code_ = kSyncFailed;
  return false;
}

// A refused session leaves everything to the one running: no last-sync
// line, no log of its own (the user's log belongs to the other session).
SyncReport SyncSession::RefusedReport() {
  SyncReport report;
  report.code = kSyncFailed;
  // A refusal always counts as an error, so callers that check only anyErrors still see that
  // nothing was synchronized.
  report.anyErrors = true;
  report.refused = true;
  report.refusal = refusal_;
  report.status = "Refused";
  report.summary = refusal_;
  report.deviceName = state_.deviceName;
  journal_.SetDirection(kDirectionIdle);
  device_.Attach(nullptr);
  return report;
}

// Copies left by a session that was interrupted: the device's copies
// (".HH"), the desktop's temporary copies (".TMP") and unfinished copies.
// None of them is ever the only holder of a record: each is a copy of a
// file that still exists on the device or on the desktop.
void SyncSession::CleanTemporaries() {
  auto isTemporary = [](const fs::path& path) {
    const std::string name = path.filename().string();
    if (IsPartialCopyName(name)) return true;
    // A name qualifies only if it is longer than the suffix and what precedes the suffix has a
    // database extension, so a bare suffix or another file with the same ending is kept.
    for (std::string_view suffix : {kHandheldTempSuffix, kDesktopTempSuffix}) {
      if (name.size() > suffix.size() && name.ends_with(suffix) &&
          HasDatabaseExtension(name.substr(0, name.size() - suffix.size())))
        return true;
    }
    return false;
  };
  const fs::path& user = state_.userFolder;
  std::vector<fs::path> folders{user, user / "Backup", user / "Archive", user / "Install"};
  for (const fs::path& folder : folders) {
    std::error_code ec;
    std::vector<fs::path> doomed;
    // The error code ends the loop quietly when a folder is missing. Paths are collected first and
    // removed after the iteration, so the directory is not changed while it is being walked.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (isTemporary(it->path())) doomed.push_back(it->path());
    for (const fs::path& path : doomed) RemoveFile(path);
  }
  // The half-written files of a session (or any save) that was killed, in
  // every folder a session writes; a process still running keeps its own.
  std::vector<fs::path> swept = folders;
  swept.push_back(config_.corvaneFolder / "Images");
  // Each listed desktop file may have a temporary copy beside it. Its folder is also added to the
  // sweep, once only, because std::find skips folders already present.
  for (const std::string& file : settings_.ListedFilePaths(state_.deviceName)) {
    if (file.empty()) continue;
    RemoveFile(file + std::string(kDesktopTempSuffix));
    const fs::path folder = fs::path(file).parent_path();
    if (!folder.empty() && std::find(swept.begin(), swept.end(), folder) == swept.end()) swept.push_back(folder);
  }
  for (const fs::path& folder : swept) RemoveStaleTempFilesIn(folder.string());
  device_.SweepTemporaries();
}

// The stored list is replaced only when the read succeeds. Run may call this up to three times, so
// leftOutDatabases (cleared at the start of Run) makes each unusable name's error appear once per
// session.
bool SyncSession::ReadDeviceList() {
  SyncFileList list;
  if (!device_.ReadDatabaseList(state_.userFolder, &list)) {
    Log("Error: Could not read the list of databases on the device.  No database was synchronized.");
    journal_.NoteError();
    return false;
  }
  state_.deviceFiles = std::move(list);
  // Databases the device listed under a file name that cannot be used are
  // on the device all the same: an error of the session, said once.
  for (const std::string& name : device_.LeftOutDatabases()) {
    if (!state_.leftOutDatabases.insert(name).second) continue;
    Log(Fill("Error: Database %s is listed by the device under a file name that cannot be used; it was not "
             "synchronized",
             PrintableName(name)));
    journal_.NoteError();
  }
  return true;
}

void SyncSession::OfferRestore() {
  const auto builtIn = settings_.BuiltInDatabases();
  // A restore is offered only when the device has no user databases and the desktop has some;
  // built-in databases count for neither side.
  if (HasUserFiles(state_.deviceFiles, builtIn) || !HasUserFiles(state_.desktopFiles, builtIn)) return;
  const SyncQuestion q = RestoreQuestion(device_.Kind());
  if (observer_.Ask(q) != 0) return;
  if (!transfers_.RestoreDesktopFiles()) journal_.NoteError();
  // The list is read again even if the restore failed, so the databases step sees whatever reached
  // the device.
  ReadDeviceList();
}

void SyncSession::Finish() {
  // A cancel that came while the last database was in hand (or after it)
  // still ends the session as cancelled.
  if (code_ != kSyncNoPartnership) journal_.SettleCancel();
  const std::string name = state_.deviceName.empty() ? config_.user : state_.deviceName;
  std::string status;
  if (journal_.WasCancelled()) {
    observer_.Headline("Synchronization Cancelled: " + state_.deviceName);
    status = "Cancelled";
  } else {
    observer_.Headline("Synchronization Finished: " + state_.deviceName);
    status = journal_.AnyErrors() ? "with Errors" : "Complete";
  }
  const LocalTime now = clock_.LocalNow();
  std::tm tm{};
  tm.tm_year = now.year - 1900;
  tm.tm_mon = now.month - 1;
  tm.tm_mday = now.day;
  tm.tm_hour = now.hour;
  tm.tm_min = now.minute;
  tm.tm_sec = now.second;
  tm.tm_isdst = now.dst ? 1 : 0;
  // mktime works on a copy only to fill in weekday and day of year, which formats such as a
  // weekday name need. The original fields stay as the clock gave them; if mktime fails, those two
  // fields stay 0.
  std::tm normalised = tm;
  if (std::mktime(&normalised) != -1) {
    tm.tm_wday = normalised.tm_wday;
    tm.tm_yday = normalised.tm_yday;
  }
  char date[64] = "", time[64] = "";
  std::strftime(date, sizeof date, config_.dateFormat.c_str(), &tm);
  std::strftime(time, sizeof time, config_.timeFormat.c_str(), &tm);
  // The summary joins the formatted date, time, name and status, for example "<date> <time> alice:
  // with Errors".
  summary_ = std::string(date) + " " + time + " " + name + ": " + status;
  settings_.SaveLastSyncInfo(device_.Kind(), summary_);
  Log(journal_.WasCancelled() ? "Sync was Cancelled by User" : "Sync Complete");
  journal_.Rule();

  if (journal_.AnyErrors()) {
    if (observer_.Ask(ViewLogQuestion()) == 0) {
      // Without a device name the user's folder was never entered, so there is no log path to show
      // and the other question is asked instead.
      if (!state_.deviceName.empty()) {
        observer_.ShowLog(journal_.LogPath().string());
      } else {
        observer_.Ask(NoLogQuestion());
      }
    }
    // Any error turns the code into kSyncFailed, except kSyncNoPartnership, which is kept so the
    // caller can offer to create a partnership.
    if (code_ != kSyncNoPartnership) code_ = kSyncFailed;
  }
}

}  // namespace corvane
