/*
 * Builds the dialog that shows a dry run of a sync session. The constructor lays out a headline, a
 * five-column read-only table, a notes line and Sync and Cancel buttons, and it points the
 * device's abort flag at the window's stop flag. Start runs SyncPreview on a std::thread of its
 * own, which fills report_ and outcome_ and then queues OnFinished back onto the window's thread.
 * OnFinished joins that thread, sets the headline and, on success, calls Fill, which turns each
 * DatabasePreview into a row through ActionText and CopyText. The destructor sets stop_ and joins
 * the thread, so the thread never runs past the members it reads and writes.
 */
#include "app/sync/SyncPreviewWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/sync/SyncWorker.h"
#include "platform/HttpClient.h"
#include "platform/SettingsStore.h"
#include "sync/SyncSettingsParams.h"

namespace corvane::app {
namespace {

// Every table cell is built here so that it can be selected but never edited, on top of the
// table's NoEditTriggers.
QTableWidgetItem* Cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

}  // namespace

// Takes ownership of the device and the HTTP client, while store is held by reference and must
// outlive the window. Because http_ is declared before device_, the device is destroyed first,
// before the client that a network device was built on.
SyncPreviewWindow::SyncPreviewWindow(SyncSessionConfig config, std::unique_ptr<SyncDevice> device,
                                     std::unique_ptr<HttpClient> http, SettingsStore& store, QWidget* parent)
    : QDialog(parent),
      config_(std::move(config)),
      http_(std::move(http)),
      device_(std::move(device)),
      store_(store),
      headline_(new QLabel(this)),
      table_(new QTableWidget(0, kColumns, this)),
      notes_(new QLabel(this)),
      sync_(new QPushButton(tr("&Sync"), this)),
      cancel_(new QPushButton(tr("&Cancel"), this)) {
  setObjectName(QStringLiteral("SyncPreviewWindow"));
  // Closing the window also abandons a copy being fetched for a merge.
  device_->SetAbortFlag(&stop_);
  // Closing the window deletes it, which runs the destructor that stops the preview thread.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("Sync Preview: %1").arg(User()));

  QFont big = headline_->font();
  big.setBold(true);
  headline_->setFont(big);
  // Names a device sends are shown as they are, never as markup.
  for (QLabel* l : {headline_, notes_}) {
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
  }
  headline_->setText(tr("Reading the databases of %1\u2026").arg(User()));
  headline_->setAccessibleName(tr("Preview headline"));
  notes_->setAccessibleName(tr("Preview notes"));
  notes_->hide();

  table_->setHorizontalHeaderLabels(
      {tr("Database"), tr("Action"), tr("Handheld Copy"), tr("Desktop Copy"), tr("Conflicts")});
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the table for the buttons instead of moving from cell to cell.
  table_->setTabKeyNavigation(false);
  // The action takes the room left; the counts keep the width of their text.
  table_->horizontalHeader()->setSectionResizeMode(kAction, QHeaderView::Stretch);
  table_->setAccessibleName(tr("What the sync would do"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(headline_);
  layout->addWidget(table_, 1);
  layout->addWidget(notes_);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(cancel_);
  buttons->addWidget(sync_);
  layout->addLayout(buttons);
  resize(720, 380);

  sync_->setEnabled(false);  // until the preview is there to be read
  // Neither button becomes default on focus. OnFinished makes Sync the default only once a preview
  // has succeeded.
  sync_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  // syncRequested is emitted before accept, so a receiver starts the real session while this
  // window still exists.
  connect(sync_, &QPushButton::clicked, this, [this] {
    Q_EMIT syncRequested();
    accept();
  });
  // Escape and Cancel: rejected, and nothing was changed.
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

SyncPreviewWindow::~SyncPreviewWindow() {
  // A preview still reading stops at once: the transfer in progress is
  // abandoned and no further database is read.
  stop_ = true;
  // The join comes before the members are destroyed, so the thread cannot write report_ or
  // outcome_ of a destroyed window.
  if (thread_.joinable()) thread_.join();
}

QString SyncPreviewWindow::User() const { return SessionText(config_.user); }

void SyncPreviewWindow::Start() {
  // Only one preview thread runs at a time: while thread_ is joinable, a call does nothing.
  if (thread_.joinable()) return;
  thread_ = std::thread([this] {
    // The clock is a function-local static shared by every preview thread, and the language makes
    // its one-time initialisation thread-safe.
    static const Clock clock;
    // The thread reads config_, device_ and store_ and writes report_ and outcome_. The window's
    // thread reads the results only in OnFinished, after the join.
    outcome_ = SyncPreview(config_, *device_, store_, clock, stop_).Run(report_);
    // Back on the window's thread; dropped if the window has gone.
    QMetaObject::invokeMethod(this, &SyncPreviewWindow::OnFinished, Qt::QueuedConnection);
  });
}

void SyncPreviewWindow::OnFinished() {
  // The thread queued this call as its last step, so the join returns promptly.
  if (thread_.joinable()) thread_.join();
  finished_ = true;
  // A failed Result leaves Sync disabled, so only Cancel or Escape can close the window.
  if (!outcome_) {
    headline_->setText(tr("The preview could not be made: %1").arg(SessionText(outcome_.message)));
  } else {
    headline_->setText(report_.databases.empty()
                           ? tr("%1 has no databases to sync. Nothing has been changed.").arg(User())
                           : tr("What a sync of %1 would do. Nothing has been changed yet.").arg(User()));
    Fill();
    sync_->setEnabled(true);
    sync_->setDefault(true);
    sync_->setFocus();
  }
  Q_EMIT previewFinished();
}

// Maps the planned action to the Action column. A merge that changes nothing is reported as such
// before its one-way mode is looked at.
QString SyncPreviewWindow::ActionText(const DatabasePreview& p) const {
  switch (p.action) {
    case PreviewAction::Merge:
      if (p.mergeResult == kMergeUnchanged) return tr("Merge (no changes)");
      if (p.mode == kOneWayDesktopToHandheld) return tr("Merge to handheld");
      if (p.mode == kOneWayHandheldToDesktop) return tr("Merge to desktop");
      return tr("Merge");
    case PreviewAction::Fetch: return tr("Fetch from handheld");
    case PreviewAction::Send: return tr("Send to handheld");
    case PreviewAction::Archive: return tr("Archive");
    case PreviewAction::Install: return tr("Install");
    case PreviewAction::LeaveAlone: return tr("Leave alone");
    case PreviewAction::NotFound: return tr("Not found");
    case PreviewAction::Fail: return tr("Cannot sync");
  }
  // Reached only if p.action holds a value outside the listed enumerators, and the cell is then
  // blank.
  return {};
}

namespace {

// What a merge changes in one copy, as the table says it.
QString CopyText(const DatabasePreview& p, bool handheld) {
  // Only merges have counts, so every other action leaves both copy columns blank. The handheld is
  // the "first" side of the counts and the desktop the "second". For example, 3 added, 1 restored
  // and 2 deleted on the first side read "4 added, 2 deleted".
  if (!p.merge) return {};
  const MultiSyncResults& c = p.counts;
  const quint32 added = handheld ? c.addedToFirst + c.restoredToFirst : c.addedToSecond + c.restoredToSecond;
  const quint32 replaced = handheld ? c.replacedInFirst : c.replacedInSecond;
  const quint32 deleted = handheld ? c.deletedFromFirst : c.deletedFromSecond;
  const quint32 popups = handheld ? p.effects.popupsInHandheld : p.effects.popupsInDesktop;
  const bool schema = handheld ? p.effects.schemaInHandheld : p.effects.schemaInDesktop;
  QStringList parts;
  if (added) parts << SyncPreviewWindow::tr("%n added", nullptr, static_cast<int>(added));
  if (replaced) parts << SyncPreviewWindow::tr("%n replaced", nullptr, static_cast<int>(replaced));
  if (deleted) parts << SyncPreviewWindow::tr("%n deleted", nullptr, static_cast<int>(deleted));
  if (popups) parts << SyncPreviewWindow::tr("%n popup item(s)", nullptr, static_cast<int>(popups));
  if (schema) parts << SyncPreviewWindow::tr("fields replaced");
  // A merged copy that nothing touches reads "no change" rather than being left blank.
  return parts.isEmpty() ? SyncPreviewWindow::tr("no change") : parts.join(QStringLiteral(", "));
}

}  // namespace

// The row count is set once up front, then one row is written per database in report order.
void SyncPreviewWindow::Fill() {
  table_->setRowCount(static_cast<int>(report_.databases.size()));
  int row = 0;
  for (const DatabasePreview& p : report_.databases) {
    QString action = ActionText(p);
    // A database's note is appended to its action, for example "Cannot sync: " followed by the
    // note.
    if (!p.note.empty()) action += QStringLiteral(": ") + SessionText(p.note);
    QString handheld = CopyText(p, true);
    QString desktop = CopyText(p, false);
    // Emptying follows any merge counts after "; " or stands alone in a blank cell, for example "2
    // replaced; then emptied".
    if (p.emptiesHandheld) handheld += (handheld.isEmpty() ? QString() : QStringLiteral("; ")) + tr("then emptied");
    if (p.emptiesDesktop) desktop += (desktop.isEmpty() ? QString() : QStringLiteral("; ")) + tr("then emptied");
    table_->setItem(row, kDatabase, Cell(SessionText(p.name)));
    table_->setItem(row, kAction, Cell(action));
    table_->setItem(row, kHandheld, Cell(handheld));
    table_->setItem(row, kDesktop, Cell(desktop));
    // Conflicts appear only for merges; other rows leave the column blank rather than showing 0.
    table_->setItem(row, kConflicts, Cell(p.merge ? QString::number(p.effects.conflicts) : QString()));
    ++row;
  }
  // Columns are fitted only after every row has been written.
  table_->resizeColumnsToContents();
  QStringList notes;
  for (const std::string& note : report_.notes) notes << SessionText(note);
  // A cancelled preview gets a closing note, so a short table is not mistaken for a complete one.
  if (report_.cancelled) notes << tr("The preview stopped before the last database.");
  notes_->setText(notes.join(QStringLiteral("\n")));
  // The notes label stays hidden when there is nothing to say.
  notes_->setVisible(!notes.isEmpty());
}

}  // namespace corvane::app
