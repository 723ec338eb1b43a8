// The window of one sync session: the headline and status lines, the
// direction picture, the databases done of the total and the bytes of the
// current transfer, every line the session logged so far, and Cancel,
// which becomes Close. The session's questions come up as alerts over it;
// after a session with errors it offers the log.
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "app/sync/SyncConflicts.h"

#include "sync/SyncSession.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace corvane::app {

class Alerts;
class SyncDirectionView;
class SyncWorker;

class SyncSessionWindow : public QWidget {
  Q_OBJECT

 public:
  SyncSessionWindow(Alerts& ui, std::unique_ptr<SyncWorker> worker, QWidget* parent = nullptr);
  ~SyncSessionWindow() override;

  void Start();
  bool Running() const;
  bool Finished() const { return finished_; }
  QString User() const;
  SyncWorker& Worker() { return *worker_; }
  // The session's result, once finished.
  const SyncReport& Report() const;

  // Cancel while the session runs, Close afterwards.
  void PressCancel();

  // After the session: says that its merges left records changed on both
  // sides within the same minute, and offers Review Conflicts.
  void OfferConflictReview(std::vector<SyncConflictCopies> conflicts);
  // Asks for the review of each database with conflicts.
  void PressReviewConflicts();
  QPushButton* ReviewButton() const { return review_; }

  QLabel* HeadlineLabel() const { return headline_; }
  QLabel* StatusLabel() const { return status_; }
  QProgressBar* DatabasesBar() const { return databases_; }
  QProgressBar* TransferBar() const { return transfer_; }
  QLabel* TransferLabel() const { return transferText_; }
  QPushButton* CancelButton() const { return cancel_; }
  SyncDirectionView* DirectionView() const { return direction_; }
  QPlainTextEdit* Details() const { return details_; }

 Q_SIGNALS:
  // The session ended (the window stays until closed).
  void sessionFinished();
  // The person asked to review the conflicts between the two copies.
  void reviewConflictsRequested(const QString& desktopPath, const QString& handheldPath);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnStatus(const QString& line);
  void OnDatabases(int done, int total);
  void OnTransfer(qulonglong bytes, qulonglong total);
  void OnQuestion(int kind, const QString& title, const QString& message, const QStringList& buttons, int safe);
  void OnShowLog(const QString& path);
  void OnFinished();

  Alerts& ui_;
  std::unique_ptr<SyncWorker> worker_;
  SyncDirectionView* direction_;
  QLabel* headline_;
  QLabel* status_;
  QProgressBar* databases_;
  QProgressBar* transfer_;
  QLabel* transferText_;
  QPlainTextEdit* details_;
  QPushButton* cancel_;
  QPushButton* review_;
  std::vector<SyncConflictCopies> conflicts_;
  bool finished_ = false;
};

// "12.5 KB", "3 bytes": a size as shown.
QString ByteCountText(qulonglong bytes);

}  // namespace corvane::app
