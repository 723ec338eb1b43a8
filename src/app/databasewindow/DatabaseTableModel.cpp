/*
 * Maps each view row to a record through the engine's RecordForRow and each column to a FieldInfo
 * that ReloadColumns copies into columns_, then asks the engine for every cell's text, lock state
 * and refusal on each call. data answers per role, and DisplayText formats a cell by its CellKind.
 * flags combines editingAllowed_ with CellEditable, and setData checks in turn the permission, the
 * engine's refusal, editability and typed text before writing through SetCellText. It brackets
 * that write with cellAboutToBeEdited and then cellEdited or cellEditDropped. A write that changes
 * the row count or the row's record resets the rows later instead of repainting one row.
 */
#include "app/databasewindow/DatabaseTableModel.h"

#include <QBrush>
#include <QColor>
#include <QTimer>

#include "app/databasewindow/CellRules.h"
#include "engine/FieldKinds.h"

namespace corvane::app {
namespace {

// Characters of a cell's tooltip.
constexpr int kTooltipChars = 600;

// Tested on the cell kind, used only for right alignment; IsTypedKind below tests the field type
// instead and decides whether setData validates text through the engine.
bool IsNumberKind(CellKind kind) { return kind == CellKind::kInteger || kind == CellKind::kFloat; }

// The fields whose typed text the engine reads by their type.
bool IsTypedKind(int type) {
  return type == kFieldInteger || type == kFieldFloat || type == kFieldDate || type == kFieldTime;
}

}  // namespace

DatabaseTableModel::DatabaseTableModel(DocumentDatabase& engine, QObject* parent)
    : QAbstractTableModel(parent), engine_(engine) {
  // Columns are filled before any view is attached, so the first columnCount the view asks for is
  // already right.
  ReloadColumns();
}

int DatabaseTableModel::FieldForColumn(int column) const {
  // Negative or past-the-end columns give -1, which callers treat as no field.
  if (column < 0 || column >= static_cast<int>(columns_.size())) return -1;
  return columns_[static_cast<std::size_t>(column)].number;
}

int DatabaseTableModel::ColumnForField(int field) const {
  // Linear scan returning the first column with that field; -1 when the current view does not show
  // the field, which ShowSortIndicator turns into no indicator.
  for (std::size_t c = 0; c < columns_.size(); ++c)
    if (columns_[c].number == field) return static_cast<int>(c);
  return -1;
}

int DatabaseTableModel::ColumnWidth(int column) const {
  if (column < 0 || column >= static_cast<int>(columns_.size())) return 0;
  // For example a field with pixelsShown 60 starts at 120 pixels; a column out of range gives 0.
  return 2 * columns_[static_cast<std::size_t>(column)].pixelsShown;
}

void DatabaseTableModel::SetEditingAllowed(bool allowed) {
  // Unchanged values return early so nothing is repainted; otherwise the whole table is announced
  // changed, with an empty role list meaning every role, so the view re-asks flags and data.
  if (allowed == editingAllowed_) return;
  editingAllowed_ = allowed;
  // An empty table is skipped because index(-1, ...) would not be a valid corner.
  if (rowCount() > 0 && columnCount() > 0)
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {});
}

void DatabaseTableModel::ReloadColumns() {
  // The clear sits inside the reset so views drop every index into the old columns before the
  // vector changes.
  beginResetModel();
  columns_.clear();
  for (int f : engine_.ColumnFields()) columns_.push_back(engine_.Field(f));
  endResetModel();
}

// No rows are cached here, so an empty reset alone makes the view re-ask rowCount and every cell
// from the engine's current filter table.
void DatabaseTableModel::ReloadRows() {
  beginResetModel();
  endResetModel();
}

int DatabaseTableModel::rowCount(const QModelIndex& parent) const {
  // A flat table: no index has children.
  return parent.isValid() ? 0 : engine_.RowCount();
}

int DatabaseTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QString DatabaseTableModel::DisplayText(int row, int column) const {
  // The row is resolved to a record first; a row with no record or a column out of range shows
  // nothing.
  const int record = engine_.RecordForRow(row);
  if (record < 0 || column < 0 || column >= static_cast<int>(columns_.size())) return {};
  const FieldInfo& f = columns_[static_cast<std::size_t>(column)];
  // An enciphered value is marked, never shown as its cipher bytes.
  if (engine_.CellEnciphered(record, f.number)) return EncipheredText();
  switch (f.kind) {
    case CellKind::kHidden:
      return {};
    case CellKind::kCheckbox:
      // A stored "1" shows a check mark; any other text, empty included, shows nothing.
      return engine_.CellText(record, f.number) == QLatin1String("1") ? QStringLiteral("\u2713") : QString();
    case CellKind::kInteger: {
      const QString text = engine_.CellText(record, f.number);
      // An empty cell stays empty instead of showing 0.
      return text.isEmpty() ? text : QString::number(static_cast<qlonglong>(engine_.CellNumber(record, f.number)));
    }
    case CellKind::kFloat: {
      const QString text = engine_.CellText(record, f.number);
      return text.isEmpty() ? text
                            : FloatCellText(engine_.CellNumber(record, f.number), f.sizealloc,
                                            engine_.DecimalComma());
    }
    case CellKind::kTime: {
      const auto raw = engine_.CellTime(record, f.number);
      return raw ? TimeCellText(*raw, engine_.Formats().timeFormat) : QString();
    }
    default: {
      QString text = engine_.CellText(record, f.number);
      // The CRLF pair is replaced before single CR and LF, so "a\r\nb" becomes "a b" with one
      // space, not two.
      text.replace(QLatin1String("\r\n"), QLatin1String(" "));
      text.replace(QLatin1Char('\n'), QLatin1Char(' '));
      text.replace(QLatin1Char('\r'), QLatin1Char(' '));
      return text;
    }
  }
}

QVariant DatabaseTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= static_cast<int>(columns_.size())) return {};
  const FieldInfo& f = columns_[static_cast<std::size_t>(index.column())];
  const int record = engine_.RecordForRow(index.row());
  if (record < 0) return {};
  switch (role) {
    case Qt::DisplayRole:
      // A checkbox draws through CheckStateRole and has no text, except an enciphered one, which
      // shows the marker text in its place.
      if (f.kind == CellKind::kCheckbox && !engine_.CellEnciphered(record, f.number)) return {};
      return DisplayText(index.row(), index.column());
    case Qt::ForegroundRole:
      if (engine_.CellEnciphered(record, f.number)) return QBrush(QColor(Qt::gray));
      return {};
    case Qt::EditRole:
      // An enciphered cell offers the editor nothing to start from.
      if (engine_.CellEnciphered(record, f.number)) return {};
      // Number and time cells edit with their shown text, so setData can compare a commit to this
      // text and treat an untouched editor as no edit.
      if (f.kind == CellKind::kFloat || f.kind == CellKind::kTime || f.kind == CellKind::kInteger)
        return DisplayText(index.row(), index.column());
      // Other kinds edit the stored text with its line breaks, unlike the flattened display text.
      return engine_.CellText(record, f.number);
    case Qt::CheckStateRole:
      if (f.kind != CellKind::kCheckbox || engine_.CellEnciphered(record, f.number)) return {};
      return engine_.CellText(record, f.number) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
      if (IsNumberKind(f.kind)) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      if (f.kind == CellKind::kCheckbox) return QVariant::fromValue(Qt::AlignCenter);
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole: {
      // Only two field types get tooltips, and only when the text is 40 characters or longer; a
      // 1000-character value shows its first 600.
      if (f.type != 12 && f.type != 1) return {};
      const QString text = engine_.CellText(record, f.number);
      if (text.size() < 40) return {};
      return text.left(kTooltipChars);
    }
    default:
      return {};
  }
}

bool DatabaseTableModel::CellEditable(const QModelIndex& index) const {
  if (!index.isValid() || index.column() >= static_cast<int>(columns_.size())) return false;
  const FieldInfo& f = columns_[static_cast<std::size_t>(index.column())];
  // Hidden and read-only fields are never editable, whatever the permission.
  if (f.kind == CellKind::kHidden || f.kind == CellKind::kReadOnly) return false;
  return CellRefusal(index).isEmpty() && engine_.RecordForRow(index.row()) >= 0;
}

QString DatabaseTableModel::CellRefusal(const QModelIndex& index) const {
  if (!index.isValid() || index.column() >= static_cast<int>(columns_.size())) return {};
  const FieldInfo& f = columns_[static_cast<std::size_t>(index.column())];
  // Fields the table never edits are not guarded values.
  if (f.kind == CellKind::kHidden || f.kind == CellKind::kReadOnly) return {};
  const int record = engine_.RecordForRow(index.row());
  if (record < 0) return {};
  // The engine decides the refusal text; empty means nothing guards this record's field.
  return engine_.EditRefusal(record, f.number);
}

Qt::ItemFlags DatabaseTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  // Checkbox cells become user-checkable so a click goes through CheckStateRole; every other
  // editable kind opens the delegate's editor.
  if (editingAllowed_ && CellEditable(index)) {
    if (columns_[static_cast<std::size_t>(index.column())].kind == CellKind::kCheckbox)
      flags |= Qt::ItemIsUserCheckable;
    else
      flags |= Qt::ItemIsEditable;
  }
  return flags;
}

bool DatabaseTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Checks run in order: no permission fails silently, a guarded value reports why through
  // cellRefused, then cells that are hidden, read-only or without a record fail silently.
  if (!editingAllowed_) return false;
  if (const QString refused = CellRefusal(index); !refused.isEmpty()) {
    Q_EMIT cellRefused(refused);
    return false;
  }
  if (!CellEditable(index)) return false;
  const FieldInfo& f = columns_[static_cast<std::size_t>(index.column())];
  int record = engine_.RecordForRow(index.row());
  QString text;
  if (f.kind == CellKind::kCheckbox) {
    // Checkbox cells accept only CheckStateRole and the others only EditRole; any other role
    // writes nothing.
    if (role != Qt::CheckStateRole) return false;
    text = CheckboxCellText(value.toInt() == Qt::Checked);
  } else {
    if (role != Qt::EditRole) return false;
    const QString typed = value.toString();
    // The editor's own text committed as it was: no edit, whatever form
    // the engine would store it in (the record keeps its stamps).
    if (typed == data(index, Qt::EditRole).toString()) return true;
    text = typed;
    if (IsTypedKind(f.type)) {
      // Typed numbers, dates and times are checked as the engine checks
      // them: text it cannot read is refused with its words, never stored
      // as some other value.
      QString why;
      // CheckTypedText may rewrite text into the engine's stored form and fills why when it cannot
      // read the input.
      if (!engine_.CheckTypedText(f.number, typed, &text, &why)) {
        Q_EMIT cellRefused(why);
        return false;
      }
      // A Float in the column's pattern (the field's places).
      if (f.kind == CellKind::kFloat && !text.isEmpty())
        text = FloatCellWriteText(typed, f.sizealloc, engine_.DecimalComma()).value_or(text);
    }
  }
  // The row count before the write is kept to detect a record leaving the filtered rows.
  const int rowsBefore = engine_.RowCount();
  Q_EMIT cellAboutToBeEdited();
  QString why;
  // The record is passed by pointer and may come back changed, so the row's record is compared
  // with it afterwards.
  const DocumentDatabase::CellWrite written = engine_.SetCellText(&record, f.number, text, &why);
  if (written == DocumentDatabase::CellWrite::kRefused) {
    Q_EMIT cellEditDropped();
    Q_EMIT cellRefused(why);
    return false;
  }
  if (written == DocumentDatabase::CellWrite::kUnchanged) {
    Q_EMIT cellEditDropped();
    return true;
  }
  Q_EMIT cellEdited();
  // Setting a field rebuilds the filter table: a record that no longer
  // passes the view's filters leaves it.
  if (engine_.RowCount() != rowsBefore || engine_.RecordForRow(index.row()) != record)
    QTimer::singleShot(0, this, [this] { ReloadRows(); });
  else
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  return true;
}

QVariant DatabaseTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) {
    // Vertical sections are numbered from 1.
    if (role == Qt::DisplayRole) return section + 1;
    return {};
  }
  if (section < 0 || section >= static_cast<int>(columns_.size())) return {};
  const FieldInfo& f = columns_[static_cast<std::size_t>(section)];
  switch (role) {
    case Qt::DisplayRole:
      return f.name;
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

}  // namespace corvane::app
