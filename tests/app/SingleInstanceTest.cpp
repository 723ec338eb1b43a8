// One instance per user: what a later start sends, what the running one
// takes from its socket and what it drops, a name left by an instance that
// is gone, and two real starts of the application.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <functional>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

#include "AppTestSupport.h"
#include "app/application/SingleInstance.h"

using namespace corvane::app;
using namespace corvane::app::test;

namespace {

// Waits for the running instance's signals while a later start in this
// process blocks on its socket: the sending side runs on a thread of its own.
bool SendFromThread(const QString& name, const QStringList& paths) {
  bool taken = false;
  std::unique_ptr<QThread> thread(QThread::create([&] {
    SingleInstance later(name);
    taken = later.SendToRunning(paths);
  }));
  thread->start();
  while (!thread->wait(10)) QCoreApplication::processEvents();
  return taken;
}

// Bytes written raw to the running instance; its answer (empty when it
// closed without one).
QByteArray SendRaw(const QString& name, const QByteArray& bytes) {
  QByteArray answer;
  std::unique_ptr<QThread> thread(QThread::create([&] {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(5000)) return;
    socket.write(bytes);
    socket.waitForBytesWritten(5000);
    while (socket.waitForReadyRead(5000)) answer += socket.readAll();
    answer += socket.readAll();
  }));
  thread->start();
  while (!thread->wait(10)) QCoreApplication::processEvents();
  return answer;
}

// A private home and runtime folder, so that the application started here
// never meets the user's own instance or settings.
QProcessEnvironment PrivateEnvironment(const QTemporaryDir& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.*=false"));
  // In a sanitizer build the program's exit code is what these tests read;
  // leaks are the test binaries' own check, not the started program's.
  const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
  env.insert(QStringLiteral("ASAN_OPTIONS"),
             asan.isEmpty() ? QStringLiteral("detect_leaks=0") : asan + QStringLiteral(":detect_leaks=0"));
  return env;
}

QStringList RecentFilesIn(const QString& settingsFile) {
  QFile file(settingsFile);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList found;
  const QByteArray bytes = file.readAll();
  // The recent files are one of the settings' lists; any list holding the
  // path counts.
  const QJsonDocument doc = QJsonDocument::fromJson(bytes);
  const std::function<void(const QJsonValue&)> walk = [&](const QJsonValue& v) {
    if (v.isString()) found << v.toString();
    if (v.isArray())
      for (const QJsonValue& item : v.toArray()) walk(item);
    if (v.isObject())
      for (const QJsonValue& item : v.toObject()) walk(item);
  };
  walk(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
  return found;
}

}  // namespace

class SingleInstanceTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void MessagesCarryPlainAbsolutePathsOnly() {
    const QStringList paths{QStringLiteral("/home/ann/Parts.pdb"), QStringLiteral("/tmp/Caf\u00e9 list.pdb")};
    QCOMPARE(SingleInstance::Decode(SingleInstance::Encode(paths)), std::optional<QStringList>(paths));
    QCOMPARE(SingleInstance::Decode(SingleInstance::Encode({})), std::optional<QStringList>(QStringList()));
    QCOMPARE(SingleInstance::Decode(SingleInstance::Encode({QStringLiteral("/a/../b/./c.pdb")})),
             std::optional<QStringList>(QStringList{QStringLiteral("/b/c.pdb")}));

    const QByteArray first("corvane-desktop open 1\n");
    const struct {
      const char* name;
      QByteArray message;
    } refused[] = {
        {"empty", {}},
        {"no first line", "/a.pdb\nend\n"},
        {"wrong first line", "corvane-desktop open 2\n/a.pdb\nend\n"},
        {"no last line", first + "/a.pdb\n"},
        {"cut in a path", first + "/a.p"},
        {"relative path", first + "a.pdb\nend\n"},
        {"a URL", first + "file:///a.pdb\nend\n"},
        {"empty line", first + "/a.pdb\n\nend\n"},
        {"control character", first + "/a\x01.pdb\nend\n"},
        {"a NUL", first + QByteArray("/a\0b.pdb\nend\n", 14)},
        {"not UTF-8", first + "/caf\xe9.pdb\nend\n"},
        {"too large", first + "/" + QByteArray(SingleInstance::kMaxMessageBytes, 'a') + "\nend\n"},
        {"too many paths", first + QByteArray("/a.pdb\n").repeated(SingleInstance::kMaxPaths + 1) + "end\n"},
    };
    for (const auto& r : refused) QVERIFY2(!SingleInstance::Decode(r.message), r.name);
  }

  void TheRunningInstanceReceivesALaterStartsFiles() {
    QTemporaryDir dir;
    const QString name = SingleInstance::ServerNameIn(dir.path());
    SingleInstance later(name);
    QVERIFY(!later.SendToRunning({QStringLiteral("/x.pdb")}));  // none runs yet

    SingleInstance running(name);
    QVERIFY(running.Listen());
    QSignalSpy received(&running, &SingleInstance::filesReceived);
    const QStringList paths{dir.filePath(QStringLiteral("One.pdb")), dir.filePath(QStringLiteral("Two.pdb"))};
    QVERIFY(SendFromThread(name, paths));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toStringList(), paths);

    // A start without files only brings the running one forward.
    QVERIFY(SendFromThread(name, {}));
    QTRY_COMPARE(received.size(), 2);
    QCOMPARE(received.at(1).at(0).toStringList(), QStringList());

    // More files than one message holds arrive in several.
    QStringList many;
    for (int i = 0; i < SingleInstance::kMaxPaths + 5; ++i) many << dir.filePath(QStringLiteral("f%1.pdb").arg(i));
    QVERIFY(SendFromThread(name, many));
    QTRY_COMPARE(received.size(), 4);
    QCOMPARE(received.at(2).at(0).toStringList() + received.at(3).at(0).toStringList(), many);
  }

  void GarbageAndOversizeMessagesAreDropped() {
    QTemporaryDir dir;
    const QString name = SingleInstance::ServerNameIn(dir.path());
    SingleInstance running(name);
    QVERIFY(running.Listen());
    QSignalSpy received(&running, &SingleInstance::filesReceived);

    QCOMPARE(SendRaw(name, "hello\nend\n"), QByteArray());
    QCOMPARE(SendRaw(name, "corvane-desktop open 1\nrelative.pdb\nend\n"), QByteArray());
    // Far more than a message may hold, without an end: dropped once it is
    // too large, not read on.
    QCOMPARE(SendRaw(name, "corvane-desktop open 1\n/" + QByteArray(4 * SingleInstance::kMaxMessageBytes, 'a')),
             QByteArray());
    QCOMPARE(received.size(), 0);

    // The instance still serves the next start.
    QCOMPARE(SendRaw(name, SingleInstance::Encode({QStringLiteral("/ok.pdb")})), QByteArray("ok\n"));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toStringList(), QStringList{QStringLiteral("/ok.pdb")});
  }

  void ANameLeftByAnInstanceThatIsGoneIsTakenOver() {
#ifndef Q_OS_UNIX
    QSKIP("a socket left behind is a file on Unix only");
#else
    QTemporaryDir dir;
    const QString name = SingleInstance::ServerNameIn(dir.path());
    // What an instance that crashed leaves: a socket file nobody listens on.
    const QByteArray path = QFile::encodeName(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    QVERIFY(static_cast<std::size_t>(path.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(name));

    SingleInstance later(name);
    QVERIFY(!later.SendToRunning({QStringLiteral("/x.pdb")}));
    SingleInstance running(name);
    QString why;
    QVERIFY2(running.Listen(&why), qPrintable(why));
    QSignalSpy received(&running, &SingleInstance::filesReceived);
    QVERIFY(SendFromThread(name, {QStringLiteral("/x.pdb")}));
    QTRY_COMPARE(received.size(), 1);

    // A name someone does listen on is not taken from them.
    SingleInstance second(name);
    QVERIFY(!second.Listen(&why));
    QVERIFY(running.Listening());
#endif
  }

  // The real application as a later start: it hands its file, made
  // absolute, to the instance running here, and ends with 0.
  void ALaterStartOfTheApplicationHandsOverItsFilesAndEnds() {
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("run")));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SingleInstance running(SingleInstance::ServerNameIn(home.filePath(QStringLiteral("run"))));
    QVERIFY(running.Listen());
    QSignalSpy received(&running, &SingleInstance::filesReceived);

    QProcess later;
    later.setProcessEnvironment(PrivateEnvironment(home));
    later.setWorkingDirectory(home.path());
    later.start(QStringLiteral(CORVANE_DESKTOP_BINARY), {QStringLiteral("Parts.pdb")});
    QVERIFY(later.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(later.state() == QProcess::NotRunning, 60000);
    QCOMPARE(later.exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.exitCode(), 0);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toStringList(), QStringList{home.filePath(QStringLiteral("Parts.pdb"))});
  }

  // Two real starts: the second opens its database in the first, which
  // keeps it in its recent files, and ends; --new-instance keeps running.
  void TwoStartsOfTheApplicationShareOneInstance() {
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("run")));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString database = home.filePath(QStringLiteral("Parts.pdb"));
    QVERIFY(WriteTestDatabase(PartsDatabase(), database));
    const QString settings = home.filePath(QStringLiteral("config/corvane/settings.json"));
    const QString socket = SingleInstance::ServerNameIn(home.filePath(QStringLiteral("run")));

    QProcess first;
    first.setProcessEnvironment(PrivateEnvironment(home));
    first.start(QStringLiteral(CORVANE_DESKTOP_BINARY), {});
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 60000);
    QVERIFY(!RecentFilesIn(settings).contains(database));

    QProcess second;
    second.setProcessEnvironment(PrivateEnvironment(home));
    second.start(QStringLiteral(CORVANE_DESKTOP_BINARY), {database});
    QVERIFY(second.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 60000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(RecentFilesIn(settings).contains(database), 60000);
    QCOMPARE(first.state(), QProcess::Running);

    // Started on purpose: it opens its file itself instead of handing it
    // over. It keeps settings of its own, so that which of the two opened
    // the file shows.
    const QString other = home.filePath(QStringLiteral("Other.pdb"));
    QVERIFY(WriteTestDatabase(PartsDatabase(), other));
    QProcessEnvironment ownEnv = PrivateEnvironment(home);
    ownEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("own-config")));
    const QString ownSettings = home.filePath(QStringLiteral("own-config/corvane/settings.json"));
    QProcess own;
    own.setProcessEnvironment(ownEnv);
    own.start(QStringLiteral(CORVANE_DESKTOP_BINARY), {QStringLiteral("--new-instance"), other});
    QVERIFY(own.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(RecentFilesIn(ownSettings).contains(other), 60000);
    QCOMPARE(own.state(), QProcess::Running);
    QVERIFY(!RecentFilesIn(settings).contains(other));

    for (QProcess* p : {&own, &first}) {
      p->kill();
      QVERIFY(p->waitForFinished(30000));
    }
  }
};

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
