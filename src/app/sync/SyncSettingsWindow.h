// The sync settings window of one user: an outline of the user's default
// settings, previously synced databases, shared databases and available
// shared databases (with their counts), and the selected record's settings,
// saved at once after every change: following the defaults, the sync mode,
// emptying either side after a sync, the number of backups, and sharing
// with all or with selected users. Shared-only databases are added from a
// file; a database's settings can be deleted.
#pragma once

#include <QWidget>
#include <optional>

#include "app/sync/SyncSettingsEditor.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvane {
class SettingsStore;
}  // namespace corvane

namespace corvane::app {

class Alerts;

class SyncSettingsWindow : public QWidget {
  Q_OBJECT

 public:
  SyncSettingsWindow(Alerts& ui, SettingsStore& settings, const QString& user, QWidget* parent = nullptr);

  QString User() const;
  // Reads the store again, keeping the selection where it can.
  void BuildOutline();
  // Selects a record: "[DEFAULT]", a database of the user, or a shared entry.
  bool Select(SettingsSelection::Kind kind, const QString& name);
  std::optional<SettingsSelection> Selection() const { return selection_; }

  void AddSharedDatabaseFromFile();
  void DeleteSettings();

  QTreeWidget* Outline() const { return outline_; }
  QCheckBox* UseDefaults() const { return useDefaults_; }
  QRadioButton* ModeButton(int mode) const;
  QCheckBox* DeleteHandheld() const { return deleteHandheld_; }
  QCheckBox* DeleteDesktop() const { return deleteDesktop_; }
  QSpinBox* Backups() const { return backups_; }
  QCheckBox* Share() const { return share_; }
  QRadioButton* ShareAll() const { return shareAll_; }
  QRadioButton* ShareSelected() const { return shareSelected_; }
  QListWidget* ShareUsers() const { return shareUsers_; }

 private:
  void OnSelectionChanged();
  void LoadControls();
  void SaveControls();
  void UpdateEnabled();
  QTreeWidgetItem* Group(int index) const;

  Alerts& ui_;
  SettingsStore& settings_;
  SyncSettingsEditor editor_;
  std::optional<SettingsSelection> selection_;
  bool loading_ = false;
  QTreeWidget* outline_;
  QLabel* heading_;
  QCheckBox* useDefaults_;
  QGroupBox* modes_;
  QButtonGroup* modeGroup_;
  QCheckBox* deleteHandheld_;
  QCheckBox* deleteDesktop_;
  QSpinBox* backups_;
  QGroupBox* sharing_;
  QCheckBox* share_;
  QRadioButton* shareAll_;
  QRadioButton* shareSelected_;
  QListWidget* shareUsers_;
  QPushButton* delete_;
};

}  // namespace corvane::app
