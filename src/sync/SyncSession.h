// One sync session: brings every database of one sync user into step with
// its device, network or mounted volume, in one run.
//
// The session owns everything it changes while it runs (its clock, its log,
// its file lists) and reaches the engine only through sync/DatabaseWork.h;
// it can run on a worker thread while the desktop app's windows are open.
// It talks to its caller only through the observer, the cancel flag and
// its result.
#pragma once

#include <atomic>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "merge/MergeTypes.h"
#include "engine/EngineContext.h"
#include "base/AtomicFile.h"
#include "storage/Clock.h"
#include "sync/SessionLock.h"
#include "sync/SessionStore.h"
#include "sync/SyncDevice.h"
#include "sync/SyncLog.h"
#include "sync/SyncObserver.h"

namespace corvane {


// Result codes of a session.
enum SyncResultCode : int {
  kSyncClean = 0,          // ran to the end without an error (also when cancelled)
  kSyncFailed = 1,         // the device did not answer, or something failed
  kSyncNoPartnership = 2,  // the device has no partnership
};

// What happened to one database.
struct DatabaseSyncReport {
  std::string name;  // UTF-8
  int mode = kSyncDatabase;
  std::string action;  // "merged", "unchanged", "sent", "fetched", "archived", "skipped", "failed", ...
  bool ok = true;
  bool merged = false;
  int mergeResult = kMergeUnchanged;
  MultiSyncResults counts{};
  bool emptiedHandheld = false;
  bool emptiedDesktop = false;
};

struct SyncReport {
  int code = kSyncClean;
  bool anyErrors = false;
  bool cancelled = false;
  std::string status;   // "Complete", "with Errors" or "Cancelled"
  std::string summary;  // the last-sync line
  std::string deviceName;
  std::filesystem::path logPath;  // empty when the user was never known
  // False when the session ended before the databases: the device was not
  // found, did not answer, or the person chose not to go on.
  bool completed = false;
  std::vector<DatabaseSyncReport> databases;
  // True when another session of the same user was running: this one
  // stopped at once, changed nothing and says why in `refusal`.
  bool refused = false;
  std::string refusal;
};

struct SyncSessionConfig {
  std::string user;  // the sync user (for a volume session, the user whose device is synced)
  std::filesystem::path corvaneFolder;  // Documents/Corvane: user folders and "Images"
  bool dontCheckName = false;  // network: skip the check that the device's name is the user
  std::string applicationVersion = "0.1.0";
  // The user's date and time formats (strftime) for the last-sync line.
  std::string dateFormat = "%m/%d/%Y";
  std::string timeFormat = "%H:%M:%S";
  SystemLogSink systemLog;  // none when empty
  // The write of every backup, copy and saved database of the session;
  // none: the system's. Tests give one that fails as a full disk does.
  const WriteDevice* writeDevice = nullptr;
  // What runs the session, as a second session of the same user names it
  // ("corvane-cli sync Kim", "Corvane Desktop").
  std::string runner;
};

class SyncSession : private DeviceSink {
 public:
  // `clock` gives every date the session writes (log lines, backup names,
  // the last-sync line); `cancel` may be set from any thread.
  SyncSession(SyncSessionConfig config, SyncDevice& device, SettingsStore& store,
              SyncObserver& observer, const Clock& clock, const std::atomic<bool>& cancel);

  SyncReport Run();

  // The user's folder and its parts.
  static std::filesystem::path UserFolder(const std::filesystem::path& corvaneFolder,
                                          const std::string& user);

 private:
  struct Entry;  // one database being dealt with

  // Steps of the run.
  bool NetworkPrologue();
  bool VolumePrologue();
  bool EnterUserFolder(const std::string& name);
  bool LockUserFolder(const std::string& name);
  SyncReport RefusedReport();
  void CleanTemporaries();
  void BackupImages();
  void BackupForms();
  bool ReadDeviceList();
  void OfferRestore();
  void SharedDatabases();
  void DeviceDatabases();
  void DesktopDatabases();
  void Finish();

  // One database by its sync mode.
  bool ProcessEntry(const std::string& name, const SyncSettingsParams& settings, int device,
                    int desktop);
  bool SyncMode0(Entry& e);
  bool DesktopOverwrites(Entry& e);
  bool HandheldOverwrites(Entry& e);
  bool OneWayToHandheld(Entry& e);
  bool OneWayToDesktop(Entry& e);
  bool Merge(Entry& e, const std::filesystem::path& desktop);
  std::string MergeResultText(int result) const;
  void ApplyEmptying(Entry& e, bool handheld, bool desktop);
  int DeleteHandheldRecords(Entry& e);
  bool DeleteDesktopRecords(Entry& e);

  // Transfers and file steps.
  bool FetchVerified(Entry& e, const std::filesystem::path& target);
  bool FetchInto(Entry& e, const std::filesystem::path& desktopFile);
  bool SendFile(const std::filesystem::path& file);
  bool Backup(const std::filesystem::path& file, bool desktopSide, int numBackups);
  bool Archive(const std::filesystem::path& file, const std::string& name, bool delist);
  void Mark(const Entry& e, bool device, bool desktop);
  bool InstallFiles();

  bool RestoreDesktopFiles();
  // Whether the device left out, unread, the file a database of this name
  // would have there.
  bool RefusedOnDevice(const std::string& name) const;
  std::filesystem::path DesktopFileFor(const std::string& name,
                                       const SyncSettingsParams& settings) const;

  // Messages.
  void Log(std::string_view message) override;
  void Progress(std::uint64_t bytes, std::uint64_t total) override;
  void Refused(std::string_view message) override;
  // The message completed with "OK", or with "Error: " and the reason of
  // the step that failed (failure_), which it then forgets.
  void LogResult(const std::string& message, bool ok);
  void SetDirection(int direction);
  std::string DeviceText(const char* network, const char* volume) const;
  bool Cancelled();
  void NoteCancel();
  void DatabaseDone();
  DatabaseSyncReport& Report(const std::string& name, int mode);

  SyncSessionConfig config_;
  SyncDevice& device_;
  SessionStore settings_;
  SyncObserver& observer_;
  const Clock& clock_;
  EngineContext engine_;  // the session's own: its clock, default formats
  const std::atomic<bool>& cancel_;
  SyncLog log_;
  SessionLock lock_;  // held from the user's folder on to the end of the run

  bool volume_ = false;
  bool anyErrors_ = false;
  bool cancelled_ = false;
  bool cancelSeen_ = false;
  bool errorsBeforeCancel_ = false;
  int code_ = kSyncClean;
  std::string deviceName_;  // the user the databases are listed under
  std::filesystem::path userFolder_;
  SyncFileList desktopFiles_;
  SyncFileList deviceFiles_;
  int databasesDone_ = 0;
  int databasesTotal_ = 0;
  std::deque<DatabaseSyncReport> reports_;  // stable while entries point into it
  std::string summary_;
  bool completed_ = false;
  std::string failure_;  // why the last transfer, backup or merge failed
  bool refused_ = false;
  std::string refusal_;
  std::set<std::string> leftOutDatabases_;  // listed by the device under unusable file names
};

}  // namespace corvane
