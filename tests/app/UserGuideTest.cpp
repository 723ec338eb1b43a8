// Help finds the user guide: the installed copy below the program's prefix
// first, then the copy built in the build tree, and none when neither is
// there.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "app/application/UserGuide.h"

using namespace corvane::app;

namespace {

bool WriteFile(const QString& path, const QByteArray& content) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

}  // namespace

class UserGuideTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void findsTheGuideWhereItIs_data();
  void findsTheGuideWhereItIs();
  void aFolderCalledIndexHtmlIsNoGuide();
  void theBuildTreeHoldsTheBuiltGuide();
  void theProgramFindsTheBuiltGuide();
};

// A temporary prefix laid out as an installation (bin/ for the program,
// the guide below share/), and a separate build-tree guide folder.
void UserGuideTest::findsTheGuideWhereItIs_data() {
  QTest::addColumn<bool>("installed");
  QTest::addColumn<bool>("built");
  QTest::addColumn<bool>("buildDirKnown");
  QTest::addColumn<QString>("expected");  // "installed", "built" or ""

  QTest::newRow("installed only") << true << false << true << QStringLiteral("installed");
  QTest::newRow("installed wins over the build tree") << true << true << true << QStringLiteral("installed");
  QTest::newRow("build tree only") << false << true << true << QStringLiteral("built");
  QTest::newRow("installed, no build tree compiled in") << true << false << false << QStringLiteral("installed");
  QTest::newRow("neither") << false << false << false << QString();
  QTest::newRow("build tree folder without its page") << false << false << true << QString();
}

void UserGuideTest::findsTheGuideWhereItIs() {
  QFETCH(bool, installed);
  QFETCH(bool, built);
  QFETCH(bool, buildDirKnown);
  QFETCH(QString, expected);

  QTemporaryDir root;
  QVERIFY(root.isValid());
  const QString prefix = root.filePath(QStringLiteral("prefix"));
  const QString bin = prefix + QStringLiteral("/bin");
  QVERIFY(QDir().mkpath(bin));
  QVERIFY(WriteFile(bin + QStringLiteral("/corvane-desktop"), "program"));
  const QString installedPage = prefix + QLatin1Char('/') + InstalledUserGuideDir() + QStringLiteral("/index.html");
  const QString buildDir = root.filePath(QStringLiteral("build/docs/guide"));
  QVERIFY(QDir().mkpath(buildDir));
  const QString builtPage = buildDir + QStringLiteral("/index.html");
  if (installed) QVERIFY(WriteFile(installedPage, "<html>installed</html>"));
  if (built) QVERIFY(WriteFile(builtPage, "<html>built</html>"));

  const QString found = FindUserGuide(bin, buildDirKnown ? buildDir : QString());
  if (expected.isEmpty()) {
    QVERIFY2(found.isEmpty(), qPrintable(found));
    return;
  }
  const QString want = expected == QStringLiteral("installed") ? installedPage : builtPage;
  QCOMPARE(QFileInfo(found).canonicalFilePath(), QFileInfo(want).canonicalFilePath());
  QVERIFY(QFileInfo(found).isAbsolute());
}

void UserGuideTest::aFolderCalledIndexHtmlIsNoGuide() {
  QTemporaryDir root;
  QVERIFY(root.isValid());
  const QString bin = root.filePath(QStringLiteral("bin"));
  QVERIFY(QDir().mkpath(bin));
  QVERIFY(QDir().mkpath(root.filePath(InstalledUserGuideDir() + QStringLiteral("/index.html"))));
  const QString buildDir = root.filePath(QStringLiteral("build-guide"));
  QVERIFY(WriteFile(buildDir + QStringLiteral("/index.html"), "<html>built</html>"));
  QCOMPARE(FindUserGuide(bin, buildDir), QFileInfo(buildDir + QStringLiteral("/index.html")).absoluteFilePath());
  QVERIFY(FindUserGuide(bin, QString()).isEmpty());
}

// The build made the guide the program falls back on, and it is the whole
// guide: every part is there and docutils reported no problem in it.
void UserGuideTest::theBuildTreeHoldsTheBuiltGuide() {
  QFile page(QDir(BuildTreeUserGuideDir()).filePath(QStringLiteral("index.html")));
  QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
  const QString html = QString::fromUtf8(page.readAll());
  for (const char* part : {"Getting started", "The launch window", "The database window", "The record form",
                           "Database properties", "Import and export", "Synchronising",
                           "Passwords and encryption", "Damaged files", "Backups", "The command line"})
    QVERIFY2(html.contains(QString::fromUtf8(part)), part);
  QVERIFY(!html.contains(QStringLiteral("class=\"system-message\"")));
}

// The test program is not installed (no share/ above its folder), so the
// program's own lookup lands on the build tree's guide.
void UserGuideTest::theProgramFindsTheBuiltGuide() {
  const QUrl url = UserGuideUrl();
  QVERIFY(url.isValid());
  QVERIFY(url.isLocalFile());
  QCOMPARE(QFileInfo(url.toLocalFile()).canonicalFilePath(),
           QFileInfo(QDir(BuildTreeUserGuideDir()).filePath(QStringLiteral("index.html"))).canonicalFilePath());
}

QTEST_GUILESS_MAIN(UserGuideTest)
#include "UserGuideTest.moc"
