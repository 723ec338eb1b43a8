// The shared table of edits and opens, run through the desktop app's
// document: each case ends with the same stored value or the same refusal
// as the engine document and the command-line tool give.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "DocumentCases.h"
#include "app/document/DocumentDatabase.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::testing;

namespace {

// The field's number by its name, as the app lists its fields.
int FieldNamed(const DocumentDatabase& engine, const char* name) {
  const QStringList names = engine.AllFieldNames();
  return static_cast<int>(names.indexOf(QString::fromLatin1(name)));
}

}  // namespace

class DocumentCasesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void EndWithTheStoredValueOrTheRefusal_data() {
    QTest::addColumn<int>("index");
    const auto table = DocumentCaseTable();
    for (std::size_t i = 0; i < table.size(); ++i) QTest::newRow(table[i].name) << static_cast<int>(i);
  }
  void EndWithTheStoredValueOrTheRefusal() {
    QFETCH(int, index);
    const DocumentCase c = DocumentCaseTable()[static_cast<std::size_t>(index)];
    QTemporaryDir dir;
    EngineContext context;
    const std::string path = QDir(dir.path()).filePath(QString::fromLatin1(CaseFileName(c.file))).toStdString();
    QVERIFY(WriteCaseFile(context, path, c.file));
    const auto before = CaseFileBytes(path);

    // Opened as the window opens it: the encryption password given, or
    // opened locked.
    DocumentDatabase engine;
    DocumentDatabase::OpenQuestions questions;
    questions.encryptionPassword = [&c](const DocumentDatabase::PasswordCheck& matches) {
      DocumentDatabase::EncryptionChoice choice;
      const QString password = QString::fromStdString(kCasePassword);
      if (c.password && matches(password)) choice.password = password;
      return choice;
    };
    QString why;
    QCOMPARE(engine.OpenAsUser(QString::fromStdString(path), questions, &why), DocumentDatabase::OpenOutcome::kOpened);
    const int field = FieldNamed(engine, c.field);
    QVERIFY(field >= 0);

    // A new record is added as the window adds one, then its cell is typed.
    int record = c.record - 1;
    bool done = true;
    if (c.action == CaseAction::kAdd) {
      record = engine.AddNewRecord(&why);
      done = record >= 0;
    }
    if (done) done = engine.SetCellText(&record, field, QString::fromLatin1(c.text.c_str()), &why) !=
                     DocumentDatabase::CellWrite::kRefused;
    if (c.refusal) {
      QVERIFY2(!done, "stored although it should be refused");
      // The app starts its sentences with a capital letter.
      QVERIFY2(why.contains(QString::fromLatin1(c.refusal), Qt::CaseInsensitive), qPrintable(why));
      QCOMPARE(CaseFileBytes(path), before);
      return;
    }
    QVERIFY2(done, qPrintable(why));
    QVERIFY2(engine.Save(&why), qPrintable(why));
    std::string readBack;
    QCOMPARE(ReadCaseField(context, path, c.action == CaseAction::kSet ? c.record : 0, c.field, readBack),
             std::string(c.stored));
    if (c.file == CaseFile::kFieldsEnciphered || c.file == CaseFile::kWholeEnciphered)
      QVERIFY2(CaseRecordsEnciphered(context, path, c.file), "a record was written in clear");
  }
};

QTEST_MAIN(DocumentCasesTest)
#include "DocumentCasesTest.moc"
