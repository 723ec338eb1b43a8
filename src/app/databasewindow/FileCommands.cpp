/*
 * Runs the database window's file commands: save, save-as with an optional new database name,
 * installing to a handheld after a save, printing and preview, and the response when the file
 * changes on disk. Each save first asks guard_ for a refusal (the engine's save refusal or the
 * copy refusal), writes through document_, reports failure through alerts_ and on success calls
 * InstallAfterSave. Printing hands the table's model and its on-screen column widths to
 * TablePrinter. OnFileChangedOnDisk sets askingAboutDisk_ while its question is open and ignores
 * further notices until it is answered.
 */
#include "app/databasewindow/FileCommands.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "app/application/Corvane3Application.h"
#include "app/common/Alerts.h"
#include "app/common/TextConvert.h"
#include "app/databasewindow/CommandGuard.h"
#include "app/databasewindow/DatabaseTable.h"
#include "app/databasewindow/TablePrinter.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/document/DatabaseFiles.h"
#include "app/preferences/Preferences.h"
#include "platform/SettingsStore.h"
#include "sync/PalmInstall.h"

namespace corvane::app {

FileCommands::FileCommands(Corvane3Application& app, Alerts& alerts, SettingsStore& settings,
                           Corvane3DatabaseDocument& document, DatabaseTable& table, CommandGuard& guard,
                           QWidget* window)
    : QObject(window),
      app_(app),
      alerts_(alerts),
      settings_(settings),
      document_(document),
      table_(table),
      guard_(guard),
      window_(window) {}

bool FileCommands::SaveDocument() {
  // A database not saved yet asks where it goes.
  if (document_.IsUntitled()) return SaveDocumentAs();
  // Reached only for a titled document; a non-empty refusal is shown by the guard and stops the
  // save.
  if (guard_.Refused(tr("Could not save the file."), document_.Engine().SaveRefusal())) return false;
  QString why;
  if (document_.Save(&why)) {
    Q_EMIT statusMessage(tr("Saved."), 3000);
    InstallAfterSave();
    return true;
  }
  alerts_.Fail(window_, tr("Could not save the file."), why);
  return false;
}

bool FileCommands::SaveDocumentAsPath(const QString& path, const std::optional<QString>& newName) {
  if (guard_.Refused(tr("Could not save the file."), guard_.CopyRefusal())) return false;
  QString why;
  if (!document_.SaveAs(path, newName, &why)) {
    alerts_.Fail(window_, tr("Could not save the file."), why);
    return false;
  }
  // Both remembered folders move to the new file's folder, and the recent list takes the path the
  // document now holds.
  SetFolderPreference(settings_, keys::kLastImportExportFolder, QFileInfo(path).absolutePath());
  SetFolderPreference(settings_, keys::kLastOpenSaveFolder, QFileInfo(path).absolutePath());
  AddRecentFile(settings_, document_.FilePath());
  Q_EMIT titleChanged();
  InstallAfterSave();
  return true;
}

void FileCommands::InstallAfterSave() {
  const auto& device = document_.OwningDevice();
  // A document owned by a device never reaches the user-choice window below: it installs directly
  // or returns.
  if (device) {
    // Direct install needs all three: a Palm device, the auto-install preference on, and an
    // existing install folder.
    if (device->deviceType != kDeviceTypePalm || !PreferenceIsYes(settings_, keys::kAutoInstallWhenSaved) ||
        !QFileInfo(device->deviceInstallFolder).isDir())
      return;
    HandheldDevice palm;
    palm.userName = device->deviceUsername.toStdString();
    palm.deviceType = device->deviceType.toStdString();
    palm.installFolder = PathToEngine(device->deviceInstallFolder);
    InstallPDBFileToPalmDevice(PathToEngine(document_.FilePath()), palm);  // failures are silent
    return;
  }
  // Nothing to choose from without handheld users; and the window comes
  // once for a file unless the preferences ask for it after every save
  // (File > Install to Handheld offers it at any time).
  if (CollectDevices(settings_, app_.Folders()).empty()) return;
  // TakeInstallOffer decides whether the offer is shown for this file now.
  if (!TakeInstallOffer(settings_, document_.FilePath())) return;
  app_.InstallFileToUsers(document_.DatabaseName(), document_.FilePath(), window_);
}

void FileCommands::InstallToHandheld() {
  if (guard_.Refused(tr("Could not save the file."), document_.Engine().SaveRefusal())) return;
  QString why;
  // The file is saved even when unchanged, so the installed copy matches the window.
  if (!document_.Save(&why)) {
    alerts_.Fail(window_, tr("Could not save the file."), why);
    return;
  }
  // Unlike InstallAfterSave, the users window is offered here without asking TakeInstallOffer.
  app_.InstallFileToUsers(document_.DatabaseName(), document_.FilePath(), window_);
}

QString FileCommands::ProposedSavePath() const {
  // A saved document proposes its own file.
  if (!document_.IsUntitled()) return QFileInfo(document_.FilePath()).absoluteFilePath();
  // A new database: the folder last opened from or saved to, else the
  // Documents folder.
  QString folder = QString::fromStdString(settings_.StringOr(keys::kLastOpenSaveFolder, ""));
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = app_.Folders().Documents();
  // Fallback chain: the remembered folder if it still exists, else Documents, else the home
  // folder.
  if (!QFileInfo(folder).isDir()) folder = QDir::homePath();
  return QDir(folder).filePath(ProposedDatabaseFileName(document_.DatabaseName()));
}

bool FileCommands::SaveDocumentAs() {
  if (guard_.Refused(tr("Could not save the file."), guard_.CopyRefusal())) return false;
  QFileDialog dialog(window_, tr("Save database as"));
  // The Qt dialog, not the platform's, exposes a layout the accessory row can be added to.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(tr("Corvane databases (*.pdb *.PDB)"));
  dialog.setDefaultSuffix(QStringLiteral("pdb"));
  // The file's own folder and name; for a new database its proposed name.
  const QFileInfo proposed(ProposedSavePath());
  dialog.setDirectory(proposed.absolutePath());
  dialog.selectFile(proposed.fileName());
  // The accessory: a new database name, used only when the box is on.
  auto* box = new QCheckBox(tr("Change the database name to:"), &dialog);
  auto* name = new QLineEdit(document_.DatabaseName(), &dialog);
  name->setMaxLength(kMaxDatabaseName);
  name->setEnabled(false);
  name->setAccessibleName(tr("New database name"));
  connect(box, &QCheckBox::toggled, name, &QWidget::setEnabled);
  // If the layout is not a grid, no accessory is shown; the box stays unchecked and no new name is
  // passed.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    auto* row = new QHBoxLayout();
    row->addWidget(box);
    row->addWidget(name, 1);
    // Appended as a new row below the dialog's rows, spanning every column.
    grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
  }
  // Cancel or an accept with no file both end without saving.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  return SaveDocumentAsPath(dialog.selectedFiles().first(),
                            box->isChecked() ? std::optional<QString>(name->text()) : std::nullopt);
}

void FileCommands::PaintTable(QPrinter* printer) {
  // Widths as drawn now, so the printout keeps any column the user resized.
  TablePrinter(table_.Model(), document_.DatabaseName()).Print(printer, table_.ColumnWidths());
}

void FileCommands::Print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(document_.DatabaseName());
  QPrintDialog dialog(&printer, window_);
  if (dialog.exec() != QDialog::Accepted) return;
  PaintTable(&printer);
}

void FileCommands::PrintPreview() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(document_.DatabaseName());
  QPrintPreviewDialog dialog(&printer, window_);
  // The preview calls PaintTable each time it needs its pages drawn.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, &FileCommands::PaintTable);
  dialog.exec();
}

void FileCommands::OnFileChangedOnDisk() {
  // Alerts.Ask runs a modal loop, so a second change notice could arrive while the question is
  // open; it is ignored.
  if (askingAboutDisk_) return;
  // A document without unsaved changes is reloaded without asking.
  if (document_.IsEdited()) {
    askingAboutDisk_ = true;
    const int answer = alerts_.Ask(
        window_, tr("The database file changed on disk."),
        tr("Another program (a synchronisation, perhaps) changed \u201C%1\u201D while it has unsaved "
                       "changes here. Reload it from disk and lose those changes, or keep them (saving will "
                       "replace the file on disk)?")
            .arg(QFileInfo(document_.FilePath()).fileName()),
        {tr("Keep My Changes"), tr("Reload from Disk")}, 0);
    askingAboutDisk_ = false;
    // Index 1 is Reload from Disk; Keep My Changes, the default, or closing the alert leaves the
    // window as it is.
    if (answer != 1) return;
  }
  QString why;
  if (!document_.Reload(&why)) {
    // Cut short or damaged by another program: what this window holds is
    // all there is now, and a save writes it back.
    document_.SetEdited(true);
    alerts_.Warn(window_, tr("The changed file could not be read."),
                 tr("Another program changed \u201C%1\u201D and it can no longer be read (%2). The records shown "
                    "here are kept and the window is marked unsaved: Save writes them back to the file.")
                     .arg(QFileInfo(document_.FilePath()).fileName(), why));
    return;
  }
  // Listeners refresh from the reread document before the status text appears for 6000 ms.
  Q_EMIT documentReread();
  Q_EMIT statusMessage(tr("The file changed on disk and was read again."), 6000);
}

}  // namespace corvane::app
