// The Fields page of the Database Properties window: the fields in display
// order with their type, size, column width, form and export flags and
// their type's settings, the commands that change them, and under the
// table the settings of the chosen field when it refers to another
// database (or is an External field), to change in place.
#pragma once

#include <QWidget>

namespace corvane {
class Database;
}

class QGroupBox;
class QPushButton;
class QTableWidget;

namespace corvane::app {

class DatabasePropertiesWindow;
class FieldDialog;
class FieldReferenceBox;

class PropertiesFieldsPage : public QWidget {
  Q_OBJECT

 public:
  PropertiesFieldsPage(DatabasePropertiesWindow& owner, QWidget* parent);

  QTableWidget* Table() const { return table_; }
  // The chosen field's settings (hidden for a type without them).
  QGroupBox* SettingsGroup() const { return settingsGroup_; }
  FieldReferenceBox* Settings() const { return settings_; }
  QPushButton* ApplySettingsButton() const { return apply_; }
  QPushButton* RevertSettingsButton() const { return revert_; }
  // The field of the selected row, or -1.
  int SelectedField() const;
  void SelectField(int field);

  // The commands, with their questions (also the buttons). Adding a field
  // and changing its type open a window (returned) whose OK makes the change.
  FieldDialog* AddField();
  void RenameField();
  void DeleteField();
  void MoveField(int by);
  FieldDialog* RetypeField();
  void SetSize();
  void SetWidth();
  void ToggleVisible();
  void ToggleExport();
  void EditPopupItems();
  void SetDefault();
  void SetFormula();
  // Makes the chosen field's settings as entered under the table.
  void ApplySettings();

  void Refresh(const Database& db);

 private:
  // The settings of the field chosen in the table.
  void ShowSettings();
  // What the settings box holds made the settings of field `field`: one
  // change (what it refers to and its size), asked about first when
  // values would be cut. True when made or when nothing changed.
  bool ChangeSettings(int field, const FieldReferenceBox& box, const QString& what);
  bool CommitAdd(FieldDialog& dialog);
  bool CommitRetype(int field, FieldDialog& dialog);

  DatabasePropertiesWindow& owner_;
  QTableWidget* table_ = nullptr;
  QGroupBox* settingsGroup_ = nullptr;
  FieldReferenceBox* settings_ = nullptr;
  QPushButton* apply_ = nullptr;
  QPushButton* revert_ = nullptr;
  int settingsField_ = -1;
};

}  // namespace corvane::app
