// Whole-database states for undo and redo: the schema (with its counters),
// the header, the popup lists, the deleted-record log and every record.
// States taken one after another share the records that did not change, so
// a long history of edits costs little more than the records edited.
#pragma once

#include <map>
#include <memory>

#include "engine/Document.h"

namespace corvane {

struct DatabaseState;

class DatabaseSnapshots {
 public:
  DatabaseSnapshots();
  ~DatabaseSnapshots();
  DatabaseSnapshots(const DatabaseSnapshots&) = delete;
  DatabaseSnapshots& operator=(const DatabaseSnapshots&) = delete;

  // The database as it stands now.
  std::shared_ptr<const DatabaseState> Take(const Document& document);
  // Puts the database back into a state taken earlier (the filter table
  // is rebuilt; the database counts as changed).
  void Restore(Document& document, const DatabaseState& state);
  // Forgets the shared records (after the database object was replaced).
  void Reset();

 private:
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

}  // namespace corvane
