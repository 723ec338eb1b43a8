// File > New Database: an empty database in a window of its own with its
// Database Properties open; its first save asks where, proposing a file
// name in a sensible folder. Save As of a file starts in the file's own
// folder. Windows whose databases have the same name say where each is
// from.
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "app/application/Corvane3LaunchWindow.h"
#include "app/application/WindowTitles.h"
#include "app/databasewindow/ImportNewDatabasePanel.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/properties/DatabasePropertiesWindow.h"
#include "engine/Database.h"
#include "engine/design/DesignFields.h"
#include "app/preferences/Preferences.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

// What the save dialog showed when it came up.
struct SaveDialogSeen {
  bool shown = false;
  QString folder;
  QString file;  // the proposed file name
};

// Runs `run`, answering the save dialog it opens: notes where it starts
// and what it proposes, then saves to `path` (empty: cancels).
SaveDialogSeen AnswerSaveDialog(const QString& path, const std::function<void()>& run) {
  SaveDialogSeen seen;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll.stop();
    seen.shown = true;
    seen.folder = dialog->directory().absolutePath();
    const QStringList selected = dialog->selectedFiles();
    seen.file = selected.isEmpty() ? QString() : QFileInfo(selected.first()).fileName();
    if (path.isEmpty()) {
      dialog->reject();
      return;
    }
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  poll.start();
  run();
  return seen;
}

QString Canonical(const QString& folder) { return QFileInfo(folder).canonicalFilePath(); }

// The action of a window's menu bar with this text (mnemonics as written).
QAction* MenuAction(QWidget* window, const QString& menu, const QString& item) {
  for (QAction* top : window->findChild<QMenuBar*>()->actions())
    if (top->text() == menu && top->menu())
      for (QAction* a : top->menu()->actions())
        if (a->text() == item) return a;
  return nullptr;
}

// Adds a Text field through the properties window, as its Add does.
bool AddTextField(DatabasePropertiesWindow* p, const char* name) {
  return p->Apply(QStringLiteral("Add Field"), [name](Database& db, design::DesignReport& r) {
    design::NewField field;
    field.name = name;
    field.type = kFieldText;
    int slot = -1;
    return design::AddField(db, field, &slot, r);
  });
}

}  // namespace

class NewDatabaseTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void NewDatabaseIsOfferedWhereDatabasesStart_data() {
    QTest::addColumn<int>("from");  // 0 launch window menu, 1 launch window button, 2 database window menu
    QTest::newRow("the launch window's File menu") << 0;
    QTest::newRow("the launch window's button") << 1;
    QTest::newRow("a database window's File menu") << 2;
  }
  // Each way in makes an empty, unsaved database in a new window with its
  // properties open, and nothing asked.
  void NewDatabaseIsOfferedWhereDatabasesStart() {
    QFETCH(int, from);
    AppFixture f;
    f.app.ShowLaunchWindow();
    Corvane3LaunchWindow* launch = f.app.LaunchWindow();
    QVERIFY(launch);
    Corvane3DatabaseWindow* other = nullptr;
    if (from == 0) {
      QAction* item = MenuAction(launch, QStringLiteral("&File"), QStringLiteral("New &Database"));
      QVERIFY(item);
      QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
      item->trigger();
    } else if (from == 1) {
      auto* button = launch->findChild<QPushButton*>(QStringLiteral("newDatabaseButton"));
      QVERIFY(button);
      QCOMPARE(button->text(), QStringLiteral("&New Database"));
      button->click();
    } else {
      other = f.Open(PartsDatabase());
      QVERIFY(other);
      QAction* item = MenuAction(other, QStringLiteral("&File"), QStringLiteral("New &Database"));
      QVERIFY(item);
      item->trigger();
    }
    QCOMPARE(f.app.DatabaseWindows().size(), other ? 2 : 1);
    Corvane3DatabaseWindow* w = f.app.DatabaseWindows().last();
    QVERIFY(w != other);
    QVERIFY(w->isVisible());
    Corvane3DatabaseDocument& d = w->Document();
    QVERIFY(d.IsUntitled());
    QCOMPARE(d.DatabaseName(), QStringLiteral("New Database"));
    QCOMPARE(d.Engine().RecordCount(), 0);
    QCOMPARE(w->Model().columnCount(), 0);
    QVERIFY(!d.IsEdited());
    QCOMPARE(w->windowTitle(), QStringLiteral("New Database[*]"));
    auto* properties = w->findChild<DatabasePropertiesWindow*>();
    QVERIFY(properties);
    QVERIFY(properties->isVisible());
    QVERIFY(f.alerts.asked.empty());
  }

  // Fields added in the properties window show in the table; the first
  // save asks where, in the Documents folder (no folder used yet) under
  // the name the synchronisation gives the database's file; the file
  // written opens with its field, and later saves go to it.
  void TheFirstSaveAsksWhereWithAProposedName() {
    AppFixture f;
    QVERIFY(QDir().mkpath(f.folders.Documents()));
    Corvane3DatabaseWindow* w = f.app.NewDatabase(nullptr);
    QVERIFY(w);
    auto* properties = w->findChild<DatabasePropertiesWindow*>();
    QVERIFY(properties);
    QVERIFY(AddTextField(properties, "Title"));
    QCOMPARE(w->Model().columnCount(), 1);
    QVERIFY(w->Document().IsEdited());
    w->AddNewRecord();
    QVERIFY2(f.alerts.asked.empty(), qPrintable(f.alerts.Titles().join(QLatin1Char(','))));
    QCOMPARE(w->Document().Engine().RecordCount(), 1);

    const QString path = f.File("Books.pdb");
    const SaveDialogSeen seen = AnswerSaveDialog(path, [w] { QVERIFY(w->SaveDocument()); });
    QVERIFY(seen.shown);
    QCOMPARE(Canonical(seen.folder), Canonical(f.folders.Documents()));
    QCOMPARE(seen.file, QStringLiteral("New_Database.PDB"));
    QVERIFY(QFile::exists(path));
    QVERIFY(!w->Document().IsUntitled());
    QCOMPARE(QFileInfo(w->Document().FilePath()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    QVERIFY(!w->Document().IsEdited());

    DocumentDatabase reread;
    QString why;
    QVERIFY2(reread.Open(path, &why), qPrintable(why));
    QCOMPARE(reread.DatabaseName(), QStringLiteral("New Database"));
    QCOMPARE(reread.RecordCount(), 1);
    QCOMPARE(reread.Field(reread.ColumnFields().front()).name, QStringLiteral("Title"));

    // Saved once, Save asks nothing more.
    QVERIFY(AddTextField(properties, "Author"));
    const SaveDialogSeen again = AnswerSaveDialog({}, [w] { QVERIFY(w->SaveDocument()); });
    QVERIFY(!again.shown);
    QVERIFY(!w->Document().IsEdited());
  }

  // Cancelling the first save's dialog saves nothing and keeps the window
  // as it was.
  void CancellingTheFirstSaveKeepsTheDatabase() {
    AppFixture f;
    Corvane3DatabaseWindow* w = f.app.NewDatabase(nullptr);
    QVERIFY(w);
    QVERIFY(AddTextField(w->findChild<DatabasePropertiesWindow*>(), "Title"));
    const SaveDialogSeen seen = AnswerSaveDialog({}, [w] { QVERIFY(!w->SaveDocument()); });
    QVERIFY(seen.shown);
    QVERIFY(w->Document().IsUntitled());
    QVERIFY(w->Document().IsEdited());
  }

  // The folder last opened from or saved to is where a new database's
  // save starts; two new databases have different names and so different
  // proposals.
  void ASecondNewDatabaseHasItsOwnName() {
    AppFixture f;
    const QString last = f.File("last");
    QVERIFY(QDir().mkpath(last));
    SetFolderPreference(f.settings, keys::kLastOpenSaveFolder, last);
    Corvane3DatabaseWindow* first = f.app.NewDatabase(nullptr);
    Corvane3DatabaseWindow* second = f.app.NewDatabase(nullptr);
    QVERIFY(first && second);
    QCOMPARE(second->Document().DatabaseName(), QStringLiteral("New Database 2"));
    QCOMPARE(second->windowTitle(), QStringLiteral("New Database 2[*]"));
    QCOMPARE(QFileInfo(second->Files().ProposedSavePath()).fileName(), QStringLiteral("New_Database_2.PDB"));
    QCOMPARE(Canonical(QFileInfo(second->Files().ProposedSavePath()).absolutePath()), Canonical(last));
    QCOMPARE(QFileInfo(first->Files().ProposedSavePath()).fileName(), QStringLiteral("New_Database.PDB"));
  }

  // A new database made from a delimited file is saved where the user
  // says, the dialog proposing its name as a new database's first save
  // does.
  void ANewDatabaseFromTextProposesItsName() {
    AppFixture f;
    const QString last = f.File("last");
    QVERIFY(QDir().mkpath(last));
    SetFolderPreference(f.settings, keys::kLastOpenSaveFolder, last);
    const QString text = f.File("books.csv");
    QVERIFY(WriteBytes(text, "Title,Year\nDune,1965\n"));
    ImportNewDatabasePanel panel(f.app, f.alerts, f.settings);
    panel.NameField()->setText(QStringLiteral("Reading list"));
    panel.FileField()->setText(text);
    panel.FieldNamesBox()->setChecked(true);
    const QString saved = f.File("Reading.pdb");
    f.alerts.paths = {saved};
    QVERIFY(panel.Import(false));
    QCOMPARE(f.alerts.proposedPaths.size(), 1);
    QCOMPARE(QFileInfo(f.alerts.proposedPaths[0]).fileName(), QStringLiteral("Reading_list.PDB"));
    QCOMPARE(Canonical(QFileInfo(f.alerts.proposedPaths[0]).absolutePath()), Canonical(last));
    QVERIFY(QFile::exists(saved));
  }

  // Save As of a file starts in the file's own folder with its name, not
  // in the folder used last (nor the home folder).
  void SaveAsStartsInTheFilesFolder() {
    AppFixture f;
    QVERIFY(QDir().mkpath(f.File("shelf")));
    const QString elsewhere = f.File("elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    SetFolderPreference(f.settings, keys::kLastOpenSaveFolder, elsewhere);
    Corvane3DatabaseWindow* w = f.Open(PartsDatabase(), QStringLiteral("shelf/Parts.pdb"));
    QVERIFY(w);
    const QString copy = f.File("shelf/Copy.pdb");
    const SaveDialogSeen seen = AnswerSaveDialog(copy, [w] { w->Files().SaveDocumentAs(); });
    QVERIFY(seen.shown);
    QCOMPARE(Canonical(seen.folder), Canonical(f.File("shelf")));
    QCOMPARE(seen.file, QStringLiteral("Parts.pdb"));
    QVERIFY(QFile::exists(copy));
  }

  void TitlesSayWhereOnlyWhenNamesRepeat_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("different names") << QStringList{"Parts", "Tools"} << QStringList{"/a/Parts.pdb", "/a/Tools.pdb"}
                                     << QStringList{"", ""} << QStringList{"Parts", "Tools"};
    QTest::newRow("one window") << QStringList{"Parts"} << QStringList{"/a/Parts.pdb"} << QStringList{""}
                                << QStringList{"Parts"};
    QTest::newRow("same name, two folders")
        << QStringList{"Parts", "Parts", "Tools"} << QStringList{"/home/u/Work/Parts.pdb", "/media/stick/Parts.pdb", "/t.pdb"}
        << QStringList{"", "", ""} << QStringList{"Parts \u2014 Work", "Parts \u2014 stick", "Tools"};
    QTest::newRow("same name, a device's copy and a desktop copy")
        << QStringList{"Parts", "Parts"} << QStringList{"/home/u/Corvane/Alice/Parts.pdb", "/home/u/Parts.pdb"}
        << QStringList{"Alice", ""} << QStringList{"Parts \u2014 Alice", "Parts \u2014 u"};
    QTest::newRow("same name, folders of the same name")
        << QStringList{"Parts", "Parts"} << QStringList{"/one/Work/Parts.pdb", "/two/Work/Parts.pdb"}
        << QStringList{"", ""} << QStringList{"Parts \u2014 /one/Work", "Parts \u2014 /two/Work"};
    QTest::newRow("same name, one not saved")
        << QStringList{"New Database", "New Database"} << QStringList{"", "/a/New.pdb"} << QStringList{"", ""}
        << QStringList{"New Database \u2014 not saved", "New Database \u2014 a"};
  }
  void TitlesSayWhereOnlyWhenNamesRepeat() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, devices);
    QFETCH(QStringList, titles);
    std::vector<TitleSource> sources;
    for (int i = 0; i < names.size(); ++i) sources.push_back({names[i], paths[i], devices[i]});
    QCOMPARE(DistinctTitles(sources), titles);
  }

  // Two open windows of databases with the same name carry their folders
  // in their titles; once one closes, the other is its name again.
  void TwoWindowsOfTheSameNameSayTheirFolders() {
    AppFixture f;
    QVERIFY(QDir().mkpath(f.File("Work")));
    QVERIFY(QDir().mkpath(f.File("Home")));
    Corvane3DatabaseWindow* work = f.Open(PartsDatabase(), QStringLiteral("Work/Parts.pdb"));
    QVERIFY(work);
    QCOMPARE(work->windowTitle(), QStringLiteral("Parts[*]"));
    Corvane3DatabaseWindow* home = f.Open(PartsDatabase(), QStringLiteral("Home/Parts.pdb"));
    QVERIFY(home && home != work);
    QCOMPARE(work->windowTitle(), QStringLiteral("Parts \u2014 Work[*]"));
    QCOMPARE(home->windowTitle(), QStringLiteral("Parts \u2014 Home[*]"));
    QCOMPARE(work->TitleText(), QStringLiteral("Parts"));
    // Saved under another database name, the titles part again.
    QVERIFY(home->SaveDocumentAsPath(f.File("Home/Tools.pdb"), QStringLiteral("Tools")));
    QCOMPARE(work->windowTitle(), QStringLiteral("Parts[*]"));
    QCOMPARE(home->windowTitle(), QStringLiteral("Tools[*]"));
    QVERIFY(home->SaveDocumentAsPath(f.File("Home/Parts2.pdb"), QStringLiteral("Parts")));
    QCOMPARE(work->windowTitle(), QStringLiteral("Parts \u2014 Work[*]"));
    delete home;
    QCOMPARE(work->windowTitle(), QStringLiteral("Parts[*]"));
  }
};

QTEST_MAIN(NewDatabaseTest)
#include "NewDatabaseTest.moc"
