// The Fields page of the Database Properties window: the fields in display
// order with their type, size, column width, form and export flags and
// their type's settings, and the commands that change them.
#pragma once

#include <QWidget>

namespace corvane {
class Database;
}

class QTableWidget;

namespace corvane::app {

class CV3DatabasePropertiesWindow;

class CV3PropertiesFieldsPage : public QWidget {
  Q_OBJECT

 public:
  CV3PropertiesFieldsPage(CV3DatabasePropertiesWindow& owner, QWidget* parent);

  QTableWidget* Table() const { return table_; }
  // The field of the selected row, or -1.
  int SelectedField() const;
  void SelectField(int field);

  // The commands, with their questions (also the buttons).
  void AddField();
  void RenameField();
  void DeleteField();
  void MoveField(int by);
  void RetypeField();
  void SetSize();
  void SetWidth();
  void ToggleVisible();
  void ToggleExport();
  void EditPopupItems();
  void SetDefault();
  void SetFormula();

  void Refresh(const Database& db);

 private:
  CV3DatabasePropertiesWindow& owner_;
  QTableWidget* table_ = nullptr;
};

}  // namespace corvane::app
