/*
 * Shows the application's windows one after another from a single timer callback. For each window
 * it sets the size, position and content, lets the event loop draw, then paints the visible
 * windows with plain title bars into one pixmap and writes it as a PNG in the output folder. A
 * picture that cannot be taken adds to a failure count and the run goes on; the count sets the
 * exit code when Run ends the event loop. The order of the scenes matters. The inventory window
 * opened first stays open through the find, design and import scenes, and it is closed before the
 * history scenes reopen the same sample. The sync scenes run last, and the preview follows a
 * finished session.
 */
#include "Screenshots.h"
#include "HistoryScenes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <QTableWidget>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "app/properties/DatabasePropertiesWindow.h"
#include "app/properties/FilterDialog.h"
#include "app/properties/PropertiesFieldsPage.h"
#include "app/properties/PropertiesProtectionPage.h"
#include "app/properties/PropertiesViewsPage.h"
#include "app/properties/ViewFiltersBox.h"
#include "app/properties/ViewSortBox.h"
#include "app/databasewindow/FindPanel.h"
#include "app/recordform/PopupListEditor.h"
#include "app/recordform/RecordForm.h"
#include "app/sync/InstallWindow.h"
#include "app/sync/LogViewer.h"
#include "app/sync/PartnershipWizard.h"
#include "app/sync/SyncPreviewWindow.h"
#include "app/sync/SyncSessionWindow.h"
#include "app/sync/SyncSessions.h"
#include "app/sync/SyncSettingsWindow.h"
#include "app/sync/SyncWorker.h"
#include "app/sync/UsersWindow.h"
#include "app/preferences/PreferencesWindow.h"
#include <QTreeWidget>
#include <QSpinBox>
#include "app/databasewindow/SortPanel.h"
#include "app/application/Corvane3Application.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/application/Corvane3LaunchWindow.h"
#include "app/application/HelpWindow.h"

namespace corvane::app {
namespace {

// Pumps events for the whole period rather than once, because layout, repaints and queued slots
// can need several passes before a window is fully drawn. The short sleep keeps the loop from
// spinning while nothing is pending.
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

// The area is the union of each visible widget's geometry, raised by kTitleBar, plus 12 px on
// every side. For example, one window at (40,40) sized 860×420 becomes (40,14) 860×446, giving a
// picture at (28,2) of 884×470. Null and hidden widgets are left out of both the area and the
// drawing.
QPixmap Compose(const QList<QWidget*>& widgets) {
  QRect area;
  for (QWidget* w : widgets)
    if (w && w->isVisible()) area = area.united(w->geometry().adjusted(0, -kTitleBar, 0, 0));
  area.adjust(-12, -12, 12, 12);
  QPixmap picture(area.size());
  picture.fill(QApplication::palette().color(QPalette::Dark));
  QPainter painter(&picture);
  for (QWidget* w : widgets) {
    if (!w || !w->isVisible()) continue;
    // grab renders only the widget's own contents, so the frame, shadow and title painted around
    // it stand in for the window decoration.
    const QPixmap shot = w->grab();
    const QPoint at = w->geometry().topLeft() - area.topLeft();
    // The frame is one pixel wider than the grab on each side and reaches kTitleBar pixels above
    // it, so a one-pixel border shows around the contents once they are drawn over it.
    const QRect frame(at - QPoint(1, kTitleBar), shot.size() + QSize(2, kTitleBar + 1));
    // The shadow is painted first and offset by (3,4), so the frame covers it except along the
    // right and bottom edges.
    painter.fillRect(frame.translated(3, 4), QColor(0, 0, 0, 60));
    const QPalette& pal = w->palette();
    painter.fillRect(frame, pal.color(QPalette::Mid));
    QRect title(frame.topLeft(), QSize(frame.width(), kTitleBar));
    painter.fillRect(title.adjusted(1, 1, -1, 0), pal.color(QPalette::Button));
    QFont bold = w->font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(pal.color(QPalette::ButtonText));
    // "[*]" is Qt's placeholder for the modified marker in a window title; it is stripped here
    // because the title is painted by hand rather than by a window manager.
    painter.drawText(title, Qt::AlignCenter, w->windowTitle().remove(QStringLiteral("[*]")));
    painter.drawPixmap(at, shot);
  }
  return picture;
}

// A null pixmap counts as failed without trying to write it. Each outcome is flushed to the log at
// once, so stderr keeps pace with the pictures. Callers count a false result as one failure.
bool Save(const QPixmap& picture, const QString& outDir, const QString& name, QTextStream& log) {
  const QString path = QDir(outDir).filePath(name);
  const bool ok = !picture.isNull() && picture.save(path, "PNG");
  log << (ok ? "wrote " : "could not write ") << path << "\n";
  log.flush();
  return ok;
}

// Matches on the file name alone and ignores case, so "/x/INVENTORY.PDB" matches "Inventory.pdb".
// When nothing matches it falls back to the first file given, and it returns an empty path when no
// files were given.
QString Find(const QStringList& files, const QString& name) {
  for (const QString& f : files)
    if (QFileInfo(f).fileName().compare(name, Qt::CaseInsensitive) == 0) return f;
  return files.isEmpty() ? QString() : files.first();
}

// Changes a database file as a person would in its window: a record added,
// one changed and one deleted; false when the file cannot be opened or saved.
bool EditDatabase(SettingsStore& settings, const QString& path, const QStringList& added, int changed,
                  int deleted) {
  Corvane3DatabaseDocument document(settings);
  QString why;
  // The callback handed to OpenFile supplies no value. Any outcome other than kOpened ends the
  // edit with false before anything is changed.
  if (document.OpenFile(path, [] { return std::optional<QString>(); }, &why) != DocumentDatabase::OpenOutcome::kOpened)
    return false;
  DocumentDatabase& db = document.Engine();
  for (const QString& text : added) {
    int record = db.AddNewRecord(&why);
    if (record < 0) return false;
    db.SetCellText(&record, 0, text, &why);
  }
  // The indices refer to records after the additions. A negative or out-of-range index skips that
  // step, so -1 means no change or no deletion. The change appends " (checked)" to the text of
  // field 0.
  if (changed >= 0 && changed < db.RecordCount()) {
    int record = changed;
    db.SetCellText(&record, 0, db.CellText(record, 0) + QStringLiteral(" (checked)"), &why);
  }
  if (deleted >= 0 && deleted < db.RecordCount()) db.DeleteRecord(deleted, &why);
  document.SetEdited(true);
  return document.Save(&why);
}

// The file of a database in a folder, whatever the case of its extension.
QString DatabaseIn(const QString& folder, const QString& name) {
  // Compares the name without the last extension, so "Inventory.PDB" and "inventory.pdb" both
  // match. A missing folder lists nothing and gives an empty path.
  for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files))
    if (f.completeBaseName().compare(name, Qt::CaseInsensitive) == 0) return f.filePath();
  return {};
}

// After a first session: both copies of the inventory changed, then the
// preview of the next sync, with what each copy would take from the other.
int PreviewScene(Corvane3Application& app, const QString& outDir, const QString& user, QTextStream& log) {
  // Takes the volume from the drive of the Android user of that name; the device copy is looked
  // for in its "Corvane" folder.
  QString volume;
  for (const AndroidUser& u : SyncUsers(app.Settings()).AndroidUsers())
    if (QString::fromStdString(u.name) == user) volume = QString::fromStdString(u.drive);
  const QString desktop = DatabaseIn(app.Folders().UserFolder(user), QStringLiteral("Inventory"));
  const QString device = DatabaseIn(QDir(volume).filePath(QStringLiteral("Corvane")), QStringLiteral("Inventory"));
  // The desktop copy gets one record added, record 1 changed and record 3 deleted. The device copy
  // gets two records added, record 2 changed and none deleted, so each side has changes for the
  // other to take. Because of the short circuit, the device copy is left unedited when the desktop
  // edit fails.
  if (desktop.isEmpty() || device.isEmpty() ||
      !EditDatabase(app.Settings(), desktop, {QStringLiteral("Brass hinge, 40 mm")}, 1, 3) ||
      !EditDatabase(app.Settings(), device, {QStringLiteral("Oak dowel"), QStringLiteral("Wood glue")}, 2, -1)) {
    log << "the inventory copies of " << user << " could not be changed\n";
    return 1;
  }
  SyncPreviewWindow* preview = app.Sessions().PreviewAndroidUser(user);
  if (!preview) return 1;
  preview->move(60, 60);
  QElapsedTimer t;
  t.start();
  while (!preview->Finished() && t.elapsed() < 60000) Settle(50);
  preview->resize(780, 360);
  preview->Table()->selectRow(0);
  Settle();
  // An unfinished preview counts as a failure even though a picture could still be taken. reject
  // then closes the window without going on to sync.
  const bool ok = preview->Finished() && Save(Compose({preview}), outDir, QStringLiteral("sync-preview.png"), log);
  preview->reject();
  return ok ? 0 : 1;
}

// A session of the Android user, pictured while its second database is
// being copied, then the wizard, the users window, the settings and the log.
int SyncWindows(Corvane3Application& app, const QString& outDir, const QString& user, QTextStream& log) {
  int failures = 0;
  // Starting the session also starts its worker; transferProgress arrives from the worker while
  // the loop below keeps the GUI thread busy.
  SyncSessionWindow* session = app.Sessions().SyncAndroidUser(user);
  if (!session) {
    log << "no Android user " << user << "\n";
    return 1;
  }
  session->move(60, 60);
  bool pictured = false;
  // The session waits while the picture is taken.
  QObject::connect(&session->Worker(), &SyncWorker::transferProgress, session,
                   [&](qulonglong, qulonglong) {
                     // A bar value below 1 means no database has finished yet, so the picture is
                     // taken during the second database. The flag limits it to one picture.
                     // Because the connection blocks the emitting worker until this slot returns,
                     // the transfer stays paused while the grab runs.
                     if (pictured || session->DatabasesBar()->value() < 1) return;
                     pictured = true;
                     // Lets the bars and labels take in the latest progress before the grab.
                     QApplication::processEvents();
                     if (!Save(Compose({session}), outDir, QStringLiteral("sync-session.png"), log)) ++failures;
                   },
                   Qt::BlockingQueuedConnection);
  QElapsedTimer t;
  t.start();
  while (!session->Finished() && t.elapsed() < 60000) Settle(50);
  if (!pictured) {
    log << "the session ended before it could be pictured\n";
    ++failures;
  }
  session->close();

  auto* wizard = new PartnershipWizard(app, app.Ui(), app.Settings(), PartnershipWizard::Kind::kIPhone);
  wizard->move(60, 60);
  wizard->show();
  // Moves the wizard past its first step, so the picture shows the step with the address field
  // filled in.
  wizard->PressContinue();
  wizard->Field()->setText(QStringLiteral("http://192.168.1.20:8080"));
  Settle();
  if (!Save(Compose({wizard}), outDir, QStringLiteral("partnership-wizard.png"), log)) ++failures;
  wizard->close();

  UsersWindow* users = app.ShowAndroidUsers();
  users->move(60, 60);
  Settle();
  if (!Save(Compose({users}), outDir, QStringLiteral("users-window.png"), log)) ++failures;

  SyncSettingsWindow* settings = app.ShowSyncSettings(user);
  settings->move(60, 60);
  settings->resize(860, 600);
  // Only when the second top-level item of the outline lists at least one database. The first
  // listed database is set away from the defaults, given mode button 4 and 5 backups, so the
  // picture shows edited settings.
  if (settings->Outline()->topLevelItemCount() > 1 && settings->Outline()->topLevelItem(1)->childCount() > 0) {
    const QString first = settings->Outline()->topLevelItem(1)->child(0)->text(0);
    settings->Select(SettingsSelection::kListed, first);
    settings->UseDefaults()->setChecked(false);
    settings->ModeButton(4)->click();
    settings->Backups()->setValue(5);
    settings->Select(SettingsSelection::kListed, first);
  }
  Settle();
  if (!Save(Compose({settings}), outDir, QStringLiteral("sync-settings.png"), log)) ++failures;
  settings->close();
  users->close();

  const QString logPath = QDir(app.Folders().UserFolder(user)).filePath(QStringLiteral("CorvaneSync.log"));
  auto* viewer = new LogViewer(app.Ui(), user, logPath);
  viewer->move(60, 60);
  viewer->show();
  Settle();
  if (!Save(Compose({viewer}), outDir, QStringLiteral("sync-log.png"), log)) ++failures;
  viewer->close();

  // Offers the user's own copy of the inventory for installing. The first device in the list is
  // toggled, so one is shown as chosen.
  const QString database = QDir(app.Folders().UserFolder(user)).filePath(QStringLiteral("Inventory.PDB"));
  InstallWindow* install = app.InstallFileToUsers(QStringLiteral("Inventory"), database, nullptr);
  install->move(60, 60);
  if (install->DeviceList()->count() > 0) install->Toggle(install->DeviceList()->item(0)->text());
  Settle();
  if (!Save(Compose({install}), outDir, QStringLiteral("install-window.png"), log)) ++failures;
  install->close();
  // Runs after the session above has ended, so the edits and preview follow a first sync.
  failures += PreviewScene(app, outDir, user, log);
  return failures;
}

// File > New Database: the empty window with its properties open to add
// fields; then Help on a desktop without a web browser, the guide in the
// application's own window.
int NewDatabaseAndHelp(Corvane3Application& app, const QString& outDir, QTextStream& log) {
  int failures = 0;
  Corvane3DatabaseWindow* fresh = app.NewDatabase(nullptr);
  // The properties window is looked for among the new window's children. When it is missing, that
  // picture counts as one failure, and the empty window is still closed.
  DatabasePropertiesWindow* properties = fresh ? fresh->findChild<DatabasePropertiesWindow*>() : nullptr;
  if (properties) {
    fresh->resize(760, 360);
    fresh->move(40, 40);
    properties->resize(720, 460);
    properties->move(220, 190);
    Settle();
    if (!Save(Compose({fresh, properties}), outDir, QStringLiteral("new-database.png"), log)) ++failures;
    properties->close();
  } else {
    log << "File > New Database opened no properties window\n";
    ++failures;
  }
  if (fresh) fresh->close();

  // An opener that always reports failure stands for a desktop without a browser. Help is then
  // expected to show its own window, and a missing window counts as a failure.
  app.SetBrowserOpener([](const QUrl&) { return false; });
  app.ShowHelp(nullptr);
  if (HelpWindow* help = app.HelpWindowShown()) {
    help->resize(820, 620);
    help->move(40, 40);
    Settle();
    if (!Save(Compose({help}), outDir, QStringLiteral("help-window.png"), log)) ++failures;
    help->close();
  } else {
    log << "Help showed no window of its own\n";
    ++failures;
  }
  return failures;
}

// Runs inside the event loop, so it ends the run with QCoreApplication::exit: code 0 when there
// were no failures, otherwise 1.
void Run(Corvane3Application& app, const QString& outDir, const QStringList& files, const QString& androidUser) {
  QTextStream log(stderr);
  QDir().mkpath(outDir);
  int failures = 0;

  Corvane3LaunchWindow* launch = app.LaunchWindow();
  app.ShowLaunchWindow();
  launch->resize(860, 420);
  launch->move(40, 40);
  Settle();
  if (!Save(Compose({launch}), outDir, QStringLiteral("launch-window.png"), log)) ++failures;

  // Without the inventory window the run stops at once with code 1, because the find, design and
  // import scenes all use it.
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
  window->ShowSortPanel();
  // Places the sort panel 30 px in from the window's right edge and 50 px up from its bottom, so
  // both fit in one composed picture.
  window->Sorter()->move(window->geometry().right() - window->Sorter()->width() - 30,
                            window->geometry().bottom() - window->Sorter()->height() - 50);
  window->Table()->selectRow(0);
  Settle();
  if (!Save(Compose({window, window->Sorter()}), outDir, QStringLiteral("database-window.png"), log)) ++failures;
  window->Sorter()->hide();

  window->SelectView(0);
  window->ShowFindPanel();
  FindPanel* find = window->Finder();
  find->FindTextField()->setText(QStringLiteral("brass"));
  find->move(window->geometry().right() - find->width() - 30,
             window->geometry().bottom() - find->height() - 50);
  window->FindRecord(0);
  Settle();
  if (!Save(Compose({window, find}), outDir, QStringLiteral("find-panel.png"), log)) ++failures;
  find->hide();

  // Database design: the properties window on its fields, on the views
  // with the chosen view's filters and sort keys (and the window that
  // changes a filter), and on the protection with two fields picked.
  if (DatabasePropertiesWindow* properties = ShowDatabaseProperties(*window, app.Ui())) {
    properties->resize(900, 600);
    properties->move(60, 60);
    properties->FieldsPage()->SelectField(1);
    Settle();
    if (!Save(Compose({properties}), outDir, QStringLiteral("database-properties.png"), log)) ++failures;
    // Tab 1 holds the views page and tab 2 the protection page used below.
    properties->Tabs()->setCurrentIndex(1);
    PropertiesViewsPage* views = properties->ViewsPage();
    views->SelectView(2);
    views->Filters()->SelectFilter(1);
    views->Sorts()->SelectKey(0);
    Settle();
    if (!Save(Compose({properties}), outDir, QStringLiteral("database-properties-views.png"), log)) ++failures;
    if (FilterDialog* filter = views->Filters()->ChangeFilter()) {
      filter->adjustSize();
      filter->move(properties->geometry().center() - QPoint(filter->width() / 2, filter->height() / 2));
      Settle();
      if (!Save(Compose({properties, filter}), outDir, QStringLiteral("database-properties-filter.png"), log)) ++failures;
      filter->reject();
    } else {
      ++failures;
    }
    properties->Tabs()->setCurrentIndex(2);
    PropertiesProtectionPage* protection = properties->ProtectionPage();
    protection->EncryptionSetting()->setCurrentIndex(1);
    QListWidget* picker = protection->FieldPicker();
    // Checks items 0 and 2 when there are at least three fields; with only one or two fields, only
    // item 0 is checked.
    for (int i = 0; i < picker->count() && i < 3; i += 2) picker->item(i)->setCheckState(Qt::Checked);
    Settle();
    if (!Save(Compose({properties}), outDir, QStringLiteral("database-properties-protection.png"), log)) ++failures;
    properties->close();
  }

  app.ShowPreferences();
  Settle();
  QWidget* prefs = nullptr;
  // ShowPreferences returns no window, so the visible PreferencesWindow is found among the
  // top-level widgets; if several are visible, the last one wins.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<PreferencesWindow*>(w) && w->isVisible()) prefs = w;
  if (!prefs || !Save(Compose({prefs}), outDir, QStringLiteral("preferences.png"), log)) ++failures;
  if (prefs) prefs->close();

  // The record form of a database with a field of every type, and the
  // popup list editor of its Status field.
  Corvane3DatabaseWindow* workshop =
      app.OpenPath(Find(files, QStringLiteral("Workshop.pdb")), std::nullopt, launch);
  if (workshop) {
    workshop->resize(980, 300);
    workshop->move(40, 40);
    RecordForm* form = workshop->OpenRecordForm(0, false);
    if (form) {
      // As it first opens, then enlarged: the values take the new width,
      // the names keep theirs.
      form->move(60, 30);
      Settle();
      if (!Save(Compose({form}), outDir, QStringLiteral("record-form-first-size.png"), log)) ++failures;
      // The same form is pictured at three sizes in turn; each resize is followed by Settle so the
      // layout has caught up before the grab.
      form->resize(1000, 700);
      Settle();
      if (!Save(Compose({form}), outDir, QStringLiteral("record-form-enlarged.png"), log)) ++failures;
      form->resize(640, 860);
      Settle();
      if (!Save(Compose({form}), outDir, QStringLiteral("record-form.png"), log)) ++failures;
      // The form is the editor's parent, and WA_DeleteOnClose frees the editor when it closes. The
      // editor works on the workshop document's engine and undo stack.
      auto* editor = new PopupListEditor(workshop->Document().Engine(), 3, &workshop->Undo(), app.Ui(), form);
      editor->setAttribute(Qt::WA_DeleteOnClose);
      editor->move(700, 120);
      editor->show();
      editor->Select(3);
      Settle();
      if (!Save(Compose({form, editor}), outDir, QStringLiteral("popup-list-editor.png"), log)) ++failures;
      editor->close();
      form->CancelButtonPressed();
    } else {
      ++failures;
    }
    // The workshop's customers: their Link field to the jobs, its
    // settings under the fields table.
    const QString customersPath = QFileInfo(workshop->Document().FilePath()).dir().filePath(QStringLiteral("Customers.pdb"));
    Corvane3DatabaseWindow* customers = app.OpenPath(customersPath, std::nullopt, launch);
    DatabasePropertiesWindow* properties = customers ? ShowDatabaseProperties(*customers, app.Ui()) : nullptr;
    if (properties) {
      properties->resize(900, 600);
      properties->move(60, 60);
      properties->FieldsPage()->SelectField(2);
      Settle();
      if (!Save(Compose({properties}), outDir, QStringLiteral("database-properties-link.png"), log)) ++failures;
      properties->close();
    } else {
      log << "the customers sample could not be opened\n";
      ++failures;
    }
    if (customers) customers->close();
    // Clears the edited mark the form and editor may have left before the window closes.
    workshop->Document().SetEdited(false);
    workshop->close();
  } else {
    log << "the workshop sample could not be opened\n";
    ++failures;
  }

  // What an import says when the text held values it could not keep as
  // written, with its details shown.
  {
    // The temporary folder and the CSV in it are removed when this block ends. The rows hold a
    // quantity written as a word, a row with one field more than the header, and an impossible
    // date.
    QTemporaryDir texts;
    const QString csv = texts.filePath(QStringLiteral("stock.csv"));
    QFile file(csv);
    const bool written =
        file.open(QIODevice::WriteOnly) &&
        file.write("Item,Category,Location,Quantity,Unit price,Received,Best before,Reorder,SKU\n"
                   "Step ladder,Tools,Aisle 4,two,49.90,12/01/2025,,yes,\n"
                   "Wall plugs and screws for plasterboard and brick walls,Hardware,Aisle 1,12 boxes,about 5,"
                   "next week,,maybe,2,spare\n"
                   "Cable ties,Electrical,Back store,40,3.20,13/45/2025,,0,\n") > 0;
    file.close();
    bool pictured = false;
    // RunImport shows its report as a modal box and waits in that box's own event loop; this timer
    // fires inside it. It opens the details, takes the picture, then presses the default button,
    // which ends the modal and lets RunImport return. When no QMessageBox is active at that
    // moment, nothing is pictured and the failure is counted below.
    QTimer::singleShot(300, window, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (b->text().startsWith(QStringLiteral("Show Details"))) b->click();
      Settle();
      pictured = Save(Compose({window, box}), outDir, QStringLiteral("import-report.png"), log);
      box->defaultButton()->click();
    });
    // When the CSV could not be written, the import is skipped and the picture is counted as
    // failed through pictured.
    if (written) window->RunImport(csv, ',', true, ImportInto::kAppend, TextEncoding::kWindows1252);
    if (!pictured) ++failures;
  }

  // The inventory window is closed without saving before the history scenes, which work from the
  // same sample path.
  window->Document().SetEdited(false);
  window->close();
  // The review of conflicts with another copy, and the history of backups.
  failures += HistoryScenes(
      app, Find(files, QStringLiteral("Inventory.pdb")),
      [&](const QList<QWidget*>& windows, const QString& name) { return Save(Compose(windows), outDir, name, log); },
      [] { Settle(); });
  failures += NewDatabaseAndHelp(app, outDir, log);
  // The sync scenes run only when an Android user was given, since they sync that user's device.
  if (!androidUser.isEmpty()) failures += SyncWindows(app, outDir, androidUser, log);
  QCoreApplication::exit(failures == 0 ? 0 : 1);
}

}  // namespace

void ScheduleScreenshotRun(Corvane3Application& app, const QString& outDir, const QStringList& files,
                           const QString& androidUser) {
  // The strings are captured by value because Run executes after this function has returned. The
  // application is captured by reference and must outlive the event loop. The 200 ms delay lets
  // the application finish starting before the first window is shown.
  QTimer::singleShot(200, &app, [&app, outDir, files, androidUser] { Run(app, outDir, files, androidUser); });
}

}  // namespace corvane::app
