// Undo of design changes back to the last save: one QUndoStack per
// document, holding for each change the database as it was before and
// after (records, popup lists, schema and the encryption password held for
// saving). Saving the document clears it.
#pragma once

#include <QString>
#include <QUndoCommand>
#include <functional>
#include <memory>

#include "engine/DocumentDesign.h"

class QUndoStack;

namespace corvane::app {

class Corvane3DatabaseDocument;
class DocumentDatabase;

// The document's design undo stack (made on first use, owned by the
// document, cleared whenever the document is saved).
QUndoStack* DesignUndoStack(Corvane3DatabaseDocument& document);

class DesignChangeCommand : public QUndoCommand {
 public:
  using State = corvane::DesignState;

  // `before` is the database as it was; the change is already made.
  // `refresh` runs after every undo and redo.
  DesignChangeCommand(DocumentDatabase& engine, State before, const QString& text, std::function<void()> refresh);
  void undo() override;
  void redo() override;

 private:
  DocumentDatabase& engine_;
  State before_, after_;
  std::function<void()> refresh_;
  bool first_ = true;
};

}  // namespace corvane::app
