/*
 * Runs the database window's delimited-text export and import as a chain of questions, each ended
 * early by its Cancel button (answer index 2), then a file dialog whose folder is remembered in
 * the settings. Export hands the document's engine, the answers and a progress callback to
 * ExportDocument. Import first shows a preview, then asks how to read UTF-8 characters the
 * handheld cannot hold, then runs ImportIntoDocument inside one DocumentUndo record. Both report
 * success or cancellation through the statusMessage signal and failure through Alerts. A
 * successful import also marks the document edited, reloads the table rows and emits rowsChanged.
 */
#include "app/databasewindow/TransferCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

#include "app/common/Alerts.h"
#include "app/databasewindow/CommandGuard.h"
#include "app/databasewindow/DatabaseTable.h"
#include "app/databasewindow/ImportPreviewDialog.h"
#include "app/databasewindow/ImportReportAlert.h"
#include "app/databasewindow/UnmappableQuestion.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/document/DocumentUndo.h"
#include "app/preferences/Preferences.h"

namespace corvane::app {
namespace {

// The sample line of the quotes questions: data1, data2 and data3 quoted
// and separated by the delimiter (data, not interface: stays as it is).
QString QuotedSample(char delimiter) {
  // The delimiter byte is widened as Latin-1, so a tab delimiter puts a real tab into the sample;
  // with ',' the sample reads "data1","data2","data3".
  const QString d = QString(QLatin1Char(delimiter));
  return QStringLiteral("\"data1\"") + d + QStringLiteral("\"data2\"") + d + QStringLiteral("\"data3\"");
}

// Tab and comma get their own extensions, and any other delimiter falls back to plain text; the
// caller appends the all-files entry.
QString ImportFilter(char delimiter) {
  if (delimiter == '\t')
    return QCoreApplication::translate("TransferCommands", "Tab-delimited text (*.tab *.TAB *.TXT *.txt)");
  if (delimiter == ',')
    return QCoreApplication::translate("TransferCommands", "Comma-delimited text (*.csv *.CSV *.TXT *.txt)");
  return QCoreApplication::translate("TransferCommands", "Text (*.TXT *.txt)");
}

}  // namespace

TransferCommands::TransferCommands(Alerts& alerts, SettingsStore& settings, Corvane3DatabaseDocument& document,
                                   DatabaseTable& table, DocumentUndo& undo, CommandGuard& guard, QWidget* window)
    : QObject(window),
      alerts_(alerts),
      settings_(settings),
      document_(document),
      table_(table),
      undo_(undo),
      guard_(guard),
      window_(window) {}

// The dialog runs on a fixed 0–1000 scale. The returned callback holds only a raw pointer to it,
// because ownership goes to keepAlive; the caller must keep keepAlive alive for as long as the
// callback can be called.
ProgressFn TransferCommands::MakeProgress(const QString& label, std::shared_ptr<void>& keepAlive) {
  auto dialog = std::make_shared<QProgressDialog>(label, tr("Cancel"), 0, 1000, window_);
  dialog->setWindowModality(Qt::WindowModal);
  // The dialog appears only when the work lasts longer than 400 ms.
  dialog->setMinimumDuration(400);
  // With auto close and auto reset off, reaching 1000 neither hides nor resets the dialog while
  // the run is still going.
  dialog->setAutoClose(false);
  dialog->setAutoReset(false);
  keepAlive = dialog;
  QProgressDialog* d = dialog.get();
  return [d](std::uint64_t done, std::uint64_t total) {
    // For example, 250 of 1000 records gives 250 on the scale, and a total of zero shows 0 instead
    // of dividing by zero. Pumping events lets the Cancel button be pressed; returning false tells
    // the run to stop.
    d->setValue(total ? static_cast<int>(done * 1000 / total) : 0);
    QCoreApplication::processEvents();
    return !d->wasCanceled();
  };
}

TransferResult TransferCommands::RunExport(const QString& path, char delimiter, bool fieldNames, bool quotes,
                                           TextEncoding encoding) {
  // Declared before the callback and held until RunExport returns, so the dialog lives through the
  // whole ExportDocument call that uses it.
  std::shared_ptr<void> progressDialog;
  const ProgressFn progress = MakeProgress(tr("Exporting\u2026"), progressDialog);
  return ExportDocument(document_.Engine(), path, delimiter, fieldNames, quotes, encoding, progress);
}

void TransferCommands::ExportWithDelimiter(char delimiter) {
  // When the guard refuses, nothing is asked and nothing is written.
  if (guard_.Refused(tr("Could not export the records."), guard_.CopyRefusal())) return;
  // One button list serves both yes/no questions: answer 0 is Yes, 1 is No, 2 is Cancel.
  const QStringList yesNo = {tr("Yes"), tr("No"), tr("Cancel")};
  const int names = alerts_.Ask(window_, tr("Include field names on the first line?"),
                                tr("Do you want the first line of the exported data to have the name of "
                                               "the fields in the database?"),
                                yesNo);
  // Cancel at any question ends the command before the save dialog.
  if (names == 2) return;
  const int quotes =
      alerts_.Ask(window_, tr("Surround data with quotes?"),
                  tr("Do you want the exported data to be surrounded by quotes, like this?\n\n") +
                      QuotedSample(delimiter),
                  yesNo);
  if (quotes == 2) return;
  // The handheld reads Windows-1252; other programs often expect UTF-8.
  const int encoding =
      alerts_.Ask(window_, tr("Which character set?"),
                  tr("Write the text in Windows-1252, the character set the handheld reads, or in "
                                 "UTF-8 for other programs?"),
                  {tr("Windows-1252"), tr("UTF-8"), tr("Cancel")});
  // Answer 0 means Windows-1252 and 1 means UTF-8; the choice is mapped at the RunExport call.
  if (encoding == 2) return;
  const QString folder = FolderPreference(settings_, keys::kLastImportExportFolder);
  // The proposed file sits in the last import/export folder and is named after the document's path
  // and delimiter.
  const QString proposed = QDir(folder).filePath(ProposedExportName(document_.FilePath(), delimiter));
  const QString path = alerts_.SaveFile(window_, tr("Export"), proposed,
                                        delimiter == ',' ? tr("Comma-delimited text (*.csv)")
                                                         : tr("Text (*.txt)"));
  // An empty path means the save dialog was cancelled.
  if (path.isEmpty()) return;
  // The chosen file's folder becomes the starting folder for the next import or export.
  SetFolderPreference(settings_, keys::kLastImportExportFolder, QFileInfo(path).absolutePath());
  const TransferResult r = RunExport(path, delimiter, names == 0, quotes == 0,
                                     encoding == 1 ? TextEncoding::kUtf8 : TextEncoding::kWindows1252);
  // A cancelled export gets only a status line, while a failure shows an alert with the reason
  // from the result.
  if (r.ok)
    Q_EMIT statusMessage(
        tr("Exported %1 records to %2.").arg(r.records).arg(QFileInfo(path).fileName()), 6000);
  else if (r.cancelled)
    Q_EMIT statusMessage(tr("Export cancelled; nothing was written."), 6000);
  else
    alerts_.Fail(window_, tr("Could not export the database."), r.why);
}

// The lambda stores the result in r by reference and hands r.ok back to Record, so the whole
// import is one step named Import. The document is marked edited, the rows reloaded and the report
// shown only when r.ok is true.
TransferResult TransferCommands::RunImport(const QString& path, char delimiter, bool firstLineHasFieldNames,
                                           ImportInto mode, TextReading reading) {
  std::shared_ptr<void> progressDialog;
  const ProgressFn progress = MakeProgress(tr("Importing\u2026"), progressDialog);
  TransferResult r;
  undo_.Record(tr("Import"), [&] {
    r = ImportIntoDocument(document_.Engine(), path, delimiter, firstLineHasFieldNames, mode, reading, progress);
    return r.ok;
  });
  if (r.ok) {
    document_.SetEdited(true);
    table_.ReloadRows();
    Q_EMIT rowsChanged();
    TellImportReport(alerts_, window_, r);
  }
  return r;
}

void TransferCommands::ImportWithDelimiter(char delimiter) {
  // Import asks the engine's ImportRefusal, where export asks the guard's CopyRefusal.
  if (guard_.Refused(tr("Could not import into this database."), document_.Engine().ImportRefusal()))
    return;
  const int mode = alerts_.Ask(window_, tr("Append or replace?"),
                               tr("Do you want to append the imported data to the data that is already "
                                              "in the database, or do you want to replace the existing data in the "
                                              "database?"),
                               {tr("Append"), tr("Replace"), tr("Cancel")});
  // Answer 0 appends; answer 1 replaces every record.
  if (mode == 2) return;
  const int names =
      alerts_.Ask(window_, tr("First line has field names?"),
                  tr("Does the first line of the imported data have the name of the fields in "
                                 "the database?  Or, is the first line a record of data?"),
                  {tr("Field names"), tr("Record of data"), tr("Cancel")});
  if (names == 2) return;
  // Quotes are always recognised; the answer only matters to the user.
  const int quotes =
      alerts_.Ask(window_, tr("Data surrounded by quotes?"),
                  tr("Is the data that you are importing surrounded by quotes, like this?\n\n") +
                      QuotedSample(delimiter),
                  {tr("Yes"), tr("No"), tr("Cancel")});
  // Only Cancel changes anything here; Yes and No lead to the same import.
  if (quotes == 2) return;
  const QString path = alerts_.OpenFile(window_, tr("Import"),
                                        FolderPreference(settings_, keys::kLastImportExportFolder),
                                        ImportFilter(delimiter) + tr(";;All files (*)"));
  if (path.isEmpty()) return;
  SetFolderPreference(settings_, keys::kLastImportExportFolder, QFileInfo(path).absolutePath());

  QStringList targets;
  // These are the names of the fields the import fills, in the engine's column order; the preview
  // matches the file's columns against them.
  for (int f : document_.Engine().ImportColumnFields()) targets << document_.Engine().Field(f).name;
  // The first-line answer only sets the preview's starting choice. The import uses
  // preview.FirstLineHasFieldNames(), so a change made in the preview wins.
  ImportPreviewDialog preview(path, delimiter, names == 0, targets,
                              mode == 0 ? tr("Appending") : tr("Replacing every record with"),
                              window_);
  if (preview.exec() != QDialog::Accepted) return;
  // The encoding comes from the preview. For UTF-8 this may stop to ask about characters
  // Windows-1252 cannot hold.
  const TextReading reading = AskHowToRead(alerts_, window_, path, preview.Encoding());
  const TransferResult r = RunImport(path, delimiter, preview.FirstLineHasFieldNames(),
                                     mode == 0 ? ImportInto::kAppend : ImportInto::kReplace, reading);
  // When characters were replaced, the message names the replacement character, for example
  // "Imported 40 records; 3 characters replaced by “?”."
  if (r.ok && r.replaced > 0)
    Q_EMIT statusMessage(tr("Imported %1 records; %2 characters replaced by \u201C%3\u201D.")
                             .arg(r.records)
                             .arg(r.replaced)
                             .arg(QLatin1Char(reading.replacement)),
                         6000);
  else if (r.ok)
    Q_EMIT statusMessage(tr("Imported %1 records.").arg(r.records), 6000);
  else if (r.cancelled)
    Q_EMIT statusMessage(tr("Import cancelled; the database is as it was."), 6000);
  else
    alerts_.Fail(window_, tr("Could not import the file."), r.why);
}

}  // namespace corvane::app
