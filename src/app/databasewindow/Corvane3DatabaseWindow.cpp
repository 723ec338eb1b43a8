/*
 * The main window of one open database: a button bar, the record table and a status bar. The
 * commands are split into parts (records, finds, files, transfers, forms, links, views, history)
 * that share the document, table, undo stack and guard. The constructor's order matters: widgets
 * first, then the parts that use them, then the signals between them, then the menus that call
 * into the parts. Changes come back through signals into UpdateStatus, UpdateTitle and
 * ShowChangedRecords. CloseCheck settles unsaved changes before a close is accepted.
 */
#include "app/databasewindow/Corvane3DatabaseWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include "app/application/Corvane3Application.h"
#include "app/common/Alerts.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/document/DocumentUndo.h"
#include "app/history/HistoryCommands.h"
#include "app/preferences/Preferences.h"
#include "app/properties/DatabasePropertiesWindow.h"  // database design

namespace corvane::app {

// guard_ is built from document_, so document_ must be initialized before it, which the order of
// the member declarations decides.
Corvane3DatabaseWindow::Corvane3DatabaseWindow(Corvane3Application& app, Alerts& alerts, SettingsStore& settings,
                                               std::unique_ptr<Corvane3DatabaseDocument> document, QWidget* parent)
    : QMainWindow(parent),
      app_(app),
      alerts_(alerts),
      settings_(settings),
      document_(std::move(document)),
      guard_(document_->Engine(), alerts, this) {
  // After an accepted close the window deletes itself, and the unique_ptr then frees the document.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("Corvane3DatabaseDocument"));
  setAcceptDrops(true);
  // With no Qt parent, only the unique_ptr deletes the document.
  document_->setParent(nullptr);
  BuildWidgets();
  BuildParts();
  WireParts();
  BuildMenus();
  table_->ApplyColumnWidths();
  table_->UpdateEditing();
  UpdateTitle();
  UpdateStatus();
  // Comes after BuildMenus, which fills writingActions_. For a damaged file, every writing command
  // is turned off here.
  if (document_->Engine().Damaged()) DisableWritingCommands();
  app_.PlaceDatabaseWindow(this);
}

Corvane3DatabaseWindow::~Corvane3DatabaseWindow() {
  // The table asks the model, and the model the document, while the
  // widgets go: they go first.
  table_->View()->setModel(nullptr);
  // The destructor body runs before the members are destroyed, so the widgets and table_ go while
  // the document still exists.
  delete centralWidget();
  delete table_;
}

void Corvane3DatabaseWindow::BuildWidgets() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(8, 8, 8, 4);
  auto* bar = new QHBoxLayout();

  addButton_ = new QPushButton(tr("&New Record"), central);
  addButton_->setAccessibleName(tr("New record"));
  addButton_->setToolTip(tr("Add a record (Ctrl+N)"));
  deleteButton_ = new QPushButton(tr("&Delete"), central);
  deleteButton_->setAccessibleName(tr("Delete record"));
  deleteButton_->setToolTip(tr("Delete the selected record (Del)"));
  auto* viewLabel = new QLabel(tr("&View:"), central);
  viewPopup_ = new QComboBox(central);
  viewPopup_->setAccessibleName(tr("View"));
  viewPopup_->setMinimumContentsLength(14);
  viewPopup_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  viewLabel->setBuddy(viewPopup_);
  sortButton_ = new QPushButton(tr("S&ort\u2026"), central);
  sortButton_->setAccessibleName(tr("Sort"));
  findButton_ = new QPushButton(tr("F&ind\u2026"), central);
  findButton_->setAccessibleName(tr("Find"));
  quickSearch_ = new QLineEdit(central);
  quickSearch_->setPlaceholderText(tr("Quick Search"));
  quickSearch_->setAccessibleName(tr("Quick search"));
  quickSearch_->setClearButtonEnabled(true);
  quickSearch_->setMaximumWidth(240);

  bar->addWidget(addButton_);
  bar->addWidget(deleteButton_);
  bar->addSpacing(12);
  bar->addWidget(viewLabel);
  bar->addWidget(viewPopup_);
  bar->addWidget(sortButton_);
  bar->addWidget(findButton_);
  bar->addStretch(1);
  bar->addWidget(quickSearch_);
  layout->addLayout(bar);

  // The table takes the engine and guard_, which must already exist. Its view gets stretch 1, so
  // it takes all the spare height.
  table_ = new DatabaseTable(document_->Engine(), guard_, central, this);
  layout->addWidget(table_->View(), 1);
  setCentralWidget(central);

  countLabel_ = new QLabel(this);
  countLabel_->setAccessibleName(tr("Record count"));
  pathLabel_ = new QLabel(this);
  pathLabel_->setObjectName(QStringLiteral("fileLocationTextField"));
  pathLabel_->setAccessibleName(tr("File location"));
  pathLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusBar()->addWidget(countLabel_);
  statusBar()->addPermanentWidget(pathLabel_);
  // Nothing is selected yet; UpdateDeleteButton turns the button on once a row is selected.
  deleteButton_->setEnabled(false);

  // The tab chain runs left to right across the bar and ends in the table, which has the first
  // focus.
  setTabOrder(addButton_, deleteButton_);
  setTabOrder(deleteButton_, viewPopup_);
  setTabOrder(viewPopup_, sortButton_);
  setTabOrder(sortButton_, findButton_);
  setTabOrder(findButton_, quickSearch_);
  setTabOrder(quickSearch_, table_->View());
  table_->View()->setFocus();
}

void Corvane3DatabaseWindow::BuildParts() {
  // Undo is built first because the records, transfers and forms parts take it. forms_ is built
  // before links_, which takes it.
  undo_ = new DocumentUndo(document_->Engine(), this);
  // The stack keeps at most 200 steps; once the limit is reached, QUndoStack drops the oldest.
  undo_->Stack()->setUndoLimit(200);
  records_ = new RecordCommands(*document_, *table_, *undo_, guard_, alerts_, settings_, this);
  finds_ = new FindCommands(document_->Engine(), *table_, alerts_, quickSearch_, this);
  files_ = new FileCommands(app_, alerts_, settings_, *document_, *table_, guard_, this);
  transfers_ = new TransferCommands(alerts_, settings_, *document_, *table_, *undo_, guard_, this);
  forms_ = new RecordFormCommands(app_, alerts_, *document_, *table_, *undo_, guard_, this);
  links_ = new LinkCommands(app_, alerts_, *document_, *table_, *forms_, this, statusBar());
  views_ = new ViewChooser(document_->Engine(), *table_, viewPopup_, this);
  // History takes the whole window, not single parts.
  history_ = new HistoryCommands(*this, alerts_, this);
}

void Corvane3DatabaseWindow::WireParts() {
  Corvane3DatabaseDocument* document = document_.get();
  DatabaseTableModel* model = &table_->Model();

  connect(addButton_, &QPushButton::clicked, records_, &RecordCommands::AddNewRecord);
  connect(deleteButton_, &QPushButton::clicked, records_, &RecordCommands::DeleteSelectedRecord);
  connect(sortButton_, &QPushButton::clicked, records_, &RecordCommands::ShowSortPanel);
  connect(findButton_, &QPushButton::clicked, finds_, &FindCommands::ShowFindPanel);
  // Each selection change turns the delete button on or off.
  connect(table_, &DatabaseTable::selectionChanged, this, &Corvane3DatabaseWindow::UpdateDeleteButton);
  connect(table_, &DatabaseTable::recordActivated, forms_, &RecordFormCommands::EditRecord);
  connect(table_, &DatabaseTable::headerClicked, records_, &RecordCommands::SortByHeader);

  // Undo: a cell edit is one step; the history goes back to the last save,
  // and a file read again starts anew.
  connect(undo_, &DocumentUndo::restored, this, &Corvane3DatabaseWindow::AfterUndo);
  // Any change to the undo stack marks the document edited; AfterUndo may clear the mark again.
  connect(undo_, &DocumentUndo::changed, this, [document] { document->SetEdited(true); });
  // Each cell edit is bracketed: Begin before it, Commit as one step named Edit Cell after it, and
  // Cancel when the model drops the edit.
  connect(model, &DatabaseTableModel::cellAboutToBeEdited, undo_, &DocumentUndo::Begin);
  connect(model, &DatabaseTableModel::cellEdited, undo_, [this] { undo_->Commit(tr("Edit Cell")); });
  connect(model, &DatabaseTableModel::cellEditDropped, undo_, &DocumentUndo::Cancel);
  // On save, pending child records are saved first, then the history is forgotten with true. A
  // reload instead closes the open form, forgets with false and clears the links state.
  connect(document, &Corvane3DatabaseDocument::saved, undo_, [this] {
    forms_->SavePendingChildren();
    undo_->Forget(true);
  });
  connect(document, &Corvane3DatabaseDocument::reloaded, this, [this] {
    forms_->CancelForm();
    undo_->Forget(false);
    links_->Forget();
  });

  // Each part that changes the visible rows asks for the count and the delete button again.
  connect(records_, &RecordCommands::rowsChanged, this, &Corvane3DatabaseWindow::UpdateStatus);
  connect(finds_, &FindCommands::rowsChanged, this, &Corvane3DatabaseWindow::UpdateStatus);
  connect(transfers_, &TransferCommands::rowsChanged, this, &Corvane3DatabaseWindow::UpdateStatus);
  connect(links_, &LinkCommands::rowsChanged, this, &Corvane3DatabaseWindow::UpdateStatus);
  connect(views_, &ViewChooser::rowsChanged, this, &Corvane3DatabaseWindow::UpdateStatus);
  connect(records_, &RecordCommands::statusMessage, this, &Corvane3DatabaseWindow::ShowStatus);
  connect(files_, &FileCommands::statusMessage, this, &Corvane3DatabaseWindow::ShowStatus);
  connect(transfers_, &TransferCommands::statusMessage, this, &Corvane3DatabaseWindow::ShowStatus);
  connect(forms_, &RecordFormCommands::statusMessage, this, &Corvane3DatabaseWindow::ShowStatus);
  connect(files_, &FileCommands::titleChanged, this, &Corvane3DatabaseWindow::UpdateTitle);
  connect(files_, &FileCommands::documentReread, this, &Corvane3DatabaseWindow::ReloadEverything);
  connect(forms_, &RecordFormCommands::recordsChanged, this, &Corvane3DatabaseWindow::ShowChangedRecords);
  connect(forms_, &RecordFormCommands::linkRequested, links_, &LinkCommands::FollowLinkFrom);

  // Qt shows the unsaved mark where the title holds "[*]", which RefreshTitle puts at the end.
  connect(document, &Corvane3DatabaseDocument::editedChanged, this, [this](bool edited) { setWindowModified(edited); });
  connect(document, &Corvane3DatabaseDocument::fileChangedOnDisk, files_, &FileCommands::OnFileChangedOnDisk);
  connect(document, &Corvane3DatabaseDocument::fileRemovedFromDisk, this, [this] {
    // Marked edited, so closing asks to save and Save writes the file back.
    document_->SetEdited(true);
    alerts_.Warn(this, tr("The database file was removed."),
                 tr("The file was removed from the disk; Save writes it again."));
  });
  // Cell edits mark the document edited directly as well as through the undo stack.
  connect(model, &DatabaseTableModel::cellEdited, this, [this] { document_->SetEdited(true); });
  // A refused cell is told in an alert once the editor has closed (the
  // editor commits again when it loses the focus to the alert).
  connect(model, &DatabaseTableModel::cellRefused, this, [this](const QString& why) {
    // Deferred to the event loop. The text is copied into the lambda, so it outlives the signal.
    QTimer::singleShot(0, this, [this, why] { alerts_.Warn(this, tr("The value was not stored."), why); });
  });
  // A model reset changes the rows, so the count is recounted.
  connect(model, &QAbstractItemModel::modelReset, this, &Corvane3DatabaseWindow::UpdateStatus);
}

void Corvane3DatabaseWindow::BuildFileMenu() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("New &Database"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), this,
                  [this] { app_.NewDatabase(this); });
  file->addAction(tr("&Open\u2026"), QKeySequence(Qt::CTRL | Qt::Key_O), this, [this] { app_.BrowseForDatabase(this); });
  QMenu* recent = file->addMenu(tr("Open &Recent"));
  connect(recent, &QMenu::aboutToShow, this, [this, recent] { app_.FillRecentMenu(recent); });
  file->addAction(tr("Show &Launch Window"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), this,
                  [this] { app_.ShowLaunchWindow(); });
  file->addSeparator();
  file->addAction(tr("&Close"), QKeySequence(Qt::CTRL | Qt::Key_W), this, &QWidget::close);
  // writingActions_ collects the commands that write. DisableWritingCommands turns them all off
  // for a damaged file.
  writingActions_ << file->addAction(tr("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), files_,
                                     [this] { files_->SaveDocument(); });
  writingActions_ << file->addAction(tr("Save &As\u2026"),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), files_,
                                     &FileCommands::SaveDocumentAs);
  writingActions_ << file->addAction(tr("&Install to Handheld\u2026"), files_,
                                     &FileCommands::InstallToHandheld);
  file->addSeparator();
  file->addAction(tr("&History\u2026"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H), history_,
                  [this] { history_->ShowHistory(); });
  file->addAction(tr("Review Con&flicts with Another Copy\u2026"), history_,
                  &HistoryCommands::ReviewConflictsWithCopy);
  file->addSeparator();
  QMenu* import = file->addMenu(tr("I&mport"));
  // Disabling the submenu's action disables the whole Import menu.
  writingActions_ << import->menuAction();
  import->addAction(tr("Comma-Delimited File\u2026"), transfers_,
                    [this] { transfers_->ImportWithDelimiter(','); });
  import->addAction(tr("Tab-Delimited File\u2026"), transfers_,
                    [this] { transfers_->ImportWithDelimiter('\t'); });
  import->addAction(tr("File with the Preferred Delimiter\u2026"), transfers_,
                    [this] { transfers_->ImportWithDelimiter(PreferredDelimiter(settings_)); });
  // Not a writing action: it makes a new database and leaves this one untouched.
  QMenu* importNew = file->addMenu(tr("&New Database from"));
  importNew->addAction(tr("Comma-Delimited File\u2026"), this, [this] { app_.ShowImportNewDatabasePanel(','); });
  importNew->addAction(tr("Tab-Delimited File\u2026"), this, [this] { app_.ShowImportNewDatabasePanel('\t'); });
  QMenu* exportMenu = file->addMenu(tr("E&xport"));
  writingActions_ << exportMenu->menuAction();
  exportMenu->addAction(tr("Comma-Delimited File\u2026"), transfers_,
                        [this] { transfers_->ExportWithDelimiter(','); });
  exportMenu->addAction(tr("Tab-Delimited File\u2026"), transfers_,
                        [this] { transfers_->ExportWithDelimiter('\t'); });
  exportMenu->addAction(tr("File with the Preferred Delimiter\u2026"), transfers_,
                        [this] { transfers_->ExportWithDelimiter(PreferredDelimiter(settings_)); });
  file->addSeparator();
  file->addAction(tr("Print Pre&view\u2026"), files_, &FileCommands::PrintPreview);
  file->addAction(tr("&Print\u2026"), QKeySequence(Qt::CTRL | Qt::Key_P), files_, &FileCommands::Print);
  file->addSeparator();
  app_.AddPreferencesAndQuit(file);
}

void Corvane3DatabaseWindow::BuildMenus() {
  BuildFileMenu();

  QMenu* edit = menuBar()->addMenu(tr("&Edit"));
  // Qt's stack actions enable themselves by canUndo and canRedo, and they carry the step's text,
  // such as Edit Cell.
  QAction* undo = undo_->Stack()->createUndoAction(edit, tr("&Undo"));
  undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  QAction* redo = undo_->Stack()->createRedoAction(edit, tr("&Redo"));
  redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  edit->addAction(undo);
  edit->addAction(redo);
  edit->addSeparator();
  edit->addAction(tr("&Edit Cell"), QKeySequence(Qt::Key_F2), records_, &RecordCommands::EditCurrentCell);
  edit->addSeparator();
  edit->addAction(tr("&Find\u2026"), QKeySequence(Qt::CTRL | Qt::Key_F), finds_, &FindCommands::ShowFindPanel);
  QAction* again = edit->addAction(tr("Find &Again"), finds_, &FindCommands::FindAgain);
  // Two shortcuts trigger the same action.
  again->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_G), QKeySequence(Qt::Key_F3)});
  edit->addAction(tr("&Quick Search"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), finds_,
                  &FindCommands::FocusQuickSearch);

  QMenu* records = menuBar()->addMenu(tr("&Records"));
  writingActions_ << records->addAction(tr("&New Record"), QKeySequence(Qt::CTRL | Qt::Key_N), records_,
                                        &RecordCommands::AddNewRecord);
  // SelectedRecord is negative when nothing is selected, and then no form opens.
  records->addAction(tr("&Open Record\u2026"), QKeySequence(Qt::CTRL | Qt::Key_E), this, [this] {
    const int record = table_->SelectedRecord();
    if (record >= 0) forms_->EditRecord(record);
  });
  records->addAction(tr("Show &All Records"), this, [this] { links_->ShowLinkedRecords(std::nullopt); });
  QAction* del = records->addAction(tr("&Delete Record"), records_, &RecordCommands::DeleteSelectedRecord);
  del->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Backspace)});
  // The Delete key acts only while the table or one of its children has the focus. This keeps it
  // from deleting a record while text is typed in the quick search. For that scope the action must
  // also be added to the view.
  del->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  table_->View()->addAction(del);
  records->addSeparator();
  // Database design: the properties window (fields, views, protection).
  records->addAction(tr("Database &Properties\u2026"), QKeySequence(Qt::CTRL | Qt::Key_I), this,
                     [this] { ShowDatabaseProperties(*this, alerts_); });
  records->addAction(tr("&Sort\u2026"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), records_,
                     &RecordCommands::ShowSortPanel);
  records->addAction(tr("Re&calculate All Records"), records_, &RecordCommands::RecalculateAll);
  // views_ fills and keeps the View submenu.
  views_->SetMenu(records->addMenu(tr("&View")));

  QMenu* window = menuBar()->addMenu(tr("&Window"));
  window->addAction(tr("&Minimize"), QKeySequence(Qt::CTRL | Qt::Key_M), this, &QWidget::showMinimized);
  window->addAction(tr("&Launch Window"), this, [this] { app_.ShowLaunchWindow(); });

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->addAction(tr("Corvane Desktop &Help"), QKeySequence::HelpContents, this, [this] { app_.ShowHelp(this); });
  help->addAction(tr("&About Corvane Desktop"), this, [this] { app_.ShowAbout(this); });
}

QString Corvane3DatabaseWindow::TitleText() const { return document_->DatabaseName(); }

void Corvane3DatabaseWindow::UpdateTitle() {
  // The application retitles its windows, and then this one rebuilds its own title and path label.
  app_.RetitleWindows();
  RefreshTitle();
  setWindowModified(document_->IsEdited());
  // A document never saved shows "Not saved yet" instead of a path.
  pathLabel_->setText(document_->IsUntitled() ? tr("Not saved yet") : document_->FilePath());
}

void Corvane3DatabaseWindow::RefreshTitle() {
  // "[*]" is where the unsaved mark goes; a literal one is doubled.
  QString title = app_.WindowTitleFor(this);
  // Example: a name "a[*]b" becomes "a[*][*]b[*]", which shows "a[*]b" followed by the unsaved
  // mark.
  title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  setWindowTitle(title + QStringLiteral("[*]"));
}

void Corvane3DatabaseWindow::UpdateStatus() {
  const DocumentDatabase& engine = document_->Engine();
  const int shown = engine.RowCount();
  const int total = engine.RecordCount();
  // Example: 3 shown of 10 gives "3 of 10 records shown", and 10 of 10 gives "10 records". A total
  // of 1 uses the singular texts.
  const QString all = total == 1 ? tr("1 record") : tr("%n records", nullptr, total);
  countLabel_->setText(shown == total ? all
                       : total == 1   ? tr("%1 of 1 record shown").arg(shown)
                                      : tr("%1 of %n records shown", nullptr, total).arg(shown));
  // The rows may have changed, so the delete button is rechecked.
  UpdateDeleteButton();
}

void Corvane3DatabaseWindow::UpdateDeleteButton() {
  // A damaged file is read-only: nothing to delete, whatever is selected.
  deleteButton_->setEnabled(table_->SelectedRow() >= 0 && !document_->Engine().Damaged());
}

void Corvane3DatabaseWindow::ShowStatus(const QString& text, int timeout) { statusBar()->showMessage(text, timeout); }

// links_ reapplies its state before the rows reload; then the count is updated.
void Corvane3DatabaseWindow::ShowChangedRecords() {
  links_->Reapply();
  table_->ReloadRows();
  UpdateStatus();
}

void Corvane3DatabaseWindow::AfterUndo() {
  // Child records tied to steps past the stack's current index are dropped.
  forms_->DropUndoneChildren(undo_->Stack()->index());
  // Back at the state of the last save, the document has no changes.
  document_->SetEdited(!undo_->Stack()->isClean());
  ShowChangedRecords();
}

void Corvane3DatabaseWindow::DisableWritingCommands() {
  // Writing actions and the New Record button go off, and a permanent status label gives the
  // reason.
  for (QAction* a : writingActions_) a->setEnabled(false);
  addButton_->setEnabled(false);
  auto* readOnly = new QLabel(tr("Damaged file: read-only"), this);
  readOnly->setObjectName(QStringLiteral("readOnlyLabel"));
  statusBar()->addPermanentWidget(readOnly);
}

bool Corvane3DatabaseWindow::CloseCheck() {
  // While the app quits, no question is asked here, and an unedited document closes at once.
  if (app_.Quitting() || !document_->IsEdited()) return true;
  // With auto-save on close, the close goes through only if the save succeeds.
  if (PreferenceIsYes(settings_, keys::kAutoSaveOnClose)) return SaveDocument();
  // The window is brought forward, so the question appears over the database it concerns.
  show();
  raise();
  activateWindow();
  const int answer = alerts_.Ask(
      this,
      tr("The database named \"%1\" has unsaved changes.  Do you wish to save the database?")
          .arg(document_->DatabaseName()),
      tr("If you do not save before closing, all changes will be lost."),
      {tr("Save Database"), tr("Discard Changes"), tr("Cancel")});
  // Answer 0 saves and closes only if the save succeeds. Answer 1 discards and closes. Cancel or
  // any other answer keeps the window open.
  if (answer == 0) return SaveDocument();
  return answer == 1;
}

void Corvane3DatabaseWindow::closeEvent(QCloseEvent* event) {
  if (!CloseCheck()) {
    // Ignoring the event keeps the window open.
    event->ignore();
    return;
  }
  // Geometry is stored only for a close that goes through.
  StoreGeometry(settings_, keys::kDatabaseWindowGeometry, saveGeometry());
  records_->HideSortPanel();
  finds_->HideFindPanel();
  // Once accepted, WA_DeleteOnClose deletes the window.
  event->accept();
  // The launch window comes to the front when a database window closes.
  if (!app_.Quitting()) QTimer::singleShot(0, &app_, [app = &app_] { app->ShowLaunchWindow(); });
}

void Corvane3DatabaseWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The cells are repainted after a palette or style change, so the table follows the new look.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
    table_->View()->viewport()->update();
}

void Corvane3DatabaseWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that carry URLs are accepted; the application decides what to open from the drop.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void Corvane3DatabaseWindow::dropEvent(QDropEvent* event) { app_.OpenDroppedFiles(event); }

// Rows only; columns, views and title stay as they are.
void Corvane3DatabaseWindow::ReloadRows() {
  table_->ReloadRows();
  UpdateStatus();
}

void Corvane3DatabaseWindow::ReloadEverything() {
  // Columns are reloaded first; the widths, views, finds, editing state, title and count are
  // rebuilt after them.
  table_->Model().ReloadColumns();
  table_->ApplyColumnWidths();
  views_->Rebuild();
  finds_->Refresh();
  table_->UpdateEditing();
  UpdateTitle();
  UpdateStatus();
}

void Corvane3DatabaseWindow::RefreshFormats() {
  // The preference formats go to the document and the forms, and the viewport repaints, so every
  // cell shows them.
  document_->ApplyFormats(FormatsFromPreferences(settings_));
  forms_->RefreshFormats();
  table_->View()->viewport()->update();
}

}  // namespace corvane::app
