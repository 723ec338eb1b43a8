// The sync log viewer: "Synchronization Log File for " + user, the user's
// log file (or the text that there is none), and deleting the log after
// asking.
#pragma once

#include <QString>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace corvane::app {

class Alerts;

class LogViewer : public QWidget {
  Q_OBJECT

 public:
  LogViewer(Alerts& alerts, const QString& user, const QString& logPath, QWidget* parent = nullptr);

  // Reads the log file again.
  void Reload();
  // Asks, then deletes the log file and shows the empty state.
  void DeleteLog();
  bool ShowsEmptyState() const { return empty_; }

  QPlainTextEdit* Text() const { return text_; }
  QPushButton* DeleteButton() const { return delete_; }

 private:
  Alerts& alerts_;
  QString path_;
  QPlainTextEdit* text_;
  QPushButton* delete_;
  bool empty_ = true;
};

}  // namespace corvane::app
