/*
 * Runs one SyncSession on a thread it owns, acting as the session's observer, and keeps the device
 * and HTTP client alive for the session. Observer calls arrive on the worker thread; text is
 * decoded and passed on as signals. Ask blocks that thread on a condition variable until Answer
 * supplies a button or Cancel or Abandon sets the abort flag. The destructor abandons the session
 * and joins its thread.
 */
#include "app/sync/SyncWorker.h"

#include <QStringDecoder>

#include "app/common/TextConvert.h"
#include "platform/HttpClient.h"
#include "platform/SettingsStore.h"

namespace corvane::app {
namespace {

// Example: progress calls at 0, 10, 20 and 50 ms of one transfer emit only at 0 and 50 ms, unless
// a transfer starts or completes in between.
constexpr std::chrono::milliseconds kTransferSignalInterval{40};

const Clock& SessionClock() {
  // One clock is shared by every session. A function-local static is initialised once, even across
  // threads.
  static const Clock clock;
  return clock;
}

}  // namespace

QString SessionText(std::string_view text) {
  // Stateless, strict UTF-8. Any invalid sequence sends the whole text to FromEngineText instead.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  if (!utf8.hasError()) return decoded;
  return FromEngineText(text);
}

SyncWorker::SyncWorker(SyncSessionConfig config, std::unique_ptr<SyncDevice> device,
                             std::unique_ptr<HttpClient> http, SettingsStore& store, QObject* parent)
    : QObject(parent),
      config_(std::move(config)),
      http_(std::move(http)),
      device_(std::move(device)),
      store_(store),
      kind_(device_->Kind()),
      user_(QString::fromStdString(config_.user)) {
  // The device reads abort_ through this pointer. The destructor joins the thread before members
  // go away, so the pointer outlives every use.
  device_->SetAbortFlag(&abort_);
}

SyncWorker::~SyncWorker() { Abandon(); }

void SyncWorker::Start() {
  // Starts at most once: the thread stays joinable after the session ends, because only Abandon
  // joins it.
  if (thread_.joinable()) return;
  running_ = true;
  thread_ = std::thread([this] { RunSession(); });
}

void SyncWorker::RunSession() {
  SyncReport report = SyncSession(config_, *device_, store_, *this, SessionClock(), cancel_).Run();
  // The report is stored before `running_` is cleared and `finished` is emitted, so it is complete
  // when the signal arrives.
  report_ = std::move(report);
  running_ = false;
  Q_EMIT finished();
}

void SyncWorker::Cancel() {
  cancel_ = true;
  abort_ = true;
}

void SyncWorker::Abandon() {
  {
    const std::lock_guard lock(questionMutex_);  // a waiting question sees the flag
    Cancel();
  }
  questionAnswered_.notify_all();
  // Joining is skipped on the worker thread itself, because std::thread::join from its own thread
  // throws instead of waiting.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void SyncWorker::Answer(int button) {
  {
    const std::lock_guard lock(questionMutex_);
    answer_ = button;
  }
  questionAnswered_.notify_all();
}

void SyncWorker::Title(std::string_view t) { Q_EMIT titleChanged(SessionText(t)); }
void SyncWorker::Headline(std::string_view t) { Q_EMIT headlineChanged(SessionText(t)); }
void SyncWorker::Status(std::string_view t) { Q_EMIT statusChanged(SessionText(t)); }
void SyncWorker::Direction(int d) { Q_EMIT directionChanged(d); }
void SyncWorker::DatabaseProgress(int done, int total) { Q_EMIT databaseProgress(done, total); }

void SyncWorker::TransferProgress(std::uint64_t bytes, std::uint64_t total) {
  const auto now = std::chrono::steady_clock::now();
  // A byte count that does not grow marks a new transfer. Both a new transfer and a completed one
  // are emitted even within the interval.
  const bool newTransfer = bytes <= lastBytes_;
  const bool complete = total > 0 && bytes >= total;
  lastBytes_ = bytes;
  if (!newTransfer && !complete && now - lastTransferSignal_ < kTransferSignalInterval) return;
  lastTransferSignal_ = now;
  Q_EMIT transferProgress(static_cast<qulonglong>(bytes), static_cast<qulonglong>(total));
}

int SyncWorker::Ask(const SyncQuestion& question) {
  std::unique_lock lock(questionMutex_);
  // After an abort, no question is signalled and the safe answer is returned at once.
  if (abort_.load()) return question.safeAnswer;
  answer_.reset();
  QStringList buttons;
  for (const std::string& b : question.buttons) buttons << QString::fromStdString(b);
  Q_EMIT questionAsked(static_cast<int>(question.kind), QString::fromStdString(question.title),
                       QString::fromStdString(question.message), buttons, question.safeAnswer);
  // The predicate covers spurious wakeups and an abort that arrives while waiting.
  questionAnswered_.wait(lock, [this] { return answer_.has_value() || abort_.load(); });
  if (!answer_) return question.safeAnswer;
  const int chosen = *answer_;
  answer_.reset();
  // An out-of-range answer, such as 5 for two buttons, falls back to the safe answer.
  if (chosen < 0 || chosen >= static_cast<int>(question.buttons.size())) return question.safeAnswer;
  return chosen;
}

void SyncWorker::ShowLog(std::string_view path) { Q_EMIT logShown(SessionText(path)); }

}  // namespace corvane::app
