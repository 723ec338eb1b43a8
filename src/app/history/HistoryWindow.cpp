/*
 * A dialog that lists the backups passed in, opens the chosen one as a DatabaseCopy, and shows how
 * its records differ from the open document in a tree with a tick box per record. It restores the
 * ticked records or the whole backup through the document's undo. SelectBackup sets open_ and
 * chosen_ together and clears both at each new choice. shown_ runs parallel to the tree's
 * top-level items and holds each record's identity; ticking, restoring and re-ticking after a
 * redraw all go by it. ShowDifferences rebuilds the tree whenever the choice, the undo stack or
 * the document changes, and UpdateButtons follows each rebuild and tick.
 */
#include "app/history/HistoryWindow.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/common/Alerts.h"
#include "app/common/TextConvert.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/document/DatabaseCopy.h"
#include "app/document/DocumentUndo.h"
#include "app/history/DiffText.h"
#include "merge/Restore.h"

namespace corvane::app {

namespace {

// kBeforeMerge, and any value outside the enum, falls through to "Before a merge".
QString OriginText(BackupOrigin origin) {
  switch (origin) {
    case BackupOrigin::kDesktop: return HistoryWindow::tr("Desktop copy");
    case BackupOrigin::kHandheld: return HistoryWindow::tr("Handheld copy");
    case BackupOrigin::kBeforeMerge: break;
  }
  return HistoryWindow::tr("Before a merge");
}

}  // namespace

HistoryWindow::HistoryWindow(Corvane3DatabaseWindow& window, Alerts& alerts, std::vector<DatabaseBackup> backups)
    : QDialog(&window),
      window_(window),
      alerts_(alerts),
      list_(std::move(backups)),
      backups_(new QTreeWidget(this)),
      differences_(new QTreeWidget(this)),
      status_(new QLabel(this)),
      restoreChosen_(new QPushButton(tr("Restore &Chosen Records\u2026"), this)),
      restoreAll_(new QPushButton(tr("Restore &Whole Backup\u2026"), this)),
      close_(new QPushButton(tr("Close"), this)) {
  setObjectName(QStringLiteral("HistoryWindow"));
  // The dialog deletes itself when closed, so a guarded pointer held to it becomes null and the
  // next request builds a fresh window.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("History of %1").arg(window.Document().DatabaseName()));

  auto* backupsLabel = new QLabel(tr("&Backups:"), this);
  backupsLabel->setBuddy(backups_);
  backups_->setAccessibleName(tr("Backups"));
  backups_->setHeaderLabels({tr("Taken"), tr("Copy"), tr("Records")});
  backups_->setRootIsDecorated(false);
  backups_->setUniformRowHeights(true);
  backups_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  for (const DatabaseBackup& b : list_) {
    auto* item = new QTreeWidgetItem(backups_);
    item->setText(0, QString::fromStdString(BackupTimeText(b.taken)));
    item->setText(1, OriginText(b.origin));
    item->setToolTip(0, QString::fromStdU16String(b.path.u16string()));
    // A damaged backup is listed with its problem as the tooltip but disabled, so it cannot be
    // picked in the list; SelectBackup still refuses it if called directly.
    if (b.damaged) {
      item->setText(2, tr("Damaged"));
      item->setToolTip(2, QString::fromStdString(b.problem));
      item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    } else {
      item->setText(2, QString::number(b.records));
      item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
  }

  auto* differencesLabel = new QLabel(tr("&Differences from the open document:"), this);
  differencesLabel->setBuddy(differences_);
  differences_->setAccessibleName(tr("Differences from the open document"));
  differences_->setHeaderLabels({tr("Record or field"), tr("Now"), tr("In the backup"), tr("Restoring")});
  differences_->setUniformRowHeights(true);
  differences_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  differences_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
  differences_->header()->setSectionResizeMode(2, QHeaderView::Stretch);
  differences_->header()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
  status_->setWordWrap(true);
  status_->setTextFormat(Qt::PlainText);
  status_->setAccessibleName(tr("About the backup"));

  auto* top = new QWidget(this);
  auto* topLayout = new QVBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->addWidget(backupsLabel);
  topLayout->addWidget(backups_, 1);
  auto* bottom = new QWidget(this);
  auto* bottomLayout = new QVBoxLayout(bottom);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  bottomLayout->addWidget(differencesLabel);
  bottomLayout->addWidget(differences_, 1);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(top);
  split->addWidget(bottom);
  // The differences pane gets twice the backup list's share of extra height; it starts at 350
  // pixels against 150.
  split->setStretchFactor(1, 2);
  split->setSizes({150, 350});

  auto* buttons = new QHBoxLayout();
  buttons->addWidget(restoreChosen_);
  buttons->addWidget(restoreAll_);
  buttons->addStretch(1);
  buttons->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(split, 1);
  layout->addWidget(status_);
  layout->addLayout(buttons);
  resize(820, 560);

  // A change of current item maps to its row; when there is no current item the row is -1, which
  // clears the differences.
  connect(backups_, &QTreeWidget::currentItemChanged, this,
          [this] { SelectBackup(backups_->indexOfTopLevelItem(backups_->currentItem())); });
  // Ticking a box emits itemChanged; during a rebuild the tree's signals are blocked, so only
  // ticks made outside ShowDifferences reach here.
  connect(differences_, &QTreeWidget::itemChanged, this, [this] { UpdateButtons(); });
  connect(restoreChosen_, &QPushButton::clicked, this, [this] { RestoreChosen(); });
  connect(restoreAll_, &QPushButton::clicked, this, [this] { RestoreAll(); });
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  // Whatever changes the document changes its differences from the backup.
  connect(&window_.Undo(), &DocumentUndo::restored, this, [this] { ShowDifferences(); });
  connect(&window_.Undo(), &DocumentUndo::changed, this, [this] { ShowDifferences(); });
  connect(&window_.Document(), &Corvane3DatabaseDocument::reloaded, this, [this] { ShowDifferences(); });

  setTabOrder(backups_, differences_);
  setTabOrder(differences_, restoreChosen_);
  setTabOrder(restoreChosen_, restoreAll_);
  setTabOrder(restoreAll_, close_);
  // With no backups open_ stays null, so both restore buttons stay disabled and this text is all
  // the window shows.
  if (list_.empty())
    status_->setText(tr("No backups of this database were found. A sync keeps dated backups of both copies in "
                        "the user's Backup folder; a merge from the command line keeps one next to the file."));
  UpdateButtons();
  backups_->setFocus();
}

HistoryWindow::~HistoryWindow() = default;

bool HistoryWindow::SelectBackup(int index) {
  // Cleared first so that every failure below leaves no backup chosen and no copy open.
  open_.reset();
  chosen_ = -1;
  if (index < 0 || index >= BackupCount()) {
    ShowDifferences();
    return false;
  }
  // When called with an index rather than from the list, the row is selected with signals blocked
  // so currentItemChanged does not call SelectBackup again.
  if (backups_->indexOfTopLevelItem(backups_->currentItem()) != index) {
    const QSignalBlocker quiet(backups_);
    backups_->setCurrentItem(backups_->topLevelItem(index));
  }
  const DatabaseBackup& b = list_[static_cast<std::size_t>(index)];
  // For a damaged backup the recorded problem is the reason shown; for a failed open, Open can
  // write its own reason into why.
  QString why = QString::fromStdString(b.problem);
  auto copy = std::make_unique<DatabaseCopy>();
  if (b.damaged ||
      !copy->Open(QString::fromStdU16String(b.path.u16string()), window_.Document().Engine().Context(), &why)) {
    // With open_ null this clears the tree and the status, so the error is set after it.
    ShowDifferences();
    status_->setText(tr("This backup cannot be read: %1").arg(why));
    return false;
  }
  open_ = std::move(copy);
  chosen_ = index;
  ShowDifferences();
  return true;
}

QTreeWidgetItem* HistoryWindow::AddRecord(const QString& title, const QString& now, const QString& then,
                                          const QString& action, const RecordHeader& header) {
  auto* item = new QTreeWidgetItem(differences_);
  item->setText(0, title);
  item->setText(1, now);
  item->setText(2, then);
  item->setText(3, action);
  // The user-checkable flag plus an explicit Unchecked state make the box appear in column 0, the
  // only column ticks are read from.
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(0, Qt::Unchecked);
  // Every top-level item is made here, so shown_ grows in step with the tree and index i in one is
  // index i in the other.
  VeskGUID identity{};
  ConvertHeaderToGUID(header, identity);
  shown_.push_back(identity);
  return item;
}

void HistoryWindow::ShowDifferences() {
  // Blocking keeps itemChanged from running UpdateButtons once for each item built; it is called
  // once at the end instead.
  const QSignalBlocker quiet(differences_);
  // The records ticked stay ticked while they still differ.
  std::vector<VeskGUID> ticked;
  // Ticks are kept by record identity, not by row, because rows shift when the set of differences
  // changes.
  for (int i = 0; i < differences_->topLevelItemCount() && i < static_cast<int>(shown_.size()); ++i)
    if (differences_->topLevelItem(i)->checkState(0) == Qt::Checked) ticked.push_back(shown_[static_cast<std::size_t>(i)]);
  differences_->clear();
  shown_.clear();
  if (!open_) {
    status_->clear();
    UpdateButtons();
    return;
  }
  const DocumentDatabase& engine = window_.Document().Engine();
  // The default options are used here, unlike the conflict review, because the field values are
  // shown below each record.
  const DatabaseDiff diff = DiffDatabases(engine.DesignView(), open_->Copy());
  auto titleOf = [&engine](int record) { return RecordTitle(engine, record); };

  // Records only in the document: restoring deletes them.
  for (const DiffOneSided& r : diff.onlyInFirst)
    AddRecord(titleOf(r.index), tr("Present"), tr("Not there"), tr("Deletes it"), r.header);
  // A record only in the backup has no row in the document, so it is titled from its own first two
  // non-empty values; with none it becomes "Record N of the backup", N one-based.
  for (const DiffOneSided& r : diff.onlyInSecond) {
    QStringList parts;
    for (const DiffFieldValue& v : r.values) {
      const QString text = OneLineValue(v.text).simplified();
      if (!text.isEmpty()) parts << text;
      if (parts.size() == 2) break;
    }
    const QString title = parts.isEmpty() ? tr("Record %1 of the backup").arg(r.index + 1)
                                          : parts.join(QStringLiteral(" \u00b7 "));
    QTreeWidgetItem* item = AddRecord(title, tr("Deleted since"), tr("Present"), tr("Adds it back"), r.header);
    for (const DiffFieldValue& v : r.values) {
      auto* child = new QTreeWidgetItem(item);
      child->setText(0, FromEngineText(v.name));
      child->setText(2, OneLineValue(v.text));
    }
  }
  // Changed records and conflicting ones are shown alike: one record item with one child per
  // differing field.
  for (const auto* group : {&diff.changed, &diff.conflicts}) {
    for (const DiffChanged& c : *group) {
      // Only the stamp differs: a record restored (or settled) since,
      // holding what the backup holds.
      if (c.fields.empty() && c.first.flags == c.second.flags && c.first.alarmtime == c.second.alarmtime) continue;
      QTreeWidgetItem* item =
          AddRecord(titleOf(c.firstIndex), tr("Changed since"), QString(), tr("Replaces it"), c.first);
      for (const DiffField& f : c.fields) {
        auto* child = new QTreeWidgetItem(item);
        child->setText(0, FromEngineText(f.name));
        child->setText(1, OneLineValue(f.first));
        child->setText(2, OneLineValue(f.second));
      }
      // A record that differs only in its flags or alarm gets a placeholder child, so the item
      // still has a line under it.
      if (c.fields.empty()) {
        auto* child = new QTreeWidgetItem(item);
        child->setText(0, tr("(its flags or alarm)"));
      }
    }
  }
  // Re-ticks each new item whose identity matches one ticked before the rebuild; a record that no
  // longer differs simply disappears along with its tick.
  for (int i = 0; i < differences_->topLevelItemCount(); ++i) {
    const VeskGUID& identity = shown_[static_cast<std::size_t>(i)];
    const bool wasTicked = std::any_of(ticked.begin(), ticked.end(),
                                       [&](const VeskGUID& t) { return CompareGUIDs(t, identity) == 0; });
    if (wasTicked) differences_->topLevelItem(i)->setCheckState(0, Qt::Checked);
  }
  differences_->expandAll();
  // chosen_ is valid here because open_ is only ever set together with chosen_ in SelectBackup.
  const DatabaseBackup& b = list_[static_cast<std::size_t>(chosen_)];
  if (differences_->topLevelItemCount() == 0) {
    status_->setText(tr("The records of this backup are the same as the open document's."));
  } else {
    const int n = differences_->topLevelItemCount();
    const QString when = QString::fromStdString(BackupTimeText(b.taken));
    // Singular and plural are worded separately: 1 gives "1 record differs", 3 gives "3 records
    // differ".
    status_->setText((n == 1 ? tr("1 record differs from the backup of %1.").arg(when)
                             : tr("%1 records differ from the backup of %2.").arg(n).arg(when)) +
                     QLatin1Char(' ') + tr("Tick the records to restore, or restore the whole backup."));
  }
  UpdateButtons();
}

void HistoryWindow::ChooseRecord(int item, bool chosen) {
  // An index with no item only refreshes the buttons; the tick itself also emits itemChanged,
  // which refreshes them too.
  if (QTreeWidgetItem* i = differences_->topLevelItem(item)) i->setCheckState(0, chosen ? Qt::Checked : Qt::Unchecked);
  UpdateButtons();
}

void HistoryWindow::UpdateButtons() {
  bool anyTicked = false;
  for (int i = 0; i < differences_->topLevelItemCount(); ++i)
    anyTicked = anyTicked || differences_->topLevelItem(i)->checkState(0) == Qt::Checked;
  // A damaged document disables both restores, whatever is ticked.
  const bool writable = !window_.Document().Engine().Damaged();
  restoreChosen_->setEnabled(open_ && anyTicked && writable);
  // Restoring the whole backup needs at least one shown difference, but no ticks.
  restoreAll_->setEnabled(open_ && differences_->topLevelItemCount() > 0 && writable);
}

bool HistoryWindow::RestoreChosen() {
  std::vector<VeskGUID> records;
  for (int i = 0; i < differences_->topLevelItemCount() && i < static_cast<int>(shown_.size()); ++i)
    if (differences_->topLevelItem(i)->checkState(0) == Qt::Checked) records.push_back(shown_[static_cast<std::size_t>(i)]);
  // Nothing ticked means no plan and no message.
  if (records.empty()) return false;
  return Restore(records, false);
}

// Passes an empty record list; whole changes only the question's title and the name of the undo
// step.
bool HistoryWindow::RestoreAll() { return Restore({}, true); }

bool HistoryWindow::Restore(const std::vector<VeskGUID>& records, bool whole) {
  if (!open_ || chosen_ < 0) return false;
  DocumentDatabase& engine = window_.Document().Engine();
  RestorePlan plan;
  // The plan is made before asking, so the question can say exactly what will change.
  const Result planned = PlanRestore(engine.EngineDocument(), open_->Copy(), records, plan);
  if (!planned.ok()) {
    alerts_.Warn(this, tr("The backup cannot be restored."), FromEngineText(planned.message));
    return false;
  }
  QStringList lines;
  for (const std::string& line : DescribeRestore(plan)) lines << FromEngineText(line);
  const QString when = QString::fromStdString(BackupTimeText(list_[static_cast<std::size_t>(chosen_)].taken));
  // An empty plan is reported with the description lines as the reason and ends here without
  // asking.
  if (plan.Empty()) {
    alerts_.Tell(this, tr("Nothing to restore"), lines.join(QLatin1Char('\n')));
    return false;
  }
  const QString title = whole ? tr("Restore the whole backup of %1?").arg(when)
                              : tr("Restore the chosen records from the backup of %1?").arg(when);
  // Ask returns the index of the chosen button, with Cancel (1) as the default; anything but 0
  // cancels.
  if (alerts_.Ask(this, title, lines.join(QLatin1Char('\n')), {tr("Restore"), tr("Cancel")}, 1) != 0) return false;
  Result outcome;
  // The restore runs inside one recorded undo step; the lambda's false makes the step fail, and
  // the outcome's message is kept for the warning below.
  const bool done = window_.Undo().Record(whole ? tr("Restore Backup") : tr("Restore Records"), [&] {
    outcome = ApplyRestore(engine.EngineDocument(), open_->Copy(), plan);
    return outcome.ok();
  });
  if (!done) {
    alerts_.Warn(this, tr("The backup was not restored."), FromEngineText(outcome.message));
    return false;
  }
  // The step recorded redraws the differences.
  window_.ReloadRows();
  // Reaching here means the restore was applied and recorded as a single undoable step.
  return true;
}

}  // namespace corvane::app
