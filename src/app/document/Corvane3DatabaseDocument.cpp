#include "app/document/Corvane3DatabaseDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include "app/preferences/Preferences.h"
#include "platform/SettingsStore.h"
#include "platform/SystemLog.h"

namespace corvane::app {
namespace {

// How long the file must stay unchanged before it is read again: a
// synchronisation writes it in one rename, but tools that write in place
// take longer.
constexpr int kQuietMilliseconds = 400;

}  // namespace

Corvane3DatabaseDocument::Corvane3DatabaseDocument(SettingsStore& settings, QObject* parent)
    : QObject(parent), settings_(settings), engine_(std::make_unique<DocumentDatabase>()),
      watcher_(new QFileSystemWatcher(this)) {
  quiet_.setSingleShot(true);
  quiet_.setInterval(kQuietMilliseconds);
  connect(&quiet_, &QTimer::timeout, this, &Corvane3DatabaseDocument::CheckDisk);
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, &Corvane3DatabaseDocument::OnWatcherSignal);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &Corvane3DatabaseDocument::OnWatcherSignal);
}

Corvane3DatabaseDocument::~Corvane3DatabaseDocument() = default;

QString Corvane3DatabaseDocument::CleanedUpPath(const QString& path) {
  const QFileInfo info(path);
  QString resolved = info.canonicalFilePath();
  if (resolved.isEmpty()) resolved = info.absoluteFilePath();
  const QString clean = QDir::cleanPath(resolved);
  return clean.isEmpty() ? resolved : clean;
}

DocumentDatabase::OpenOutcome Corvane3DatabaseDocument::OpenFile(
    const QString& path, const std::function<std::optional<QString>()>& askPassword, QString* why) {
  DocumentDatabase::OpenQuestions questions;
  questions.permissionPassword = askPassword;
  return OpenFile(path, questions, why);
}

DocumentDatabase::OpenOutcome Corvane3DatabaseDocument::OpenFile(const QString& path,
                                                               const DocumentDatabase::OpenQuestions& questions,
                                                               QString* why) {
  engine_->SetFormats(FormatsFromPreferences(settings_));
  // Data, not interface: system log lines stay English.
  SystemLog("openPDBFileWithPath");
  const auto outcome = engine_->OpenAsUser(CleanedUpPath(path), questions, why);
  if (outcome != DocumentDatabase::OpenOutcome::kOpened) return outcome;
  SystemLog("Database File opened.  Number of Records:  " + std::to_string(engine_->RecordCount()));
  SetEdited(false);
  Watch();
  return outcome;
}

void Corvane3DatabaseDocument::StartNew(const QString& name) {
  // The document's engine starts with an empty database object of its own.
  engine_->StartNew(name);
  engine_->SetFormats(FormatsFromPreferences(settings_));
  SetEdited(false);
}

void Corvane3DatabaseDocument::Adopt(std::unique_ptr<DocumentDatabase> engine) {
  if (!engine) return;
  // The windows hold on to this document's engine: only its database
  // object changes hands.
  engine_->TakeOver(*engine);
  engine_->SetFormats(FormatsFromPreferences(settings_));
  Watch();
}

void Corvane3DatabaseDocument::SetEdited(bool edited) {
  if (edited == edited_) return;
  edited_ = edited;
  Q_EMIT editedChanged(edited);
}

bool Corvane3DatabaseDocument::Save(QString* why) {
  if (!engine_->Save(why)) return false;
  AfterSave();
  return true;
}

void Corvane3DatabaseDocument::AfterSave() {
  known_ = StampOf(FilePath());
  Watch();
  SetEdited(false);
  // The launch window lists this file; it rescans when it is next shown.
  settings_.SetString(keys::kRescanDatabases, "YES");
  Q_EMIT saved();
}

bool Corvane3DatabaseDocument::SaveAs(const QString& path, const std::optional<QString>& newName,
                                      QString* why) {
  // The new name is part of what is written; the path is taken only once
  // the file is there.
  const QString oldName = engine_->DatabaseName();
  if (newName) engine_->SetDatabaseName(*newName);
  if (!engine_->SaveAs(QFileInfo(path).absoluteFilePath(), why)) {
    if (newName) engine_->SetDatabaseName(oldName);
    return false;
  }
  AfterSave();
  return true;
}

bool Corvane3DatabaseDocument::Reload(QString* why) {
  const QString quick = engine_->QuickSearchText();
  // Open keeps the database object it has when the file cannot be read.
  if (!engine_->Open(FilePath(), why)) return false;
  if (!quick.isEmpty() && engine_->HasQuickSearchField()) engine_->SetQuickSearch(quick);
  known_ = StampOf(FilePath());
  SetEdited(false);
  Watch();
  Q_EMIT reloaded();
  return true;
}

void Corvane3DatabaseDocument::ApplyFormats(const FormatSettings& formats) { engine_->SetFormats(formats); }

Corvane3DatabaseDocument::FileStamp Corvane3DatabaseDocument::StampOf(const QString& path) {
  FileStamp s;
  const QFileInfo info(path);
  s.exists = info.exists();
  if (s.exists) {
    s.modified = info.lastModified();
    s.size = info.size();
  }
  return s;
}

void Corvane3DatabaseDocument::Watch() {
  const QString path = FilePath();
  if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
  if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
  if (path.isEmpty()) return;
  known_ = StampOf(path);
  // A file replaced by a rename is no longer the one watched: the folder
  // is watched too.
  if (known_.exists) watcher_->addPath(path);
  const QString folder = QFileInfo(path).absolutePath();
  if (QFileInfo(folder).isDir()) watcher_->addPath(folder);
}

void Corvane3DatabaseDocument::OnWatcherSignal() { quiet_.start(); }

void Corvane3DatabaseDocument::CheckDisk() {
  const QString path = FilePath();
  const FileStamp now = StampOf(path);
  if (now == known_) return;
  const bool wasThere = known_.exists;
  known_ = now;
  if (now.exists && !watcher_->files().contains(path)) watcher_->addPath(path);
  if (!now.exists) {
    if (wasThere) Q_EMIT fileRemovedFromDisk();
    return;
  }
  Q_EMIT fileChangedOnDisk();
}

}  // namespace corvane::app
