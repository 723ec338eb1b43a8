/*
 * Every log or progress call first checks the shared cancel flag, so the journal records the
 * moment of cancel and whether errors existed then; SettleCancel later rolls the error state back
 * to that snapshot.
 */
#include "sync/SessionJournal.h"

namespace corvane {

SessionJournal::SessionJournal(SyncObserver& observer, const Clock& clock, SystemLogSink systemLog,
                               const std::atomic<bool>& cancel)
    : observer_(observer), log_(clock, std::move(systemLog)), cancel_(cancel) {}

void SessionJournal::Reset() {
  anyErrors_ = false;
  cancelled_ = false;
  cancelSeen_ = false;
  errorsBeforeCancel_ = false;
}

void SessionJournal::Log(std::string_view message) {
  NoteCancel();
  observer_.Status(message);
  log_.Log(message);
}

void SessionJournal::Progress(std::uint64_t bytes, std::uint64_t total) {
  NoteCancel();
  observer_.TransferProgress(bytes, total);
}

void SessionJournal::Refused(std::string_view message) {
  Log(message);
  anyErrors_ = true;
}

void SessionJournal::LogResult(const std::string& message, bool ok) {
  // The failure reason is appended only on error and cleared either way, so it never attaches to a
  // later step's message.
  Log(message + (ok ? "OK" : "Error: " + failure_));
  if (!ok) anyErrors_ = true;
  failure_.clear();
}

// The moment the cancel request is first seen, and whether anything had
// failed before it.
void SessionJournal::NoteCancel() {
  if (cancelSeen_ || !cancel_.load()) return;
  cancelSeen_ = true;
  errorsBeforeCancel_ = anyErrors_;
}

bool SessionJournal::Cancelled() {
  // Latches: once set it stays true even if the flag is cleared, and unlike NoteCancel it takes no
  // error snapshot.
  if (!cancelled_ && cancel_.load()) cancelled_ = true;
  return cancelled_;
}

void SessionJournal::SettleCancel() {
  NoteCancel();
  if (!cancelSeen_) return;
  cancelled_ = true;
  anyErrors_ = errorsBeforeCancel_;
}

}  // namespace corvane
