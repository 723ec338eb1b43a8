// The database window of a document: the records of the current view as
// a table, the toolbar with the views popup and quick search, the menus and
// the close check. The commands live in the window's parts (records, find,
// files, import and export, the record form, links, views); the window
// builds the widgets and menus, wires the parts together and keeps the
// title and status bar.
#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>

#include "app/common/PasswordDialog.h"
#include "app/databasewindow/CommandGuard.h"
#include "app/databasewindow/DatabaseTable.h"
#include "app/databasewindow/FileCommands.h"
#include "app/databasewindow/FindCommands.h"
#include "app/databasewindow/LinkCommands.h"
#include "app/databasewindow/RecordCommands.h"
#include "app/databasewindow/RecordFormCommands.h"
#include "app/databasewindow/TransferCommands.h"
#include "app/databasewindow/ViewChooser.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QAction;
class QMenu;

namespace corvane {
class SettingsStore;
}

namespace corvane::app {

class Alerts;
class Corvane3Application;
class Corvane3DatabaseDocument;
class DocumentUndo;
class HistoryCommands;

class Corvane3DatabaseWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The window owns the document. The alerts and settings are the
  // application's; `app` is asked for the application's own commands
  // (open, the launch window, the other windows).
  Corvane3DatabaseWindow(Corvane3Application& app, Alerts& alerts, SettingsStore& settings,
                         std::unique_ptr<Corvane3DatabaseDocument> document, QWidget* parent = nullptr);
  ~Corvane3DatabaseWindow() override;

  Corvane3DatabaseDocument& Document() { return *document_; }
  DatabaseTableModel& Model() { return table_->Model(); }
  QTableView* Table() const { return table_->View(); }
  QComboBox* ViewPopup() const { return viewPopup_; }
  QLineEdit* QuickSearchBox() const { return quickSearch_; }
  QLabel* RecordCountLabel() const { return countLabel_; }
  DocumentUndo& Undo() { return *undo_; }

  // The database name (the window's title adds where the file is from
  // when another window shows the same name).
  QString TitleText() const;
  // Takes the title the application gives it among the windows open.
  void RefreshTitle();

  // The commands that write or copy the file, as the menus hold them.
  const QList<QAction*>& WritingActions() const { return writingActions_; }

  // The window's parts.
  RecordCommands& Records() { return *records_; }
  FindCommands& Searches() { return *finds_; }
  FileCommands& Files() { return *files_; }
  TransferCommands& Transfers() { return *transfers_; }
  RecordFormCommands& Forms() { return *forms_; }
  LinkCommands& Links() { return *links_; }
  // History (the backups) and the review of conflicts with another copy.
  HistoryCommands& History() { return *history_; }

  // ---- the commands (also the menu items) -------------------------------
  void SelectView(int tag) { views_->SelectView(tag); }
  // Selects (and shows) a row of the table; out of range: none.
  void SelectRow(int row) { table_->SelectRow(row); }

  void AddNewRecord() { records_->AddNewRecord(); }
  void DeleteSelectedRecord() { records_->DeleteSelectedRecord(); }
  void EditCurrentCell() { records_->EditCurrentCell(); }
  SortPanel* Sorter() { return records_->Sorter(); }
  void ShowSortPanel() { records_->ShowSortPanel(); }
  void PerformSort(const std::array<SortKey, 3>& keys) { records_->PerformSort(keys); }
  void RecalculateAll() { records_->RecalculateAll(); }

  FindPanel* Finder() { return finds_->Finder(); }
  void ShowFindPanel() { finds_->ShowFindPanel(); }
  void PerformFind() { finds_->PerformFind(); }
  void FindAgain() { finds_->FindAgain(); }
  int FindRecord(int startRow) { return finds_->FindRecord(startRow); }

  bool SaveDocument() { return files_->SaveDocument(); }
  bool SaveDocumentAsPath(const QString& path, const std::optional<QString>& newName) {
    return files_->SaveDocumentAsPath(path, newName);
  }
  void PaintTable(QPrinter* printer) { files_->PaintTable(printer); }

  void ExportWithDelimiter(char delimiter) { transfers_->ExportWithDelimiter(delimiter); }
  void ImportWithDelimiter(char delimiter) { transfers_->ImportWithDelimiter(delimiter); }
  TransferResult RunImport(const QString& path, char delimiter, bool firstLineHasFieldNames, ImportInto mode,
                           TextReading reading) {
    return transfers_->RunImport(path, delimiter, firstLineHasFieldNames, mode, reading);
  }

  RecordForm* Form() const { return forms_->Form(); }
  void EditRecord(int record) { forms_->EditRecord(record); }
  RecordForm* OpenRecordForm(int record, bool isNew) { return forms_->OpenRecordForm(record, isNew); }

  bool FollowLinkFrom(int record, int field) { return links_->FollowLinkFrom(record, field); }
  void ShowLinkedRecords(const std::optional<LinkFilter>& filter) { links_->ShowLinkedRecords(filter); }
  const std::optional<LinkFilter>& LinkedRecordsFilter() const { return links_->Filter(); }

  // Whether the window may close now: asks about unsaved changes unless
  // the application is quitting after the user discarded them.
  bool CloseCheck();

  // The table again after the database object changed (reload, import).
  void ReloadEverything();
  void ReloadRows();
  void RefreshFormats();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildWidgets();
  void BuildParts();
  void WireParts();
  void BuildMenus();
  void BuildFileMenu();
  void UpdateTitle();
  void UpdateStatus();
  void UpdateDeleteButton();
  void ShowStatus(const QString& text, int timeout);
  // The records changed under the table (undo, the record form): the link
  // filter and the rows again.
  void ShowChangedRecords();
  void AfterUndo();
  // A damaged file: the commands that would change or copy it are off.
  void DisableWritingCommands();

  Corvane3Application& app_;
  Alerts& alerts_;
  SettingsStore& settings_;
  std::unique_ptr<Corvane3DatabaseDocument> document_;
  CommandGuard guard_;
  DatabaseTable* table_ = nullptr;
  DocumentUndo* undo_ = nullptr;
  RecordCommands* records_ = nullptr;
  FindCommands* finds_ = nullptr;
  FileCommands* files_ = nullptr;
  TransferCommands* transfers_ = nullptr;
  RecordFormCommands* forms_ = nullptr;
  LinkCommands* links_ = nullptr;
  ViewChooser* views_ = nullptr;
  HistoryCommands* history_ = nullptr;

  QComboBox* viewPopup_ = nullptr;
  QLineEdit* quickSearch_ = nullptr;
  QPushButton* addButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QPushButton* sortButton_ = nullptr;
  QPushButton* findButton_ = nullptr;
  QLabel* countLabel_ = nullptr;
  QLabel* pathLabel_ = nullptr;
  // Save, Save As, install, import, export, new record: off for a damaged
  // file.
  QList<QAction*> writingActions_;
};

}  // namespace corvane::app
