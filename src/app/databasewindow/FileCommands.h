// The database window's file commands: save, save as (with a new database
// name), installing to the handheld, printing, and following changes made
// to the file on disk.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QPrinter;
class QWidget;

namespace corvane {
class SettingsStore;
}

namespace corvane::app {

class Alerts;
class CommandGuard;
class Corvane3Application;
class Corvane3DatabaseDocument;
class DatabaseTable;

class FileCommands : public QObject {
  Q_OBJECT

 public:
  // The application is asked only to offer a file to the handheld users;
  // the alerts and dialogs are shown over `window`.
  FileCommands(Corvane3Application& app, Alerts& alerts, SettingsStore& settings, Corvane3DatabaseDocument& document,
               DatabaseTable& table, CommandGuard& guard, QWidget* window);

  // Saves; a database not saved yet asks where (as Save As does).
  bool SaveDocument();
  // The save dialog, starting at ProposedSavePath(); true when saved.
  bool SaveDocumentAs();
  // Where the save dialog starts: the file itself, or for a database not
  // saved yet its proposed file name in the folder last opened from or
  // saved to (else the Documents folder).
  QString ProposedSavePath() const;
  bool SaveDocumentAsPath(const QString& path, const std::optional<QString>& newName);
  // Saves, then offers the file to the handheld users (the install window).
  void InstallToHandheld();
  void Print();
  void PrintPreview();
  void PaintTable(QPrinter* printer);
  // The file changed on disk: read it again (after asking, when this copy
  // has unsaved changes).
  void OnFileChangedOnDisk();

 Q_SIGNALS:
  // The file's path or database name changed.
  void titleChanged();
  // The file was read again from disk: everything shown is redrawn.
  void documentReread();
  void statusMessage(const QString& text, int timeout);

 private:
  // After a save: a file opened from a Palm OS device goes into its install
  // folder when the preference asks for it; a file opened from no device is
  // offered to the handheld users.
  void InstallAfterSave();

  Corvane3Application& app_;
  Alerts& alerts_;
  SettingsStore& settings_;
  Corvane3DatabaseDocument& document_;
  DatabaseTable& table_;
  CommandGuard& guard_;
  QWidget* window_;
  bool askingAboutDisk_ = false;
};

}  // namespace corvane::app
