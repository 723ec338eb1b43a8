// The Database Properties window of a database window: the fields with
// their settings, the views with their filters and sort keys, the
// quick-search field, and the protection (encryption password and
// permissions). Every change goes through the engine's design operations
// and can be undone back to the last save.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

#include "engine/design/DesignTypes.h"
#include "storage/Result.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QUndoStack;

namespace corvane {
class Database;
}

namespace corvane::app {

class Alerts;
class Corvane3DatabaseDocument;
class Corvane3DatabaseWindow;

class CV3DatabasePropertiesWindow : public QDialog {
  Q_OBJECT

 public:
  CV3DatabasePropertiesWindow(Corvane3DatabaseWindow& window, Alerts& alerts);

  QTabWidget* Tabs() const { return tabs_; }
  QTableWidget* FieldTable() const { return fields_; }
  QTableWidget* ViewTable() const { return views_; }
  QComboBox* QuickSearchField() const { return quick_; }
  QComboBox* PermissionBox(int op) const { return permissions_[static_cast<std::size_t>(op)]; }
  QLabel* EncryptionLabel() const { return encryption_; }
  QUndoStack* UndoStack() const { return undo_; }

  // The field of the selected row of the field table, or -1.
  int SelectedField() const;
  void SelectField(int field);
  int SelectedView() const;

  // Runs one design change: undoable, the database window and this window
  // brought up to date; on failure the reason (and the values that do not
  // convert) is shown. True when the change was made.
  bool Apply(const QString& what,
             const std::function<Result(Database&, design::DesignReport&)>& change);

  // The field commands, with their questions (also the buttons).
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
  // The view commands.
  void AddView();
  void RenameView();
  void CopyView();
  void DeleteView();
  void ActivateView();
  void SetViewSort();
  // Protection.
  void SetEncryptionPassword();
  void RemoveEncryption();
  void SetPermissionPassword();

  void Refresh();

 private:
  QWidget* BuildFieldsTab();
  QWidget* BuildViewsTab();
  QWidget* BuildProtectionTab();
  Database& Db();
  // Asks for a new password twice; empty when cancelled or they differ.
  std::optional<QString> AskNewPassword(const QString& title);

  Corvane3DatabaseWindow& window_;
  Corvane3DatabaseDocument& document_;
  Alerts& alerts_;
  QUndoStack* undo_;
  QTabWidget* tabs_ = nullptr;
  QTableWidget* fields_ = nullptr;
  QTableWidget* views_ = nullptr;
  QComboBox* quick_ = nullptr;
  QLabel* encryption_ = nullptr;
  QLabel* permissionPassword_ = nullptr;
  QComboBox* encryptionSetting_ = nullptr;
  std::array<QComboBox*, 6> permissions_{};
  bool refreshing_ = false;
};

// Opens the window of a database window (or raises the one open) once the
// database's permission to change its properties allows it: refused with
// an alert, or after its permission password. The window, or null.
CV3DatabasePropertiesWindow* ShowDatabaseProperties(Corvane3DatabaseWindow& window, Alerts& alerts);

}  // namespace corvane::app
