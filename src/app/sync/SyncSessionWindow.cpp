/*
 * Shows the progress of one sync session run by a SyncWorker that the window owns. The constructor
 * lays out the direction picture, headline, status, a database bar, a transfer bar with its text
 * and a log pane, then connects the worker's signals to the widgets or to slots that update them.
 * Start only asks the worker to begin. Cancel asks the worker to stop and stays disabled until the
 * worker's finished signal reaches OnFinished, which turns it into an enabled Close. After the
 * session, OfferConflictReview lists records changed on both sides, and PressReviewConflicts
 * passes each database's pair of copies on as a signal.
 */
#include "app/sync/SyncSessionWindow.h"

#include <QCoreApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/EscapeKey.h"
#include "app/common/Alerts.h"
#include "app/sync/LogViewer.h"
#include "app/sync/SyncDirectionView.h"
#include "app/sync/SyncWorker.h"

namespace corvane::app {

// Below 1024 the exact count is shown with a translated "bytes". From 1024 up, the C locale
// formats the size with one decimal in 1024-based units, for example 12800 becomes "12.5 KB", with
// a dot as the decimal point whatever the system locale.
QString ByteCountText(qulonglong bytes) {
  if (bytes < 1024) return QCoreApplication::translate("SyncSessionWindow", "%1 bytes").arg(bytes);
  return QLocale::c().formattedDataSize(static_cast<qint64>(bytes), 1, QLocale::DataSizeTraditionalFormat);
}

// direction_ is built from worker_->Kind(), which works only because worker_ is declared, and so
// initialised, before direction_.
SyncSessionWindow::SyncSessionWindow(Alerts& ui, std::unique_ptr<SyncWorker> worker,
                                           QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui_(ui),
      worker_(std::move(worker)),
      direction_(new SyncDirectionView(worker_->Kind(), this)),
      headline_(new QLabel(this)),
      status_(new QLabel(this)),
      databases_(new QProgressBar(this)),
      transfer_(new QProgressBar(this)),
      transferText_(new QLabel(this)),
      details_(new QPlainTextEdit(this)),
      cancel_(new QPushButton(tr("Cancel"), this)),
      review_(new QPushButton(tr("&Review Conflicts\u2026"), this)) {
  setObjectName(QStringLiteral("SyncSessionWindow"));
  // Escape is the Cancel button: it stops a running session, closes a finished one.
  OnEscape(this, [this] { PressCancel(); });
  // Once closeEvent accepts, the window is deleted, and the destructor calls Abandon on the worker
  // before the worker itself goes.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("Synchronizing ") + worker_->User());

  QFont big = headline_->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.15);
  headline_->setFont(big);
  // Names a device sends are shown as they are, never as markup.
  for (QLabel* l : {headline_, status_, transferText_}) l->setTextFormat(Qt::PlainText);
  headline_->setText(tr("Starting Sync.."));
  headline_->setAccessibleName(tr("Headline"));
  status_->setWordWrap(true);
  // Keeps the status two lines high plus 4 pixels, even while it shows one line or none.
  status_->setMinimumHeight(status_->fontMetrics().height() * 2 + 4);
  status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  status_->setAccessibleName(tr("Status"));
  databases_->setRange(0, 0);  // busy until the session knows its databases
  databases_->setFormat(tr("%v of %m databases"));
  databases_->setAccessibleName(tr("Databases synchronized"));
  // The transfer bar counts in tenths of a percent, from 0 to 1000, so OnTransfer can map any byte
  // total onto an int range.
  transfer_->setRange(0, 1000);
  transfer_->setValue(0);
  transfer_->setTextVisible(false);
  transfer_->setMaximumHeight(10);
  transfer_->setAccessibleName(tr("Current transfer"));
  transferText_->setAccessibleName(tr("Current transfer"));
  details_->setReadOnly(true);
  // The log pane keeps at most 5000 lines, dropping the oldest as new ones arrive.
  details_->setMaximumBlockCount(5000);
  details_->setLineWrapMode(QPlainTextEdit::NoWrap);
  details_->setAccessibleName(tr("Session log"));

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  top->addWidget(direction_);
  auto* lines = new QVBoxLayout();
  lines->addWidget(headline_);
  lines->addWidget(status_);
  lines->addStretch(1);
  top->addLayout(lines, 1);
  layout->addLayout(top);
  layout->addWidget(databases_);
  auto* transferRow = new QHBoxLayout();
  transferRow->addWidget(transferText_);
  transferRow->addWidget(transfer_, 1);
  layout->addLayout(transferRow);
  layout->addWidget(details_, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(review_);
  buttons->addWidget(cancel_);
  review_->hide();
  layout->addLayout(buttons);
  resize(620, 400);

  SyncWorker* w = worker_.get();
  connect(w, &SyncWorker::titleChanged, this, &QWidget::setWindowTitle);
  connect(w, &SyncWorker::headlineChanged, headline_, &QLabel::setText);
  connect(w, &SyncWorker::statusChanged, this, &SyncSessionWindow::OnStatus);
  connect(w, &SyncWorker::directionChanged, direction_, &SyncDirectionView::SetDirection);
  connect(w, &SyncWorker::databaseProgress, this, &SyncSessionWindow::OnDatabases);
  connect(w, &SyncWorker::transferProgress, this, &SyncSessionWindow::OnTransfer);
  connect(w, &SyncWorker::questionAsked, this, &SyncSessionWindow::OnQuestion);
  connect(w, &SyncWorker::logShown, this, &SyncSessionWindow::OnShowLog);
  connect(w, &SyncWorker::finished, this, &SyncSessionWindow::OnFinished);
  connect(cancel_, &QPushButton::clicked, this, &SyncSessionWindow::PressCancel);
  connect(review_, &QPushButton::clicked, this, &SyncSessionWindow::PressReviewConflicts);
  // Starts the transfer row as "No transfer" with an empty bar.
  OnTransfer(0, 0);
}

// Abandon runs whether or not the session is still running.
SyncSessionWindow::~SyncSessionWindow() { worker_->Abandon(); }

void SyncSessionWindow::Start() { worker_->Start(); }

// Running is just the opposite of finished_, so a window that has not been started yet also counts
// as running.
bool SyncSessionWindow::Running() const { return !finished_; }

QString SyncSessionWindow::User() const { return worker_->User(); }

const SyncReport& SyncSessionWindow::Report() const { return worker_->Report(); }

// Handles three cases. After the session it closes the window. While a cancel is pending it does
// nothing, so repeated presses or Escape send only one Cancel. Otherwise it asks the worker to
// stop and shows Close, disabled until OnFinished enables it.
void SyncSessionWindow::PressCancel() {
  if (finished_) {
    close();
    return;
  }
  if (worker_->Cancelling()) return;
  worker_->Cancel();
  cancel_->setText(tr("Close"));
  cancel_->setEnabled(false);  // until the session has stopped
  status_->setText(tr("Cancelling\u2026"));
}

void SyncSessionWindow::OnStatus(const QString& line) {
  status_->setText(line);
  details_->appendPlainText(line);
}

// A total of 0 would give the range 0..0, which a QProgressBar shows as busy, so the range becomes
// 0..1 at 0 and reads "No databases". For example, (3, 8) shows "3 of 8 databases".
void SyncSessionWindow::OnDatabases(int done, int total) {
  databases_->setRange(0, total > 0 ? total : 1);
  databases_->setValue(total > 0 ? done : 0);
  databases_->setFormat(total > 0 ? tr("%v of %m databases") : tr("No databases"));
}

void SyncSessionWindow::OnTransfer(qulonglong bytes, qulonglong total) {
  // 0 of 0 is the idle state, set at construction, at the end of the session and whenever the
  // worker reports it.
  if (bytes == 0 && total == 0) {
    transferText_->setText(tr("No transfer"));
    transfer_->setValue(0);
    return;
  }
  if (total > 0) {
    transferText_->setText(tr("%1 of %2").arg(ByteCountText(bytes), ByteCountText(total)));
    // Scaled into 0..1000 and capped at 1000 in case bytes exceeds total. For example, 524288 of
    // 2097152 bytes gives 524288 * 1000 / 2097152 = 250.
    transfer_->setValue(static_cast<int>(std::min<qulonglong>(1000, bytes * 1000 / total)));
  } else {
    // With an unknown total, only the bytes so far are shown, and the bar stays empty.
    transferText_->setText(ByteCountText(bytes));
    transfer_->setValue(0);
  }
}

// The window is shown and raised so the question appears over it. Ask returns the chosen answer,
// which goes straight back to the worker. The leading int is not used here.
void SyncSessionWindow::OnQuestion(int, const QString& title, const QString& message, const QStringList& buttons,
                                      int safe) {
  if (!isVisible()) show();
  raise();
  const int answer = ui_.Ask(this, title, message, buttons, safe);
  worker_->Answer(answer);
}

void SyncSessionWindow::OnShowLog(const QString& path) {
  // The log lies in the folder of the user the session synchronised.
  const QString user = QFileInfo(path).dir().dirName();
  auto* viewer = new LogViewer(ui_, user.isEmpty() ? worker_->User() : user, path);
  viewer->show();
  viewer->raise();
}

// Setting finished_ turns Cancel into Close and lets closeEvent accept. sessionFinished, emitted
// last, is what a close requested during the run is waiting for.
void SyncSessionWindow::OnFinished() {
  finished_ = true;
  cancel_->setText(tr("Close"));
  cancel_->setEnabled(true);
  cancel_->setDefault(true);
  if (databases_->maximum() == 0) {
    // The session ended before it knew its databases: no busy bar any more.
    databases_->setRange(0, 1);
    databases_->setValue(0);
    // The bar reads "No databases" only if the report says the session completed; otherwise it
    // carries no text.
    databases_->setFormat(worker_->Report().completed ? tr("No databases") : QString());
  }
  // Sets the direction back to idle and clears the transfer row.
  direction_->SetDirection(0);
  OnTransfer(0, 0);
  Q_EMIT sessionFinished();
}

// Each database logs one line. For 3 records, the line reads "<name>: 3 records changed on both
// sides within the same minute; both versions were kept.", and the counts are summed for the
// status line.
void SyncSessionWindow::OfferConflictReview(std::vector<SyncConflictCopies> conflicts) {
  conflicts_ = std::move(conflicts);
  int records = 0;
  for (const SyncConflictCopies& c : conflicts_) {
    records += c.records;
    details_->appendPlainText(
        (c.records == 1 ? tr("%1: 1 record changed on both sides within the same minute").arg(c.database)
                        : tr("%1: %2 records changed on both sides within the same minute").arg(c.database).arg(c.records)) +
        tr("; both versions were kept."));
  }
  // An empty list hides Review Conflicts, so a later call with none takes back an earlier offer.
  if (conflicts_.empty()) {
    review_->hide();
    return;
  }
  // The status gives the total over all databases, using the singular only when it is exactly 1.
  status_->setText((records == 1
                        ? tr("1 record changed on both the handheld and the desktop within the same minute.")
                        : tr("%1 records changed on both the handheld and the desktop within the same minute.")
                              .arg(records)) +
                   QLatin1Char(' ') + tr("Review them to choose the version to keep."));
  review_->show();
}

void SyncSessionWindow::PressReviewConflicts() {
  // Emits one request per database, each with its desktop and handheld copy. The list is kept, so
  // a second press asks again.
  for (const SyncConflictCopies& c : conflicts_) Q_EMIT reviewConflictsRequested(c.desktopPath, c.handheldPath);
}

void SyncSessionWindow::closeEvent(QCloseEvent* event) {
  if (!finished_) {
    // Closing a running session cancels it; the window goes once it stops.
    PressCancel();
    // UniqueConnection keeps repeated close attempts from connecting twice. The queued call lets
    // OnFinished finish first, so by the time close runs again finished_ is true and the close is
    // accepted.
    connect(this, &SyncSessionWindow::sessionFinished, this, &QWidget::close, static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace corvane::app
