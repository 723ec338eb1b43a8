// A sync session run on a thread of its own, so that the session window
// and every open document stay responsive while it works. What the session
// shows arrives on the worker thread and is passed to the window's thread
// as queued signals; a question waits on the worker thread until the
// window answers it. Cancel stops the session before its next database and
// abandons the transfer in progress (the file it was replacing stays as it
// was: every transfer writes a temporary file renamed only when complete).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "sync/SyncObserver.h"
#include "sync/SyncSession.h"

namespace corvane {
class HttpClient;
class SettingsStore;
}  // namespace corvane

namespace corvane::app {

class SyncWorker : public QObject, private SyncObserver {
  Q_OBJECT

 public:
  // `http` is the client a network device uses (null for a volume); the
  // worker keeps both for the session's life.
  SyncWorker(SyncSessionConfig config, std::unique_ptr<SyncDevice> device, std::unique_ptr<HttpClient> http,
                SettingsStore& store, QObject* parent = nullptr);
  // Abandons a session still running and waits for its thread.
  ~SyncWorker() override;

  DeviceKind Kind() const { return kind_; }
  const QString& User() const { return user_; }

  void Start();
  bool Running() const { return running_.load(); }
  bool Cancelling() const { return cancel_.load(); }
  // The session stops before its next database and the transfer in
  // progress is abandoned.
  void Cancel();
  // Cancel, answer any open question with its safe button, and wait for
  // the thread (quitting).
  void Abandon();
  // The answer to the question last signalled.
  void Answer(int button);
  // The session's result; valid once `finished` was signalled.
  const SyncReport& Report() const { return report_; }

 Q_SIGNALS:
  void titleChanged(const QString& title);
  void headlineChanged(const QString& headline);
  void statusChanged(const QString& status);
  void directionChanged(int direction);
  void databaseProgress(int done, int total);
  void transferProgress(qulonglong bytes, qulonglong total);
  void questionAsked(int kind, const QString& title, const QString& message, const QStringList& buttons,
                     int safeAnswer);
  void logShown(const QString& path);
  void finished();

 private:
  // SyncObserver, called on the worker thread.
  void Title(std::string_view t) override;
  void Headline(std::string_view t) override;
  void Status(std::string_view t) override;
  void Direction(int d) override;
  void DatabaseProgress(int done, int total) override;
  void TransferProgress(std::uint64_t bytes, std::uint64_t total) override;
  int Ask(const SyncQuestion& question) override;
  void ShowLog(std::string_view path) override;

  void RunSession();

  SyncSessionConfig config_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<SyncDevice> device_;
  SettingsStore& store_;
  DeviceKind kind_;
  QString user_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> abort_{false};
  std::atomic<bool> running_{false};
  std::thread thread_;
  SyncReport report_;

  std::mutex questionMutex_;
  std::condition_variable questionAnswered_;
  std::optional<int> answer_;

  // Transfer progress is passed on at most every few milliseconds.
  std::chrono::steady_clock::time_point lastTransferSignal_{};
  std::uint64_t lastBytes_ = 0;
};

// Session text (UTF-8, or Windows-1252 where a device's name came through
// unchanged) as shown.
QString SessionText(std::string_view text);

}  // namespace corvane::app
