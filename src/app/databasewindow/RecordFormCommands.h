// The database window's record form: opening a record in it (after the
// edit permission), what the form may ask of the window, and the child
// databases a linked delete changed, written when this file is saved.
#pragma once

#include <QObject>
#include <QPointer>
#include <utility>
#include <vector>

#include "app/document/LinkNavigation.h"

class QWidget;

namespace corvane::app {

class Alerts;
class CommandGuard;
class Corvane3Application;
class Corvane3DatabaseDocument;
class DatabaseTable;
class DocumentUndo;
class RecordForm;
struct RecordFormHost;

class RecordFormCommands : public QObject {
  Q_OBJECT

 public:
  // The application is asked only for the windows open; the form and the
  // alerts are shown over `window`.
  RecordFormCommands(Corvane3Application& app, Alerts& alerts, Corvane3DatabaseDocument& document,
                     DatabaseTable& table, DocumentUndo& undo, CommandGuard& guard, QWidget* window);

  // The open record form, or null.
  RecordForm* Form() const;
  // Opens a record (after the edit permission) in the record form.
  void EditRecord(int record);
  // Shows the record form for a record, or a new one; the form, or null.
  RecordForm* OpenRecordForm(int record, bool isNew);
  // The file was read again: an open form is dropped.
  void CancelForm();
  // The date and time formats changed: the open form shows them.
  void RefreshFormats();

  // Writes the child databases changed by linked deletes (after this file
  // was saved).
  void SavePendingChildren();
  // Children deleted with a record whose deletion was taken back are left
  // as their files hold them: the steps past `undoIndex` are dropped.
  void DropUndoneChildren(int undoIndex);

 Q_SIGNALS:
  // The form changed records: the table shows them again.
  void recordsChanged();
  // A link button of the form: follow field `field` of record `record`.
  void linkRequested(int record, int field);
  void statusMessage(const QString& text, int timeout);

 private:
  RecordFormHost FormHost();
  // Opens the form; with `readOnly` set, one that only shows the record and
  // says why.
  RecordForm* OpenForm(int record, bool isNew, const QString& readOnly);
  void TakeLinkedDeletion(LinkedDeletion deletion);

  Corvane3Application& app_;
  Alerts& alerts_;
  Corvane3DatabaseDocument& document_;
  DatabaseTable& table_;
  DocumentUndo& undo_;
  CommandGuard& guard_;
  QWidget* window_;
  QPointer<RecordForm> form_;
  // Child databases changed by linked deletes, written after this file;
  // with the history step that made them (an undone step drops them).
  std::vector<std::pair<int, LinkedDeletion>> pendingChildren_;
};

}  // namespace corvane::app
