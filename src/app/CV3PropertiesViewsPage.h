// The Views page of the Database Properties window: the views with their
// filters and sort keys in words, the commands that add, rename, copy,
// delete and activate them, and the quick-search field.
#pragma once

#include <QWidget>

namespace corvane {
class Database;
}

class QComboBox;
class QTableWidget;

namespace corvane::app {

class CV3DatabasePropertiesWindow;

class CV3PropertiesViewsPage : public QWidget {
  Q_OBJECT

 public:
  CV3PropertiesViewsPage(CV3DatabasePropertiesWindow& owner, QWidget* parent);

  QTableWidget* Table() const { return table_; }
  QComboBox* QuickSearchField() const { return quick_; }
  // The selected view, or -1.
  int SelectedView() const;
  void SelectView(int view);

  // The commands, with their questions (also the buttons).
  void AddView();
  void RenameView();
  void CopyView();
  void DeleteView();
  void ActivateView();
  void SetViewSort();

  void Refresh(const Database& db);

 private:
  CV3DatabasePropertiesWindow& owner_;
  QTableWidget* table_ = nullptr;
  QComboBox* quick_ = nullptr;
  bool refreshing_ = false;
};

}  // namespace corvane::app
