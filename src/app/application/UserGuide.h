#pragma once
// Finding the user guide that Help > Corvane Desktop Help opens: the
// installed copy beside the program's prefix first, then the copy built in
// the build tree (for a program run from its build folder).
#include <QString>
#include <QStringList>
#include <QUrl>

namespace corvane::app {

// Where the guide's index.html may be for a program in applicationDir, in
// the order they are tried: <applicationDir>/../<installed guide folder>,
// then buildGuideDir when it is not empty.
QStringList UserGuidePlaces(const QString& applicationDir, const QString& buildGuideDir);

// The absolute path of the first of those places that is a file, or an
// empty string when there is none.
QString FindUserGuide(const QString& applicationDir, const QString& buildGuideDir);

// The guide of this program (its own folder and the build tree it was built
// in) as a local file URL, or an invalid URL when no copy is found.
QUrl UserGuideUrl();

// Whether the desktop has a web browser to open the guide in: one named
// by $BROWSER, the system's x-www-browser, or a default application for
// web pages that xdg-mime knows of.
bool WebBrowserAvailable();

// The guide folder below the installation prefix ("share/doc/...") and the
// guide folder of the build tree this program was built in.
QString InstalledUserGuideDir();
QString BuildTreeUserGuideDir();

}  // namespace corvane::app
