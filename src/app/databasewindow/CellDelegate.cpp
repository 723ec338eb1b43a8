#include "app/databasewindow/CellDelegate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>

#include "app/databasewindow/DatabaseTableModel.h"
#include "app/document/DocumentDatabase.h"

namespace corvane::app {
namespace {

constexpr int kNoteFieldType = 12;
// The editor's value as the cell gave it, kept on the editor.
constexpr const char* kOpenedWith = "cv3OpenedWith";

// What an editor holds now, in a form that compares with what it was
// opened with.
QVariant EditorValue(QWidget* editor) {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) return combo->currentIndex();
  if (auto* text = qobject_cast<QPlainTextEdit*>(editor)) return text->toPlainText();
  if (auto* line = qobject_cast<QLineEdit*>(editor)) return line->text();
  return {};
}

}  // namespace

CellDelegate::CellDelegate(const DatabaseTableModel& model, const DocumentDatabase& engine,
                                 QObject* parent)
    : QStyledItemDelegate(parent), model_(model), engine_(engine) {}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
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
      if (f.type == kNoteFieldType) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setAccessibleName(f.name);
        edit->setTabChangesFocus(true);
        return edit;
      }
      break;
    case CellKind::kInteger: {
      // No validator and no length limit: a digit is never dropped while
      // typing; the engine checks the whole number and says why it
      // refuses one.
      auto* edit = new QLineEdit(parent);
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

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // A cell without one of the items ("No Value") opens with nothing
    // chosen, so that leaving it chooses nothing.
    const QString current = index.data(Qt::EditRole).toString();
    combo->setCurrentIndex(combo->findText(current));
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(editor)) {
    text->setPlainText(index.data(Qt::EditRole).toString());
  } else {
    QStyledItemDelegate::setEditorData(editor, index);
  }
  editor->setProperty(kOpenedWith, EditorValue(editor));
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  // Leaving an editor without a change is no edit.
  const QVariant openedWith = editor->property(kOpenedWith);
  if (openedWith.isValid() && openedWith == EditorValue(editor)) return;
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    if (combo->currentIndex() >= 0) model->setData(index, combo->currentText(), Qt::EditRole);
    return;
  }
  if (auto* text = qobject_cast<QPlainTextEdit*>(editor)) {
    model->setData(index, text->toPlainText(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

void CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const {
  if (qobject_cast<QPlainTextEdit*>(editor)) {
    // Several lines below the cell, at least as wide as a short paragraph.
    QRect r = option.rect;
    r.setHeight(std::max(r.height(), editor->fontMetrics().lineSpacing() * 6));
    r.setWidth(std::max(r.width(), editor->fontMetrics().averageCharWidth() * 40));
    editor->setGeometry(r);
    return;
  }
  QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

}  // namespace corvane::app
