// The database window's file commands: save, save as (with a new database
// name), export, import, printing, and following changes made on disk.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTableView>

#include "app/common/Alerts.h"
#include "app/document/DocumentUndo.h"
#include "app/databasewindow/ImportReportAlert.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/databasewindow/ImportPreviewDialog.h"
#include "app/databasewindow/TablePrinter.h"
#include "app/application/Corvane3Application.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "app/preferences/Preferences.h"
#include "app/common/TextConvert.h"
#include "sync/PalmInstall.h"

namespace corvane::app {
namespace {

// The sample line of the quotes questions: data1, data2 and data3 quoted
// and separated by the delimiter.
QString QuotedSample(char delimiter) {
  // The delimiter becomes a one-character string; with ',' the sample reads
  // "data1","data2","data3", each of the three values in double quotes.
  const QString d = QString(QLatin1Char(delimiter));
  return QStringLiteral("\"data1\"") + d + QStringLiteral("\"data2\"") + d + QStringLiteral("\"data3\"");
}

// Picks the file-dialog filter by delimiter: tab and comma get their own extensions plus .txt, and
// any other delimiter falls back to plain text files.
QString ImportFilter(char delimiter) {
  if (delimiter == '\t') return QStringLiteral("Tab-delimited text (*.tab *.TAB *.TXT *.txt)");
  if (delimiter == ',') return QStringLiteral("Comma-delimited text (*.csv *.CSV *.TXT *.txt)");
  return QStringLiteral("Text (*.TXT *.txt)");
}

}  // namespace

// Returns true after warning when there is a reason to refuse. An empty reason lets the command go
// on, so callers write "if (Refused(...)) return".
bool Corvane3DatabaseWindow::Refused(const QString& title, const QString& why) {
  if (why.isEmpty()) return false;
  app_.Ui().Warn(this, title, why);
  return true;
}

// Empty when the engine says a copy keeps everything; otherwise the text that Refused shows,
// shared by Save As, SaveDocumentAsPath and export.
QString Corvane3DatabaseWindow::CopyRefusal() const {
  if (document_->Engine().CopyLosesNothing()) return {};
  return QStringLiteral("This database file is damaged: a copy would lose what cannot be read, so Save As and "
                        "export are off. Keep the file as it is and repair it with a copy you trust.");
}

// Asks the engine first whether saving is refused, then saves in place. Only a successful save
// shows the status and tries the handheld install, so a failed save never installs the file.
bool Corvane3DatabaseWindow::SaveDocument() {
  if (Refused(QStringLiteral("Could not save the file."), document_->Engine().SaveRefusal())) return false;
  QString why;
  if (document_->Save(&why)) {
    statusBar()->showMessage(QStringLiteral("Saved."), 3000);
    InstallAfterSave();
    return true;
  }
  app_.Ui().Warn(this, QStringLiteral("Could not save the file."), why);
  return false;
}

bool Corvane3DatabaseWindow::SaveDocumentAsPath(const QString& path, const std::optional<QString>& newName) {
  if (Refused(QStringLiteral("Could not save the file."), CopyRefusal())) return false;
  QString why;
  // On failure the document reports why through the out-parameter and nothing below runs: no
  // folder preference, recent file or title change.
  if (!document_->SaveAs(path, newName, &why)) {
    app_.Ui().Tell(this, QStringLiteral("Could not save the file."), why);
    return false;
  }
  // Both folder preferences take the new file's folder, so the next open, save, import or export
  // dialog starts there; the recent list then gets the document's path as it is after the save.
  SetFolderPreference(app_.Settings(), keys::kLastImportExportFolder, QFileInfo(path).absolutePath());
  SetFolderPreference(app_.Settings(), keys::kLastOpenSaveFolder, QFileInfo(path).absolutePath());
  AddRecentFile(app_.Settings(), document_->FilePath());
  UpdateTitle();
  InstallAfterSave();
  return true;
}

// Two routes. A document tied to a device installs straight into that device's folder, but only
// for a Palm device with auto-install on and an existing install folder. A document with no owning
// device asks the application to install to users, and only if at least one device is collected.
void Corvane3DatabaseWindow::InstallAfterSave() {
  const auto& device = document_->OwningDevice();
  if (device) {
    if (device->deviceType != kDeviceTypePalm || !PreferenceIsYes(app_.Settings(), keys::kAutoInstallWhenSaved) ||
        !QFileInfo(device->deviceInstallFolder).isDir())
      return;
    HandheldDevice palm;
    // The device's user, type and folder are copied into the sync library's own record, with the
    // folder turned into an engine path.
    palm.userName = device->deviceUsername.toStdString();
    palm.deviceType = device->deviceType.toStdString();
    palm.installFolder = PathToEngine(device->deviceInstallFolder);
    InstallPDBFileToPalmDevice(PathToEngine(document_->FilePath()), palm);  // failures are silent
    return;
  }
  // Nothing to choose from without handheld users.
  if (CollectDevices(app_.Settings(), app_.Folders()).empty()) return;
  app_.InstallFileToUsers(document_->DatabaseName(), document_->FilePath(), this);
}

// Unlike SaveDocument, this ignores the auto-install preference and always goes through the users
// chooser, after saving in place so the file on disk matches the window.
void Corvane3DatabaseWindow::InstallToHandheld() {
  if (Refused(QStringLiteral("Could not save the file."), document_->Engine().SaveRefusal())) return;
  QString why;
  if (!document_->Save(&why)) {
    app_.Ui().Tell(this, QStringLiteral("Could not save the file."), why);
    return;
  }
  app_.InstallFileToUsers(document_->DatabaseName(), document_->FilePath(), this);
}

void Corvane3DatabaseWindow::SaveDocumentAs() {
  if (Refused(QStringLiteral("Could not save the file."), CopyRefusal())) return;
  // The non-native dialog is needed for the name row: the qobject_cast below adds it only when the
  // dialog's layout is a QGridLayout.
  QFileDialog dialog(this, QStringLiteral("Save database as"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("Corvane databases (*.pdb *.PDB)"));
  dialog.setDefaultSuffix(QStringLiteral("pdb"));
  dialog.setDirectory(FolderPreference(app_.Settings(), keys::kLastOpenSaveFolder));
  dialog.selectFile(QFileInfo(document_->FilePath()).fileName());
  // The accessory: a new database name, used only when the box is on.
  auto* box = new QCheckBox(QStringLiteral("Change the database name to:"), &dialog);
  // Starts with the current name, limited to kMaxDatabaseName characters, and stays disabled until
  // the box is ticked, through the toggled connection.
  auto* name = new QLineEdit(document_->DatabaseName(), &dialog);
  name->setMaxLength(kMaxDatabaseName);
  name->setEnabled(false);
  name->setAccessibleName(QStringLiteral("New database name"));
  connect(box, &QCheckBox::toggled, name, &QWidget::setEnabled);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    auto* row = new QHBoxLayout();
    row->addWidget(box);
    row->addWidget(name, 1);
    // The row goes into a new last row that spans every column of the grid.
    grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
  }
  // Cancelling or choosing no file leaves the document untouched. The name is passed only when the
  // box is checked; otherwise nullopt keeps the current database name.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SaveDocumentAsPath(dialog.selectedFiles().first(),
                     box->isChecked() ? std::optional<QString>(name->text()) : std::nullopt);
}

// The dialog's lifetime is tied to keepAlive. The returned callback holds only a raw pointer, so
// the caller must keep keepAlive for as long as the callback is used.
ProgressFn Corvane3DatabaseWindow::MakeProgress(const QString& label, std::shared_ptr<void>& keepAlive) {
  auto dialog = std::make_shared<QProgressDialog>(label, QStringLiteral("Cancel"), 0, 1000, this);
  dialog->setWindowModality(Qt::WindowModal);
  // Shown only if the work lasts past 400 ms. Auto close and reset are off, so reaching the
  // maximum neither hides nor resets it while the work is still returning.
  dialog->setMinimumDuration(400);
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  keepAlive = dialog;
  QProgressDialog* d = dialog.get();
  return [d](std::uint64_t done, std::uint64_t total) {
    // Progress is scaled to 0..1000: 3 done of 8 gives 3*1000/8 = 375. A total of 0 shows 0
    // instead of dividing by zero.
    d->setValue(total ? static_cast<int>(done * 1000 / total) : 0);
    // Processing events lets the dialog paint and its Cancel button be pressed; after Cancel the
    // callback returns false.
    QCoreApplication::processEvents();
    return !d->wasCanceled();
  };
}

TransferResult Corvane3DatabaseWindow::RunExport(const QString& path, char delimiter, bool fieldNames, bool quotes) {
  // Declared before the callback so the dialog outlives the export call; it is destroyed when this
  // function returns.
  std::shared_ptr<void> progressDialog;
  const ProgressFn progress = MakeProgress(QStringLiteral("Exporting\u2026"), progressDialog);
  return ExportDocument(document_->Engine(), path, delimiter, fieldNames, quotes, progress);
}

// Asks three things in order: field names, quotes, then the target file. Any Cancel (answer index
// 2) stops before anything is written, and answer 0 means Yes.
void Corvane3DatabaseWindow::ExportWithDelimiter(char delimiter) {
  if (Refused(QStringLiteral("Could not export the records."), CopyRefusal())) return;
  Alerts& ui = app_.Ui();
  const QStringList yesNo = {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")};
  const int names = ui.Ask(this, QStringLiteral("Include field names on the first line?"),
                           QStringLiteral("Do you want the first line of the exported data to have the name of the "
                                          "fields in the database?"),
                           yesNo);
  if (names == 2) return;
  const int quotes = ui.Ask(this, QStringLiteral("Surround data with quotes?"),
                            QStringLiteral("Do you want the exported data to be surrounded by quotes, like this?\n\b") +
                                QuotedSample(delimiter),
                            yesNo);
  if (quotes == 2) return;
  const QString folder = FolderPreference(app_.Settings(), keys::kLastImportExportFolder);
  // The proposed name comes from the document's path and the delimiter, placed in the last
  // import/export folder.
  const QString proposed = QDir(folder).filePath(ProposedExportName(document_->FilePath(), delimiter));
  const QString path = ui.SaveFile(this, QStringLiteral("Export"), proposed,
                                   delimiter == ',' ? QStringLiteral("Comma-delimited text (*.csv)")
                                                    : QStringLiteral("Text (*.txt)"));
  if (path.isEmpty()) return;
  SetFolderPreference(app_.Settings(), keys::kLastImportExportFolder, QFileInfo(path).absolutePath());
  // names == 0 and quotes == 0 turn Yes answers into true; a No (index 1) gives false.
  const TransferResult r = RunExport(path, delimiter, names == 0, quotes == 0);
  // Three outcomes. Success shows the count and file name in the status bar, a cancel says nothing
  // was written, and any other failure shows the engine's reason in an alert.
  if (r.ok)
    statusBar()->showMessage(QStringLiteral("Exported %1 records to %2.").arg(r.records).arg(QFileInfo(path).fileName()), 6000);
  else if (r.cancelled)
    statusBar()->showMessage(QStringLiteral("Export cancelled; nothing was written."), 6000);
  else
    ui.Tell(this, QStringLiteral("Could not export the database."), r.why);
}

TransferResult Corvane3DatabaseWindow::RunImport(const QString& path, char delimiter, bool firstLineHasFieldNames,
                                                 ImportInto mode, TextEncoding encoding) {
  std::shared_ptr<void> progressDialog;
  const ProgressFn progress = MakeProgress(QStringLiteral("Importing\u2026"), progressDialog);
  TransferResult r;
  // The import runs inside undo_->Record so it becomes one undo step named Import; the lambda
  // hands r.ok back to Record.
  undo_->Record(QStringLiteral("Import"), [&] {
    r = ImportIntoDocument(document_->Engine(), path, delimiter, firstLineHasFieldNames, mode, encoding, progress);
    return r.ok;
  });
  // Only a successful import marks the document edited, reloads the rows and shows the import
  // report. A failed or cancelled one returns r as it is.
  if (r.ok) {
    document_->SetEdited(true);
    model_->ReloadRows();
    UpdateStatus();
    TellImportReport(app_.Ui(), this, r);
  }
  return r;
}

// Questions in order: append or replace, field names, quotes, then the file. Index 2 is Cancel
// each time; for mode, 0 is Append and 1 is Replace.
void Corvane3DatabaseWindow::ImportWithDelimiter(char delimiter) {
  if (Refused(QStringLiteral("Could not import into this database."), document_->Engine().ImportRefusal())) return;
  Alerts& ui = app_.Ui();
  const int mode = ui.Ask(this, QStringLiteral("Append or replace?"),
                          QStringLiteral("Do you want to append the imported data to the data that is already in the "
                                         "database, or do you want to replace the existing data in the database?"),
                          {QStringLiteral("Append"), QStringLiteral("Replace"), QStringLiteral("Cancel")});
  if (mode == 2) return;
  const int names = ui.Ask(this, QStringLiteral("First line has field names?"),
                           QStringLiteral("Does the first line of the imported data have the name of the fields in "
                                          "the database?  Or, is the first line a record of data?"),
                           {QStringLiteral("Field names"), QStringLiteral("Record of data"), QStringLiteral("Cancel")});
  if (names == 2) return;
  // Quotes are always recognised; the answer only matters to the user.
  const int quotes = ui.Ask(this, QStringLiteral("Data surrounded by quotes?"),
                            QStringLiteral("Is the data that you are importing surrounded by quotes, like this?\n\n\b") +
                                QuotedSample(delimiter),
                            {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")});
  if (quotes == 2) return;
  const QString path = ui.OpenFile(this, QStringLiteral("Import"),
                                   FolderPreference(app_.Settings(), keys::kLastImportExportFolder),
                                   ImportFilter(delimiter) + QStringLiteral(";;All files (*)"));
  if (path.isEmpty()) return;
  SetFolderPreference(app_.Settings(), keys::kLastImportExportFolder, QFileInfo(path).absolutePath());

  // The preview receives the names of the fields an import fills, in ImportColumnFields order.
  QStringList targets;
  for (int f : document_->Engine().ImportColumnFields()) targets << document_->Engine().Field(f).name;
  ImportPreviewDialog preview(path, delimiter, names == 0, targets,
                           mode == 0 ? QStringLiteral("Appending") : QStringLiteral("Replacing every record with"), this);
  if (preview.exec() != QDialog::Accepted) return;
  // The preview's own field-names choice and encoding are what the import uses; the earlier names
  // == 0 answer only sets the dialog's starting value.
  const TransferResult r = RunImport(path, delimiter, preview.FirstLineHasFieldNames(),
                                     mode == 0 ? ImportInto::kAppend : ImportInto::kReplace, preview.Encoding());
  if (r.ok)
    statusBar()->showMessage(QStringLiteral("Imported %1 records.").arg(r.records), 6000);
  else if (r.cancelled)
    statusBar()->showMessage(QStringLiteral("Import cancelled; the database is as it was."), 6000);
  else
    ui.Tell(this, QStringLiteral("Could not import the file."), r.why);
}

// Column widths are read from the view, one per model column, so the printout follows the widths
// shown on screen.
void Corvane3DatabaseWindow::PaintTable(QPrinter* printer) {
  QList<int> widths;
  for (int c = 0; c < model_->columnCount(); ++c) widths << table_->columnWidth(c);
  TablePrinter(*model_, document_->DatabaseName()).Print(printer, widths);
}

// Shows the print dialog and paints only once it is accepted; cancelling prints nothing.
void Corvane3DatabaseWindow::Print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(document_->DatabaseName());
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  PaintTable(&printer);
}

void Corvane3DatabaseWindow::PrintPreview() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(document_->DatabaseName());
  QPrintPreviewDialog dialog(&printer, this);
  // The preview asks for pages through paintRequested, possibly more than once as its settings
  // change, and each request repaints the whole table.
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, &Corvane3DatabaseWindow::PaintTable);
  dialog.exec();
}

// askingAboutDisk_ drops change notices that arrive while the question is open, so one change does
// not stack several alerts. Without unsaved edits the file is reloaded at once. With them, only
// "Reload from Disk" (answer 1) reloads, and the default 0 keeps the changes.
void Corvane3DatabaseWindow::OnFileChangedOnDisk() {
  if (askingAboutDisk_) return;
  if (document_->IsEdited()) {
    askingAboutDisk_ = true;
    const int answer = app_.Ui().Ask(
        this, QStringLiteral("The database file changed on disk."),
        QStringLiteral("Another program (a synchronisation, perhaps) changed \u201C%1\u201D while it has unsaved "
                       "changes here. Reload it from disk and lose those changes, or keep them (saving will "
                       "replace the file on disk)?")
            .arg(QFileInfo(document_->FilePath()).fileName()),
        {QStringLiteral("Keep My Changes"), QStringLiteral("Reload from Disk")}, 0);
    askingAboutDisk_ = false;
    if (answer != 1) return;
  }
  QString why;
  // A failed read leaves the window as it was and shows why in the status bar for 8 seconds; only
  // a successful reload rebuilds the table.
  if (!document_->Reload(&why)) {
    statusBar()->showMessage(QStringLiteral("The changed file could not be read: %1").arg(why), 8000);
    return;
  }
  ReloadEverything();
  statusBar()->showMessage(QStringLiteral("The file changed on disk and was read again."), 6000);
}

}  // namespace corvane::app
