// One open database file: its database object (through DocumentDatabase),
// the device it was opened from, whether it has unsaved changes, saving
// and saving as, and watching the file for changes made by others (a
// synchronisation).
#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>

#include "app/document/CV3HandheldDevice.h"
#include "app/document/DocumentDatabase.h"

class QFileSystemWatcher;

namespace corvane {
class SettingsStore;
}

namespace corvane::app {

class Corvane3DatabaseDocument : public QObject {
  Q_OBJECT

 public:
  Corvane3DatabaseDocument(SettingsStore& settings, QObject* parent = nullptr);
  ~Corvane3DatabaseDocument() override;

  // Opens the file as the user opens a document (DocumentDatabase::OpenAsUser);
  // the permission password, when the file asks for one, from `askPassword`.
  DocumentDatabase::OpenOutcome OpenFile(const QString& path,
                                       const std::function<std::optional<QString>()>& askPassword,
                                       QString* why);
  // The same with every question the file may ask (the encryption
  // password too).
  DocumentDatabase::OpenOutcome OpenFile(const QString& path, const DocumentDatabase::OpenQuestions& questions,
                                       QString* why);
  // Starts an empty database named `name` with no file yet (File > New
  // Database): the first save asks where it goes.
  void StartNew(const QString& name);
  // Whether the database has no file yet.
  bool IsUntitled() const { return FilePath().isEmpty(); }
  // Takes a database made elsewhere (an import into a new database).
  void Adopt(std::unique_ptr<DocumentDatabase> engine);

  DocumentDatabase& Engine() { return *engine_; }
  const DocumentDatabase& Engine() const { return *engine_; }
  QString FilePath() const { return engine_->FilePath(); }
  QString DatabaseName() const { return engine_->DatabaseName(); }

  // The path with links resolved and made absolute: how documents are
  // matched to paths.
  static QString CleanedUpPath(const QString& path);

  const std::optional<CV3HandheldDevice>& OwningDevice() const { return owningDevice_; }
  void SetOwningDevice(std::optional<CV3HandheldDevice> device) { owningDevice_ = std::move(device); }

  bool IsEdited() const { return edited_; }
  void SetEdited(bool edited);

  // Saves the whole file; false with the reason in `why` (the document
  // stays edited). Asks the launch window to rescan its lists.
  bool Save(QString* why);
  // Saves under a new path and, when given, a new database name (cut to 20
  // characters). On failure the document keeps its old path and name.
  bool SaveAs(const QString& path, const std::optional<QString>& newName, QString* why);

  // Reads the file again, keeping the quick search. False with `why` when
  // it can no longer be read (the document is left as it was).
  bool Reload(QString* why);

  // Looks at the file on disk now (after a sync session) instead of
  // waiting for the watcher: signals a change as the watcher would.
  void CheckDiskNow() { CheckDisk(); }

  // Formats changed in the preferences.
  void ApplyFormats(const FormatSettings& formats);

 Q_SIGNALS:
  void editedChanged(bool edited);
  // Another program changed the file (after a short quiet period).
  void fileChangedOnDisk();
  void fileRemovedFromDisk();
  // The database object was replaced (reload).
  void reloaded();
  void saved();

 private:
  struct FileStamp {
    QDateTime modified;
    qint64 size = -1;
    bool exists = false;
    bool operator==(const FileStamp&) const = default;
  };
  static FileStamp StampOf(const QString& path);
  // What follows a save that succeeded: the new stamp, the watcher, the
  // edited flag, the launch window's rescan and the signal.
  void AfterSave();
  void Watch();
  void OnWatcherSignal();
  void CheckDisk();

  SettingsStore& settings_;
  std::unique_ptr<DocumentDatabase> engine_;
  std::optional<CV3HandheldDevice> owningDevice_;
  bool edited_ = false;
  QFileSystemWatcher* watcher_;
  QTimer quiet_;
  FileStamp known_;
};

}  // namespace corvane::app
