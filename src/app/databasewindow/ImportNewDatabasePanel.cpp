/*
 * Collects a database name, a delimited text file and the field-names choice, and Import runs the
 * path from them to a new open database. It checks the file, optionally runs the preview (whose
 * first-line and encoding choices replace the panel's), asks how to read the text, imports under a
 * progress dialog and reports the result. It then asks where to save, saves, and has the
 * application open the saved file. SetDelimiter fixes the delimiter both the intro text and the
 * import use.
 */
#include "app/databasewindow/ImportNewDatabasePanel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/Alerts.h"
#include "app/document/DatabaseFiles.h"
#include "app/databasewindow/ImportPreviewDialog.h"
#include "app/databasewindow/UnmappableQuestion.h"
#include "app/application/Corvane3Application.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/document/DocumentTransfer.h"
#include "app/databasewindow/ImportReportAlert.h"
#include "app/preferences/Preferences.h"

namespace corvane::app {

ImportNewDatabasePanel::ImportNewDatabasePanel(Corvane3Application& app, Alerts& alerts, SettingsStore& settings,
                                               QWidget* parent)
    : QDialog(parent),
      app_(app),
      alerts_(alerts),
      settings_(settings),
      intro_(new QLabel(this)),
      name_(new QLineEdit(this)),
      file_(new QLineEdit(this)),
      names_(new QCheckBox(tr("First line has field names"), this)) {
  setWindowTitle(tr("New Database from Delimited Text"));
  setObjectName(QStringLiteral("importNewDatabasePanel"));
  auto* layout = new QVBoxLayout(this);
  intro_->setWordWrap(true);
  layout->addWidget(intro_);
  auto* form = new QFormLayout();
  // Twenty characters, the same cap Browse puts on the name it suggests.
  name_->setMaxLength(20);
  name_->setAccessibleName(tr("Database name"));
  file_->setAccessibleName(tr("Text file"));
  file_->setMinimumWidth(320);
  auto* browse = new QPushButton(tr("&Browse\u2026"), this);
  auto* fileRow = new QHBoxLayout();
  fileRow->addWidget(file_, 1);
  fileRow->addWidget(browse);
  form->addRow(tr("Database &name:"), name_);
  // A row of a layout gets a label without a buddy, which would show the
  // '&' itself: the label is made here with the text box as its buddy.
  auto* fileLabel = new QLabel(tr("Text &file:"), this);
  fileLabel->setBuddy(file_);
  form->addRow(fileLabel, fileRow);
  form->addRow(QString(), names_);
  names_->setChecked(true);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* go = buttons->addButton(tr("Import\u2026"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  go->setDefault(true);
  layout->addWidget(buttons);
  setTabOrder(name_, file_);
  setTabOrder(file_, browse);
  setTabOrder(browse, names_);
  connect(browse, &QPushButton::clicked, this, &ImportNewDatabasePanel::Browse);
  // The button box does not accept the dialog, so a failed check leaves the panel open for a
  // correction; Import hides it once the reading question is answered.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { Import(true); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
  // The intro starts with the comma text; a caller's SetDelimiter replaces it.
  SetDelimiter(',');
}

void ImportNewDatabasePanel::SetDelimiter(char delimiter) {
  delimiter_ = delimiter;
  intro_->setText(tr("A new database is made from a %1-delimited text file: one field for each "
                                 "column, named by the first line when it holds field names.")
                      .arg(DelimiterName(delimiter)));
}

void ImportNewDatabasePanel::Browse() {
  const QString path = alerts_.OpenFile(this, tr("Choose the text file"),
                                        FolderPreference(settings_, keys::kLastImportExportFolder),
                                        tr("Delimited text (*.csv *.CSV *.TXT *.txt);;All files (*)"));
  // An empty path means the chooser was cancelled; nothing changes.
  if (path.isEmpty()) return;
  SetFolderPreference(settings_, keys::kLastImportExportFolder, QFileInfo(path).absolutePath());
  file_->setText(path);
  // A name already typed is kept; otherwise the base name without its last suffix, cut to 20
  // characters, e.g. "addresses.old.csv" gives "addresses.old".
  if (name_->text().isEmpty()) name_->setText(QFileInfo(path).completeBaseName().left(20));
}

bool ImportNewDatabasePanel::Import(bool askPreview) {
  const QString path = file_->text().trimmed();
  // A path naming a folder is rejected too.
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    alerts_.Warn(this, tr("Choose a text file."), tr("The file to import does not exist."));
    return false;
  }
  bool names = names_->isChecked();
  // Used as is when the preview is skipped; otherwise the preview's encoding replaces it.
  TextEncoding encoding = GuessTextEncoding(path);
  if (askPreview) {
    // No target fields, so the preview's headers come from the text or are numbered.
    ImportPreviewDialog preview(path, delimiter_, names, {}, tr("Making a new database from"), this);
    if (preview.exec() != QDialog::Accepted) return false;
    names = preview.FirstLineHasFieldNames();
    encoding = preview.Encoding();
  }
  // The panel hides after this question, so the progress dialog and later alerts sit over the
  // panel's parent.
  const TextReading reading = AskHowToRead(alerts_, this, path, encoding);
  hide();
  // The bar runs 0 to 1000 and the callback scales done by total, e.g. 3 of 8 gives 375; a total
  // of 0 gives 0. processEvents keeps Cancel live, and returning false asks the import to stop.
  QProgressDialog progressDialog(tr("Importing\u2026"), tr("Cancel"), 0, 1000, parentWidget());
  progressDialog.setWindowModality(Qt::ApplicationModal);
  // Shown only if the import lasts over 400 ms; with auto close and reset off it is closed
  // explicitly below.
  progressDialog.setMinimumDuration(400);
  progressDialog.setAutoClose(false);
  progressDialog.setAutoReset(false);
  TransferResult result;
  auto engine = ImportNewDatabase(path, delimiter_, names, reading, result,
                                  [&progressDialog](std::uint64_t done, std::uint64_t total) {
                                    progressDialog.setValue(total ? static_cast<int>(done * 1000 / total) : 0);
                                    QCoreApplication::processEvents();
                                    return !progressDialog.wasCanceled();
                                  });
  progressDialog.close();
  if (!engine) {
    // A cancelled import returns with no failure alert.
    if (!result.cancelled) alerts_.Fail(parentWidget(), tr("Could not import the file."), result.why);
    return false;
  }
  TellImportReport(alerts_, parentWidget(), result);
  // An empty name falls back to the file's complete base name, not cut to 20 here.
  const QString name = name_->text().trimmed().isEmpty() ? QFileInfo(path).completeBaseName() : name_->text().trimmed();
  engine->SetDatabaseName(name);
  const QString folder = FolderPreference(settings_, keys::kLastOpenSaveFolder);
  // Proposed in the last open/save folder, under a file name made from the engine's database name.
  QString target = alerts_.SaveFile(parentWidget(), tr("Save the new database"),
                                    QDir(folder).filePath(ProposedDatabaseFileName(engine->DatabaseName())),
                                    tr("Corvane databases (*.pdb *.PDB)"));
  if (target.isEmpty()) return false;
  // ".pdb" is added only when missing; ".PDB" is kept as typed because the test ignores case.
  if (!target.endsWith(QLatin1String(".pdb"), Qt::CaseInsensitive)) target += QStringLiteral(".pdb");
  SetFolderPreference(settings_, keys::kLastImportExportFolder, QFileInfo(target).absolutePath());
  QString why;
  if (!engine->SaveAs(QFileInfo(target).absoluteFilePath(), &why)) {
    alerts_.Fail(parentWidget(), tr("Could not save the file."), why);
    return false;
  }
  // True only when the application opened the saved file.
  return app_.OpenPath(target, std::nullopt, parentWidget()) != nullptr;
}

}  // namespace corvane::app
