#include "app/databasewindow/DatabaseTable.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <algorithm>

#include "app/databasewindow/CellDelegate.h"
#include "app/databasewindow/CommandGuard.h"
#include "app/databasewindow/DatabaseTableModel.h"

namespace corvane::app {

DatabaseTable::DatabaseTable(DocumentDatabase& engine, CommandGuard& guard, QWidget* viewParent, QObject* parent)
    : QObject(parent),
      engine_(engine),
      guard_(guard),
      model_(new DatabaseTableModel(engine, this)),
      view_(new QTableView(viewParent)) {
  view_->setObjectName(QStringLiteral("databaseTableView"));
  view_->setAccessibleName(tr("Records"));
  view_->setModel(model_);
  view_->setItemDelegate(new CellDelegate(*model_, engine, view_));
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setAlternatingRowColors(true);
  view_->setWordWrap(false);
  view_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  // Tab moves on to the next control of the window; the arrows move
  // between cells.
  view_->setTabKeyNavigation(false);
  view_->installEventFilter(this);
  view_->horizontalHeader()->setMinimumSectionSize(0);
  view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  view_->horizontalHeader()->setStretchLastSection(false);
  view_->horizontalHeader()->setHighlightSections(false);
  // The header sorts through the window's Sort command, not through the
  // view's own sorting: the engine keeps the order (and the keys).
  view_->horizontalHeader()->setSectionsClickable(true);
  view_->horizontalHeader()->setSortIndicatorShown(true);
  view_->verticalHeader()->setVisible(false);
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 8);

  connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    const int record = model_->RecordForRow(index.row());
    if (record >= 0) Q_EMIT recordActivated(record);
  });
  // Return (or Enter) on a row opens it as a double click does; while a
  // cell is being edited the editor takes the key first.
  for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
    auto* open = new QShortcut(QKeySequence(key), view_);
    open->setContext(Qt::WidgetShortcut);
    connect(open, &QShortcut::activated, this, [this] {
      const QModelIndex current = view_->currentIndex();
      const int record = current.isValid() ? model_->RecordForRow(current.row()) : -1;
      if (record >= 0) Q_EMIT recordActivated(record);
    });
  }
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { Q_EMIT selectionChanged(); });
  connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    // The header turned its own indicator on the click; it shows the
    // engine's keys again whatever the sort does.
    ShowSortIndicator();
    const int field = model_->FieldForColumn(column);
    if (field >= 0) Q_EMIT headerClicked(field);
  });
  connect(model_, &QAbstractItemModel::modelReset, this, &DatabaseTable::ShowSortIndicator);
  ShowSortIndicator();
}

void DatabaseTable::ShowSortIndicator() {
  const SortKey first = engine_.SortKeys()[0];
  const int column = first.field < 0 ? -1 : model_->ColumnForField(first.field);
  view_->horizontalHeader()->setSortIndicator(column, first.forward ? Qt::AscendingOrder : Qt::DescendingOrder);
}

int DatabaseTable::SelectedRow() const {
  if (!view_->selectionModel()) return -1;
  const QModelIndexList rows = view_->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void DatabaseTable::SelectRow(int row) {
  if (row < 0 || row >= model_->rowCount()) {
    view_->clearSelection();
    return;
  }
  const int column = std::max(0, view_->currentIndex().column());
  const QModelIndex index = model_->index(row, std::min(column, std::max(0, model_->columnCount() - 1)));
  view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->scrollTo(index);
}

int DatabaseTable::SelectedRecord() const { return model_->RecordForRow(SelectedRow()); }

void DatabaseTable::ApplyColumnWidths() {
  for (int c = 0; c < model_->columnCount(); ++c) view_->setColumnWidth(c, model_->ColumnWidth(c));
}

QList<int> DatabaseTable::ColumnWidths() const {
  QList<int> widths;
  for (int c = 0; c < model_->columnCount(); ++c) widths << view_->columnWidth(c);
  return widths;
}

void DatabaseTable::UpdateEditing() {
  const Permission p = engine_.PermissionFor(RecordOperation::kEdit);
  model_->SetEditingAllowed(p == Permission::kAllowed || (p == Permission::kPasswordRequired && editUnlocked_));
}

void DatabaseTable::UnlockEditing() {
  editUnlocked_ = true;
  UpdateEditing();
}

void DatabaseTable::ReloadRows() { model_->ReloadRows(); }

bool DatabaseTable::eventFilter(QObject* watched, QEvent* event) {
  // Typing into a cell whose value is guarded (enciphered, a damaged file)
  // says why nothing is edited instead of doing nothing.
  // (The keys of an open editor go to the editor, not to the table.)
  if (watched == view_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool typing = !key->text().isEmpty() && key->text().at(0).isPrint() &&
                        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QModelIndex index = view_->currentIndex();
    const QString why = typing && index.isValid() && model_->EditingAllowed() ? model_->CellRefusal(index) : QString();
    if (!why.isEmpty()) {
      // Told once the key has been handled: an alert shown from inside
      // the table's key handling is not drawn on some displays.
      QTimer::singleShot(0, this,
                         [this, why] { guard_.Refused(tr("This value cannot be changed."), why); });
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace corvane::app
