/*
 * Turns a database's sync mode, together with which sides hold a copy, into one step. The session
 * and its preview both ask here, so they share one decision table. PlanDatabase covers a database
 * that the device lists or that shared settings name. PlanDesktopOnly covers the desktop databases
 * left over after that. StepName gives the words used in reports, and several desktop-only steps
 * share one word.
 */
#include "sync/SyncPlan.h"

#include "sync/SyncSettingsParams.h"

namespace corvane {

DatabaseStep PlanDatabase(int syncMode, bool onDevice, bool onDesktop) {
  switch (syncMode) {
    // Two-way sync follows whichever copies exist: both sides give Merge, the device alone gives
    // Fetch, the desktop alone gives Send, and neither gives NotFound.
    case kSyncDatabase:
      if (onDevice && onDesktop) return DatabaseStep::Merge;
      if (onDevice) return DatabaseStep::Fetch;
      if (onDesktop) return DatabaseStep::Send;
      return DatabaseStep::NotFound;
    case kDesktopOverwritesHandheld:
      // Only the desktop's copy matters here: a missing device copy is simply replaced.
      return onDesktop ? DatabaseStep::Send : DatabaseStep::NotFound;
    case kHandheldOverwritesDesktop:
      return onDevice ? DatabaseStep::Fetch : DatabaseStep::NotFound;
    case kDoNothing:
      // Returned even when neither side holds a copy.
      return DatabaseStep::LeaveAlone;
    case kOneWayDesktopToHandheld:
      // Without the device's copy the merge has nothing to start from: the
      // session says so as a failed fetch.
      return onDesktop ? DatabaseStep::MergeToDevice : DatabaseStep::NotFound;
    case kOneWayHandheldToDesktop:
      // With the device's copy but no desktop copy there is nothing to merge into, so the step
      // becomes a plain fetch. For example, onDevice true and onDesktop false give Fetch.
      if (!onDevice) return DatabaseStep::NotFound;
      return onDesktop ? DatabaseStep::MergeToDesktop : DatabaseStep::Fetch;
    default:
      // Any mode not listed here, such as a value unknown to this code, gives Unknown rather than
      // a guessed step.
      return DatabaseStep::Unknown;
  }
}

// Modes that side with the device archive a desktop-only database, unless it may still be on the
// device. Modes that push the desktop send it. Any other mode leaves it alone, or answers
// DealtWith when it was reported already, so that the caller can skip a second report.
DesktopOnlyStep PlanDesktopOnly(int syncMode, bool reported, bool leftOut, bool refusedOnDevice) {
  switch (syncMode) {
    case kSyncDatabase:
    case kHandheldOverwritesDesktop:
    case kOneWayHandheldToDesktop:
      // A left-out name is checked before a refused file, so a database matching both gets
      // KeepLeftOut.
      if (leftOut) return DesktopOnlyStep::KeepLeftOut;
      if (refusedOnDevice) return DesktopOnlyStep::KeepRefused;
      return DesktopOnlyStep::Archive;
    case kDesktopOverwritesHandheld:
    case kOneWayDesktopToHandheld:
      return DesktopOnlyStep::Send;
    default:
      return reported ? DesktopOnlyStep::DealtWith : DesktopOnlyStep::LeaveAlone;
  }
}

std::string_view StepName(DatabaseStep step) {
  switch (step) {
    case DatabaseStep::Merge: return "merge";
    case DatabaseStep::MergeToDevice: return "merge to device";
    case DatabaseStep::MergeToDesktop: return "merge to desktop";
    case DatabaseStep::Fetch: return "fetch";
    case DatabaseStep::Send: return "send";
    case DatabaseStep::LeaveAlone: return "leave alone";
    case DatabaseStep::NotFound: return "not found";
    case DatabaseStep::Unknown: return "unknown mode";
  }
  // Reached only by a value outside the enumerators.
  return "unknown mode";
}

std::string_view StepName(DesktopOnlyStep step) {
  switch (step) {
    case DesktopOnlyStep::Archive: return "archive";
    case DesktopOnlyStep::Send: return "send";
    case DesktopOnlyStep::KeepLeftOut:
    case DesktopOnlyStep::KeepRefused:
    case DesktopOnlyStep::LeaveAlone:
    // These four steps change nothing, so a report gives them one word. The note of a preview row
    // tells them apart.
    case DesktopOnlyStep::DealtWith: return "leave alone";
  }
  return "leave alone";
}

}  // namespace corvane
