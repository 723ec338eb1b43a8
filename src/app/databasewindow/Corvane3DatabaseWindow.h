// The database window of a document: the records of the current view as
// a table, the views popup, sort and find panels, quick search, adding and
// deleting records, saving, import, export and printing, and the close
// check.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/common/PasswordDialog.h"
#include "app/document/DocumentDatabase.h"
#include "app/document/DocumentTransfer.h"
#include "app/document/LinkNavigation.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QPrinter;
class QAction;

namespace corvane::app {

class Corvane3Application;
class Corvane3DatabaseDocument;
class DatabaseTableModel;
class FindPanel;
class SortPanel;
class RecordForm;
struct RecordFormHost;
class DocumentUndo;

class Corvane3DatabaseWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The window owns the document.
  Corvane3DatabaseWindow(Corvane3Application& app, std::unique_ptr<Corvane3DatabaseDocument> document,
                         QWidget* parent = nullptr);
  ~Corvane3DatabaseWindow() override;

  Corvane3DatabaseDocument& Document() { return *document_; }
  DatabaseTableModel& Model() { return *model_; }
  QTableView* Table() const { return table_; }
  QComboBox* ViewPopup() const { return viewPopup_; }
  QLineEdit* QuickSearchBox() const { return quickSearch_; }
  SortPanel* Sorter();
  FindPanel* Finder();
  QLabel* RecordCountLabel() const { return countLabel_; }

  // The window title: the database name.
  QString TitleText() const;

  // The commands that write or copy the file, as the menus hold them.
  const QList<QAction*>& WritingActions() const { return writingActions_; }

  // ---- commands (also the menu items) ----------------------------------
  void AddNewRecord();
  void DeleteSelectedRecord();
  void EditCurrentCell();
  void SelectView(int tag);
  void ShowSortPanel();
  void PerformSort(const std::array<SortKey, 3>& keys);
  // Records > Recalculate All Records, after the edit permission.
  void RecalculateAll();
  void ShowFindPanel();
  void PerformFind();
  void FindAgain();
  // Selects the first match from `startRow` on, or tells there is none.
  // The row found, or -1.
  int FindRecord(int startRow);
  void QuickSearchChanged(const QString& text);
  bool SaveDocument();
  void SaveDocumentAs();
  bool SaveDocumentAsPath(const QString& path, const std::optional<QString>& newName);
  // Saves, then offers the file to the handheld users (the install window).
  void InstallToHandheld();
  void ExportWithDelimiter(char delimiter);
  void ImportWithDelimiter(char delimiter);
  // Runs the import itself (after the questions and the preview).
  TransferResult RunImport(const QString& path, char delimiter, bool firstLineHasFieldNames,
                           ImportInto mode, TextEncoding encoding);
  TransferResult RunExport(const QString& path, char delimiter, bool fieldNames, bool quotes);
  void Print();
  void PrintPreview();
  void PaintTable(QPrinter* printer);

  // ---- the record form, undo, links (Corvane3DatabaseWindowRecords.cpp) --
  DocumentUndo& Undo() { return *undo_; }
  // The open record form, or null.
  RecordForm* Form() const;
  // Opens a record (after the edit permission) in the record form.
  void EditRecord(int record);
  // Shows the record form for a record, or a new one; the form, or null.
  RecordForm* OpenRecordForm(int record, bool isNew);
  // Follows the link button of field `field` of record `record`: the child
  // database's window showing the linked records, or the parent record.
  // False (the user was told why) when it cannot be followed.
  bool FollowLinkFrom(int record, int field);
  // Shows only the records linked to one parent record (none: all again).
  void ShowLinkedRecords(const std::optional<LinkFilter>& filter);
  const std::optional<LinkFilter>& LinkedRecordsFilter() const { return linkFilter_; }

  // Whether the window may close now: asks about unsaved changes unless
  // the application is quitting after the user discarded them.
  bool CloseCheck();

  // The table again after the database object changed (reload, import).
  void ReloadEverything();
  void ReloadRows();
  void RefreshFormats();

 Q_SIGNALS:
  // A row was double-clicked (or Return pressed on it): the record form
  // opens the record.
  void recordActivated(int record);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildWidgets();
  void BuildMenus();
  void BuildViewList();
  void ApplyColumnWidths();
  void UpdateTitle();
  void UpdateStatus();
  void UpdateEditing();
  void SelectRow(int row);
  int SelectedRow() const;
  void UpdateDeleteButton();
  // Asks the permission for a record operation; true to go on.
  bool PermissionGranted(RecordOperation op);
  // Tells `why` in a warning alert, when there is one; true when told.
  bool Refused(const QString& title, const QString& why);
  // Why Save As and export are off (a damaged file); empty when they are on.
  QString CopyRefusal() const;
  // A damaged file: the commands that would change or copy it are off.
  void DisableWritingCommands();
  void ContinueAddNewRecord();
  void DeleteRow(int row);
  void OnFileChangedOnDisk();
  void BuildUndo();
  void AfterUndo();
  void TakeLinkedDeletion(LinkedDeletion deletion);
  void SavePendingChildren();
  RecordFormHost FormHost();
  // After a save: a file opened from a Palm OS device goes into its install
  // folder when the preference asks for it; a file opened from no device is
  // offered to the handheld users.
  void InstallAfterSave();
  ProgressFn MakeProgress(const QString& label, std::shared_ptr<void>& keepAlive);

  Corvane3Application& app_;
  std::unique_ptr<Corvane3DatabaseDocument> document_;
  DatabaseTableModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  QComboBox* viewPopup_ = nullptr;
  QLineEdit* quickSearch_ = nullptr;
  QPushButton* addButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QLabel* countLabel_ = nullptr;
  QLabel* pathLabel_ = nullptr;
  SortPanel* sortPanel_ = nullptr;
  FindPanel* findPanel_ = nullptr;
  QAction* viewsMenuAnchor_ = nullptr;
  QMenu* viewsMenu_ = nullptr;
  bool editUnlocked_ = false;
  bool askingAboutDisk_ = false;
  bool columnsDrawn_ = false;
  DocumentUndo* undo_ = nullptr;
  QPointer<RecordForm> form_;
  std::optional<LinkFilter> linkFilter_;
  // Child databases changed by linked deletes, written after this file;
  // with the history step that made them (an undone step drops them).
  std::vector<std::pair<int, LinkedDeletion>> pendingChildren_;
  QLabel* linkLabel_ = nullptr;
  // Save, Save As, install, import, export, new record: off for a damaged
  // file.
  QList<QAction*> writingActions_;
};

}  // namespace corvane::app
