// A handheld device as the launch window lists it, and where the devices
// come from: the iPhone-family and Android users of the sync settings.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "app/application/AppFolders.h"
#include "platform/SettingsStore.h"

namespace corvane::app {

// Data, not interface: the device types are kept in the settings store
// and compared as they are.
inline const QString kDeviceTypeIPhone = QStringLiteral("iPhone/iPad/iPod touch");
inline const QString kDeviceTypeAndroid = QStringLiteral("Android");
inline const QString kDeviceTypePalm = QStringLiteral("Palm OS");
inline const QString kDeviceTypeUnknown = QStringLiteral("Unknown device type");
// The device types the preferences offer, in order.
QStringList DeviceTypeChoices();

class CV3HandheldDevice {
 public:
  QString deviceUsername = QStringLiteral("Unknown");
  QString deviceType = kDeviceTypeUnknown;
  QString deviceRootDirectory;
  QString deviceBackupDirectory;  // whose database files are listed
  QString deviceInstallFolder;
  int uniqueID = 0;
  bool displayInUserList = true;
  // The description the device had when its source listed it: the key of
  // the details the user changed.
  QString sourceKey;

  // "name : (type)": the key of a device in the lists.
  QString description() const;
  // Orders devices by user name, ignoring case.
  static bool Less(const CV3HandheldDevice& a, const CV3HandheldDevice& b);
};

// The synchronised users of the settings store, as the synchronisation
// keeps them: iPhone-family users and Android users, by name.
class SyncUserDirectory {
 public:
  explicit SyncUserDirectory(SettingsStore& store) : store_(store) {}
  QStringList IPhoneUsers() const;
  QStringList AndroidUsers() const;

 private:
  SettingsStore& store_;
};

// Every device of every source, each description once, sorted by name.
// Details the user changed in the preferences (type, folders, whether it
// is listed) are applied from the settings store.
std::vector<CV3HandheldDevice> CollectDevices(SettingsStore& store, const AppFolders& folders);

// The user's changes to a device, kept across rebuilds and runs.
void StoreDeviceDetails(SettingsStore& store, const CV3HandheldDevice& device);

}  // namespace corvane::app
