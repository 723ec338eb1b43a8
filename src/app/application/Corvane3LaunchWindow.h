// The launch window: the handheld devices, the database files of the
// selected device's folder (kept current by watching the folder), open by
// button or double-click, browse for any database file.
#pragma once

#include <QMainWindow>
#include <vector>

#include "app/document/CV3HandheldDevice.h"

class QComboBox;
class QFileSystemWatcher;
class QPushButton;
class QTableView;
class QLabel;
class QTimer;

namespace corvane {
class SettingsStore;
}  // namespace corvane

namespace corvane::app {

class Alerts;
class Corvane3Application;
class DatabaseListModel;

class Corvane3LaunchWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The alerts tell why a sync cannot start (no device, a device synced
  // elsewhere).
  Corvane3LaunchWindow(Corvane3Application& app, Alerts& alerts, SettingsStore& settings, QWidget* parent = nullptr);
  ~Corvane3LaunchWindow() override;

  // Collects the devices again and lists those shown in the list.
  void ReloadUserList();
  // Lists the database files of the selected device again.
  void PopulateDatabaseListForSelectedDevice();
  // Every device collected (also those not shown in the list).
  const std::vector<CV3HandheldDevice>& Devices() const { return devices_; }
  // Replaces a device's details (from the preferences).
  void UpdateDevice(const CV3HandheldDevice& device);
  const CV3HandheldDevice* SelectedDevice() const;
  void SelectDevice(const QString& description);

  void OpenSelected();
  void BrowseForDatabase();
  // Syncs the selected device (iPhone family: through the connect window).
  void SyncSelected();
  // Sync > Preview Selected Device: what a sync would do, before it runs.
  void PreviewSelected();
  // The users window of the selected device's kind.
  void ShowUsersForSelected();
  void RefreshFormats();
  // The rescan flags of the settings store, looked at when the window
  // becomes active.
  void CheckRescanFlags();

  QComboBox* DevicePopup() const { return devicePopup_; }
  QTableView* DatabaseList() const { return list_; }
  QPushButton* SyncButton() const { return syncButton_; }
  DatabaseListModel& ListModel() { return *listModel_; }

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  void WatchFolder(const QString& folder);
  void UpdateButtons();

  Corvane3Application& app_;
  Alerts& alerts_;
  SettingsStore& settings_;
  std::vector<CV3HandheldDevice> devices_;
  QComboBox* devicePopup_;
  QTableView* list_;
  DatabaseListModel* listModel_;
  QPushButton* openButton_;
  QPushButton* syncButton_;
  QPushButton* usersButton_;
  QLabel* emptyHint_;
  QFileSystemWatcher* watcher_;
  QTimer* rescan_;
};

}  // namespace corvane::app
