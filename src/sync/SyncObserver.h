// How a sync session talks to whoever runs it: the command line on its main
// thread, or a window of the desktop app with the session on a worker
// thread. Every call comes from the session's thread; an observer that
// shows things in windows hands them to its own thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

enum class SyncQuestionKind {
  RestoreOffer,        // "Restore Data" / "Dismiss"
  HandheldRunning,     // "Sync Anyway" / "Cancel"
  ViewLog,             // "View Log" / "Dismiss"
  NoLogToView,         // "OK": the session ended before the user was known
  DeviceNotConnected,  // "OK": the volume of a mounted device was not found
  DeleteLog,           // "Delete Log" / "Cancel": asked by the log viewer, not the session
};

struct SyncQuestion {
  SyncQuestionKind kind = SyncQuestionKind::RestoreOffer;
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
  // The button taken when nobody can answer: no restore, no sync while the
  // handheld application runs, no log viewer.
  int safeAnswer = 0;
};

// The direction graphic: 0 idle, 1 device to desktop, 2 desktop to device.
enum SyncDirection : int { kDirectionIdle = 0, kDirectionToDesktop = 1, kDirectionToDevice = 2 };

class SyncObserver {
 public:
  virtual ~SyncObserver() = default;

  // The window's title ("Synchronizing " + device name).
  virtual void Title(std::string_view) {}
  // The first status line: the session's headline.
  virtual void Headline(std::string_view) {}
  // The second status line: every message the session logs, as it logs it.
  virtual void Status(std::string_view) {}
  virtual void Direction(int) {}
  // Databases dealt with so far, of how many the session expects.
  virtual void DatabaseProgress(int /*done*/, int /*total*/) {}
  // Bytes of the file being copied or transferred.
  virtual void TransferProgress(std::uint64_t /*bytes*/, std::uint64_t /*total*/) {}
  // Answers the index of the chosen button; blocks the session until then.
  virtual int Ask(const SyncQuestion& question) { return question.safeAnswer; }
  // Opens the log viewer on the user's log (after "View Log").
  virtual void ShowLog(std::string_view /*path*/) {}
};

}  // namespace corvane
