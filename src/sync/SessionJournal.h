// What a sync session says, and how it stands. Every message goes to the
// observer's status line and to the user's sync log; the journal keeps
// whether anything failed, why the last transfer, backup or merge failed,
// and whether the person cancelled. The device reports through it too.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "storage/Clock.h"
#include "sync/SyncDevice.h"
#include "sync/SyncLog.h"
#include "sync/SyncObserver.h"

namespace corvane {

class SessionJournal : public DeviceSink {
 public:
  SessionJournal(SyncObserver& observer, const Clock& clock, SystemLogSink systemLog,
                 const std::atomic<bool>& cancel);

  // A fresh start: no error, no cancel seen.
  void Reset();

  void Log(std::string_view message) override;
  void Progress(std::uint64_t bytes, std::uint64_t total) override;
  void Refused(std::string_view message) override;
  // The message completed with "OK", or with "Error: " and the reason of
  // the step that failed (the failure), which it then forgets.
  void LogResult(const std::string& message, bool ok);
  void SetFailure(std::string why) { failure_ = std::move(why); }
  void ClearFailure() { failure_.clear(); }
  void SetDirection(int direction) { observer_.Direction(direction); }

  // The log file (none until the user's folder is known).
  void SetLogPath(std::filesystem::path path) { log_.SetPath(std::move(path)); }
  const std::filesystem::path& LogPath() const { return log_.Path(); }
  // The closing line of the session's part of the log.
  void Rule() { log_.Rule(); }

  bool AnyErrors() const { return anyErrors_; }
  void SetAnyErrors(bool errors) { anyErrors_ = errors; }
  void NoteError() { anyErrors_ = true; }
  // The flag a device sets when one of the files it saves fails.
  bool* ErrorFlag() { return &anyErrors_; }

  // True from the first time the cancel flag is found set.
  bool Cancelled();
  bool WasCancelled() const { return cancelled_; }
  // A cancel seen at any moment of the run ends the session as cancelled,
  // with only the errors from before it: a transfer abandoned by the
  // cancel fails, and that failure is the person's own choice.
  void SettleCancel();

 private:
  void NoteCancel();

  SyncObserver& observer_;
  SyncLog log_;
  const std::atomic<bool>& cancel_;
  bool anyErrors_ = false;
  bool cancelled_ = false;
  bool cancelSeen_ = false;
  bool errorsBeforeCancel_ = false;
  std::string failure_;
};

}  // namespace corvane
