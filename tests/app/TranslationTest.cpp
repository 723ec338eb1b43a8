// The app in the user's language: German texts under a German locale in
// the launch window, a database window's menus and an alert; English texts
// unchanged under English locales; the locale's first defaults for the
// date and time preferences (the decimal separator, which decides how Float
// values are stored, stays "."); and database files written alike whatever
// the language.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "app/application/AppTranslations.h"
#include "app/application/Corvane3LaunchWindow.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/preferences/Preferences.h"
#include "engine/EngineContext.h"
#include "storage/Clock.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

const QLocale kGerman(QLocale::German, QLocale::Germany);

QStringList MenuTitles(QMainWindow* window) {
  QStringList titles;
  for (const QAction* a : window->menuBar()->actions()) titles << a->text();
  return titles;
}

QStringList MenuItems(QMainWindow* window, int menu) {
  QStringList items;
  const QList<QAction*> bar = window->menuBar()->actions();
  if (menu >= bar.size() || !bar[menu]->menu()) return items;
  for (const QAction* a : bar[menu]->menu()->actions())
    if (!a->isSeparator()) items << a->text();
  return items;
}

QStringList ButtonTexts(QWidget* window) {
  QStringList texts;
  for (const QPushButton* b : window->findChildren<QPushButton*>()) texts << b->text();
  return texts;
}

QStringList LabelTexts(QWidget* window) {
  QStringList texts;
  for (const QLabel* l : window->findChildren<QLabel*>()) texts << l->text();
  return texts;
}

// One minute for every stamp, so that two saves can be compared byte for
// byte.
class FixedClock : public Clock {
 public:
  std::int64_t UnixNow() const override { return 1765000000; }
  LocalTime LocalNow() const override { return LocalTime{2025, 12, 6, 10, 26, 40, false}; }
};

// Opens a copy of `original` in an app with `locale` and the same display
// preferences as every other run, makes the same edits through the table
// and saves. The saved bytes, empty when a step failed.
QByteArray EditAndSave(const QLocale& locale, const QByteArray& original) {
  AppFixture f(AppFixture::Start::kLater, locale);
  f.settings.SetString(keys::kDateFormat, "%d.%m.%Y");
  f.settings.SetString(keys::kTimeFormat, "%H:%M:%S");
  f.settings.SetString(keys::kDecimalSeparator, ".");
  f.app.Start(false);
  const QString path = f.File("Parts.pdb");
  if (!WriteBytes(path, original)) return {};
  Corvane3DatabaseWindow* w = f.app.OpenPath(path, std::nullopt);
  if (!w) return {};
  const FixedClock clock;
  w->Document().Engine().Context().SetClock(clock);
  DatabaseTableModel& model = w->Model();
  struct Edit {
    int row, column;
    QVariant value;
    int role;
  };
  const Edit edits[] = {
      {0, 0, QStringLiteral("\u00C4pfel & Birnen"), Qt::EditRole},  // Name
      {1, 1, QStringLiteral("42"), Qt::EditRole},                  // Count
      {2, 2, QStringLiteral("3.5"), Qt::EditRole},                 // Price
      {1, 3, Qt::Checked, Qt::CheckStateRole},                     // Done
      {1, 4, QStringLiteral("09:15:00"), Qt::EditRole},            // At, "No Time" before
  };
  for (const Edit& e : edits)
    if (!model.setData(model.index(e.row, e.column), e.value, e.role)) return {};
  if (!w->SaveDocument()) return {};
  return ReadBytes(path);
}

}  // namespace

class TranslationTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void GermanLocaleShowsGermanTexts() {
    AppFixture f(AppFixture::Start::kNow, kGerman);
    Corvane3LaunchWindow* launch = f.app.LaunchWindow();
    QVERIFY(launch);
    QCOMPARE(MenuTitles(launch), (QStringList{"&Datei", "&Synchronisieren", "&Hilfe"}));
    QVERIFY(LabelTexts(launch).contains(QStringLiteral("Wählen Sie eine Datenbank zum Öffnen")));
    const QStringList buttons = ButtonTexts(launch);
    for (const char* text : {"Ö&ffnen", "Du&rchsuchen…", "&Einstellungen…", "&Beenden"})
      QVERIFY2(buttons.contains(QString::fromUtf8(text)), text);

    Corvane3DatabaseWindow* w = f.Open(PartsDatabase());
    QVERIFY(w);
    QCOMPARE(MenuTitles(w), (QStringList{"&Datei", "&Bearbeiten", "Daten&sätze", "&Fenster", "&Hilfe"}));
    const QStringList file = MenuItems(w, 0);
    for (const char* text : {"Ö&ffnen…", "S&peichern", "Speichern &unter…", "&Drucken…", "&Beenden"})
      QVERIFY2(file.contains(QString::fromUtf8(text)), text);
    QVERIFY(MenuItems(w, 2).contains(QStringLiteral("Datensatz &löschen")));

    // An alert: the delete question, with its title, text and buttons.
    w->Table()->selectRow(0);
    w->DeleteSelectedRecord();
    QCOMPARE(f.alerts.asked.size(), std::size_t{1});
    QCOMPARE(f.alerts.asked[0].title, QStringLiteral("Diesen Datensatz löschen?"));
    QVERIFY(f.alerts.asked[0].text.startsWith(QStringLiteral("Möchten Sie diesen Datensatz wirklich löschen?")));
    QCOMPARE(f.alerts.asked[0].buttons, (QStringList{"Abbrechen", "Löschen"}));
    QCOMPARE(f.alerts.asked[0].checkBox, QStringLiteral("Nicht mehr fragen"));

    // A text of the count that varies by number.
    QCOMPARE(QCoreApplication::translate("corvane::app::Corvane3DatabaseWindow", "%n records", nullptr, 3),
             QStringLiteral("3 Datensätze"));
  }

  // Qt's own texts (standard buttons of its dialogs) follow the locale too
  // when Qt's translations are installed.
  void GermanLocaleLoadsQtsOwnTranslation() {
    const QString qtbase = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
    if (!QFile::exists(qtbase)) QSKIP("Qt's translations (qt6-translations-l10n) are not installed");
    AppTranslations translations(kGerman);
    QVERIFY(translations.HasOwnTranslation());
    QVERIFY(translations.HasQtTranslation());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
  }

  // The program's .qm files are looked for beside the install prefix of
  // the program, then in the build tree.
  void TranslationsAreLookedForBesideThePrefixThenInTheBuildTree_data() {
    QTest::addColumn<QString>("applicationDir");
    QTest::addColumn<QString>("buildDir");
    QTest::addColumn<QStringList>("places");
    const QString installed = InstalledTranslationsDir();
    QTest::newRow("installed and built") << "/opt/cv/bin" << "/src/build/translations"
                                         << QStringList{"/opt/cv/" + installed, "/src/build/translations"};
    QTest::newRow("installed only") << "/usr/bin" << "" << QStringList{"/usr/" + installed};
    QTest::newRow("built only") << "" << "/src/build/translations/" << QStringList{"/src/build/translations"};
  }
  void TranslationsAreLookedForBesideThePrefixThenInTheBuildTree() {
    QFETCH(QString, applicationDir);
    QFETCH(QString, buildDir);
    QFETCH(QStringList, places);
    QCOMPARE(InstalledTranslationsDir(), QStringLiteral("share/corvane-desktop/translations"));
    QCOMPARE(TranslationPlaces(applicationDir, buildDir), places);
  }

  // The translations belong to the application object: when it is gone
  // the texts are English again.
  void TranslationsLeaveWithTheApplication() {
    const char* context = "corvane::app::Corvane3LaunchWindow";
    {
      AppFixture f(AppFixture::Start::kNow, kGerman);
      QCOMPARE(QCoreApplication::translate(context, "&File"), QStringLiteral("&Datei"));
    }
    QCOMPARE(QCoreApplication::translate(context, "&File"), QStringLiteral("&File"));
  }

  void EnglishLocalesKeepTheEnglishTexts_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom);
  }
  void EnglishLocalesKeepTheEnglishTexts() {
    QFETCH(QLocale, locale);
    AppFixture f(AppFixture::Start::kNow, locale);
    Corvane3LaunchWindow* launch = f.app.LaunchWindow();
    QVERIFY(launch);
    QCOMPARE(MenuTitles(launch), (QStringList{"&File", "&Sync", "&Help"}));
    QVERIFY(LabelTexts(launch).contains(QStringLiteral("Choose a database to open")));
    QVERIFY(ButtonTexts(launch).contains(QStringLiteral("&Browse\u2026")));

    Corvane3DatabaseWindow* w = f.Open(PartsDatabase());
    QVERIFY(w);
    QCOMPARE(MenuTitles(w), (QStringList{"&File", "&Edit", "&Records", "&Window", "&Help"}));
    QVERIFY(MenuItems(w, 0).contains(QStringLiteral("Save &As\u2026")));

    w->Table()->selectRow(0);
    w->DeleteSelectedRecord();
    QCOMPARE(f.alerts.asked.size(), std::size_t{1});
    QCOMPARE(f.alerts.asked[0].title, QStringLiteral("Delete this record?"));
    QCOMPARE(f.alerts.asked[0].text,
             QStringLiteral("Are you sure you want to delete this record? Edit > Undo brings it back."));
    QCOMPARE(f.alerts.asked[0].buttons, (QStringList{"Cancel", "Delete"}));
  }

  // The locale's formats are the first defaults: one of the preferences
  // window's choices each, written at the first start only.
  void TheLocaleSetsTheFirstDefaults_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("decimal");
    QTest::newRow("C") << QLocale::c() << "%m/%d/%Y" << "%H:%M:%S" << ".";
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "%m/%d/%Y" << "%I:%M:%S %p"
                           << ".";
    QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "%d/%m/%Y" << "%H:%M:%S"
                           << ".";
    QTest::newRow("de_DE") << kGerman << "%d.%m.%Y" << "%H:%M:%S" << ".";
    QTest::newRow("nl_NL") << QLocale(QLocale::Dutch, QLocale::Netherlands) << "%d-%m-%Y" << "%H:%M:%S" << ".";
  }
  void TheLocaleSetsTheFirstDefaults() {
    QFETCH(QLocale, locale);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, decimal);
    AppFixture f(AppFixture::Start::kLater, locale);
    f.app.Start(false);
    QCOMPARE(QString::fromStdString(f.settings.StringOr(keys::kDateFormat, "")), date);
    QCOMPARE(QString::fromStdString(f.settings.StringOr(keys::kTimeFormat, "")), time);
    QCOMPARE(QString::fromStdString(f.settings.StringOr(keys::kDecimalSeparator, "")), decimal);
    // Each is a choice the preferences window shows.
    QVERIFY(ChoiceIndexForStored(DateFormatChoices(), date.toStdString()) >= 0);
    QVERIFY(ChoiceIndexForStored(TimeFormatChoices(), time.toStdString()) >= 0);
    QVERIFY(ChoiceIndexForStored(DecimalSeparatorChoices(), decimal.toStdString()) >= 0);
  }

  // The user's choice wins over the locale, and a later start with another
  // locale keeps what the first one wrote.
  void TheUsersChoiceWinsAfterTheFirstStart() {
    MemorySettingsStore settings;
    settings.SetString(keys::kTimeFormat, "%I:%M %p");  // chosen by the user
    RegisterPreferenceDefaults(settings, kGerman);
    QCOMPARE(settings.StringOr(keys::kTimeFormat, ""), std::string("%I:%M %p"));
    QCOMPARE(settings.StringOr(keys::kDateFormat, ""), std::string("%d.%m.%Y"));
    RegisterPreferenceDefaults(settings, QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(settings.StringOr(keys::kDateFormat, ""), std::string("%d.%m.%Y"));
    QCOMPARE(settings.StringOr(keys::kDecimalSeparator, ""), std::string("."));
  }

  // The same edits with the same preferences write the same file in any
  // language: no translated text reaches a database.
  void AGermanSaveWritesTheBytesOfAnEnglishOne() {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Parts.pdb"));
    QVERIFY(WriteTestDatabase(PartsDatabase(), source));
    const QByteArray original = ReadBytes(source);
    QVERIFY(!original.isEmpty());
    const QByteArray english = EditAndSave(QLocale::c(), original);
    const QByteArray german = EditAndSave(kGerman, original);
    QVERIFY(!english.isEmpty());
    QVERIFY(english != original);  // the edits were written
    QCOMPARE(german.size(), english.size());
    QVERIFY(german == english);
  }
};

QTEST_MAIN(TranslationTest)
#include "TranslationTest.moc"
