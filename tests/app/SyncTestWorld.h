// A desktop with handhelds for the sync windows' tests: the app fixture
// (started once the mounted volumes are set), a
// folder volume standing for an Android device and the simulated handheld
// serving a folder over the network, with database files on either side.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "AppFixture.h"
#include "AppTestSupport.h"

namespace corvane {
class WayfoldSimulator;
}

namespace corvane::app {
class SyncSessionWindow;
}

namespace corvane::app::test {

class SyncTestWorld {
  // Declared first, so that the desktop (and any session of it) goes
  // before the handheld it talks to.
  std::unique_ptr<WayfoldSimulator> simulator_;

 public:
  SyncTestWorld();
  ~SyncTestWorld();

  // The Android user "Tab" whose device is the volume (its identity file
  // written), with the given last volume.
  void AddAndroidUser(const QString& name = QStringLiteral("Tab"));
  // The volume's identity file, without a user.
  void WriteIdentity(const std::string& identity);
  // The simulated handheld named `deviceName`, serving NetworkFolder().
  QString StartSimulator(const std::string& deviceName);
  void AddIPhoneUser(const QString& name);

  // A user of either kind with their device's folder: the iPhone user
  // "Ana" on the simulated handheld (`address` set) or the Android user
  // "Tab" on the volume (`address` empty).
  struct DeviceUser {
    QString user;
    QString device;
    QString address;
  };
  DeviceUser AddUserWithDevice(bool network);

  QString UserFolder(const QString& user) const;
  QString VolumeAppFolder() const { return QDir(volume).filePath(QStringLiteral("Corvane")); }
  QString NetworkFolder() const { return QDir(root.path()).filePath(QStringLiteral("phone")); }

  // A small database named `name` written to `path`, or copied from the
  // one made before under that name (so copies merge).
  void PutDatabase(const QString& name, const QString& path);
  // A database of about `kilobytes` KB.
  void PutLargeDatabase(const QString& name, const QString& path, int kilobytes);

  // Waits for the session to end; false after `seconds`.
  static bool WaitFinished(SyncSessionWindow* window, int seconds = 30);
  // Files whose name marks an unfinished copy or a temporary file of a
  // write, anywhere under the root.
  QStringList PartialFiles() const;

  AppFixture desktop{AppFixture::Start::kLater};
  QTemporaryDir& root = desktop.dir;
  MemorySettingsStore& settings = desktop.settings;
  ScriptedAlerts& alerts = desktop.alerts;
  const AppFolders& folders = desktop.folders;
  Corvane3Application* const app = &desktop.app;
  QString documents;
  QString volume;
  std::string identity = "TAB-0001\n";

 private:
  QString bases_;
};

// True when a database file's bytes are those of a whole database.
bool IsWholeDatabase(const QString& path);

}  // namespace corvane::app::test
