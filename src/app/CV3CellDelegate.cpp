/*
 * Chooses a cell's editor from the column's FieldInfo in the model, as follows. Popup columns get
 * a combo filled with the engine's items for that field number. Text columns of kNoteFieldType get
 * a multi-line editor. Integer columns get a line edit limited to int. Any other column gets Qt's
 * default editor, and every editor carries the field's name as its accessible name. The later
 * hooks recognise the combo and plain-text editors by their class and move the EditRole value in
 * and out; any other editor goes through the base class.
 */
#include "app/CV3CellDelegate.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <limits>

#include "app/CV3DatabaseTableModel.h"
#include "app/DocumentEngine.h"

namespace corvane::app {
namespace {

constexpr int kNoteFieldType = 12;

}  // namespace

CV3CellDelegate::CV3CellDelegate(const CV3DatabaseTableModel& model, const DocumentEngine& engine,
                                 QObject* parent)
    : QStyledItemDelegate(parent), model_(model), engine_(engine) {}

QWidget* CV3CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
  const FieldInfo& f = model_.ColumnInfo(index.column());
  switch (f.kind) {
    case CellKind::kPopup: {
      auto* combo = new QComboBox(parent);
      combo->addItems(engine_.PopupItems(f.number));
      combo->setAccessibleName(f.name);
      return combo;
    }
    case CellKind::kText:
      // Only Text columns of kNoteFieldType take the plain-text editor; other Text columns break
      // out to the default editor below.
      if (f.type == kNoteFieldType) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setAccessibleName(f.name);
        edit->setTabChangesFocus(true);
        return edit;
      }
      break;
    case CellKind::kInteger: {
      auto* edit = new QLineEdit(parent);
      // The validator is parented to the line edit, so it is deleted along with it; because it
      // spans the full int range, it only turns away text that is not an integer.
      edit->setValidator(new QIntValidator(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), edit));
      edit->setAccessibleName(f.name);
      return edit;
    }
    default:
      break;
  }
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  editor->setAccessibleName(f.name);
  return editor;
}

void CV3CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    const QString current = index.data(Qt::EditRole).toString();
    const int at = combo->findText(current);
    // A value that is not among the items (findText gives -1) leaves the combo at whatever index
    // it already had.
    if (at >= 0) combo->setCurrentIndex(at);
    return;
  }
  if (auto* text = qobject_cast<QPlainTextEdit*>(editor)) {
    text->setPlainText(index.data(Qt::EditRole).toString());
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void CV3CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // An empty popup list leaves currentIndex at -1, so nothing is written back.
    if (combo->currentIndex() >= 0) model->setData(index, combo->currentText(), Qt::EditRole);
    return;
  }
  if (auto* text = qobject_cast<QPlainTextEdit*>(editor)) {
    model->setData(index, text->toPlainText(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

void CV3CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
  if (qobject_cast<QPlainTextEdit*>(editor)) {
    // Several lines below the cell, at least as wide as a short paragraph.
    QRect r = option.rect;
    // The rectangle keeps the cell's top-left corner and only grows. For example, with a line
    // spacing of 16 and an average character width of 7, the editor is at least 96 pixels tall and
    // 280 pixels wide.
    r.setHeight(std::max(r.height(), editor->fontMetrics().lineSpacing() * 6));
    r.setWidth(std::max(r.width(), editor->fontMetrics().averageCharWidth() * 40));
    editor->setGeometry(r);
    return;
  }
  QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

}  // namespace corvane::app
