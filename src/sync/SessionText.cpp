/*
 * Supplies the user-facing texts of a sync session, none of which keep state between calls. There
 * are two constant wording tables chosen by device kind, dialog questions with their buttons and
 * the index of the safe answer, and direction graphics and store keys chosen by kind. Message
 * patterns from the tables are completed by Fill with one value each.
 */
#include "sync/SessionText.h"

namespace corvane {

namespace {

// The aggregate is filled by position, so the order here must match the field order of
// SessionWording; the entries that struct marks with %s are later completed by Fill.
constexpr SessionWording kNetwork{
    "Database Not Found on the iPhone",
    "Database Not Found on the Desktop or the iPhone/iPad/iPod Touch",
    "Error: Database %s does not exist on Desktop to send to iPhone",
    "Error: Database %s does not exist on Desktop and is needed in this sync mode to Sync with "
    "iPhone",
    "Getting iPhone Database To Sync with Desktop: %s...",
    "Getting iPhone Database: %s...",
    "Saving Changes to iPhone: %s...",
    "Sending Desktop iPhone Database: %s...",
    "Sending Result to iPhone: %s...",
    "WARNING: Databases structures were not the same on iPhone and Desktop.  Keeping newer one "
    "and other is backed up.",
    "Received Device ID from iPhone/iPad/iPod touch",
    "Installing File: %s...",
};

// Same positions as kNetwork, worded for a mounted Android device; the last entry says "Database"
// where the network table says "File".
constexpr SessionWording kVolume{
    "Database Not Found on the Device",
    "Database Not Found on the Desktop or the Android device",
    "Error: Database %s does not exist on Desktop to send to Android device",
    "Error: Database %s does not exist on Desktop and is needed in this sync mode to Sync with "
    "Device",
    "Getting Android Database To Sync with Desktop: %s...",
    "Getting Android Database: %s...",
    "Saving Changes to Device: %s...",
    "Sending Desktop Android Database: %s...",
    "Sending Result to Device: %s...",
    "WARNING: Databases structures were not the same on Device and Desktop.  Keeping newer one "
    "and other is backed up.",
    "Received Device ID from device",
    "Installing Database: %s...",
};

}  // namespace

const SessionWording& WordingFor(DeviceKind kind) {
  // Any kind other than Volume gets the network wording.
  return kind == DeviceKind::Volume ? kVolume : kNetwork;
}

// safeAnswer indexes buttons: 1 is "Dismiss". Only the message text depends on the kind.
SyncQuestion RestoreQuestion(DeviceKind kind) {
  return {
      .kind = SyncQuestionKind::RestoreOffer,
      .title = "Should we restore Desktop Data to Handheld?",
      .message =
          kind == DeviceKind::Volume
              ? "The handset has only the default databases installed on it, but the desktop has "
                "other databases.  This could happen if you deleted and then reinstalled the "
                "Corvane program to your device.  Would you like to restore the desktop stored "
                "databases to your device now?"
              : "The handset has only the default databases installed on it, but the desktop has "
                "other databases.  This could happen if you deleted and then reinstalled the "
                "Corvane program to your iPhone/iPad/iPod Touch device.  Would you like to "
                "restore the desktop stored databases to your iOS Device now?",
      .buttons = {"Restore Data", "Dismiss"},
      .safeAnswer = 1};
}

// The same text is used for both device kinds; safeAnswer 1 is "Cancel".
SyncQuestion HandheldRunningQuestion() {
  return {.kind = SyncQuestionKind::HandheldRunning,
          .title = "Corvane is Still Running",
          .message =
              "It appears that Corvane is still running on your device (or was closed abruptly "
              "via a device reset or task manager).  Syncing while Corvane is running can cause "
              "problems and we suggest you close Corvane for Android before proceeding with this "
              "sync.  Are you sure you want to sync right now?",
          .buttons = {"Sync Anyway", "Cancel"},
          .safeAnswer = 1};
}

SyncQuestion ViewLogQuestion() {
  return {.kind = SyncQuestionKind::ViewLog,
          .title = "There were errors during the sync",
          .message = "Would you like to view the Log now?",
          .buttons = {"View Log", "Dismiss"},
          .safeAnswer = 1};
}

// A single-button notice, so 0 is the only valid safeAnswer.
SyncQuestion NoLogQuestion() {
  return {.kind = SyncQuestionKind::NoLogToView,
          .title = "There were errors during the sync",
          .message =
              "But the sync did not get far enough to get the User Name of the device to store a "
              "Sync Log.",
          .buttons = {"OK"},
          .safeAnswer = 0};
}

SyncQuestion NotConnectedQuestion() {
  return {
      .kind = SyncQuestionKind::DeviceNotConnected,
      .title = "Unable to Connect to Android device",
      .message =
          "Could not connect to device or memory card.  Either the device (or memory card) is not "
          "connected, or the USB Connection mode is disabled.  Please check your connections and "
          "try again.",
      .buttons = {"OK"},
      .safeAnswer = 0};
}

std::string LogViewerTitle(const std::string& user) {
  return "Synchronization Log File for " + user;
}

SyncQuestion DeleteLogQuestion() {
  return {.kind = SyncQuestionKind::DeleteLog,
          .title = "Delete all logging from the Sync Log file?",
          .message =
              "This will permanently remove the current log data from the log file and start over "
              "with an empty log.",
          .buttons = {"Delete Log", "Cancel"},
          .safeAnswer = 1};
}

// Directions other than the two transfer directions get the kind's plain graphic; any kind but
// Volume gets the phone graphics.
const char* DirectionGraphic(DeviceKind kind, int direction) {
  if (kind == DeviceKind::Volume) {
    switch (direction) {
      case kDirectionToDesktop:
        return "AndroidSyncGraphicDroidToMac.jpg";
      case kDirectionToDevice:
        return "AndroidSyncGraphicMacToDroid.jpg";
      default:
        return "AndroidSyncGraphicMac.jpg";
    }
  }
  switch (direction) {
    case kDirectionToDesktop:
      return "iPhoneSyncGraphiciPhoneToDT.jpg";
    case kDirectionToDevice:
      return "iPhoneSyncGraphicDTToiPhone.jpg";
    default:
      return "iPhoneSyncGraphic.jpg";
  }
}

// Only the first "%s" or "%d" is replaced. For example, Fill("Backed up %d images", "12") gives
// "Backed up 12 images", and a pattern with no marker comes back unchanged.
std::string Fill(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  // Each '%' is tested in turn, and a lone '%' or one such as "%x" is skipped. The break after the
  // first replacement means a '%s' inside value is never expanded.
  for (std::size_t at = 0; (at = out.find('%', at)) != std::string::npos; ++at) {
    if (at + 1 < out.size() && (out[at + 1] == 's' || out[at + 1] == 'd')) {
      out.replace(at, 2, value);
      break;
    }
  }
  return out;
}

const char* LastSyncInfoKey(DeviceKind kind) {
  // Volume sessions use a key of their own, and every other kind uses the plain key.
  return kind == DeviceKind::Volume ? "AndroidLastSyncInfo" : "LastSyncInfo";
}

std::string ConflictLogLine(const RecordHeader& record) {
  return "Conflict: record " + RowHeaderToText(record, true) +
         " was changed on both sides within the same minute; the merge kept each side's version";
}

}  // namespace corvane
