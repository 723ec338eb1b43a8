// The screenshot run: starts on the given files, shows the launch window,
// a database window in its second view with the sort panel, the find
// panel with a match, and the preferences, the review of conflicts with
// another copy and the history of backups, a new database with its
// properties and the guide in the help window, writes a PNG of each into
// a folder and quits. Given an Android user whose device is on a mounted
// volume, it also syncs that user and shows the session window mid-sync,
// a partnership wizard step, the users window, the sync settings and the
// log. Used by scripts/screenshots.sh under Xvfb.
#pragma once

#include <QString>
#include <QStringList>

namespace corvane::app {

class Corvane3Application;

// Schedules the run on the event loop; the loop ends when it is done. The
// exit code is 0 when every picture was written.
void ScheduleScreenshotRun(Corvane3Application& app, const QString& outDir, const QStringList& files,
                           const QString& androidUser = QString());

}  // namespace corvane::app
