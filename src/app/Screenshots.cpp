/*
 * Drives the running application through a fixed script and saves PNG pictures of its windows into
 * an output folder. It then ends the event loop with status 0 when every picture was written, or 1
 * otherwise. ScheduleScreenshotRun defers Run until the event loop runs. Run then repeats the same
 * cycle for each picture: it sizes and places the windows, calls Settle so layout and painting
 * catch up, and passes the widgets to Compose. Compose paints them with drawn title bars and
 * shadows onto one pixmap, which Save writes and logs to stderr.
 */
#include "app/Screenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "app/CV3DatabasePropertiesWindow.h"
#include "app/CV3FindPanel.h"
#include "app/CV3PreferencesWindow.h"
#include "app/CV3SortPanel.h"
#include "app/Corvane3Application.h"
#include "app/Corvane3DatabaseDocument.h"
#include "app/Corvane3DatabaseWindow.h"
#include "app/Corvane3LaunchWindow.h"

namespace corvane::app {
namespace {

// Pumps events for at least the given time instead of sleeping once. Each pass handles up to 50 ms
// of events and then sleeps 10 ms, so the resizes, moves and repaints queued by the preceding
// calls are done before any widget is grabbed.
void Settle(int milliseconds = 350) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < milliseconds) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
}

// The top-level widgets as they stand on the screen, drawn into one
// picture over the area they cover (with a margin).
// A plain title bar over each window: the virtual display has no window
// manager to draw one.
constexpr int kTitleBar = 26;

// Null or hidden widgets are skipped in both loops, so they neither enlarge the area nor get
// drawn. Example: one window at (40,40) sized 860x420 is raised 26 px for its title bar and given
// a 12 px margin, giving a 884x470 picture.
QPixmap Compose(const QList<QWidget*>& widgets) {
  QRect area;
  for (QWidget* w : widgets)
    if (w && w->isVisible()) area = area.united(w->geometry().adjusted(0, -kTitleBar, 0, 0));
  area.adjust(-12, -12, 12, 12);
  QPixmap picture(area.size());
  // The Dark colour fills the margin and any gap between windows.
  picture.fill(QApplication::palette().color(QPalette::Dark));
  QPainter painter(&picture);
  for (QWidget* w : widgets) {
    if (!w || !w->isVisible()) continue;
    const QPixmap shot = w->grab();
    const QPoint at = w->geometry().topLeft() - area.topLeft();
    // The frame encloses the title bar and the grab with a one-pixel border on the left, right and
    // bottom: 2 px wider than the grab and kTitleBar + 1 px taller.
    const QRect frame(at - QPoint(1, kTitleBar), shot.size() + QSize(2, kTitleBar + 1));
    // The translucent shadow is painted first and offset (3,4), so the frame covers all of it
    // except a strip on the right and bottom.
    painter.fillRect(frame.translated(3, 4), QColor(0, 0, 0, 60));
    const QPalette& pal = w->palette();
    painter.fillRect(frame, pal.color(QPalette::Mid));
    QRect title(frame.topLeft(), QSize(frame.width(), kTitleBar));
    // The title is inset one pixel on the left, top and right, leaving the Mid border visible.
    painter.fillRect(title.adjusted(1, 1, -1, 0), pal.color(QPalette::Button));
    QFont bold = w->font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(pal.color(QPalette::ButtonText));
    // "[*]" is Qt's placeholder for the modified mark, and it would otherwise be drawn literally.
    painter.drawText(title, Qt::AlignCenter, w->windowTitle().remove(QStringLiteral("[*]")));
    painter.drawPixmap(at, shot);
  }
  return picture;
}

// A null picture counts as a failure without any attempt to write it. Each outcome is logged and
// flushed at once, so the log keeps pace with the run.
bool Save(const QPixmap& picture, const QString& outDir, const QString& name, QTextStream& log) {
  const QString path = QDir(outDir).filePath(name);
  const bool ok = !picture.isNull() && picture.save(path, "PNG");
  log << (ok ? "wrote " : "could not write ") << path << "\n";
  log.flush();
  return ok;
}

// Matches on the file-name part only, ignoring case. With no match it falls back to the first
// file, or to an empty string when the list is empty; OpenPath then returns null and Run exits
// with 1.
QString Find(const QStringList& files, const QString& name) {
  for (const QString& f : files)
    if (QFileInfo(f).fileName().compare(name, Qt::CaseInsensitive) == 0) return f;
  return files.isEmpty() ? QString() : files.first();
}

void Run(Corvane3Application& app, const QString& outDir, const QStringList& files) {
  QTextStream log(stderr);
  // The result is not checked: a folder that cannot be made shows up as failed writes in Save.
  QDir().mkpath(outDir);
  int failures = 0;

  Corvane3LaunchWindow* launch = app.LaunchWindow();
  app.ShowLaunchWindow();
  // Fixed sizes and positions give every run the same layout.
  launch->resize(860, 420);
  launch->move(40, 40);
  Settle();
  if (!Save(Compose({launch}), outDir, QStringLiteral("launch-window.png"), log)) ++failures;

  // The launch window is passed as parent; it is also hidden explicitly just below.
  Corvane3DatabaseWindow* window = app.OpenPath(Find(files, QStringLiteral("Inventory.pdb")), std::nullopt, launch);
  if (!window) {
    log << "the inventory sample could not be opened\n";
    QCoreApplication::exit(1);
    return;
  }
  launch->hide();
  window->resize(980, 460);
  window->move(40, 40);
  // The second view: only what to reorder, by quantity, then item.
  window->SelectView(1);
  // The panel is placed inside the window's bottom-right corner, 30 px from the right and 50 px
  // from the bottom, so the composite shows both.
  window->ShowSortPanel();
  window->SortPanel()->move(window->geometry().right() - window->SortPanel()->width() - 30,
                            window->geometry().bottom() - window->SortPanel()->height() - 50);
  window->Table()->selectRow(0);
  Settle();
  if (!Save(Compose({window, window->SortPanel()}), outDir, QStringLiteral("database-window.png"), log)) ++failures;
  // Hidden before the find panel is set up for the next picture.
  window->SortPanel()->hide();

  window->SelectView(0);
  window->ShowFindPanel();
  CV3FindPanel* find = window->FindPanel();
  find->FindTextField()->setText(QStringLiteral("brass"));
  find->move(window->geometry().right() - find->width() - 30,
             window->geometry().bottom() - find->height() - 50);
  window->FindRecord(0);
  Settle();
  if (!Save(Compose({window, find}), outDir, QStringLiteral("find-panel.png"), log)) ++failures;
  find->hide();

  // Database design: the properties window on its fields.
  if (CV3DatabasePropertiesWindow* properties = ShowDatabaseProperties(*window, app.Ui())) {
    properties->move(60, 60);
    properties->SelectField(1);
    Settle();
    if (!Save(Compose({properties}), outDir, QStringLiteral("database-properties.png"), log)) ++failures;
    // The second tab gives the second properties picture.
    properties->Tabs()->setCurrentIndex(1);
    Settle();
    if (!Save(Compose({properties}), outDir, QStringLiteral("database-properties-views.png"), log)) ++failures;
    properties->close();
  }

  // ShowPreferences returns nothing, so the window is looked up among the visible top-level
  // widgets by type. If none is found, that counts as one failure.
  app.ShowPreferences();
  Settle();
  QWidget* prefs = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<CV3PreferencesWindow*>(w) && w->isVisible()) prefs = w;
  if (!prefs || !Save(Compose({prefs}), outDir, QStringLiteral("preferences.png"), log)) ++failures;
  if (prefs) prefs->close();

  // The edited flag is cleared so the sample does not count as having unsaved changes when the run
  // ends.
  window->Document().SetEdited(false);
  QCoreApplication::exit(failures == 0 ? 0 : 1);
}

}  // namespace

// The 200 ms delay lets exec() start first; QCoreApplication::exit has no effect without a running
// event loop. The app is the context object, and the output folder and file list are copied
// because Run executes after this returns.
void ScheduleScreenshotRun(Corvane3Application& app, const QString& outDir, const QStringList& files) {
  QTimer::singleShot(200, &app, [&app, outDir, files] { Run(app, outDir, files); });
}

}  // namespace corvane::app
