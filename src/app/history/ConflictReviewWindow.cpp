/*
 * A dialog that lists the records changed in both the open document and another copy, and lets the
 * user pick which version of each differing field to keep. Rescan diffs the document against the
 * other copy and fills the record list. ShowConflict builds the field table for the selected
 * record and fills rowFields_ and rowChoices_ in step with its rows. Ticks, TakeField and TakeAll
 * change rowChoices_ and wholeOther_, and UpdateButtons derives the status text from them. Apply
 * turns those choices into one ConflictChoice, settles it as a single undo step, then reloads the
 * window's rows and rescans.
 */
#include "app/history/ConflictReviewWindow.h"

#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/common/Alerts.h"
#include "app/common/TextConvert.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/document/DatabaseCopy.h"
#include "app/document/DocumentUndo.h"
#include "app/history/DiffText.h"
#include "merge/Conflicts.h"

namespace corvane::app {

ConflictReviewWindow::ConflictReviewWindow(Corvane3DatabaseWindow& window, Alerts& alerts,
                                           std::unique_ptr<DatabaseCopy> other, const QString& thisName,
                                           const QString& otherName)
    : QDialog(&window),
      window_(window),
      alerts_(alerts),
      other_(std::move(other)),
      list_(new QListWidget(this)),
      fields_(new QTableWidget(this)),
      status_(new QLabel(this)),
      takeThis_(new QPushButton(tr("Take All of &This Copy"), this)),
      takeOther_(new QPushButton(tr("Take All of the &Other Copy"), this)),
      apply_(new QPushButton(tr("&Apply"), this)),
      close_(new QPushButton(tr("Close"), this)) {
  setObjectName(QStringLiteral("ConflictReviewWindow"));
  // Closing the dialog deletes it, and with it the other copy owned through other_.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("Conflicts in %1").arg(window.Document().DatabaseName()));

  auto* recordsLabel = new QLabel(tr("&Records changed in both copies:"), this);
  recordsLabel->setBuddy(list_);
  list_->setAccessibleName(tr("Records changed in both copies"));
  auto* fieldsLabel = new QLabel(tr("&Fields of the selected record:"), this);
  fieldsLabel->setBuddy(fields_);
  fields_->setAccessibleName(tr("Both versions, field by field"));
  fields_->setColumnCount(3);
  // Column 1 always holds this copy and column 2 the other; UpdateButtons reads the two copy names
  // back from these header items.
  fields_->setHorizontalHeaderLabels({tr("Field"), thisName, otherName});
  fields_->verticalHeader()->hide();
  fields_->setSelectionMode(QAbstractItemView::NoSelection);
  // Tab leaves the table; the arrows move between its cells and Space
  // ticks the version of the current cell.
  fields_->setTabKeyNavigation(false);
  fields_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fields_->setWordWrap(false);
  fields_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows have a fixed height of one line of the table's font plus 10 pixels, since values are
  // shown on one line without wrapping.
  fields_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
  fields_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  fields_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  fields_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  takeThis_->setToolTip(tr("Every field as the open document holds it (%1)").arg(thisName));
  takeOther_->setToolTip(tr("Every field as the other copy holds it (%1)").arg(otherName));
  status_->setWordWrap(true);
  status_->setTextFormat(Qt::PlainText);
  status_->setAccessibleName(tr("What applying does"));

  auto* left = new QWidget(this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(recordsLabel);
  leftLayout->addWidget(list_, 1);
  auto* right = new QWidget(this);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(fieldsLabel);
  rightLayout->addWidget(fields_, 1);
  auto* takeRow = new QHBoxLayout();
  takeRow->addWidget(takeThis_);
  takeRow->addWidget(takeOther_);
  takeRow->addStretch(1);
  rightLayout->addLayout(takeRow);
  auto* split = new QSplitter(this);
  split->addWidget(left);
  split->addWidget(right);
  split->setStretchFactor(1, 3);
  split->setSizes({280, 580});

  auto* buttons = new QHBoxLayout();
  buttons->addWidget(status_, 1);
  buttons->addWidget(close_);
  buttons->addWidget(apply_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(split, 1);
  layout->addLayout(buttons);
  apply_->setDefault(true);
  resize(860, 460);

  // Rescan blocks this signal while it refills the list and then calls ShowConflict itself, so the
  // field table is built once per rescan.
  connect(list_, &QListWidget::currentRowChanged, this, [this] { ShowConflict(); });
  // itemChanged also fires on check-state changes made in code; ShowConflict and ShowChoice block
  // the table's signals, so only the user's ticks arrive here.
  connect(fields_, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* item) { OnVersionClicked(item->row(), item->column()); });
  connect(takeThis_, &QPushButton::clicked, this, [this] { TakeAll(kThisCopy); });
  connect(takeOther_, &QPushButton::clicked, this, [this] { TakeAll(kOtherCopy); });
  connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  // Undo and redo bring a settled conflict back, or settle it again.
  connect(&window_.Undo(), &DocumentUndo::restored, this, [this] { Rescan(); });
  // Rereading the document's file can change which records conflict, so the list is rebuilt then
  // too.
  connect(&window_.Document(), &Corvane3DatabaseDocument::reloaded, this, [this] { Rescan(); });

  setTabOrder(list_, fields_);
  setTabOrder(fields_, takeThis_);
  setTabOrder(takeThis_, takeOther_);
  setTabOrder(takeOther_, close_);
  setTabOrder(close_, apply_);
  // The first fill comes after every connection, so the initial selection already builds the field
  // table and the status text.
  Rescan();
  list_->setFocus();
}

ConflictReviewWindow::~ConflictReviewWindow() = default;

void ConflictReviewWindow::Rescan() {
  // The selected row is remembered and clamped afterwards. For example, with row 4 selected and
  // four conflicts left, row 3 is selected; with nothing selected (-1), row 0 is.
  const int keep = list_->currentRow();
  const DatabaseDiff diff = DiffDatabases(window_.Document().Engine().DesignView(), other_->Copy(),
                                          DiffOptions{.withValues = false});
  conflicts_ = diff.conflicts;
  const QSignalBlocker quiet(list_);
  list_->clear();
  for (const DiffChanged& c : conflicts_) list_->addItem(RecordTitle(window_.Document().Engine(), c.firstIndex));
  if (!conflicts_.empty()) list_->setCurrentRow(std::clamp(keep, 0, ConflictCount() - 1));
  ShowConflict();
}

void ConflictReviewWindow::ShowConflict() {
  const QSignalBlocker quiet(fields_);
  // The table and both per-row vectors are cleared together and refilled row by row, so
  // RowDiffers, TakenFor and Apply can index them by table row.
  fields_->setRowCount(0);
  rowFields_.clear();
  rowChoices_.clear();
  // A newly shown record starts without the whole-record choice.
  wholeOther_ = false;
  const int index = list_->currentRow();
  if (index < 0 || index >= ConflictCount()) {
    UpdateButtons();
    return;
  }
  const DiffChanged& c = conflicts_[static_cast<std::size_t>(index)];
  const DocumentDatabase& engine = window_.Document().Engine();
  // Rows follow ImportColumnFields, so a field the conflict lists that is not among these gets no
  // row of its own.
  const std::vector<int> used = engine.ImportColumnFields();
  fields_->setRowCount(static_cast<int>(used.size()));
  QFont marked = fields_->font();
  marked.setBold(true);
  // A soft amber behind the two versions of a differing field.
  const QColor differs(255, 240, 200);
  for (std::size_t row = 0; row < used.size(); ++row) {
    const int field = used[row];
    const int r = static_cast<int>(row);
    rowFields_.push_back(field);
    auto* name = new QTableWidgetItem(engine.Field(field).name);
    name->setFlags(Qt::ItemIsEnabled);
    fields_->setItem(r, 0, name);
    const auto found = std::find_if(c.fields.begin(), c.fields.end(),
                                    [field](const DiffField& f) { return f.field == field; });
    // A field the conflict does not list shows the document's cell text in both columns, not
    // checkable, with choice -1.
    if (found == c.fields.end()) {
      rowChoices_.push_back(-1);
      const QString value = engine.CellText(c.firstIndex, field);
      for (int copy = 0; copy < 2; ++copy) {
        auto* same = new QTableWidgetItem(value);
        same->setFlags(Qt::ItemIsEnabled);
        fields_->setItem(r, copy + 1, same);
      }
      continue;
    }
    // A differing field: marked, with a box for each version.
    name->setFont(marked);
    // The ≠ prefix marks the difference in the text itself, not only through bold and colour.
    name->setText(QStringLiteral("\u2260 ") + name->text());
    name->setToolTip(tr("The two copies differ in this field"));
    const std::string* values[2] = {&found->first, &found->second};
    for (int copy = 0; copy < 2; ++copy) {
      // The cell shows the value on one line, and the tooltip holds the full text.
      auto* version = new QTableWidgetItem(OneLineValue(*values[copy]));
      version->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      version->setBackground(differs);
      version->setFont(marked);
      version->setToolTip(FromEngineText(*values[copy]));
      fields_->setItem(r, copy + 1, version);
    }
    // Each differing row starts with this copy ticked.
    rowChoices_.push_back(kThisCopy);
    ShowChoice(r);
  }
  UpdateButtons();
}

void ConflictReviewWindow::ShowChoice(int row) {
  const QSignalBlocker quiet(fields_);
  // Both boxes are set from the single choice, so exactly one is ticked, and the blocker keeps
  // these changes from coming back into OnVersionClicked.
  const int taken = rowChoices_[static_cast<std::size_t>(row)];
  for (int copy = 0; copy < 2; ++copy)
    if (QTableWidgetItem* item = fields_->item(row, copy + 1))
      item->setCheckState(copy == taken ? Qt::Checked : Qt::Unchecked);
}

void ConflictReviewWindow::OnVersionClicked(int row, int column) {
  // Only the two version columns of a differing row respond; the name column and rows with equal
  // values are ignored.
  if (!RowDiffers(row) || column < 1 || column > 2) return;
  // Like a pair of radio buttons: ticking one version clears the other,
  // and the version taken cannot be cleared.
  if (fields_->item(row, column)->checkState() == Qt::Checked)
    rowChoices_[static_cast<std::size_t>(row)] = column - 1;
  ShowChoice(row);
  // A single-field choice drops the whole-record choice. If every differing field still comes from
  // the other copy, Apply nevertheless takes the whole other record.
  wholeOther_ = false;
  UpdateButtons();
}

void ConflictReviewWindow::SelectConflict(int index) {
  if (index >= 0 && index < ConflictCount()) list_->setCurrentRow(index);
}

bool ConflictReviewWindow::RowDiffers(int row) const {
  return row >= 0 && row < static_cast<int>(rowChoices_.size()) && rowChoices_[static_cast<std::size_t>(row)] >= 0;
}

void ConflictReviewWindow::TakeField(int row, Copy copy) {
  if (!RowDiffers(row)) return;
  rowChoices_[static_cast<std::size_t>(row)] = copy;
  ShowChoice(row);
  wholeOther_ = false;
  UpdateButtons();
}

ConflictReviewWindow::Copy ConflictReviewWindow::TakenFor(int row) const {
  // Rows that do not differ report this copy, so the counting loops can ask about any row.
  if (!RowDiffers(row)) return kThisCopy;
  return rowChoices_[static_cast<std::size_t>(row)] == kOtherCopy ? kOtherCopy : kThisCopy;
}

void ConflictReviewWindow::TakeAll(Copy copy) {
  for (std::size_t row = 0; row < rowChoices_.size(); ++row) {
    if (rowChoices_[row] < 0) continue;
    rowChoices_[row] = copy;
    ShowChoice(static_cast<int>(row));
  }
  // The whole record of the other copy: its flags and alarm too.
  wholeOther_ = copy == kOtherCopy;
  UpdateButtons();
}

void ConflictReviewWindow::UpdateButtons() {
  // Apply and both take buttons need a selected conflict.
  const bool any = list_->currentRow() >= 0 && list_->currentRow() < ConflictCount();
  apply_->setEnabled(any);
  takeThis_->setEnabled(any);
  takeOther_->setEnabled(any);
  if (conflicts_.empty()) {
    status_->setText(tr("No records were changed in both copies within the same minute."));
    return;
  }
  int fromOther = 0, differing = 0;
  for (std::size_t row = 0; row < rowChoices_.size(); ++row) {
    if (rowChoices_[row] < 0) continue;
    ++differing;
    if (TakenFor(static_cast<int>(row)) == kOtherCopy) ++fromOther;
  }
  const QString thisName = fields_->horizontalHeaderItem(1)->text();
  const QString otherName = fields_->horizontalHeaderItem(2)->text();
  QString taking;
  // For example, with three differing fields all ticked on the other copy, the status says the
  // other's version is taken, which is the same case Apply turns into a whole-record take. With
  // one of the three ticked, it says "takes 1 field".
  if (wholeOther_ || (differing > 0 && fromOther == differing))
    taking = tr("Apply takes the version of %1.").arg(otherName);
  else if (fromOther == 0)
    taking = tr("Apply keeps the version of %1.").arg(thisName);
  else
    taking = fromOther == 1 ? tr("Apply takes 1 field from %1.").arg(otherName)
                            : tr("Apply takes %1 fields from %2.").arg(fromOther).arg(otherName);
  status_->setText(taking + QLatin1Char(' ') +
                   tr("The record is stamped now, so the next sync carries it to the other copy."));
}

bool ConflictReviewWindow::Apply() {
  const int index = list_->currentRow();
  if (index < 0 || index >= ConflictCount()) return false;
  const DiffChanged& c = conflicts_[static_cast<std::size_t>(index)];
  ConflictChoice choice;
  // The record is named to the engine by the identity derived from the conflict's first record
  // header, not by its row in the view.
  ConvertHeaderToGUID(c.first, choice.identity);
  int differing = 0;
  for (std::size_t row = 0; row < rowChoices_.size(); ++row) {
    if (rowChoices_[row] < 0) continue;
    ++differing;
    if (TakenFor(static_cast<int>(row)) == kOtherCopy) choice.fieldsFromOther.push_back(rowFields_[row]);
  }
  // These three cases match the status text. All differing fields, or Take All from the other
  // copy, take the whole other record and drop the field list. No field keeps the document's
  // version. Otherwise only the listed fields are taken.
  if (wholeOther_ || (differing > 0 && static_cast<int>(choice.fieldsFromOther.size()) == differing)) {
    choice.take = ConflictChoice::Take::kOther;
    choice.fieldsFromOther.clear();
  } else if (choice.fieldsFromOther.empty()) {
    choice.take = ConflictChoice::Take::kDocument;
  } else {
    choice.take = ConflictChoice::Take::kFields;
  }
  Result outcome;
  DocumentDatabase& engine = window_.Document().Engine();
  // Record makes the engine call one undo step. If SettleConflicts fails, the step is cancelled
  // and outcome still holds the engine's message for the warning.
  const bool done = window_.Undo().Record(tr("Settle Conflict"), [&] {
    outcome = SettleConflicts(engine.EngineDocument(), other_->Copy(), std::span(&choice, 1));
    return outcome.ok();
  });
  if (!done) {
    alerts_.Warn(this, tr("The conflict was not settled."), FromEngineText(outcome.message));
    return false;
  }
  // Commit emits changed and not restored, so the restored connection does not fire; the rows and
  // the conflict list are refreshed here explicitly.
  window_.ReloadRows();
  Rescan();
  Q_EMIT settled();
  return true;
}

}  // namespace corvane::app
