// The Views page of the Database Properties window: the views with their
// filters and sort keys in words, the commands that add, rename, copy,
// delete and activate them, the filters and sort keys of the chosen view
// to edit, and the quick-search field.
#pragma once

#include <QWidget>

namespace corvane {
class Database;
}

class QComboBox;
class QTableWidget;

namespace corvane::app {

class DatabasePropertiesWindow;
class ViewFiltersBox;
class ViewSortBox;

class PropertiesViewsPage : public QWidget {
  Q_OBJECT

 public:
  PropertiesViewsPage(DatabasePropertiesWindow& owner, QWidget* parent);

  QTableWidget* Table() const { return table_; }
  QComboBox* QuickSearchField() const { return quick_; }
  ViewFiltersBox* Filters() const { return filters_; }
  ViewSortBox* Sorts() const { return sorts_; }
  // The selected view, or -1.
  int SelectedView() const;
  void SelectView(int view);

  // The commands, with their questions (also the buttons).
  void AddView();
  void RenameView();
  void CopyView();
  void DeleteView();
  void ActivateView();

  void Refresh(const Database& db);

 private:
  void ShowChosenView(const Database& db);

  DatabasePropertiesWindow& owner_;
  QTableWidget* table_ = nullptr;
  QComboBox* quick_ = nullptr;
  ViewFiltersBox* filters_ = nullptr;
  ViewSortBox* sorts_ = nullptr;
  bool refreshing_ = false;
};

}  // namespace corvane::app
