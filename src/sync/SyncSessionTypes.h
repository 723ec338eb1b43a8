// What a sync session is given (its configuration) and what it answers
// (the report of the run and of each database).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/AtomicFile.h"
#include "merge/MergeTypes.h"
#include "sync/SyncLog.h"
#include "sync/SyncSettingsParams.h"

namespace corvane {

// Result codes of a session.
enum SyncResultCode : int {
  kSyncClean = 0,          // ran to the end without an error (also when cancelled)
  kSyncFailed = 1,         // the device did not answer, or something failed
  kSyncNoPartnership = 2,  // the device has no partnership
};

// What a merge changed beyond the record counters: records edited on both
// sides within one minute (left as they were), popup items added, replaced,
// deleted or restored in each copy, and a schema replaced in either.
struct MergeEffects {
  std::uint32_t conflicts = 0;
  std::uint32_t popupsInHandheld = 0;
  std::uint32_t popupsInDesktop = 0;
  bool schemaInHandheld = false;
  bool schemaInDesktop = false;

  friend bool operator==(const MergeEffects&, const MergeEffects&) = default;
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
  MergeEffects effects{};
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

}  // namespace corvane
