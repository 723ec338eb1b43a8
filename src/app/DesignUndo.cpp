/*
 * Undo for design changes, kept as whole-database snapshots. A command is built just after the
 * change, with the state captured before it, and captures the state after it itself; undo and redo
 * swap between the two, each time restoring or clearing the pending re-encryption password too.
 */
#include "app/DesignUndo.h"

#include <QUndoStack>

#include "app/Corvane3DatabaseDocument.h"
#include "engine/Database.h"

namespace corvane::app {

// Found by object name among direct children, so every caller shares one stack per document;
// clearing it on save and reload keeps undo from reaching back past those points.
QUndoStack* DesignUndoStack(Corvane3DatabaseDocument& document) {
  const QString name = QStringLiteral("designUndo");
  if (auto* stack = document.findChild<QUndoStack*>(name, Qt::FindDirectChildrenOnly)) return stack;
  auto* stack = new QUndoStack(&document);
  stack->setObjectName(name);
  QObject::connect(&document, &Corvane3DatabaseDocument::saved, stack, &QUndoStack::clear);
  QObject::connect(&document, &Corvane3DatabaseDocument::reloaded, stack, &QUndoStack::clear);
  return stack;
}

DesignChangeCommand::State DesignChangeCommand::Capture(const Database& db) {
  State s;
  s.snapshot = db.TakeSnapshot();
  if (const SecureString* p = db.Store().ReencryptionPassword()) s.reencrypt = std::make_shared<SecureString>(p->str());
  return s;
}

void DesignChangeCommand::Restore(Database& db, const State& state) {
  db.RestoreSnapshot(*state.snapshot);
  if (state.reencrypt) db.Store().ReencryptOnSave(state.reencrypt->str());
  else db.Store().ClearReencryption();
  // The restored data counts as unsaved, and the UID map and filter table are rebuilt from it so
  // lookups and the visible records follow it.
  db.Store().SetDBChanged(true);
  db.Store().BuildUIDMap();
  db.CreateFilterTable();
}

DesignChangeCommand::DesignChangeCommand(Database& db, State before, const QString& text,
                                         std::function<void()> refresh)
    : QUndoCommand(text), db_(db), before_(std::move(before)), after_(Capture(db)), refresh_(std::move(refresh)) {}

void DesignChangeCommand::undo() {
  Restore(db_, before_);
  if (refresh_) refresh_();
}

void DesignChangeCommand::redo() {
  if (first_) {  // the change was made before the command was pushed
    first_ = false;
    return;
  }
  Restore(db_, after_);
  if (refresh_) refresh_();
}

}  // namespace corvane::app
