#include "app/application/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <utility>

namespace corvane::app {
namespace {

// A message: the first line, one line per path, the last line.
constexpr char kFirstLine[] = "corvane-desktop open 1\n";
constexpr char kLastLine[] = "end\n";
constexpr char kTaken[] = "ok\n";
// A later start that connects and then says nothing is dropped after this.
constexpr int kReadLimitMs = 10000;

bool PlainPath(const QString& path) {
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) return false;
  for (const QChar c : path)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  return true;
}

// A connection that broke the rules is closed without an answer.
void Drop(QLocalSocket* socket) {
  socket->abort();
  socket->deleteLater();
}

}  // namespace

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), name_(std::move(serverName)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::ServerName() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty()) return ServerNameIn(runtime);
  // No runtime folder: a name of the user's own.
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
  return QStringLiteral("corvane-desktop-") + user;
}

QString SingleInstance::ServerNameIn(const QString& runtimeFolder) {
  return QDir(runtimeFolder).filePath(QStringLiteral("corvane-desktop.socket"));
}

QByteArray SingleInstance::Encode(const QStringList& paths) {
  QByteArray message(kFirstLine);
  for (const QString& p : paths) message += p.toUtf8() + '\n';
  message += kLastLine;
  return message;
}

std::optional<QStringList> SingleInstance::Decode(const QByteArray& message) {
  if (message.size() > kMaxMessageBytes || !message.startsWith(kFirstLine) || !message.endsWith(kLastLine))
    return std::nullopt;
  const qsizetype first = static_cast<qsizetype>(sizeof kFirstLine - 1);
  const qsizetype last = static_cast<qsizetype>(sizeof kLastLine - 1);
  if (message.size() < first + last) return std::nullopt;
  const QByteArray body = message.mid(first, message.size() - first - last);
  QStringList paths;
  if (body.isEmpty()) return paths;
  if (!body.endsWith('\n')) return std::nullopt;
  const QList<QByteArray> lines = body.left(body.size() - 1).split('\n');
  if (lines.size() > kMaxPaths) return std::nullopt;
  for (const QByteArray& line : lines) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString path = utf8(line);
    if (utf8.hasError() || !PlainPath(path)) return std::nullopt;
    paths << QDir::cleanPath(path);
  }
  return paths;
}

bool SingleInstance::SendToRunning(const QStringList& paths, int timeoutMs) {
  // Files that do not fit one message go in several.
  QList<QStringList> batches{{}};
  qsizetype bytes = 0;
  for (const QString& p : paths) {
    const qsizetype size = p.toUtf8().size() + 1;
    if (!batches.back().isEmpty() &&
        (batches.back().size() >= kMaxPaths || bytes + size > kMaxMessageBytes - 64)) {
      batches.append(QStringList());
      bytes = 0;
    }
    batches.back() << p;
    bytes += size;
  }
  for (const QStringList& batch : batches) {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(Encode(batch));
    while (socket.bytesToWrite() > 0)
      if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // The answer may come together with the end of the connection.
    QByteArray reply = socket.readAll();
    while (reply.size() < static_cast<qsizetype>(sizeof kTaken - 1) && socket.waitForReadyRead(timeoutMs))
      reply += socket.readAll();
    reply += socket.readAll();
    if (reply != kTaken) return false;
  }
  return true;
}

bool SingleInstance::Listen(QString* why) {
  // A name something answers on belongs to a running instance. One nothing
  // answers on was left by an instance that is gone and is taken over.
  // (Asked first: with access options set, listening would replace the
  // name even while another instance uses it.)
  {
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(1000)) {
      // Data, not interface: goes to the system log, stays English.
      if (why) *why = QStringLiteral("another instance listens on ") + name_;
      return false;
    }
  }
  QLocalServer::removeServer(name_);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  const bool listening = server_->listen(name_);
  if (!listening) {
    if (why) *why = server_->errorString();
    server_.reset();
    return false;
  }
  connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::Accept);
  return true;
}

bool SingleInstance::Listening() const { return server_ && server_->isListening(); }

void SingleInstance::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    QTimer::singleShot(kReadLimitMs, socket, [socket] { Drop(socket); });
    if (socket->bytesAvailable() > 0) Read(socket);
  }
}

void SingleInstance::Read(QLocalSocket* socket) {
  // What has come so far is kept on the socket itself.
  const char* const kBuffer = "corvaneMessage";
  QByteArray message = socket->property(kBuffer).toByteArray();
  message += socket->read(kMaxMessageBytes + 1 - message.size());
  if (message.size() > kMaxMessageBytes) {
    Drop(socket);
    return;
  }
  if (!message.endsWith(QByteArray("\n") + kLastLine)) {
    socket->setProperty(kBuffer, message);
    return;
  }
  socket->setProperty(kBuffer, QVariant());
  const std::optional<QStringList> paths = Decode(message);
  if (!paths) {
    Drop(socket);
    return;
  }
  socket->write(kTaken);
  socket->flush();
  socket->disconnectFromServer();
  Q_EMIT filesReceived(*paths);
}

}  // namespace corvane::app
