// The file steps of a session: fetching and sending, backups, the archive,
// installing waiting files, restoring a device, images, forms files, and
// emptying a database after a sync.
#include <algorithm>
#include <cctype>

#include "sync/Backups.h"
#include "sync/DatabaseWork.h"
#include "sync/FileOps.h"
#include "sync/SessionInternal.h"
#include "sync/SessionText.h"
#include "sync/SyncNames.h"

namespace corvane {
namespace fs = std::filesystem;

// The device's copy into `target`, kept only when it is a sound database.
bool SyncSession::FetchVerified(Entry& e, const fs::path& target) {
  if (e.device < 0) return false;
  SetDirection(kDirectionToDesktop);
  const Result fetched = device_.Fetch(deviceFiles_[e.device], target);
  SetDirection(kDirectionIdle);
  if (!fetched) {
    failure_ = fetched.message;
    return false;
  }
  std::string why;
  if (!IsSoundDatabase(target, &why)) {
    failure_ = why;
    Log("Error: the device's copy of " + e.name + " is not a sound database (" + why +
        "); the desktop's copy is kept");
    RemoveFile(target);
    return false;
  }
  return true;
}

// The device's copy in place of the desktop file: fetched beside it first,
// and moved over it only when complete and sound.
bool SyncSession::FetchInto(Entry& e, const fs::path& desktopFile) {
  if (!FetchVerified(e, e.temp)) return false;
  std::string error;
  if (!MoveFileReplacing(e.temp, desktopFile, &error)) {
    failure_ = error;
    Log("Error: " + error);
    RemoveFile(e.temp);
    return false;
  }
  e.exists = true;
  return true;
}

bool SyncSession::RefusedOnDevice(const std::string& name) const {
  const std::string file = MakePDBFilename(name);
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  return std::any_of(device_.RefusedFileNames().begin(), device_.RefusedFileNames().end(),
                     [&](const std::string& refused) { return lower(refused) == lower(file); });
}

bool SyncSession::SendFile(const fs::path& file) {
  SetDirection(kDirectionToDevice);
  const Result sent = device_.Send(file, deviceFiles_);
  SetDirection(kDirectionIdle);
  if (!sent) failure_ = sent.message;
  return sent.ok();
}

// A backup that cannot be made stops whatever would have replaced the file.
bool SyncSession::Backup(const fs::path& file, bool desktopSide, int numBackups) {
  const BackupOutcome out = BackupPDB(file, desktopSide ? BackupSide::Desktop : BackupSide::Handheld,
                                      numBackups, userFolder_ / "Backup", clock_.LocalNow(),
                                      config_.writeDevice);
  if (out.made) return true;
  failure_ = out.error;
  Log("Error: Could not back up " + file.string() + ": " + out.error);
  anyErrors_ = true;
  return false;
}

bool SyncSession::Archive(const fs::path& file, const std::string& name, bool delist) {
  std::string error;
  if (!ArchiveDatabase(file, userFolder_ / "Archive", nullptr, &error, config_.writeDevice)) {
    Log("Error: Could not archive " + file.string() + ": " + error);
    anyErrors_ = true;
    return false;
  }
  if (delist) settings_.DelistDatabase(deviceName_, name);
  return true;
}

bool SyncSession::InstallFiles() {
  const fs::path folder = userFolder_ / "Install";
  const SyncFileList files = volume_ ? ReadDesktopFiles(folder) : ReadInstallFiles(folder);
  const char* pattern = WordingFor(device_.Kind()).installing;
  bool ok = true;
  for (const SyncFileEntry& file : files) {
    const std::string message = Fill(pattern, file.file.string());
    Log(message);
    const Result sent = device_.Send(file.file, deviceFiles_);
    if (!sent) failure_ = sent.message;
    LogResult(message, sent.ok());
    if (sent) {
      RemoveFile(file.file);
    } else {
      ok = false;
    }
  }
  return ok;
}

bool SyncSession::RestoreDesktopFiles() {
  const fs::path install = userFolder_ / "Install";
  const SyncFileList files = volume_ ? desktopFiles_ : ReadInstallFiles(userFolder_);
  bool ok = true;
  for (const SyncFileEntry& file : files) {
    if (file.kind != SyncFileKind::Database) continue;
    const fs::path target = install / ArchiveFileName(file.name);
    std::error_code ec;
    if (fs::exists(target, ec)) continue;
    std::string error;
    if (!CopyFileKeeping(file.file, target, &error)) {
      Log("Error: could not copy file " + file.file.string() + " to install folder: " + install.string());
      ok = false;
    }
  }
  SetDirection(kDirectionToDevice);
  if (!InstallFiles()) {
    Log("Error: There was an error installing the files to the smartphone.");
    ok = false;
  }
  return ok;
}

void SyncSession::BackupImages() {
  Log(Fill("Backing up new images on %s...", deviceName_));
  SetDirection(kDirectionToDesktop);
  const fs::path images = config_.corvaneFolder / "Images";
  std::error_code ec;
  fs::create_directories(images, ec);
  const int saved = device_.BackupImages(images, &anyErrors_);
  Log(Fill("Backed up %d images", std::to_string(saved)));
}

void SyncSession::BackupForms() {
  Log(Fill("Backing up Forms on %s...", deviceName_));
  SetDirection(kDirectionToDesktop);
  int keep = kDefaultNumberOfBackups;
  if (const auto defaults = settings_.ForDatabase(deviceName_, std::string(kDefaultSettingsName)))
    keep = defaults->NumberOfBackups;
  const fs::path backups = userFolder_ / "Backup";
  const int saved = device_.BackupForms(
      userFolder_,
      [&](const fs::path& existing) {
        const BackupOutcome out =
            BackupFormPDB(existing, BackupSide::Desktop, keep, backups, clock_.LocalNow(), config_.writeDevice);
        if (!out.made) Log("Error: Could not back up " + existing.string() + ": " + out.error);
      },
      &anyErrors_);
  Log(Fill("Backed up %d Form Files", std::to_string(saved)));
}

void SyncSession::ApplyEmptying(Entry& e, bool handheld, bool desktop) {
  if (handheld && DeleteHandheldRecords(e) < 0) anyErrors_ = true;
  if (desktop) DeleteDesktopRecords(e);
}

// Sends the device an emptied copy of the desktop file; the desktop file
// itself keeps its records.
int SyncSession::DeleteHandheldRecords(Entry& e) {
  Log(Fill("Setting Set for Delete Records from Handheld after Sync on Database: %s...", e.name));
  const fs::path copy = e.desktopFile.string() + std::string(kDesktopTempSuffix);
  std::string error;
  if (!CopyFileReplacing(e.desktopFile, copy, &error) ||
      !EmptyDatabaseFile(copy, engine_, &error)) {
    Log("Error: " + error);
    RemoveFile(copy);
    anyErrors_ = true;
    return 0;
  }
  const std::string message = Fill("Saving Deleted Records change to iPhone on Database: %s...", e.name);
  Log(message);
  const bool sent = SendFile(copy);
  LogResult(message, sent);
  RemoveFile(copy);
  if (sent) e.report->emptiedHandheld = true;
  return sent ? 1 : -1;
}

bool SyncSession::DeleteDesktopRecords(Entry& e) {
  Log(Fill("Setting Set for Delete Records from Desktop after Sync on Database: %s...", e.name));
  std::string error;
  if (!EmptyDatabaseFile(e.desktopFile, engine_, &error)) {
    Log("Error: " + error);
    anyErrors_ = true;
    return false;
  }
  e.report->emptiedDesktop = true;
  return true;
}

}  // namespace corvane
