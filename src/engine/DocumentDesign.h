// Design changes of a document (fields, views, filters, protection) as the
// properties window makes them: the database's design captured before a
// change for undo and redo, a change that fails part way taken back, and
// trials that only report what a change would do.
#pragma once

#include <functional>
#include <memory>

#include "engine/Document.h"
#include "engine/design/DesignTypes.h"

namespace corvane {

// One design change (an engine/design operation on the database).
using DesignChange = std::function<Result(Database&, design::DesignReport&)>;

// The whole database as a design change may leave it: records, popup
// lists, schema, and the encryption password held for saving.
struct DesignState {
  std::shared_ptr<const Database::Snapshot> snapshot;
  std::shared_ptr<SecureString> reencrypt;  // null: none held
};
DesignState CaptureDesign(const Document& document);
// Puts the database back as it was captured; it counts as changed and its
// filter table is rebuilt.
void RestoreDesign(Document& document, const DesignState& state);

// Makes the change. A change that fails (even halfway) is taken back: the
// database is as it was, whether it counted as changed included. *before
// (when given) receives the database as it was, for an undo.
Result ChangeDesign(Document& document, const DesignChange& change, design::DesignReport& report,
                    DesignState* before = nullptr);

// Runs a change that asks for a dry run (DesignOptions::dryRun): what it
// would do goes into the report; the database stays as it is.
Result TryDesign(Document& document, const DesignChange& change, design::DesignReport& report);

}  // namespace corvane
