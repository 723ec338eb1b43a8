/*
 * Builds the launch window's device list from three sources: iPhone-family and Android users from
 * the sync settings, and Palm OS users from their HotSync folders. Each device starts with default
 * folders, and then the details the user stored under the prefix plus its description override
 * them. A device whose description is already listed is skipped, and the result is sorted by name.
 * StoreDeviceDetails writes those details back under the same key.
 */
#include "app/document/CV3HandheldDevice.h"

#include <QDir>
#include <algorithm>
#include <map>

#include "app/preferences/Preferences.h"
#include "platform/SystemLog.h"
#include "sync/PalmInstall.h"
#include "sync/SyncUsers.h"

namespace corvane::app {

// ApplyStoredDetails accepts a stored type only when it is one of these strings.
QStringList DeviceTypeChoices() {
  return {kDeviceTypePalm,
          QStringLiteral("Pocket PC"),
          QStringLiteral("Symbian Series 60"),
          QStringLiteral("Symbian UIQ"),
          QStringLiteral("Windows SmartPhone"),
          kDeviceTypeUnknown,
          kDeviceTypeIPhone,
          kDeviceTypeAndroid};
}

QString CV3HandheldDevice::description() const {
  // For example, user "User1" of type Android gives "User1 : (Android)".
  return deviceUsername + QStringLiteral(" : (") + deviceType + QStringLiteral(")");
}

bool CV3HandheldDevice::Less(const CV3HandheldDevice& a, const CV3HandheldDevice& b) {
  // The comparison ignores case, and CollectDevices sorts with stable_sort, so equal names keep
  // the order in which they were collected.
  return QString::compare(a.deviceUsername, b.deviceUsername, Qt::CaseInsensitive) < 0;
}

QStringList SyncUserDirectory::IPhoneUsers() const {
  QStringList users;
  for (const std::string& name : SyncUsers(store_).IPhoneUsers())
    if (!name.empty()) users << QString::fromStdString(name);
  return users;
}

QStringList SyncUserDirectory::AndroidUsers() const {
  QStringList users;
  for (const AndroidUser& user : SyncUsers(store_).AndroidUsers())
    if (!user.name.empty()) users << QString::fromStdString(user.name);
  return users;
}

namespace {

std::string DetailsKey(const QString& sourceDescription) {
  return std::string(keys::kDeviceDetailsPrefix) + sourceDescription.toStdString();
}

// Without a stored dictionary the device is left unchanged. Each key is applied only if present; a
// type outside DeviceTypeChoices is ignored; only the exact text "NO" hides the device.
void ApplyStoredDetails(const SettingsStore& store, CV3HandheldDevice& d) {
  const auto details = store.GetDictionary(DetailsKey(d.sourceKey));
  if (!details) return;
  auto get = [&](const char* key) -> std::optional<QString> {
    auto it = details->find(key);
    if (it == details->end()) return std::nullopt;
    return QString::fromStdString(it->second);
  };
  if (auto v = get("installFolder")) d.deviceInstallFolder = *v;
  if (auto v = get("backupFolder")) d.deviceBackupDirectory = *v;
  if (auto v = get("type"); v && DeviceTypeChoices().contains(*v)) d.deviceType = *v;
  if (auto v = get("displayInUserList")) d.displayInUserList = *v != QLatin1String("NO");
}

}  // namespace

void StoreDeviceDetails(SettingsStore& store, const CV3HandheldDevice& device) {
  SettingsDictionary details;
  details["installFolder"] = device.deviceInstallFolder.toStdString();
  details["backupFolder"] = device.deviceBackupDirectory.toStdString();
  details["type"] = device.deviceType.toStdString();
  details["displayInUserList"] = device.displayInUserList ? "YES" : "NO";
  // The key is the device's sourceKey, falling back to its current description when sourceKey is
  // empty, so details saved for a collected device land where ApplyStoredDetails looks.
  store.SetDictionary(DetailsKey(device.sourceKey.isEmpty() ? device.description() : device.sourceKey),
                      details);
}

std::vector<CV3HandheldDevice> CollectDevices(SettingsStore& store, const AppFolders& folders) {
  std::vector<CV3HandheldDevice> devices;
  auto add = [&](const QString& user, const QString& type) {
    const QString folder = folders.UserFolder(user);
    if (folder.isEmpty()) return;  // a name that is no folder name is not listed
    CV3HandheldDevice d;
    d.deviceUsername = user;
    d.deviceType = type;
    d.deviceRootDirectory = folder;
    d.deviceBackupDirectory = folder;
    d.deviceInstallFolder = QDir(folder).filePath(QStringLiteral("Install"));
    // IDs count 1, 2, 3 in collection order, because a skipped duplicate is never pushed. The
    // later sort reorders the devices but keeps their IDs.
    d.uniqueID = static_cast<int>(devices.size()) + 1;
    // The key is taken before the stored details are applied, so a type changed in the preferences
    // changes neither the key nor the duplicate check.
    const QString key = d.description();
    d.sourceKey = key;
    ApplyStoredDetails(store, d);
    if (std::none_of(devices.begin(), devices.end(),
                     [&](const CV3HandheldDevice& x) { return x.sourceKey == key; }))
      devices.push_back(d);
  };
  const SyncUserDirectory users(store);
  for (const QString& u : users.IPhoneUsers()) add(u, kDeviceTypeIPhone);
  for (const QString& u : users.AndroidUsers()) add(u, kDeviceTypeAndroid);
  // Palm OS users: their HotSync folders, whose install folder the next
  // HotSync empties onto the handheld.
  std::map<std::string, HandheldDevice> palm;
  // Palm users are gathered into a map keyed by string, so they are visited in key order; loading
  // messages go to the system log.
  LoadPalmDevicesToList(PalmUsersFolder(store), palm, [](const std::string& line) { SystemLog(line); });
  for (const auto& [key, p] : palm) {
    CV3HandheldDevice d;
    d.deviceUsername = QString::fromStdString(p.userName);
    d.deviceType = kDeviceTypePalm;
    d.deviceRootDirectory = QString::fromStdString(p.rootDirectory.string());
    // A Palm user's backups live in a Backups folder under the HotSync root, not in the root
    // itself.
    d.deviceBackupDirectory = QDir(d.deviceRootDirectory).filePath(QStringLiteral("Backups"));
    d.deviceInstallFolder = QString::fromStdString(p.installFolder.string());
    d.uniqueID = static_cast<int>(devices.size()) + 1;
    d.sourceKey = d.description();
    // Stored folders and the listing choice still apply to Palm users.
    ApplyStoredDetails(store, d);
    d.deviceType = kDeviceTypePalm;  // a Palm user's type is not changed in the preferences
    if (std::none_of(devices.begin(), devices.end(),
                     [&](const CV3HandheldDevice& x) { return x.sourceKey == d.sourceKey; }))
      devices.push_back(d);
  }
  // The stable sort keeps the source order (iPhone, then Android, then Palm) among names equal
  // apart from case.
  std::stable_sort(devices.begin(), devices.end(), CV3HandheldDevice::Less);
  return devices;
}

}  // namespace corvane::app
