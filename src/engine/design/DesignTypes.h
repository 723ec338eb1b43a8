// What the design operations (fields, views, protection, new databases)
// share: the report of a change and how values that do not fit are treated.
// Every operation leaves the database as it was when it fails, and marks
// the schema changed (with a fresh modification stamp) when it succeeds.
#pragma once

#include <string>
#include <vector>

namespace corvane::design {

struct DesignOptions {
  // Carry on when values do not convert (they become empty) or would be
  // cut; without it such a change is refused and nothing changes.
  bool force = false;
  // Work out and report the change, then put the database back as it was.
  bool dryRun = false;
};

struct DesignReport {
  // What changed (or, in a dry run, would change), one line each.
  std::vector<std::string> changes;
  // Values that do not convert or would be cut: "record 3: 'abc' is not a number".
  std::vector<std::string> problems;
  // What the change did not stop but the user should know: another
  // database that is not present to check against, a link whose other half
  // names something else.
  std::vector<std::string> warnings;
  // Records whose values changed (their modification stamps are renewed).
  int recordsChanged = 0;
  // Records stored again in the new layout with their values and stamps as they were.
  int recordsRelaid = 0;
};

}  // namespace corvane::design
