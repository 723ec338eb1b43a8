// The users window of one kind of device (iPhone family or Android): the
// sync users with a partnership, the last-sync line, and Sync, New,
// Settings, View Log and Delete for the selected user.
#pragma once

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace corvane {
class SettingsStore;
}  // namespace corvane

namespace corvane::app {

class Alerts;
class Corvane3Application;

class UsersWindow : public QWidget {
  Q_OBJECT

 public:
  enum class Kind { kIPhone, kAndroid };
  UsersWindow(Corvane3Application& app, Alerts& ui, SettingsStore& settings, Kind kind, QWidget* parent = nullptr);

  Kind DeviceKind() const { return kind_; }
  // Lists the users again, keeping the selection where it can.
  void BuildUserList();
  // Shows the kind's last-sync line again.
  void UpdateLastSync();
  QString SelectedUser() const;
  void SelectUser(const QString& user);

  // The buttons' actions.
  void Sync();
  void NewUser();
  void UserSettings();
  void ViewUserLog();
  void DeleteUser();

  QListWidget* UserList() const { return list_; }
  QLabel* LastSyncLabel() const { return lastSync_; }

 private:
  void UpdateButtons();

  Corvane3Application& app_;
  Alerts& ui_;
  SettingsStore& settings_;
  Kind kind_;
  QListWidget* list_;
  QLabel* lastSync_;
  QPushButton* sync_;
  QPushButton* settingsButton_;
  QPushButton* log_;
  QPushButton* delete_;
};

}  // namespace corvane::app
