#include "sync/SessionText.h"

namespace corvane {

namespace {

constexpr SessionWording kNetwork{
    "Database Not Found on the iPhone",
    "Database Not Found on the Desktop or the iPhone/iPad/iPod Touch",
    "Error: Database %s does not exist on Desktop to send to iPhone",
    "Error: Database %s does not exist on Desktop and is needed in this sync mode to Sync with iPhone",
    "Getting iPhone Database To Sync with Desktop: %s...",
    "Getting iPhone Database: %s...",
    "Saving Changes to iPhone: %s...",
    "Sending Desktop iPhone Database: %s...",
    "Sending Result to iPhone: %s...",
    "WARNING: Databases structures were not the same on iPhone and Desktop.  Keeping newer one and "
    "other is backed up.",
    "Received Device ID from iPhone/iPad/iPod touch",
    "Installing File: %s...",
};

constexpr SessionWording kVolume{
    "Database Not Found on the Device",
    "Database Not Found on the Desktop or the Android device",
    "Error: Database %s does not exist on Desktop to send to Android device",
    "Error: Database %s does not exist on Desktop and is needed in this sync mode to Sync with Device",
    "Getting Android Database To Sync with Desktop: %s...",
    "Getting Android Database: %s...",
    "Saving Changes to Device: %s...",
    "Sending Desktop Android Database: %s...",
    "Sending Result to Device: %s...",
    "WARNING: Databases structures were not the same on Device and Desktop.  Keeping newer one and "
    "other is backed up.",
    "Received Device ID from device",
    "Installing Database: %s...",
};

}  // namespace

const SessionWording& WordingFor(DeviceKind kind) {
  return kind == DeviceKind::Volume ? kVolume : kNetwork;
}

SyncQuestion RestoreQuestion(DeviceKind kind) {
  SyncQuestion q;
  q.kind = SyncQuestionKind::RestoreOffer;
  q.title = "Should we restore Desktop Data to Handheld?";
  q.message =
      kind == DeviceKind::Volume
          ? "The handset has only the default databases installed on it, but the desktop has other "
            "databases.  This could happen if you deleted and then reinstalled the Corvane program to "
            "your device.  Would you like to restore the desktop stored databases to your device now?"
          : "The handset has only the default databases installed on it, but the desktop has other "
            "databases.  This could happen if you deleted and then reinstalled the Corvane program to "
            "your iPhone/iPad/iPod Touch device.  Would you like to restore the desktop stored "
            "databases to your iOS Device now?";
  q.buttons = {"Restore Data", "Dismiss"};
  q.safeAnswer = 1;
  return q;
}

SyncQuestion HandheldRunningQuestion() {
  SyncQuestion q;
  q.kind = SyncQuestionKind::HandheldRunning;
  q.title = "Corvane is Still Running";
  q.message =
      "It appears that Corvane is still running on your device (or was closed abruptly via a device "
      "reset or task manager).  Syncing while Corvane is running can cause problems and we suggest you "
      "close Corvane for Android before proceeding with this sync.  Are you sure you want to sync "
      "right now?";
  q.buttons = {"Sync Anyway", "Cancel"};
  q.safeAnswer = 1;
  return q;
}

SyncQuestion ViewLogQuestion() {
  SyncQuestion q;
  q.kind = SyncQuestionKind::ViewLog;
  q.title = "There were errors during the sync";
  q.message = "Would you like to view the Log now?";
  q.buttons = {"View Log", "Dismiss"};
  q.safeAnswer = 1;
  return q;
}

SyncQuestion NoLogQuestion() {
  SyncQuestion q;
  q.kind = SyncQuestionKind::NoLogToView;
  q.title = "There were errors during the sync";
  q.message =
      "But the sync did not get far enough to get the User Name of the device to store a Sync Log.";
  q.buttons = {"OK"};
  q.safeAnswer = 0;
  return q;
}

SyncQuestion NotConnectedQuestion() {
  SyncQuestion q;
  q.kind = SyncQuestionKind::DeviceNotConnected;
  q.title = "Unable to Connect to Android device";
  q.message =
      "Could not connect to device or memory card.  Either the device (or memory card) is not "
      "connected, or the USB Connection mode is disabled.  Please check your connections and try "
      "again.";
  q.buttons = {"OK"};
  q.safeAnswer = 0;
  return q;
}

std::string LogViewerTitle(const std::string& user) { return "Synchronization Log File for " + user; }

SyncQuestion DeleteLogQuestion() {
  SyncQuestion q;
  q.kind = SyncQuestionKind::DeleteLog;
  q.title = "Delete all logging from the Sync Log file?";
  q.message =
      "This will permanently remove the current log data from the log file and start over with an "
      "empty log.";
  q.buttons = {"Delete Log", "Cancel"};
  q.safeAnswer = 1;
  return q;
}

const char* DirectionGraphic(DeviceKind kind, int direction) {
  if (kind == DeviceKind::Volume) {
    switch (direction) {
      case kDirectionToDesktop: return "AndroidSyncGraphicDroidToMac.jpg";
      case kDirectionToDevice: return "AndroidSyncGraphicMacToDroid.jpg";
      default: return "AndroidSyncGraphicMac.jpg";
    }
  }
  switch (direction) {
    case kDirectionToDesktop: return "iPhoneSyncGraphiciPhoneToDT.jpg";
    case kDirectionToDevice: return "iPhoneSyncGraphicDTToiPhone.jpg";
    default: return "iPhoneSyncGraphic.jpg";
  }
}

const char* LastSyncInfoKey(DeviceKind kind) {
  return kind == DeviceKind::Volume ? "AndroidLastSyncInfo" : "LastSyncInfo";
}

}  // namespace corvane
