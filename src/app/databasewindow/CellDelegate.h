// Cell editors by field type: a popup field's items to choose from, whole
// numbers for Integer columns, several lines for Note fields.
#pragma once

#include <QStyledItemDelegate>

namespace corvane::app {

class DatabaseTableModel;
class DocumentDatabase;

class CellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  CellDelegate(const DatabaseTableModel& model, const DocumentDatabase& engine, QObject* parent);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;

 private:
  const DatabaseTableModel& model_;
  const DocumentDatabase& engine_;
};

}  // namespace corvane::app
