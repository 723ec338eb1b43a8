// The encodings of delimited text in the database window: export asks
// which to write and writes those bytes; an import of UTF-8 text holding
// characters Windows-1252 cannot hold says how many and where, and either
// replaces them or stops with the reason an import has always given.
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QCheckBox>
#include <QTimer>
#include <QtTest>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/databasewindow/ImportNewDatabasePanel.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/document/DocumentTransfer.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

// A text whose lines 2 and 4 hold three characters Windows-1252 cannot hold
// (Cyrillic Zhe, a Chinese character and an emoji); the e acute it can.
const QByteArray kWide = "caf\xC3\xA9,1\nZ\xD0\x96 \xE4\xB8\xAD,2\nplain,3\n\xF0\x9F\x98\x80,4\n";

// Accepts the modal dialog (the import preview) that opens next.
void AcceptNextDialog() {
  QTimer::singleShot(0, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->accept();
  });
}

QString Cell(Corvane3DatabaseWindow* w, int row, int column) {
  return w->Model().data(w->Model().index(row, column), Qt::DisplayRole).toString();
}

}  // namespace

class TransferEncodingTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void ExportAsksTheEncodingAndWritesItsBytes() {
    const struct {
      int answer;
      QByteArray expected;
    } cases[] = {
        {0, "caf\xE9 \x80" ",7,"},                    // Windows-1252, as the handheld reads it
        {1, "caf\xC3\xA9 \xE2\x82\xAC" ",7,"},        // UTF-8
    };
    for (const auto& c : cases) {
      AppFixture f;
      TestDatabase desc = PartsDatabase();
      desc.rows = {{"caf\xE9 \x80", "7", "", "0", "", "", ""}};
      Corvane3DatabaseWindow* w = f.Open(desc);
      QVERIFY(w);
      const QString out = f.File("out.csv");
      f.alerts.answers = {1, 1, c.answer};  // no names, no quotes, the encoding
      f.alerts.paths = {out};
      w->ExportWithDelimiter(',');
      QCOMPARE(f.alerts.asked.size(), std::size_t(3));
      QCOMPARE(f.alerts.asked[2].title, QStringLiteral("Which character set?"));
      QCOMPARE(f.alerts.asked[2].buttons, (QStringList{"Windows-1252", "UTF-8", "Cancel"}));
      QVERIFY2(ReadBytes(out).startsWith(c.expected), ReadBytes(out).constData());
    }

    // Cancel at the encoding writes nothing.
    AppFixture f;
    Corvane3DatabaseWindow* w = f.Open(PartsDatabase());
    QVERIFY(w);
    f.alerts.answers = {0, 0, 2};
    f.alerts.paths = {f.File("never.csv")};
    w->ExportWithDelimiter(',');
    QVERIFY(!QFileInfo::exists(f.File("never.csv")));
    QCOMPARE(f.alerts.paths.size(), 1);  // the save panel was not shown
  }

  void ImportOfUnmappableCharactersAsksThenReplacesOrStops() {
    for (const bool replace : {true, false}) {
      AppFixture f;
      Corvane3DatabaseWindow* w = f.Open(PartsDatabase());
      QVERIFY(w);
      const QString csv = f.File("wide.csv");
      QVERIFY(WriteBytes(csv, kWide));
      // Append, first line is data, quotes; the preview guesses UTF-8.
      f.alerts.answers = {0, 1, 0, replace ? 0 : 1};
      f.alerts.paths = {csv};
      AcceptNextDialog();
      w->ImportWithDelimiter(',');
      QVERIFY(f.alerts.asked.size() >= 4);
      const ScriptedAlerts::Asked& asked = f.alerts.asked[3];
      QCOMPARE(asked.title, QStringLiteral("Characters the handheld cannot show"));
      QCOMPARE(asked.buttons, (QStringList{QStringLiteral("Replace with \u201C?\u201D"), QStringLiteral("Stop")}));
      QVERIFY2(asked.text.contains(QStringLiteral("\u201Cwide.csv\u201D holds 3 characters that Windows-1252 cannot "
                                                  "hold, on line 2 (\u201C\u0416\u201D U+0416, \u201C\u4E2D\u201D "
                                                  "U+4E2D) and line 4 (\u201C\U0001F600\u201D U+1F600)")),
               qPrintable(asked.text));
      if (replace) {
        QCOMPARE(f.alerts.asked.size(), std::size_t(4));
        QCOMPARE(w->Model().rowCount(), 7);
        QCOMPARE(Cell(w, 3, 0), QStringLiteral("caf\u00E9"));
        QCOMPARE(Cell(w, 4, 0), QStringLiteral("Z? ?"));
        QCOMPARE(Cell(w, 6, 0), QStringLiteral("?"));
        QVERIFY(w->Document().IsEdited());
      } else {
        // Stopped: the import fails as it always has, at the first of them.
        QCOMPARE(f.alerts.asked.size(), std::size_t(5));
        QCOMPARE(f.alerts.asked[4].title, QStringLiteral("Could not import the file."));
        QVERIFY2(f.alerts.asked[4].text.startsWith(QStringLiteral("Error:Reading Line 2! the character U+0416")),
                 qPrintable(f.alerts.asked[4].text));
        QCOMPARE(w->Model().rowCount(), 3);
        QVERIFY(!w->Document().IsEdited());
      }
    }
  }

  void TextWithoutUnmappableCharactersIsNotAskedAbout() {
    AppFixture f;
    Corvane3DatabaseWindow* w = f.Open(PartsDatabase());
    QVERIFY(w);
    const QString csv = f.File("fine.csv");
    QVERIFY(WriteBytes(csv, "caf\xC3\xA9,1\n"));
    f.alerts.answers = {0, 1, 0};
    f.alerts.paths = {csv};
    AcceptNextDialog();
    w->ImportWithDelimiter(',');
    QCOMPARE(f.alerts.asked.size(), std::size_t(3));
    QCOMPARE(w->Model().rowCount(), 4);
    QCOMPARE(Cell(w, 3, 0), QStringLiteral("caf\u00E9"));
  }

  void NewDatabaseFromTextAsksToo() {
    for (const bool replace : {true, false}) {
      AppFixture f;
      ImportNewDatabasePanel panel(f.app, f.alerts, f.settings);
      panel.FileField()->setText(f.File("wide.csv"));
      QVERIFY(WriteBytes(f.File("wide.csv"), kWide));
      panel.FieldNamesBox()->setChecked(false);
      const QString saved = f.File("Wide.pdb");
      f.alerts.answers = {replace ? 0 : 1};
      f.alerts.paths = {saved};
      QCOMPARE(panel.Import(false), replace);
      QCOMPARE(f.alerts.asked[0].title, QStringLiteral("Characters the handheld cannot show"));
      QCOMPARE(QFileInfo::exists(saved), replace);
      if (!replace) {
        QCOMPARE(f.alerts.asked.size(), std::size_t(2));
        QVERIFY(f.alerts.asked[1].text.startsWith(QStringLiteral("Error:Reading Line 2!")));
      }
    }
  }

  void PreviewShowsTheReplacedCharacters() {
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("wide.csv"));
    QVERIFY(WriteBytes(csv, kWide));
    const ImportPreview p = PreviewDelimitedFile(csv, ',', false, TextEncoding::kUtf8, 20);
    QVERIFY2(p.ok, qPrintable(p.why));
    QCOMPARE(p.rows.size(), std::size_t(4));
    QCOMPARE(p.rows[1][0], QStringLiteral("Z? ?"));
    QCOMPARE(p.replaced, 3L);
  }
};

QTEST_MAIN(TransferEncodingTest)
#include "TransferEncodingTest.moc"
