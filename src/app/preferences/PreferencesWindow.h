// The preferences: date, time and decimal formats, the delimiter, saving
// on close, the note rows of the record form, and the details of each
// handheld device.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "app/document/CV3HandheldDevice.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace corvane {
class SettingsStore;
}  // namespace corvane

namespace corvane::app {

class Alerts;
class Corvane3Application;

// Preferences dialog that writes each change to the settings store immediately and edits handheld
// device details through the launch window or the settings.
class PreferencesWindow : public QDialog {
  Q_OBJECT

 public:
  // Keeps references to all three arguments, so they must outlive the window.
  explicit PreferencesWindow(Corvane3Application& app, Alerts& ui, SettingsStore& settings, QWidget* parent = nullptr);

  // Selects each control's stored value again.
  void LoadValues();
  // Shows the tab named "Users".
  void ShowUsersTab();

  // Expose the controls so other code can read or drive them directly.
  QComboBox* DateFormatPopup() const { return date_; }
  QComboBox* TimeFormatPopup() const { return time_; }
  QComboBox* DecimalSeparatorPopup() const { return decimal_; }
  QComboBox* DelimiterPopup() const { return delimiter_; }
  QCheckBox* AutoSaveBox() const { return autoSave_; }
  QCheckBox* AskBeforeDeleteBox() const { return askBeforeDelete_; }
  QCheckBox* InstallEverySaveBox() const { return installEverySave_; }
  QSpinBox* NoteRowsField() const { return noteRows_; }
  QComboBox* DevicePopup() const { return device_; }
  QComboBox* DeviceTypePopup() const { return deviceType_; }
  QCheckBox* DisplayInListBox() const { return displayInList_; }
  QLineEdit* InstallFolderField() const { return installFolder_; }
  QLineEdit* BackupFolderField() const { return backupFolder_; }

 protected:
  // Stores the window geometry, then lets the dialog close.
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* BuildGeneralTab();
  QWidget* BuildUsersTab();
  // Stores the popup's chosen label under key, mapped through the transformer when transform is
  // true.
  void StoreChoice(QComboBox* popup, const char* key, bool transform);
  // Shows the chosen device's fields in the controls without triggering edits.
  void UpdateDeviceDetails();
  // Applies change to the chosen device, persists it and refreshes the tab.
  void EditDevice(const std::function<void(CV3HandheldDevice&)>& change);
  // Null when the popup is empty or no device matches its key.
  CV3HandheldDevice* ChosenDevice();

  Corvane3Application& app_;
  Alerts& ui_;
  SettingsStore& settings_;
  // Copy of the device list; it is replaced on each LoadValues.
  std::vector<CV3HandheldDevice> devices_;
  QTabWidget* tabs_ = nullptr;
  QComboBox* date_ = nullptr;
  QComboBox* time_ = nullptr;
  QComboBox* decimal_ = nullptr;
  QComboBox* delimiter_ = nullptr;
  QCheckBox* autoSave_ = nullptr;
  QCheckBox* askBeforeDelete_ = nullptr;
  QCheckBox* installEverySave_ = nullptr;
  QSpinBox* noteRows_ = nullptr;
  QComboBox* device_ = nullptr;
  QComboBox* deviceType_ = nullptr;
  QCheckBox* displayInList_ = nullptr;
  QLineEdit* installFolder_ = nullptr;
  QLineEdit* backupFolder_ = nullptr;
  QPushButton* changeInstall_ = nullptr;
  QPushButton* changeBackup_ = nullptr;
  // True while controls are being set from stored values; handlers then skip storing.
  bool loading_ = false;
};

}  // namespace corvane::app
