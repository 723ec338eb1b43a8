/*
 * Keeps one design undo stack per document and the command that each design change pushes onto it.
 * The stack is emptied whenever the document is saved or reloaded. A command captures the design
 * after the change when it is built, then on undo or redo restores the before or after state and
 * runs the refresh hook.
 */
#include "app/properties/DesignUndo.h"

#include <QUndoStack>

#include "app/document/Corvane3DatabaseDocument.h"
#include "app/document/DocumentDatabase.h"

namespace corvane::app {

QUndoStack* DesignUndoStack(Corvane3DatabaseDocument& document) {
  const QString name = QStringLiteral("designUndo");
  // Looked up by name among direct children, so repeated calls return the same stack rather than
  // making another.
  if (auto* stack = document.findChild<QUndoStack*>(name, Qt::FindDirectChildrenOnly)) return stack;
  auto* stack = new QUndoStack(&document);
  stack->setObjectName(name);
  QObject::connect(&document, &Corvane3DatabaseDocument::saved, stack, &QUndoStack::clear);
  QObject::connect(&document, &Corvane3DatabaseDocument::reloaded, stack, &QUndoStack::clear);
  return stack;
}

DesignChangeCommand::DesignChangeCommand(DocumentDatabase& engine, State before, const QString& text,
                                         std::function<void()> refresh)
    : QUndoCommand(text),
      engine_(engine),
      before_(std::move(before)),
      after_(corvane::CaptureDesign(engine.EngineDocument())),
      refresh_(std::move(refresh)) {}

void DesignChangeCommand::undo() {
  corvane::RestoreDesign(engine_.EngineDocument(), before_);
  if (refresh_) refresh_();
}

void DesignChangeCommand::redo() {
  // QUndoStack::push calls redo at once; skipping that first call keeps the already-made change
  // from being applied a second time.
  if (first_) {  // the change was made before the command was pushed
    first_ = false;
    return;
  }
  corvane::RestoreDesign(engine_.EngineDocument(), after_);
  if (refresh_) refresh_();
}

}  // namespace corvane::app
