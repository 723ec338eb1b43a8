// The filters of the view chosen on the Views page: the list of its enabled
// filters in the order they are evaluated (with AND or OR, NOT and the
// parentheses), the whole in words, and adding, changing, removing and
// moving them. Each change is one design change through the engine.
#pragma once

#include <QGroupBox>

class QLabel;
class QPushButton;
class QTableWidget;

namespace corvane {
class Database;
}

namespace corvane::app {

class DatabasePropertiesWindow;
class FilterDialog;

class ViewFiltersBox : public QGroupBox {
  Q_OBJECT

 public:
  ViewFiltersBox(DatabasePropertiesWindow& owner, QWidget* parent);

  QTableWidget* Table() const { return table_; }
  QLabel* WordsLabel() const { return words_; }
  // The row of the selected filter, or -1.
  int SelectedFilter() const;
  void SelectFilter(int row);

  // Opens the filter window for a new filter after the others, or for the
  // selected one; the change is made when it is accepted. The window, or
  // null when there is nothing to do.
  FilterDialog* AddFilter();
  FilterDialog* ChangeFilter();
  void RemoveFilter();
  void MoveFilter(int by);

  // Shows the filters of view `view` (-1: none).
  void ShowView(const Database& db, int view);

 private:
  FilterDialog* OpenFilter(int row);

  DatabasePropertiesWindow& owner_;
  int view_ = -1;
  QTableWidget* table_ = nullptr;
  QLabel* words_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* up_ = nullptr;
  QPushButton* down_ = nullptr;
};

}  // namespace corvane::app
