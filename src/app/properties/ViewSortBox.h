// The sort keys of the view chosen on the Views page: up to three, most
// significant first, each a field and ascending or descending; keys are
// added, changed in place, removed and moved. Each change is one design
// change through the engine.
#pragma once

#include <QGroupBox>
#include <vector>

#include "engine/design/DesignViews.h"

class QComboBox;
class QPushButton;
class QTableWidget;

namespace corvane {
class Database;
}

namespace corvane::app {

class DatabasePropertiesWindow;

class ViewSortBox : public QGroupBox {
  Q_OBJECT

 public:
  ViewSortBox(DatabasePropertiesWindow& owner, QWidget* parent);

  QTableWidget* Table() const { return table_; }
  // The field and order boxes of key `row`.
  QComboBox* FieldBox(int row) const;
  QComboBox* OrderBox(int row) const;
  int SelectedKey() const;
  void SelectKey(int row);

  void AddKey();
  void RemoveKey();
  void MoveKey(int by);

  // Shows the sort keys of view `view` (-1: none).
  void ShowView(const Database& db, int view);

 private:
  // Sets the view's keys to `keys`; `select` is the row selected after.
  void SetKeys(const QString& what, const std::vector<design::SortKey>& keys, int select);
  // The keys as the boxes show them.
  std::vector<design::SortKey> ShownKeys() const;

  DatabasePropertiesWindow& owner_;
  int view_ = -1;
  std::vector<int> offered_;  // the fields a key may name, in field order
  std::vector<design::SortKey> shown_;  // the view's keys as stored
  QTableWidget* table_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
  bool refreshing_ = false;
};

}  // namespace corvane::app
