// The preview of a sync session (a dry run): it asks the device for its
// name and its list of databases as a session does, fetches the device's
// copies it needs into a temporary folder of its own, and says for each
// database what the session would do to it, with what each merge would
// change in either copy. It writes nothing: not the user's folders, not
// the settings store, not the sync log, not the backups and nothing on
// the device. What each database's sync mode does is decided by the same
// plan the session follows (sync/SyncPlan.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "merge/MergeTypes.h"
#include "platform/SettingsStore.h"
#include "storage/Clock.h"
#include "sync/SyncDevice.h"
#include "sync/SyncSessionTypes.h"

namespace corvane {

// Codes of a preview that could not be made.
inline constexpr int kPreviewFailed = 7101;
inline constexpr int kPreviewNoPartnership = 7102;

enum class PreviewAction {
  Merge,       // the two copies merged (counts below)
  Fetch,       // the device's copy comes to the desktop
  Send,        // the desktop's copy goes to the device
  Archive,     // the desktop's copy goes to the user's archive
  Install,     // a file waiting in the user's install folder goes to the device
  LeaveAlone,  // nothing is done
  NotFound,    // the side the sync mode needs has no copy
  Fail,        // the session could not do it (`note` says why)
};

// "merge", "fetch", "send", "archive", "install", "leave alone", "not
// found", "fail".
std::string_view PreviewActionName(PreviewAction action);

struct DatabasePreview {
  std::string name;  // UTF-8; the file name for a file to install
  int mode = kSyncDatabase;
  PreviewAction action = PreviewAction::LeaveAlone;
  // For a merge: its result and what it would change in each copy (first:
  // the handheld's, second: the desktop's).
  bool merge = false;
  int mergeResult = kMergeUnchanged;
  MultiSyncResults counts{};
  MergeEffects effects{};
  // The database's settings empty either copy after the sync.
  bool emptiesHandheld = false;
  bool emptiesDesktop = false;
  std::string note;  // UTF-8: why it fails, is left alone, or more of what is done
};

struct SyncPreviewReport {
  std::string deviceName;
  std::filesystem::path userFolder;
  std::vector<DatabasePreview> databases;  // in the order the session takes them
  std::vector<std::string> notes;          // what the session would also do or ask
  bool cancelled = false;                  // stopped before the last database
};

class SyncPreview {
 public:
  // `scratchRoot` holds the preview's temporary folder (none: the
  // system's temporary folder); `cancel` may be set from any thread.
  SyncPreview(SyncSessionConfig config, SyncDevice& device, SettingsStore& store, const Clock& clock,
              const std::atomic<bool>& cancel, std::filesystem::path scratchRoot = {});

  SyncPreview(const SyncPreview&) = delete;
  SyncPreview& operator=(const SyncPreview&) = delete;

  // Fills `report`; a failure (the device did not answer, has no
  // partnership, or its list could not be read) says why.
  Result Run(SyncPreviewReport& report);

 private:
  SyncSessionConfig config_;
  SyncDevice& device_;
  SettingsStore& store_;
  const Clock& clock_;
  const std::atomic<bool>& cancel_;
  std::filesystem::path scratchRoot_;
};

}  // namespace corvane
