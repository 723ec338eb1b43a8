// The parent record of linked records, named on the command line: add
// makes a new record its child, dump shows only its children. The parent's
// Link field leads to the child database as the engine follows links
// (the child's file is found next to the parent's by its database name).
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "engine/Database.h"
#include "engine/LinkContext.h"

namespace corvane::cli {

struct ParentOptions {
  std::string file;       // the parent database
  int record = 0;         // its record, numbered from 1 as dump numbers them
  std::string linkField;  // its Link field by number or name; empty: the one leading to the child

  bool given() const { return !file.empty(); }
};

// --parent FILE, --parent-record N and --link-field FIELD; `what` says what
// the parent is for ("The new record becomes a child of ...").
void AddParentOptions(CLI::App& cmd, ParentOptions& options, const std::string& what);

// The link context of the parent record's children in `child` (opened from
// `childPath`), as the engine makes it when it follows the parent's Link
// field (NestIntoLinkDatabase): the parent's link number and identity, the
// child's Linked field and the display text a new child carries. The
// child's permission for `operation` (PermissionOp) must not be denied.
// False after printing why.
bool ParentLinkContext(EngineContext& context, Database& child, const std::string& childPath,
                       const ParentOptions& options, int operation, DBLinkInfoType& link);

}  // namespace corvane::cli
