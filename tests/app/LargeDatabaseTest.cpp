// A database at the record limit in the window: it opens, paints, scrolls,
// sorts and filters. The times are written to the test's log for reading,
// never asserted (speed is measured in bench/).
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/application/Corvane3Application.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "engine/Database.h"
#include "engine/FieldText.h"
#include "platform/MemorySettingsStore.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

// Builds one database file at the record limit in initTestCase; the test function opens it through
// its own AppFixture.
class LargeDatabaseTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Set once in initTestCase; the file lives in dir_, which QTemporaryDir removes along with the
  // test object.
  QString path_;

 private Q_SLOTS:
  void initTestCase() {
    TestDatabase desc;
    desc.fields = {{"Name", kFieldText, 30, 80}, {"Number", kFieldInteger, 0, 40}, {"Price", kFieldFloat, 2, 40},
                   {"Day", kFieldDate, 0, 50}};
    desc.quickSearchField = 0;
    path_ = dir_.filePath(QStringLiteral("Large.pdb"));
    QVERIFY(WriteTestDatabase(desc, path_));
    EngineContext context;
  Database db(context);
    const QByteArray p = QFile::encodeName(path_);
    QVERIFY(db.OpenFile(std::string(p.constData(), static_cast<std::size_t>(p.size()))).ok());
    MasterRecord& m = db.GetMasterRecord();
    // Fills the file through the engine directly, so the window's timings start from a file
    // already holding kMaximumRecords records.
    for (int i = 0; i < kMaximumRecords; ++i) {
      WorkingRecord working = InitWorkingRecordHandle(m);
      // Scatters the numbers so the records are stored out of order and the sort below has work to
      // do: i = 0 gives n = 0, and i = 1 gives 7919 modulo kMaximumRecords.
      const int n = (i * 7919) % kMaximumRecords;
      SetFieldStr(db, 0, "name " + std::to_string(n), m, working);
      SetFieldStr(db, 1, std::to_string(n), m, working);
      // n = 1234 gives the price 234.25.
      SetFieldStr(db, 2, std::to_string(n % 1000) + ".25", m, working);
      SetFieldStr(db, 3, "01/15/2020", m, working);
      const Bytes stored = WriteWorkingRecord(working, m);
      // A return of 99999 from AddRawRecord is taken as failure.
      QVERIFY(db.AddRawRecord(stored, true, nullptr) != 99999);
    }
    QVERIFY(db.Save(db.GetFileName()).ok());
  }

  void OpensScrollsSortsAndFilters() {
    AppFixture f;
    Corvane3Application& app = f.app;
    QElapsedTimer t;
    t.start();
    Corvane3DatabaseWindow* w = app.OpenPath(path_, std::nullopt);
    QVERIFY(w);
    w->resize(900, 600);
    (void)w->grab();  // the first paint
    // restart returns the time since the last start and starts again, so each logged figure covers
    // one stage only.
    qInfo("open to first paint: %lld ms", static_cast<long long>(t.restart()));
    QCOMPARE(w->Model().rowCount(), kMaximumRecords);

    QScrollBar* bar = w->Table()->verticalScrollBar();
    for (int step = 0; step <= 10; ++step) {
      // Steps through tenths of the range: step 0 is the top, step 5 halfway and step 10 the
      // bottom.
      bar->setValue(bar->maximum() * step / 10);
      (void)w->grab();
    }
    qInfo("eleven scroll positions painted: %lld ms", static_cast<long long>(t.restart()));

    // Sorts ascending on field 1, the integer field; the other two keys carry field -1.
    w->PerformSort({SortKey{1, true}, SortKey{-1, true}, SortKey{-1, true}});
    (void)w->grab();
    qInfo("sort by a number and paint: %lld ms", static_cast<long long>(t.restart()));
    QCOMPARE(w->Model().index(0, 1).data().toString(), QStringLiteral("0"));
    QCOMPARE(w->Model().index(kMaximumRecords - 1, 1).data().toString(), QString::number(kMaximumRecords - 1));

    w->QuickSearchBox()->setText(QStringLiteral("name 6499"));
    (void)w->grab();
    qInfo("quick search and paint: %lld ms", static_cast<long long>(t.restart()));
    QCOMPARE(w->Model().rowCount(), 11);  // 6499 and 64990 ... 64999
    // Clears the edited mark so that closing at fixture teardown meets no unsaved document.
    w->Document().SetEdited(false);
  }
};

QTEST_MAIN(LargeDatabaseTest)
#include "LargeDatabaseTest.moc"
