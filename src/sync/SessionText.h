// The texts of a sync session that differ between the network session and
// the mounted-device session, the questions it asks, and the filling in of
// its message patterns.
#pragma once

#include <string>
#include <string_view>

#include "storage/Identity.h"
#include "sync/SyncDevice.h"
#include "sync/SyncObserver.h"

namespace corvane {

// The pattern with its first "%s" or "%d" replaced by `value`.
std::string Fill(std::string_view pattern, std::string_view value);

struct SessionWording {
  const char* notOnDevice;
  const char* onNeitherSide;
  const char* missingToSend;    // %s: database
  const char* missingOneWay;    // %s: database
  const char* gettingToSync;    // %s
  const char* getting;          // %s
  const char* savingChanges;    // %s
  const char* sendingDesktop;   // %s
  const char* sendingResult;    // %s
  const char* structuresDiffer;
  const char* receivedId;
  const char* installing;       // %s: file
};

const SessionWording& WordingFor(DeviceKind kind);

// The warning for copies that were not created by the same user (both kinds).
inline constexpr const char* kNotSameUserWarning =
    "WARNING: Databases were not created by the same user.  Keeping newer one and other is backed up.";

// The log line naming a record the merge left different in the two copies
// (edited on both sides within the same minute: neither is newer), by its
// identity as the command line prints identities.
std::string ConflictLogLine(const RecordHeader& record);

SyncQuestion RestoreQuestion(DeviceKind kind);
SyncQuestion HandheldRunningQuestion();
SyncQuestion ViewLogQuestion();
SyncQuestion NoLogQuestion();
SyncQuestion NotConnectedQuestion();

// The log viewer: its title, its text when there is no log, and the
// question before the log is deleted ("Delete Log" / "Cancel").
std::string LogViewerTitle(const std::string& user);
inline constexpr const char* kNoLogFileText =
    "No Log File Found.  Make sure you have done a sync before attempting to view the log!";
SyncQuestion DeleteLogQuestion();

// The file name of the direction graphic the windows show.
const char* DirectionGraphic(DeviceKind kind, int direction);

// The store key of the last-sync line.
const char* LastSyncInfoKey(DeviceKind kind);

}  // namespace corvane
