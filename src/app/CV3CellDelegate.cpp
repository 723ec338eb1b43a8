#include "app/CV3CellDelegate.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <limits>

#include "app/CV3DatabaseTableModel.h"
#include "app/DocumentEngine.h"

namespace corvane::app {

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
    case CellKind::kInteger: {
      auto* edit = new QLineEdit(parent);
      edit->setValidator(new QIntValidator(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), edit));
      edit->setAccessibleName(f.name);
      return edit;
    }
    default: {
      QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
      editor->setAccessibleName(f.name);
      return editor;
    }
  }
}

void CV3CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    const QString current = index.data(Qt::EditRole).toString();
    const int at = combo->findText(current);
    if (at >= 0) combo->setCurrentIndex(at);
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void CV3CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    if (combo->currentIndex() >= 0) model->setData(index, combo->currentText(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace corvane::app
