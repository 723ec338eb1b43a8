// The preview of a sync session (Sync > Preview): the dry run of the
// session runs on a thread of its own against the same device the session
// would use, and the window lists, per database, what the sync would do
// and what each merge would change in either copy, before anything is
// written. Sync starts the real session (and closes the window); Cancel,
// or Escape, closes it having changed nothing.
#pragma once

#include <QDialog>
#include <atomic>
#include <memory>
#include <thread>

#include "base/Result.h"
#include "sync/SyncPreview.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace corvane {
class HttpClient;
class SettingsStore;
}  // namespace corvane

namespace corvane::app {

class SyncPreviewWindow : public QDialog {
  Q_OBJECT

 public:
  // `http` is the client a network device uses (null for a volume); the
  // window keeps both while the preview runs.
  SyncPreviewWindow(SyncSessionConfig config, std::unique_ptr<SyncDevice> device, std::unique_ptr<HttpClient> http,
                    SettingsStore& store, QWidget* parent = nullptr);
  // Stops a preview still running and waits for its thread.
  ~SyncPreviewWindow() override;

  void Start();
  bool Finished() const { return finished_; }
  QString User() const;
  // The preview and its result, once finished.
  const SyncPreviewReport& Report() const { return report_; }
  const Result& Outcome() const { return outcome_; }

  QLabel* HeadlineLabel() const { return headline_; }
  QLabel* NotesLabel() const { return notes_; }
  QTableWidget* Table() const { return table_; }
  QPushButton* SyncButton() const { return sync_; }
  QPushButton* CancelButton() const { return cancel_; }

  // The table's columns.
  enum Column { kDatabase, kAction, kHandheld, kDesktop, kConflicts, kColumns };

 Q_SIGNALS:
  // The person chose Sync: the session is to run.
  void syncRequested();
  void previewFinished();

 private:
  void OnFinished();
  void Fill();
  QString ActionText(const DatabasePreview& p) const;

  SyncSessionConfig config_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<SyncDevice> device_;
  SettingsStore& store_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  SyncPreviewReport report_;
  Result outcome_;
  bool finished_ = false;

  QLabel* headline_;
  QTableWidget* table_;
  QLabel* notes_;
  QPushButton* sync_;
  QPushButton* cancel_;
};

}  // namespace corvane::app
