#include "app/document/DocumentUndo.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace corvane::app {

// One step: the database before and after it.
class SnapshotStep : public QUndoCommand {
 public:
  SnapshotStep(DocumentUndo& owner, const QString& text, std::shared_ptr<const DatabaseState> before,
               std::shared_ptr<const DatabaseState> after)
      : QUndoCommand(text), owner_(owner), before_(std::move(before)), after_(std::move(after)) {}

  void undo() override { owner_.Apply(*before_); }
  void redo() override {
    // Pushing the step runs redo once; the change is already made then.
    if (first_) {
      first_ = false;
      return;
    }
    owner_.Apply(*after_);
  }

 private:
  DocumentUndo& owner_;
  std::shared_ptr<const DatabaseState> before_;
  std::shared_ptr<const DatabaseState> after_;
  bool first_ = true;
};

DocumentUndo::DocumentUndo(DocumentDatabase& engine, QObject* parent)
    : QObject(parent), engine_(engine), stack_(new QUndoStack(this)) {
  // Told once the stack stands at its new place, so that listeners see
  // whether it is back at the saved state.
  connect(stack_, &QUndoStack::indexChanged, this, [this] {
    if (!restoredPending_) return;
    restoredPending_ = false;
    Q_EMIT restored();
  });
}

DocumentUndo::~DocumentUndo() {
  // The steps refer to this object: they go first.
  stack_->clear();
}

void DocumentUndo::Begin() {
  pending_ = snapshots_.Take(engine_.EngineDocument());
}

void DocumentUndo::Commit(const QString& text) {
  if (!pending_) return;
  auto before = std::move(pending_);
  pending_.reset();
  stack_->push(new SnapshotStep(*this, text, std::move(before), snapshots_.Take(engine_.EngineDocument())));
  Q_EMIT changed();
}

void DocumentUndo::Cancel() { pending_.reset(); }

bool DocumentUndo::Record(const QString& text, const std::function<bool()>& change) {
  Begin();
  if (!change()) {
    Cancel();
    return false;
  }
  Commit(text);
  return true;
}

bool DocumentUndo::CanUndo() const { return stack_->canUndo(); }
bool DocumentUndo::CanRedo() const { return stack_->canRedo(); }
void DocumentUndo::Undo() { stack_->undo(); }
void DocumentUndo::Redo() { stack_->redo(); }

void DocumentUndo::Forget(bool saved) {
  stack_->clear();
  // Only a save makes the state at the start of the history the saved one.
  if (!saved) stack_->resetClean();
  pending_.reset();
  snapshots_.Reset();
}

void DocumentUndo::Apply(const DatabaseState& state) {
  snapshots_.Restore(engine_.EngineDocument(), state);
  restoredPending_ = true;
}

}  // namespace corvane::app
