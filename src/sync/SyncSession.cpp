// The run of a session, step by step, up to the databases.
#include "sync/SyncSession.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>

#include "platform/Folders.h"
#include "base/TempFiles.h"
#include "sync/FileOps.h"
#include "sync/SessionInternal.h"
#include "sync/SessionText.h"
#include "sync/SyncNames.h"
#include "sync/WayfoldText.h"

namespace corvane {
namespace fs = std::filesystem;

std::string Fill(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  for (std::size_t at = 0; (at = out.find('%', at)) != std::string::npos; ++at) {
    if (at + 1 < out.size() && (out[at + 1] == 's' || out[at + 1] == 'd')) {
      out.replace(at, 2, value);
      break;
    }
  }
  return out;
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
  });
}

SyncSession::SyncSession(SyncSessionConfig config, SyncDevice& device, SettingsStore& store,
                         SyncObserver& observer, const Clock& clock,
                         const std::atomic<bool>& cancel)
    : config_(std::move(config)),
      device_(device),
      settings_(store),
      observer_(observer),
      clock_(clock),
      engine_(clock),
      cancel_(cancel),
      log_(clock, config_.systemLog) {}

fs::path SyncSession::UserFolder(const fs::path& corvaneFolder, const std::string& user) {
  return corvaneFolder / user;
}

void SyncSession::Log(std::string_view message) {
  NoteCancel();
  observer_.Status(message);
  log_.Log(message);
}

void SyncSession::Progress(std::uint64_t bytes, std::uint64_t total) {
  NoteCancel();
  observer_.TransferProgress(bytes, total);
}

// The moment the cancel request is first seen, and whether anything had
// failed before it: a transfer abandoned by the cancel fails, and that
// failure is the person's own choice, not an error of the sync.
void SyncSession::NoteCancel() {
  if (cancelSeen_ || !cancel_.load()) return;
  cancelSeen_ = true;
  errorsBeforeCancel_ = anyErrors_;
}

void SyncSession::LogResult(const std::string& message, bool ok) {
  Log(message + (ok ? "OK" : "Error: " + failure_));
  if (!ok) anyErrors_ = true;
  failure_.clear();
}

void SyncSession::Refused(std::string_view message) {
  Log(message);
  anyErrors_ = true;
}

void SyncSession::SetDirection(int direction) { observer_.Direction(direction); }

bool SyncSession::Cancelled() {
  if (!cancelled_ && cancel_.load()) cancelled_ = true;
  return cancelled_;
}

void SyncSession::DatabaseDone() {
  ++databasesDone_;
  databasesTotal_ = std::max(databasesTotal_, databasesDone_);
  observer_.DatabaseProgress(databasesDone_, databasesTotal_);
}

DatabaseSyncReport& SyncSession::Report(const std::string& name, int mode) {
  DatabaseSyncReport report;
  report.name = name;
  report.mode = mode;
  reports_.push_back(report);
  return reports_.back();
}

SyncReport SyncSession::Run() {
  volume_ = device_.Kind() == DeviceKind::Volume;
  device_.Attach(this);
  anyErrors_ = false;
  cancelled_ = false;
  cancelSeen_ = false;
  errorsBeforeCancel_ = false;
  code_ = kSyncClean;
  refused_ = false;
  refusal_.clear();
  leftOutDatabases_.clear();
  observer_.Headline("Starting Sync..");
  Log("Starting Sync..");
  SetDirection(kDirectionToDesktop);

  const bool proceed = volume_ ? VolumePrologue() : NetworkPrologue();
  if (refused_) return RefusedReport();

  if (proceed && !Cancelled()) {
    desktopFiles_.clear();
    deviceFiles_.clear();
    if (!volume_) {
      SetDirection(kDirectionToDevice);
      if (!InstallFiles()) anyErrors_ = true;
      SetDirection(kDirectionIdle);
      BackupImages();
      BackupForms();
    }
    desktopFiles_ = ReadDesktopFiles(userFolder_);
    SetDirection(kDirectionToDesktop);
    if (ReadDeviceList()) {
      OfferRestore();
      bool listed = true;
      if (volume_) {
        SetDirection(kDirectionToDevice);
        if (!InstallFiles()) anyErrors_ = true;
        listed = ReadDeviceList();
        SetDirection(kDirectionIdle);
      }
      if (listed && !Cancelled()) {
        std::set<std::string> names;
        for (const auto& e : desktopFiles_) names.insert(e.name);
        for (const auto& e : deviceFiles_) names.insert(e.name);
        for (const auto& entry : settings_.SharedEntries())
          if (settings_.IsSubscribed(deviceName_, entry)) names.insert("\x01" + entry);
        databasesTotal_ = static_cast<int>(names.size());
        observer_.DatabaseProgress(0, databasesTotal_);
        SharedDatabases();
        DeviceDatabases();
        DesktopDatabases();
        completed_ = true;
      }
    }
    desktopFiles_.clear();
    deviceFiles_.clear();
    SetDirection(kDirectionIdle);
  }
  Finish();
  lock_.Release();

  SyncReport report;
  report.code = code_;
  report.anyErrors = anyErrors_;
  report.cancelled = cancelled_;
  report.deviceName = deviceName_;
  report.logPath = log_.Path();
  report.databases.assign(reports_.begin(), reports_.end());
  reports_.clear();
  report.status = cancelled_ ? "Cancelled" : anyErrors_ ? "with Errors" : "Complete";
  report.summary = summary_;
  report.completed = completed_;
  device_.Attach(nullptr);
  return report;
}

bool SyncSession::NetworkPrologue() {
  Log("Connecting to Device..");
  std::string name;
  if (!device_.ReadName(&name)) {
    Log("Error: Could not read Device ID");
    anyErrors_ = true;
    code_ = kSyncFailed;
    return false;
  }
  Log(WordingFor(DeviceKind::Network).receivedId);
  if (!device_.VersionAccepted()) {
    Log("Device is not running the required version of Corvane.  Please update to the latest "
        "version and try again.");
    anyErrors_ = true;
    return false;
  }
  Log("Version Check OK");
  SetDirection(kDirectionIdle);
  if (!config_.dontCheckName && name != config_.user) {
    Log("Device ID does not match Device ID of the selected User");
    anyErrors_ = true;
    return false;
  }
  Log("User ID Check OK");
  if (name.empty()) {
    Log("Device ID does not have an active partnership.  Please create one now");
    anyErrors_ = true;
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
    anyErrors_ = true;
    code_ = kSyncFailed;
    return false;
  }
  if (!device_.Locate()) {
    observer_.Ask(NotConnectedQuestion());
    Log("Device does not appear to be connected.  Please double check and try again.");
    anyErrors_ = false;
    return false;
  }
  settings_.SaveLastVolume(config_.user, device_.Location());
  if (device_.ApplicationRunning()) {
    const SyncQuestion q = HandheldRunningQuestion();
    if (observer_.Ask(q) != 0) return false;
  }
  Log(WordingFor(DeviceKind::Volume).receivedId);
  Log("Version Check OK");
  return EnterUserFolder(config_.user);
}

bool SyncSession::EnterUserFolder(const std::string& name) {
  // A name that is not one folder name (a hand-edited store) would put the
  // user's files somewhere else.
  if (!Folders::IsUsableFolderName(name)) {
    Log("Error: \"" + name + "\" cannot be used as the name of a user's folder");
    anyErrors_ = true;
    code_ = kSyncFailed;
    return false;
  }
  deviceName_ = name;
  observer_.Title("Synchronizing " + name);
  Log("Getting User Path");
  userFolder_ = UserFolder(config_.corvaneFolder, name);
  if (!LockUserFolder(name)) return false;
  std::error_code ec;
  for (const char* sub : {"Archive", "Backup", "Install"}) fs::create_directories(userFolder_ / sub, ec);
  log_.SetPath(userFolder_ / kSyncLogFileName);
  Log("User Path: " + userFolder_.string());
  observer_.Headline("Synchronizing with User: " + name);
  Log("Synchronizing with User: " + name);
  Log("Version: " + config_.applicationVersion);
  CleanTemporaries();
  return true;
}

// Another session of the same user (this process or another) would back up,
// merge and archive the same files at the same moment: the second one to
// come stops here, before it has changed anything.
bool SyncSession::LockUserFolder(const std::string& name) {
  std::error_code ec;
  fs::create_directories(userFolder_, ec);
  const LocalTime now = clock_.LocalNow();
  char started[48];
  std::snprintf(started, sizeof started, "%04d-%02d-%02d %02d:%02d:%02d", now.year % 100000,
                now.month % 100, now.day % 100, now.hour % 100, now.minute % 100, now.second % 100);
  SessionHolder me;
  me.pid = static_cast<long>(::getpid());
  me.started = started;
  me.what = config_.runner.empty() ? "a sync session" : config_.runner;
  lock_ = SessionLock(userFolder_, name, me);
  if (lock_.Held()) return true;
  if (lock_.Busy()) {
    refused_ = true;
    refusal_ = lock_.Refusal();
    observer_.Headline("Synchronization Not Started: " + name);
  }
  Log(lock_.Refusal());
  anyErrors_ = true;
  code_ = kSyncFailed;
  return false;
}

// A refused session leaves everything to the one running: no last-sync
// line, no log of its own (the user's log belongs to the other session).
SyncReport SyncSession::RefusedReport() {
  SyncReport report;
  report.code = kSyncFailed;
  report.anyErrors = true;
  report.refused = true;
  report.refusal = refusal_;
  report.status = "Refused";
  report.summary = refusal_;
  report.deviceName = deviceName_;
  SetDirection(kDirectionIdle);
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
    for (std::string_view suffix : {kHandheldTempSuffix, kDesktopTempSuffix}) {
      if (name.size() > suffix.size() && name.ends_with(suffix) &&
          HasDatabaseExtension(name.substr(0, name.size() - suffix.size())))
        return true;
    }
    return false;
  };
  std::vector<fs::path> folders{userFolder_, userFolder_ / "Backup", userFolder_ / "Archive",
                                userFolder_ / "Install"};
  for (const fs::path& folder : folders) {
    std::error_code ec;
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (isTemporary(it->path())) doomed.push_back(it->path());
    for (const fs::path& path : doomed) RemoveFile(path);
  }
  // The half-written files of a session (or any save) that was killed, in
  // every folder a session writes; a process still running keeps its own.
  std::vector<fs::path> swept = folders;
  swept.push_back(config_.corvaneFolder / "Images");
  for (const std::string& file : settings_.ListedFilePaths(deviceName_)) {
    if (file.empty()) continue;
    RemoveFile(file + std::string(kDesktopTempSuffix));
    const fs::path folder = fs::path(file).parent_path();
    if (!folder.empty() && std::find(swept.begin(), swept.end(), folder) == swept.end()) swept.push_back(folder);
  }
  for (const fs::path& folder : swept) RemoveStaleTempFilesIn(folder.string());
  device_.SweepTemporaries();
}

bool SyncSession::ReadDeviceList() {
  SyncFileList list;
  if (!device_.ReadDatabaseList(userFolder_, &list)) {
    Log("Error: Could not read the list of databases on the device.  No database was synchronized.");
    anyErrors_ = true;
    return false;
  }
  deviceFiles_ = std::move(list);
  // Databases the device listed under a file name that cannot be used are
  // on the device all the same: an error of the session, said once.
  for (const std::string& name : device_.LeftOutDatabases()) {
    if (!leftOutDatabases_.insert(name).second) continue;
    Log(Fill("Error: Database %s is listed by the device under a file name that cannot be used; it was not "
             "synchronized",
             PrintableName(name)));
    anyErrors_ = true;
  }
  return true;
}

void SyncSession::OfferRestore() {
  const auto builtIn = settings_.BuiltInDatabases();
  if (HasUserFiles(deviceFiles_, builtIn) || !HasUserFiles(desktopFiles_, builtIn)) return;
  const SyncQuestion q = RestoreQuestion(device_.Kind());
  if (observer_.Ask(q) != 0) return;
  if (!RestoreDesktopFiles()) anyErrors_ = true;
  ReadDeviceList();
}

void SyncSession::Finish() {
  // A cancel that came while the last database was in hand (or after it)
  // still ends the session as cancelled.
  NoteCancel();
  if (cancelSeen_ && code_ != kSyncNoPartnership) {
    cancelled_ = true;
    anyErrors_ = errorsBeforeCancel_;
  }
  const std::string name = deviceName_.empty() ? config_.user : deviceName_;
  std::string status;
  if (cancelled_) {
    observer_.Headline("Synchronization Cancelled: " + deviceName_);
    status = "Cancelled";
  } else {
    observer_.Headline("Synchronization Finished: " + deviceName_);
    status = anyErrors_ ? "with Errors" : "Complete";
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
  std::tm normalised = tm;
  if (std::mktime(&normalised) != -1) {
    tm.tm_wday = normalised.tm_wday;
    tm.tm_yday = normalised.tm_yday;
  }
  char date[64] = "", time[64] = "";
  std::strftime(date, sizeof date, config_.dateFormat.c_str(), &tm);
  std::strftime(time, sizeof time, config_.timeFormat.c_str(), &tm);
  summary_ = std::string(date) + " " + time + " " + name + ": " + status;
  settings_.SaveLastSyncInfo(device_.Kind(), summary_);
  Log(cancelled_ ? "Sync was Cancelled by User" : "Sync Complete");
  log_.Rule();

  if (anyErrors_) {
    if (observer_.Ask(ViewLogQuestion()) == 0) {
      if (!deviceName_.empty()) {
        observer_.ShowLog(log_.Path().string());
      } else {
        observer_.Ask(NoLogQuestion());
      }
    }
    if (code_ != kSyncNoPartnership) code_ = kSyncFailed;
  }
}

}  // namespace corvane
