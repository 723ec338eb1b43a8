/*
 * Carries out the file steps of a sync session against the device, the settings store and the
 * user's folder, all borrowed by reference and shared with the session through SessionState and
 * SessionJournal. Each device transfer sets the journal's direction only for the length of the
 * call and then puts it back to idle. A failed step records its reason as the journal's failure
 * text, and most steps also log a line. Fetched copies are checked for soundness before they may
 * replace a desktop file, and backups and archives go to the Backup and Archive folders under the
 * user's folder.
 */
#include "sync/SessionTransfers.h"

#include "sync/Backups.h"
#include "sync/DatabaseWork.h"
#include "sync/FileOps.h"
#include "sync/SessionText.h"
#include "sync/SyncNames.h"

namespace corvane {
namespace fs = std::filesystem;

// Only references are stored, so every argument must outlive this object.
SessionTransfers::SessionTransfers(const SyncSessionConfig& config, SyncDevice& device,
                                   SessionStore& settings, const Clock& clock,
                                   SessionJournal& journal, SessionState& state)
    : config_(config),
      device_(device),
      settings_(settings),
      clock_(clock),
      journal_(journal),
      state_(state) {}

bool SessionTransfers::FetchVerified(int device, const std::string& name, const fs::path& target) {
  // A negative index fails at once, without touching the journal or the target.
  if (device < 0) return false;
  journal_.SetDirection(kDirectionToDesktop);
  const Result fetched = device_.Fetch(state_.deviceFiles[static_cast<std::size_t>(device)], target);
  // The direction is reset before the result is checked, so the journal is idle on both the
  // success and the failure path.
  journal_.SetDirection(kDirectionIdle);
  if (!fetched) {
    journal_.SetFailure(fetched.message);
    return false;
  }
  std::string why;
  if (!IsSoundDatabase(target, &why)) {
    journal_.SetFailure(why);
    journal_.Log("Error: the device's copy of " + name + " is not a sound database (" + why +
                 "); the desktop's copy is kept");
    // An unsound copy is deleted, so the target is left absent rather than holding a damaged
    // database.
    RemoveFile(target);
    return false;
  }
  return true;
}

bool SessionTransfers::FetchInto(int device, const std::string& name, const fs::path& temp,
                                 const fs::path& desktopFile) {
  if (!FetchVerified(device, name, temp)) return false;
  std::string error;
  // The desktop file is replaced only by a fetched and verified copy; if the move fails, the temp
  // file is removed so no stray copy stays beside it.
  if (!MoveFileReplacing(temp, desktopFile, &error)) {
    journal_.SetFailure(error);
    journal_.Log("Error: " + error);
    RemoveFile(temp);
    return false;
  }
  return true;
}

bool SessionTransfers::Send(const fs::path& file) {
  journal_.SetDirection(kDirectionToDevice);
  const Result sent = device_.Send(file, state_.deviceFiles);
  journal_.SetDirection(kDirectionIdle);
  // Unlike a failed fetch, a failed send logs no line; only the failure text is set.
  if (!sent) journal_.SetFailure(sent.message);
  return sent.ok();
}

bool SessionTransfers::Backup(const fs::path& file, bool desktopSide, int numBackups) {
  // numBackups and the clock's local time are passed through to BackupPDB; backups go to the
  // Backup folder under the user's folder.
  const BackupOutcome out = BackupPDB(file, desktopSide ? BackupSide::Desktop : BackupSide::Handheld,
                                      numBackups, state_.userFolder / "Backup", clock_.LocalNow(),
                                      config_.writeDevice);
  if (out.made) return true;
  journal_.SetFailure(out.error);
  journal_.Log("Error: Could not back up " + file.string() + ": " + out.error);
  // Backup and Archive failures also call NoteError, which the transfer failures above do not.
  journal_.NoteError();
  return false;
}

bool SessionTransfers::Archive(const fs::path& file, const std::string& name, bool delist) {
  std::string error;
  if (!ArchiveDatabase(file, state_.userFolder / "Archive", nullptr, &error, config_.writeDevice)) {
    journal_.Log("Error: Could not archive " + file.string() + ": " + error);
    journal_.NoteError();
    return false;
  }
  // The database is delisted only after the archive succeeded, so a failed archive leaves it on
  // the user's list.
  if (delist) settings_.DelistDatabase(state_.deviceName, name);
  return true;
}

bool SessionTransfers::InstallFiles() {
  const fs::path folder = state_.userFolder / "Install";
  const SyncFileList files = WaitingInstallFiles(folder, state_.volume);
  const char* pattern = WordingFor(device_.Kind()).installing;
  bool ok = true;
  for (const SyncFileEntry& file : files) {
    // For example, the network pattern "Installing File: %s..." with /u/Install/a.pdb gives
    // "Installing File: /u/Install/a.pdb...".
    const std::string message = Fill(pattern, file.file.string());
    journal_.Log(message);
    const Result sent = device_.Send(file.file, state_.deviceFiles);
    if (!sent) journal_.SetFailure(sent.message);
    journal_.LogResult(message, sent.ok());
    // A sent file is removed so a later session does not send it again. A file that failed stays
    // in the folder and makes the result false, while the loop goes on with the rest.
    if (sent) {
      RemoveFile(file.file);
    } else {
      ok = false;
    }
  }
  return ok;
}

bool SessionTransfers::RestoreDesktopFiles() {
  const fs::path install = state_.userFolder / "Install";
  // Volume sessions reuse the desktop list the session already built; other sessions read the list
  // from the user's folder.
  const SyncFileList files = state_.volume ? state_.desktopFiles : ReadInstallFiles(state_.userFolder);
  bool ok = true;
  for (const SyncFileEntry& file : files) {
    // Only database entries are copied.
    if (file.kind != SyncFileKind::Database) continue;
    const fs::path target = install / ArchiveFileName(file.name);
    std::error_code ec;
    // A file already waiting in Install under its archive name is left as is. An error from
    // exists() counts as absent, so a copy is tried.
    if (fs::exists(target, ec)) continue;
    std::string error;
    // A failed copy is logged and makes the result false, but the other files are still copied and
    // the install still runs.
    if (!CopyFileKeeping(file.file, target, &error)) {
      journal_.Log("Error: could not copy file " + file.file.string() +
                   " to install folder: " + install.string());
      ok = false;
    }
  }
  journal_.SetDirection(kDirectionToDevice);
  // InstallFiles sends everything in the folder, including files that were waiting there before
  // this restore.
  if (!InstallFiles()) {
    journal_.Log("Error: There was an error installing the files to the smartphone.");
    ok = false;
  }
  return ok;
}

void SessionTransfers::BackupImages() {
  journal_.Log(Fill("Backing up new images on %s...", state_.deviceName));
  journal_.SetDirection(kDirectionToDesktop);
  const fs::path images = config_.corvaneFolder / "Images";
  std::error_code ec;
  // The images folder sits under the Corvane folder rather than the user's folder; a failure to
  // create it is ignored here, and the device call reports what it can.
  fs::create_directories(images, ec);
  const int saved = device_.BackupImages(images, journal_.ErrorFlag());
  journal_.Log(Fill("Backed up %d images", std::to_string(saved)));
}

void SessionTransfers::BackupForms() {
  journal_.Log(Fill("Backing up Forms on %s...", state_.deviceName));
  journal_.SetDirection(kDirectionToDesktop);
  int keep = kDefaultNumberOfBackups;
  // Uses the backup count from the user's default settings when they can be read, and
  // kDefaultNumberOfBackups otherwise.
  if (const auto defaults = settings_.ForDatabase(state_.deviceName, std::string(kDefaultSettingsName)))
    keep = defaults->NumberOfBackups;
  const fs::path backups = state_.userFolder / "Backup";
  const int saved = device_.BackupForms(
      state_.userFolder,
      [&](const fs::path& existing) {
        // The callback backs up the file it is given into the user's Backup folder. It returns
        // nothing, so a failed backup is only logged and cannot stop the device call.
        const BackupOutcome out =
            BackupFormPDB(existing, BackupSide::Desktop, keep, backups, clock_.LocalNow(), config_.writeDevice);
        if (!out.made) journal_.Log("Error: Could not back up " + existing.string() + ": " + out.error);
      },
      journal_.ErrorFlag());
  journal_.Log(Fill("Backed up %d Form Files", std::to_string(saved)));
}

}  // namespace corvane
