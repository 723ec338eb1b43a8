// What a sync session does with one database, decided from its sync mode
// and from which sides hold it. The session follows these answers, and the
// preview of a session reports them: both ask here, so that what a preview
// announces is what the session then does.
#pragma once

#include <string_view>

namespace corvane {

// A database the device lists, or one a shared database's settings name.
enum class DatabaseStep {
  Merge,           // both copies merged; the desktop's sent back when it changed
  MergeToDevice,   // the device's copy merged with a copy of the desktop's, and sent back
  MergeToDesktop,  // the device's copy merged into the desktop's; the device left as it is
  Fetch,           // the device's copy replaces (or becomes) the desktop's
  Send,            // the desktop's copy replaces (or becomes) the device's
  LeaveAlone,      // the mode says do nothing
  NotFound,        // the side the mode needs has no copy
  Unknown,         // a mode the session does not know
};

DatabaseStep PlanDatabase(int syncMode, bool onDevice, bool onDesktop);

// A desktop database that no step above dealt with (the device does not
// list it).
enum class DesktopOnlyStep {
  Archive,       // gone from the device: moved to the archive and taken off the list
  Send,          // the desktop's copy goes to the device
  KeepLeftOut,   // the device lists it under a file name that cannot be used
  KeepRefused,   // the device may hold it, behind a file that was not read
  LeaveAlone,    // the mode says do nothing
  DealtWith,     // the mode says do nothing, and the database was reported already
};

// `reported`: the database was reported already in this session (a shared
// database of the same name).
DesktopOnlyStep PlanDesktopOnly(int syncMode, bool reported, bool leftOut, bool refusedOnDevice);

// Short names for reports ("merge", "fetch", ...).
std::string_view StepName(DatabaseStep step);
std::string_view StepName(DesktopOnlyStep step);

}  // namespace corvane
