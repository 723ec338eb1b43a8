/*
 * Builds one title per database window and adds a place only where names repeat. For each window,
 * DistinctTitles collects the other windows with the same name. If there are any, it adds the
 * short place from PlaceOf: the device user, else the last folder name. It switches to the whole
 * folder path when a namesake has the same short place but a different full folder.
 */
#include "app/application/WindowTitles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace corvane::app {
namespace {

QString Titled(const QString& name, const QString& place) {
  return QCoreApplication::translate("WindowTitles", "%1 \u2014 %2").arg(name, place);
}

// Where a window is from, said briefly (`whole`: the folder's whole path).
QString PlaceOf(const TitleSource& w, bool whole) {
  if (!w.device.isEmpty()) return w.device;
  if (w.path.isEmpty()) return QCoreApplication::translate("WindowTitles", "not saved");
  const QString folder = QFileInfo(w.path).absolutePath();
  if (whole) return QDir::toNativeSeparators(folder);
  const QString last = QFileInfo(folder).fileName();
  // A folder with no last component, such as the root, has no short name, so its whole path is
  // shown.
  return last.isEmpty() ? QDir::toNativeSeparators(folder) : last;
}

}  // namespace

QStringList DistinctTitles(const std::vector<TitleSource>& windows) {
  QStringList titles;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const TitleSource& w = windows[i];
    std::vector<const TitleSource*> namesakes;
    for (std::size_t j = 0; j < windows.size(); ++j)
      if (j != i && windows[j].name == w.name) namesakes.push_back(&windows[j]);
    if (namesakes.empty()) {
      titles << w.name;
      continue;
    }
    // The short place, unless a namesake from another folder has the same.
    const QString place = PlaceOf(w, false);
    bool clash = false;
    for (const TitleSource* other : namesakes)
      if (PlaceOf(*other, false) == place && PlaceOf(*other, true) != PlaceOf(w, true)) clash = true;
    titles << Titled(w.name, clash ? PlaceOf(w, true) : place);
  }
  return titles;
}

}  // namespace corvane::app
