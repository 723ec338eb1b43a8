// One running application per user: a later start hands the files it was
// given to the running one through a local socket and ends; the running one
// listens on that socket and says which files arrived.
//
// What arrives on the socket comes from outside: a message is bounded in
// size, its paths are plain absolute file paths, and a message that does
// not parse is dropped.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace corvane::app {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // The most bytes one message may have.
  static constexpr int kMaxMessageBytes = 256 * 1024;
  // The most paths one message may carry.
  static constexpr int kMaxPaths = 1000;

  // `serverName`: where the running instance listens (ServerName()).
  explicit SingleInstance(QString serverName, QObject* parent = nullptr);
  ~SingleInstance() override;

  // The socket of the current user: in the user's runtime folder, which no
  // other user can reach, where there is one.
  static QString ServerName();
  // The socket of an instance whose runtime folder is `runtimeFolder`.
  static QString ServerNameIn(const QString& runtimeFolder);

  // Hands `paths` (absolute file paths; may be empty) to the running
  // instance. True when one took them; false when none runs or it did not
  // answer within `timeoutMs` milliseconds.
  bool SendToRunning(const QStringList& paths, int timeoutMs = 5000);

  // Becomes the running instance: listens for later starts. A name left by
  // an instance that is gone (nothing answers on it) is taken over. False,
  // with the reason in `why`, when it cannot listen.
  bool Listen(QString* why = nullptr);
  bool Listening() const;
  const QString& Name() const { return name_; }

  // The message that carries `paths`, and the paths a message carries
  // (nullopt for a message that does not parse or is too large).
  static QByteArray Encode(const QStringList& paths);
  static std::optional<QStringList> Decode(const QByteArray& message);

 Q_SIGNALS:
  // A later start handed over these files (none when it was given none).
  void filesReceived(const QStringList& paths);

 private:
  void Accept();
  void Read(QLocalSocket* socket);

  QString name_;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace corvane::app
