/*
 * A self-deleting window that shows one user's sync log in a read-only, fixed-width view, with
 * Reload and Delete. Reload reads the file, records whether the text was empty, and enables Delete
 * only when there is something to delete. DeleteLog asks through Alerts, removes the file, then
 * reloads so the empty state appears.
 */
#include "app/sync/LogViewer.h"

#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/common/EscapeKey.h"
#include "app/common/Alerts.h"
#include "app/sync/SyncWorker.h"
#include "app/common/TextConvert.h"
#include "sync/SessionText.h"
#include "sync/SyncLog.h"

namespace corvane::app {
LogViewer::LogViewer(Alerts& alerts, const QString& user, const QString& logPath, QWidget* parent)
    : QWidget(parent, Qt::Window),
      alerts_(alerts),
      path_(logPath),
      text_(new QPlainTextEdit(this)),
      delete_(new QPushButton(tr("Delete Log\u2026"), this)) {
  setObjectName(QStringLiteral("LogViewer"));
  CloseOnEscape(this);
  // The window deletes itself on close, so a caller must not use its pointer after closing it.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromStdString(LogViewerTitle(user.toStdString())));
  text_->setReadOnly(true);
  // No wrapping keeps each log line on one row in the fixed font.
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->setAccessibleName(tr("Sync log"));
  auto* reload = new QPushButton(tr("&Reload"), this);
  auto* close = new QPushButton(tr("&Close"), this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(delete_);
  buttons->addStretch(1);
  buttons->addWidget(reload);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(delete_, &QPushButton::clicked, this, &LogViewer::DeleteLog);
  connect(reload, &QPushButton::clicked, this, &LogViewer::Reload);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  resize(760, 460);
  Reload();
}

void LogViewer::Reload() {
  const std::string log = ReadSyncLog(PathToFs(path_));
  // Any empty result counts as no log, which shows the placeholder text and disables Delete.
  empty_ = log.empty();
  text_->setPlainText(empty_ ? QString::fromUtf8(kNoLogFileText) : SessionText(log));
  delete_->setEnabled(!empty_);
  // Scrolling to the maximum keeps the newest entries in view after every load.
  text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
}

void LogViewer::DeleteLog() {
  const SyncQuestion q = DeleteLogQuestion();
  QStringList buttons;
  for (const std::string& b : q.buttons) buttons << QString::fromStdString(b);
  // Only answer index 0 goes on to delete; any other index, including the safe answer, returns
  // with the file untouched.
  if (alerts_.Ask(this, QString::fromStdString(q.title), QString::fromStdString(q.message), buttons, q.safeAnswer) != 0)
    return;
  // The result of remove is not checked; Reload then shows whatever the file now holds.
  QFile::remove(path_);
  Reload();
}

}  // namespace corvane::app
