#include "app/databasewindow/Corvane3DatabaseWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QHeaderView>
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

#include "app/common/Alerts.h"
#include "app/document/DocumentUndo.h"
#include "app/databasewindow/CellDelegate.h"
#include "app/properties/DatabasePropertiesWindow.h"  // database design
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/databasewindow/FindPanel.h"
#include "app/databasewindow/SortPanel.h"
#include "app/recordform/RecordForm.h"
#include "app/application/Corvane3Application.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/preferences/Preferences.h"

namespace corvane::app {

Corvane3DatabaseWindow::Corvane3DatabaseWindow(Corvane3Application& app,
                                               std::unique_ptr<Corvane3DatabaseDocument> document,
                                               QWidget* parent)
    : QMainWindow(parent), app_(app), document_(std::move(document)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("Corvane3DatabaseDocument"));
  setAcceptDrops(true);
  document_->setParent(nullptr);
  model_ = new DatabaseTableModel(document_->Engine(), this);
  BuildWidgets();
  BuildUndo();
  BuildMenus();
  BuildViewList();
  ApplyColumnWidths();
  columnsDrawn_ = true;
  UpdateEditing();
  UpdateTitle();
  UpdateStatus();
  if (document_->Engine().Damaged()) DisableWritingCommands();

  connect(document_.get(), &Corvane3DatabaseDocument::editedChanged, this, [this](bool edited) {
    setWindowModified(edited);
  });
  connect(document_.get(), &Corvane3DatabaseDocument::fileChangedOnDisk, this,
          &Corvane3DatabaseWindow::OnFileChangedOnDisk);
  connect(document_.get(), &Corvane3DatabaseDocument::fileRemovedFromDisk, this, [this] {
    statusBar()->showMessage(QStringLiteral("The file was removed from the disk; Save writes it again."));
    document_->SetEdited(true);
  });
  connect(model_, &DatabaseTableModel::cellEdited, this, [this] { document_->SetEdited(true); });
  // A refused cell is told in an alert once the editor has closed (the
  // editor commits again when it loses the focus to the alert).
  connect(model_, &DatabaseTableModel::cellRefused, this, [this](const QString& why) {
    statusBar()->showMessage(why, 6000);
    QTimer::singleShot(0, this, [this, why] { app_.Ui().Warn(this, QStringLiteral("The value was not stored."), why); });
  });
  connect(model_, &QAbstractItemModel::modelReset, this, &Corvane3DatabaseWindow::UpdateStatus);
  app_.PlaceDatabaseWindow(this);
}

Corvane3DatabaseWindow::~Corvane3DatabaseWindow() {
  // The table asks the model, and the model the document, while the
  // widgets go: they go first.
  table_->setModel(nullptr);
  delete centralWidget();
  delete model_;
}

void Corvane3DatabaseWindow::BuildWidgets() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(8, 8, 8, 4);
  auto* bar = new QHBoxLayout();

  addButton_ = new QPushButton(QStringLiteral("&New Record"), central);
  addButton_->setAccessibleName(QStringLiteral("New record"));
  addButton_->setToolTip(QStringLiteral("Add a record (Ctrl+N)"));
  deleteButton_ = new QPushButton(QStringLiteral("&Delete"), central);
  deleteButton_->setAccessibleName(QStringLiteral("Delete record"));
  deleteButton_->setToolTip(QStringLiteral("Delete the selected record (Del)"));
  auto* viewLabel = new QLabel(QStringLiteral("&View:"), central);
  viewPopup_ = new QComboBox(central);
  viewPopup_->setAccessibleName(QStringLiteral("View"));
  viewPopup_->setMinimumContentsLength(14);
  viewPopup_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  viewLabel->setBuddy(viewPopup_);
  auto* sortButton = new QPushButton(QStringLiteral("S&ort\u2026"), central);
  sortButton->setAccessibleName(QStringLiteral("Sort"));
  auto* findButton = new QPushButton(QStringLiteral("&Find\u2026"), central);
  findButton->setAccessibleName(QStringLiteral("Find"));
  quickSearch_ = new QLineEdit(central);
  quickSearch_->setPlaceholderText(QStringLiteral("Quick Search"));
  quickSearch_->setAccessibleName(QStringLiteral("Quick search"));
  quickSearch_->setClearButtonEnabled(true);
  quickSearch_->setMaximumWidth(240);

  bar->addWidget(addButton_);
  bar->addWidget(deleteButton_);
  bar->addSpacing(12);
  bar->addWidget(viewLabel);
  bar->addWidget(viewPopup_);
  bar->addWidget(sortButton);
  bar->addWidget(findButton);
  bar->addStretch(1);
  bar->addWidget(quickSearch_);
  layout->addLayout(bar);

  table_ = new QTableView(central);
  table_->setObjectName(QStringLiteral("databaseTableView"));
  table_->setAccessibleName(QStringLiteral("Records"));
  table_->setModel(model_);
  table_->setItemDelegate(new CellDelegate(*model_, document_->Engine(), table_));
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  table_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  table_->installEventFilter(this);
  table_->horizontalHeader()->setMinimumSectionSize(0);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table_->horizontalHeader()->setStretchLastSection(false);
  table_->horizontalHeader()->setHighlightSections(false);
  table_->verticalHeader()->setVisible(false);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
  layout->addWidget(table_, 1);
  setCentralWidget(central);

  countLabel_ = new QLabel(this);
  countLabel_->setAccessibleName(QStringLiteral("Record count"));
  pathLabel_ = new QLabel(this);
  pathLabel_->setObjectName(QStringLiteral("fileLocationTextField"));
  pathLabel_->setAccessibleName(QStringLiteral("File location"));
  pathLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusBar()->addWidget(countLabel_);
  statusBar()->addPermanentWidget(pathLabel_);

  connect(addButton_, &QPushButton::clicked, this, &Corvane3DatabaseWindow::AddNewRecord);
  connect(deleteButton_, &QPushButton::clicked, this, &Corvane3DatabaseWindow::DeleteSelectedRecord);
  connect(sortButton, &QPushButton::clicked, this, &Corvane3DatabaseWindow::ShowSortPanel);
  connect(findButton, &QPushButton::clicked, this, &Corvane3DatabaseWindow::ShowFindPanel);
  connect(viewPopup_, &QComboBox::activated, this,
          [this](int index) { SelectView(viewPopup_->itemData(index).toInt()); });
  connect(quickSearch_, &QLineEdit::textChanged, this, &Corvane3DatabaseWindow::QuickSearchChanged);
  connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    const int record = model_->RecordForRow(index.row());
    if (record >= 0) Q_EMIT recordActivated(record);
  });
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateDeleteButton(); });
  deleteButton_->setEnabled(false);

  setTabOrder(addButton_, deleteButton_);
  setTabOrder(deleteButton_, viewPopup_);
  setTabOrder(viewPopup_, sortButton);
  setTabOrder(sortButton, findButton);
  setTabOrder(findButton, quickSearch_);
  setTabOrder(quickSearch_, table_);
  table_->setFocus();
}

void Corvane3DatabaseWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("&Open\u2026"), QKeySequence::Open, this, [this] { app_.BrowseForDatabase(this); });
  QMenu* recent = file->addMenu(QStringLiteral("Open &Recent"));
  connect(recent, &QMenu::aboutToShow, this, [this, recent] { app_.FillRecentMenu(recent); });
  file->addAction(QStringLiteral("Show &Launch Window"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), this,
                  [this] { app_.ShowLaunchWindow(); });
  file->addSeparator();
  file->addAction(QStringLiteral("&Close"), QKeySequence::Close, this, &QWidget::close);
  writingActions_ << file->addAction(QStringLiteral("&Save"), QKeySequence::Save, this, [this] { SaveDocument(); });
  writingActions_ << file->addAction(QStringLiteral("Save &As\u2026"), QKeySequence::SaveAs, this,
                                     &Corvane3DatabaseWindow::SaveDocumentAs);
  writingActions_ << file->addAction(QStringLiteral("&Install to Handheld\u2026"), this,
                                     &Corvane3DatabaseWindow::InstallToHandheld);
  file->addSeparator();
  QMenu* import = file->addMenu(QStringLiteral("&Import"));
  writingActions_ << import->menuAction();
  import->addAction(QStringLiteral("Comma-Delimited File\u2026"), this, [this] { ImportWithDelimiter(','); });
  import->addAction(QStringLiteral("Tab-Delimited File\u2026"), this, [this] { ImportWithDelimiter('\t'); });
  import->addAction(QStringLiteral("File with the Preferred Delimiter\u2026"), this,
                    [this] { ImportWithDelimiter(PreferredDelimiter(app_.Settings())); });
  QMenu* importNew = file->addMenu(QStringLiteral("&New Database from"));
  importNew->addAction(QStringLiteral("Comma-Delimited File\u2026"), this, [this] { app_.ShowImportNewDatabasePanel(','); });
  importNew->addAction(QStringLiteral("Tab-Delimited File\u2026"), this, [this] { app_.ShowImportNewDatabasePanel('\t'); });
  QMenu* exportMenu = file->addMenu(QStringLiteral("&Export"));
  writingActions_ << exportMenu->menuAction();
  exportMenu->addAction(QStringLiteral("Comma-Delimited File\u2026"), this, [this] { ExportWithDelimiter(','); });
  exportMenu->addAction(QStringLiteral("Tab-Delimited File\u2026"), this, [this] { ExportWithDelimiter('\t'); });
  exportMenu->addAction(QStringLiteral("File with the Preferred Delimiter\u2026"), this,
                        [this] { ExportWithDelimiter(PreferredDelimiter(app_.Settings())); });
  file->addSeparator();
  file->addAction(QStringLiteral("Print Pre&view\u2026"), this, &Corvane3DatabaseWindow::PrintPreview);
  file->addAction(QStringLiteral("&Print\u2026"), QKeySequence::Print, this, &Corvane3DatabaseWindow::Print);
  file->addSeparator();
  app_.AddPreferencesAndQuit(file);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  QAction* undo = undo_->Stack()->createUndoAction(edit, QStringLiteral("&Undo"));
  undo->setShortcuts(QKeySequence::Undo);
  QAction* redo = undo_->Stack()->createRedoAction(edit, QStringLiteral("&Redo"));
  redo->setShortcuts(QKeySequence::Redo);
  edit->addAction(undo);
  edit->addAction(redo);
  edit->addSeparator();
  edit->addAction(QStringLiteral("&Edit Cell"), QKeySequence(Qt::Key_F2), this, &Corvane3DatabaseWindow::EditCurrentCell);
  edit->addSeparator();
  edit->addAction(QStringLiteral("&Find\u2026"), QKeySequence::Find, this, &Corvane3DatabaseWindow::ShowFindPanel);
  edit->addAction(QStringLiteral("Find &Again"), QKeySequence::FindNext, this, &Corvane3DatabaseWindow::FindAgain);
  edit->addAction(QStringLiteral("&Quick Search"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), this, [this] {
    quickSearch_->setFocus();
    quickSearch_->selectAll();
  });

  QMenu* records = menuBar()->addMenu(QStringLiteral("&Records"));
  writingActions_ << records->addAction(QStringLiteral("&New Record"), QKeySequence::New, this,
                                        &Corvane3DatabaseWindow::AddNewRecord);
  records->addAction(QStringLiteral("&Open Record\u2026"), QKeySequence(Qt::CTRL | Qt::Key_E), this, [this] {
    const int record = model_->RecordForRow(SelectedRow());
    if (record >= 0) EditRecord(record);
  });
  records->addAction(QStringLiteral("Show &All Records"), this, [this] { ShowLinkedRecords(std::nullopt); });
  QAction* del = records->addAction(QStringLiteral("&Delete Record"), this, &Corvane3DatabaseWindow::DeleteSelectedRecord);
  del->setShortcuts({QKeySequence::Delete, QKeySequence(Qt::CTRL | Qt::Key_Backspace)});
  del->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  table_->addAction(del);
  records->addSeparator();
  // Database design: the properties window (fields, views, protection).
  records->addAction(QStringLiteral("Database &Properties\u2026"), QKeySequence(Qt::CTRL | Qt::Key_I), this,
                     [this] { ShowDatabaseProperties(*this, app_.Ui()); });
  records->addAction(QStringLiteral("&Sort\u2026"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), this,
                     &Corvane3DatabaseWindow::ShowSortPanel);
  records->addAction(QStringLiteral("Re&calculate All Records"), this, &Corvane3DatabaseWindow::RecalculateAll);
  viewsMenu_ = records->addMenu(QStringLiteral("&View"));

  QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
  window->addAction(QStringLiteral("&Minimize"), QKeySequence(Qt::CTRL | Qt::Key_M), this, &QWidget::showMinimized);
  window->addAction(QStringLiteral("&Launch Window"), this, [this] { app_.ShowLaunchWindow(); });

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->addAction(QStringLiteral("Corvane Desktop &Help"), QKeySequence::HelpContents, this, [this] { app_.ShowHelp(this); });
  help->addAction(QStringLiteral("&About Corvane Desktop"), this, [this] { app_.ShowAbout(this); });
}

void Corvane3DatabaseWindow::BuildViewList() {
  const DocumentDatabase& engine = document_->Engine();
  const QStringList names = engine.ViewNames();
  viewPopup_->clear();
  viewsMenu_->clear();
  auto* group = new QActionGroup(viewsMenu_);
  for (int v = 0; v < names.size(); ++v) {
    const QString name = names[v].isEmpty() ? QStringLiteral("View %1").arg(v + 1) : names[v];
    viewPopup_->addItem(name, v);
    QAction* a = viewsMenu_->addAction(name, this, [this, v] { SelectView(v); });
    a->setCheckable(true);
    a->setChecked(v == engine.ActiveView());
    group->addAction(a);
  }
  viewPopup_->setEnabled(!names.isEmpty());
  viewsMenu_->setEnabled(!names.isEmpty());
  const int active = engine.ActiveView();
  if (active >= 0) viewPopup_->setCurrentIndex(active);
}

void Corvane3DatabaseWindow::ApplyColumnWidths() {
  for (int c = 0; c < model_->columnCount(); ++c) table_->setColumnWidth(c, model_->ColumnWidth(c));
}

QString Corvane3DatabaseWindow::TitleText() const { return document_->DatabaseName(); }

void Corvane3DatabaseWindow::UpdateTitle() {
  setWindowTitle(TitleText() + QStringLiteral("[*]"));
  setWindowModified(document_->IsEdited());
  pathLabel_->setText(document_->FilePath());
}

void Corvane3DatabaseWindow::UpdateStatus() {
  const DocumentDatabase& engine = document_->Engine();
  const int shown = engine.RowCount();
  const int total = engine.RecordCount();
  const QString records = total == 1 ? QStringLiteral("record") : QStringLiteral("records");
  countLabel_->setText(shown == total ? QStringLiteral("%1 %2").arg(total).arg(records)
                                      : QStringLiteral("%1 of %2 %3 shown").arg(shown).arg(total).arg(records));
  UpdateDeleteButton();
}

void Corvane3DatabaseWindow::UpdateDeleteButton() {
  // A damaged file is read-only: nothing to delete, whatever is selected.
  deleteButton_->setEnabled(SelectedRow() >= 0 && !document_->Engine().Damaged());
}

void Corvane3DatabaseWindow::UpdateEditing() {
  const Permission p = document_->Engine().PermissionFor(RecordOperation::kEdit);
  model_->SetEditingAllowed(p == Permission::kAllowed || (p == Permission::kPasswordRequired && editUnlocked_));
}

int Corvane3DatabaseWindow::SelectedRow() const {
  if (!table_->selectionModel()) return -1;
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void Corvane3DatabaseWindow::SelectRow(int row) {
  if (row < 0 || row >= model_->rowCount()) {
    table_->clearSelection();
    return;
  }
  const int column = std::max(0, table_->currentIndex().column());
  const QModelIndex index = model_->index(row, std::min(column, std::max(0, model_->columnCount() - 1)));
  table_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  table_->scrollTo(index);
}

void Corvane3DatabaseWindow::AddNewRecord() {
  if (document_->Engine().AtRecordLimit()) {
    app_.Ui().Tell(this, QStringLiteral("Error"),
                   QStringLiteral("Sorry, You have reached the maximum allowed records for a database!"));
    return;
  }
  if (PermissionGranted(RecordOperation::kAdd)) ContinueAddNewRecord();
}

void Corvane3DatabaseWindow::ContinueAddNewRecord() {
  int record = -1;
  QString why;
  undo_->Record(QStringLiteral("New Record"), [&] {
    record = document_->Engine().AddNewRecord(&why);
    return record >= 0;
  });
  if (record < 0) {
    app_.Ui().Warn(this, QStringLiteral("The record could not be added."),
                   why.isEmpty() ? QStringLiteral("The record could not be added.") : why);
    return;
  }
  document_->SetEdited(true);
  model_->ReloadRows();
  const int row = document_->Engine().RowForRecord(record);
  if (row < 0) {
    statusBar()->showMessage(QStringLiteral("The new record is not shown by this view."), 6000);
    return;
  }
  SelectRow(row);
  // Start typing into the first cell that takes text.
  for (int c = 0; c < model_->columnCount(); ++c) {
    const QModelIndex index = model_->index(row, c);
    if (model_->flags(index) & Qt::ItemIsEditable) {
      table_->setCurrentIndex(index);
      table_->edit(index);
      break;
    }
  }
}

void Corvane3DatabaseWindow::DeleteSelectedRecord() {
  const int row = SelectedRow();
  if (row < 0) return;
  if (!PermissionGranted(RecordOperation::kDelete)) return;
  DeleteRow(row);
}

void Corvane3DatabaseWindow::DeleteRow(int row) {
  const int record = model_->RecordForRow(row);
  if (record < 0) return;
  if (Refused(QStringLiteral("The record was not deleted."), document_->Engine().DeleteRefusal(record))) return;
  table_->clearSelection();
  QString why;
  if (!undo_->Record(QStringLiteral("Delete Record"), [&] { return document_->Engine().DeleteRecord(record, &why); })) {
    Refused(QStringLiteral("The record was not deleted."), why);
    return;
  }
  document_->SetEdited(true);
  model_->ReloadRows();
  const int rows = model_->rowCount();
  if (rows > 0) SelectRow(std::min(row, rows - 1));
  UpdateStatus();
}

void Corvane3DatabaseWindow::EditCurrentCell() {
  QModelIndex index = table_->currentIndex();
  if (!index.isValid()) {
    if (model_->rowCount() == 0 || model_->columnCount() == 0) return;
    index = model_->index(std::max(SelectedRow(), 0), 0);
  }
  if (!model_->EditingAllowed()) {
    if (!PermissionGranted(RecordOperation::kEdit)) return;
    editUnlocked_ = true;
    UpdateEditing();
  }
  if (Refused(QStringLiteral("This value cannot be changed."), model_->CellRefusal(index))) return;
  if (!model_->CellEditable(index)) {
    app_.Ui().Warn(this, QStringLiteral("This value cannot be changed."),
                   QStringLiteral("This field is not edited in the table."));
    return;
  }
  table_->setCurrentIndex(index);
  if (model_->flags(index) & Qt::ItemIsUserCheckable) {
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    model_->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return;
  }
  table_->edit(index);
}

void Corvane3DatabaseWindow::SelectView(int tag) {
  DocumentDatabase& engine = document_->Engine();
  engine.SelectView(tag);
  // Columns are drawn again in every case.
  model_->ReloadColumns();
  ApplyColumnWidths();
  BuildViewList();
  UpdateStatus();
}

SortPanel* Corvane3DatabaseWindow::Sorter() {
  if (!sortPanel_) {
    sortPanel_ = new SortPanel(this);
    connect(sortPanel_, &SortPanel::sortRequested, this, &Corvane3DatabaseWindow::PerformSort);
  }
  return sortPanel_;
}

void Corvane3DatabaseWindow::ShowSortPanel() {
  Sorter()->Rebuild(document_->Engine());
  sortPanel_->show();
  sortPanel_->raise();
  sortPanel_->activateWindow();
  sortPanel_->FieldPopup(0)->setFocus();
}

void Corvane3DatabaseWindow::PerformSort(const std::array<SortKey, 3>& keys) {
  undo_->Record(QStringLiteral("Sort"), [&] {
    document_->Engine().Sort(keys);
    return true;
  });
  document_->SetEdited(true);
  model_->ReloadRows();
  UpdateStatus();
}

void Corvane3DatabaseWindow::RecalculateAll() {
  DocumentDatabase& engine = document_->Engine();
  if (!engine.HasCalculations()) {
    app_.Ui().Tell(this, QStringLiteral("Nothing to Recalculate"),
                   QStringLiteral("This database has no Calculated or Conditional field."));
    return;
  }
  if (!PermissionGranted(RecordOperation::kEdit)) return;
  // Opening and sorting never recalculate, because each record changed is
  // stamped as edited now and would win over an edit made in another copy;
  // this is the one place a person asks for it.
  const bool pending = engine.RecalculationPending();
  int changed = 0;
  const bool recorded = undo_->Record(QStringLiteral("Recalculate"), [&] {
    changed = engine.RecalculateAll();
    return changed > 0 || pending;
  });
  if (recorded) {
    document_->SetEdited(true);
    model_->ReloadRows();
    UpdateStatus();
  }
  const QString done = changed == 0   ? QStringLiteral("Every calculated value was up to date.")
                       : changed == 1 ? QStringLiteral("Recalculated: 1 record changed.")
                                      : QStringLiteral("Recalculated: %1 records changed.").arg(changed);
  statusBar()->showMessage(done, 6000);
}

FindPanel* Corvane3DatabaseWindow::Finder() {
  if (!findPanel_) {
    findPanel_ = new FindPanel(this);
    findPanel_->BuildFieldList(document_->Engine());
    connect(findPanel_, &FindPanel::findRequested, this, &Corvane3DatabaseWindow::PerformFind);
    connect(findPanel_, &FindPanel::findAgainRequested, this, &Corvane3DatabaseWindow::FindAgain);
  }
  return findPanel_;
}

void Corvane3DatabaseWindow::ShowFindPanel() {
  Finder()->BuildFieldList(document_->Engine());
  findPanel_->show();
  findPanel_->raise();
  findPanel_->activateWindow();
  findPanel_->FindTextField()->setFocus();
  findPanel_->FindTextField()->selectAll();
}

void Corvane3DatabaseWindow::PerformFind() { FindRecord(0); }

void Corvane3DatabaseWindow::FindAgain() {
  // Always past the selected row: starting on row 0 again when row 0 is
  // selected would find the same record forever.
  const int selected = SelectedRow();
  FindRecord(selected < 0 ? 0 : selected + 1);
}

int Corvane3DatabaseWindow::FindRecord(int startRow) {
  const int row = document_->Engine().Find(Finder()->Request(), startRow);
  if (row < 0) {
    app_.Ui().Tell(this, QStringLiteral("No Matches Found"),
                   QStringLiteral("No Matches Found.  Please adjust your search terms as required."));
    return -1;
  }
  SelectRow(row);
  return row;
}

void Corvane3DatabaseWindow::QuickSearchChanged(const QString& text) {
  DocumentDatabase& engine = document_->Engine();
  if (!engine.HasQuickSearchField()) {
    if (text.isEmpty()) return;
    app_.Ui().Tell(this, QStringLiteral("No Quick Search Field"),
                   QStringLiteral("This Database does not have a quick search field defined.  Please define a quick "
                                  "search field before using this search box, or consider using the Find button to "
                                  "search any or all fields."));
    const QSignalBlocker block(quickSearch_);
    quickSearch_->clear();
    return;
  }
  engine.SetQuickSearch(text);
  model_->ReloadRows();
  UpdateStatus();
}

bool Corvane3DatabaseWindow::CloseCheck() {
  if (app_.Quitting() || !document_->IsEdited()) return true;
  if (PreferenceIsYes(app_.Settings(), keys::kAutoSaveOnClose)) return SaveDocument();
  show();
  raise();
  activateWindow();
  const int answer = app_.Ui().Ask(
      this,
      QStringLiteral("The database named \"%1\" has unsaved changes.  Do you wish to save the database?")
          .arg(document_->DatabaseName()),
      QStringLiteral("If you do not save before closing, all changes will be lost."),
      {QStringLiteral("Save Database..."), QStringLiteral("Discard Changes"), QStringLiteral("Cancel")});
  if (answer == 0) return SaveDocument();
  return answer == 1;
}

void Corvane3DatabaseWindow::closeEvent(QCloseEvent* event) {
  if (!CloseCheck()) {
    event->ignore();
    return;
  }
  StoreGeometry(app_.Settings(), keys::kDatabaseWindowGeometry, saveGeometry());
  if (sortPanel_) sortPanel_->hide();
  if (findPanel_) findPanel_->hide();
  event->accept();
  // The launch window comes to the front when a database window closes.
  if (!app_.Quitting()) QTimer::singleShot(0, &app_, [app = &app_] { app->ShowLaunchWindow(); });
}

void Corvane3DatabaseWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) table_->viewport()->update();
}

void Corvane3DatabaseWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void Corvane3DatabaseWindow::dropEvent(QDropEvent* event) { app_.OpenDroppedFiles(event); }

void Corvane3DatabaseWindow::ReloadRows() {
  model_->ReloadRows();
  UpdateStatus();
}

void Corvane3DatabaseWindow::ReloadEverything() {
  model_->ReloadColumns();
  ApplyColumnWidths();
  BuildViewList();
  {
    const QSignalBlocker block(quickSearch_);
    quickSearch_->setText(document_->Engine().QuickSearchText());
  }
  if (findPanel_) findPanel_->BuildFieldList(document_->Engine());
  UpdateEditing();
  UpdateTitle();
  UpdateStatus();
}

void Corvane3DatabaseWindow::RefreshFormats() {
  document_->ApplyFormats(FormatsFromPreferences(app_.Settings()));
  table_->viewport()->update();
}

}  // namespace corvane::app
