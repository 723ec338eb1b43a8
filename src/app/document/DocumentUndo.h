// Undo and redo for a document: record saves, additions and deletions,
// cell edits, sorts and popup list changes, each a step from one state of
// the database to the next. The history goes back to the last save of the
// document and is forgotten when the file is saved or read again.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "app/document/DocumentDatabase.h"
#include "engine/DocumentSnapshot.h"

class QUndoStack;
class QAction;

namespace corvane::app {

using corvane::DatabaseSnapshots;
using corvane::DatabaseState;

class DocumentUndo : public QObject {
  Q_OBJECT

 public:
  DocumentUndo(DocumentDatabase& engine, QObject* parent = nullptr);
  ~DocumentUndo() override;

  QUndoStack* Stack() const { return stack_; }

  // Runs a change; when it answers true the change becomes one step named
  // `text` ("Save Record", ...).
  bool Record(const QString& text, const std::function<bool()>& change);
  // For changes made elsewhere: the state before (Begin) and the step
  // after it (Commit; Cancel when nothing changed).
  void Begin();
  void Commit(const QString& text);
  void Cancel();

  bool CanUndo() const;
  bool CanRedo() const;
  void Undo();
  void Redo();
  // The file was saved (the state now is the saved one) or read again:
  // the history starts here.
  void Forget(bool saved);

 Q_SIGNALS:
  // The database was put back into an earlier (or later) state.
  void restored();
  // A change became a step.
  void changed();

 private:
  friend class SnapshotStep;
  void Apply(const DatabaseState& state);

  DocumentDatabase& engine_;
  DatabaseSnapshots snapshots_;
  QUndoStack* stack_;
  std::shared_ptr<const DatabaseState> pending_;
  bool restoredPending_ = false;
};

}  // namespace corvane::app
