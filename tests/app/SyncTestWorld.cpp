/*
 * Builds a temporary desktop for sync tests. Under one root it makes a Documents folder, a folder
 * standing as the mounted volume (with its app and Info folders), a network folder for the
 * simulated handheld, and a folder caching base databases. The constructor points the Palm users
 * folder at a path under the root that it does not create, and fixes the mounted volumes before
 * starting the app, so device lookups see only what a test adds. The user helpers register users
 * in the store through SyncUsers and then create their folders. PutDatabase makes one base per
 * name and copies it, so repeated copies are byte-identical.
 */
#include "SyncTestWorld.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "WayfoldSimulator.h"
#include "app/sync/SyncSessionWindow.h"
#include "app/document/DatabaseFiles.h"
#include "platform/Volumes.h"
#include "sync/DatabaseWork.h"
#include "sync/PalmInstall.h"
#include "sync/SyncUsers.h"

namespace corvane::app::test {

SyncTestWorld::SyncTestWorld() {
  documents = QDir(root.path()).filePath(QStringLiteral("Documents"));
  volume = QDir(root.path()).filePath(QStringLiteral("volume"));
  bases_ = QDir(root.path()).filePath(QStringLiteral("bases"));
  for (const QString& f : {documents, volume, bases_, NetworkFolder()}) QDir().mkpath(f);
  QDir().mkpath(VolumeAppFolder() + QStringLiteral("/Info"));
  // No Palm users unless a test makes some.
  settings.SetString(kPalmUsersFolderKey, QDir(root.path()).filePath(QStringLiteral("palm")).toStdString());
  // The volumes must be set before Start, so the app starts seeing only this volume.
  app->SetMountedVolumes(std::make_unique<FixedVolumes>(std::vector<std::filesystem::path>{volume.toStdString()}));
  app->Start(false);
}

SyncTestWorld::~SyncTestWorld() = default;

void SyncTestWorld::WriteIdentity(const std::string& id) {
  WriteBytes(VolumeAppFolder() + QStringLiteral("/Info/deviceid.txt"), QByteArray::fromStdString(id));
}

void SyncTestWorld::AddAndroidUser(const QString& name) {
  // An Android user needs the volume's identity file written first. Every Android user made here
  // shares the same identity.
  WriteIdentity(identity);
  SyncUsers(settings).AddAndroidUser({name.toStdString(), identity, volume.toStdString()});
  QDir().mkpath(UserFolder(name));
}

void SyncTestWorld::AddIPhoneUser(const QString& name) {
  SyncUsers(settings).AddIPhoneUser(name.toStdString());
  QDir().mkpath(UserFolder(name));
}

SyncTestWorld::DeviceUser SyncTestWorld::AddUserWithDevice(bool network) {
  if (network) {
    // The simulator starts before Ana is registered, and its address is returned for the test to
    // connect to.
    const QString address = StartSimulator("Ana");
    AddIPhoneUser(QStringLiteral("Ana"));
    return {QStringLiteral("Ana"), NetworkFolder(), address};
  }
  AddAndroidUser(QStringLiteral("Tab"));
  return {QStringLiteral("Tab"), VolumeAppFolder(), QString()};
}

QString SyncTestWorld::StartSimulator(const std::string& deviceName) {
  WayfoldSimulatorOptions options;
  options.folder = NetworkFolder().toStdString();
  options.deviceName = deviceName;
  options.port = 0;
  simulator_ = std::make_unique<WayfoldSimulator>(options);
  std::string error;
  // A simulator that cannot start ends the whole test run.
  if (!simulator_->Start(&error)) qFatal("simulator: %s", error.c_str());
  return QString::fromStdString(simulator_->Address());
}

QString SyncTestWorld::UserFolder(const QString& user) const { return folders.UserFolder(user); }

void SyncTestWorld::PutDatabase(const QString& name, const QString& path) {
  const QString base = QDir(bases_).filePath(name + QStringLiteral(".PDB"));
  // The base is written only on the first call for a name. Later calls copy it, so every file put
  // under that name has the same bytes.
  if (!QFileInfo::exists(base)) {
    TestDatabase d = PartsDatabase();
    d.name = name.toStdString();
    if (!WriteTestDatabase(d, base)) qFatal("could not write %s", qPrintable(base));
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QFile::copy does not overwrite an existing file, so any old file at the path is removed first.
  QFile::remove(path);
  QFile::copy(base, path);
}

void SyncTestWorld::PutLargeDatabase(const QString& name, const QString& path, int kilobytes) {
  TestDatabase d;
  d.name = name.toStdString();
  d.fields = {{"Name", 1, 200, 80}};
  const std::string text(180, 'x');
  // Each row is about 190 bytes. For example, kilobytes = 100 gives 102400 / 190 = 538 rows.
  for (int i = 0; i < kilobytes * 1024 / 190; ++i) d.rows.push_back({std::to_string(i) + text});
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (!WriteTestDatabase(d, path)) qFatal("could not write %s", qPrintable(path));
}

bool SyncTestWorld::WaitFinished(SyncSessionWindow* window, int seconds) {
  QElapsedTimer t;
  t.start();
  // A null window returns false at once. Otherwise it polls every 10 ms, letting events run
  // through qWait, until the session finishes or the time runs out.
  while (window && !window->Finished()) {
    if (t.elapsed() > seconds * 1000) return false;
    QTest::qWait(10);
  }
  return window != nullptr;
}

QStringList SyncTestWorld::PartialFiles() const {
  QStringList found;
  QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    const QString name = QFileInfo(f).fileName();
    // Matches ".part-" or ".corvane-" anywhere in the name, including in hidden files in any
    // subfolder.
    if (name.contains(QStringLiteral(".part-")) || name.contains(QStringLiteral(".corvane-"))) found << f;
  }
  return found;
}

// Wraps IsSoundDatabase and discards its reason text.
bool IsWholeDatabase(const QString& path) {
  std::string why;
  return IsSoundDatabase(path.toStdString(), &why);
}

}  // namespace corvane::app::test
