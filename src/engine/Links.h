// Relational links between databases: a parent's Link field names a child
// database and the child's Linked field; each child record's Linked entry
// holds its parent's link number and identity. This file keeps the table of
// open databases, opens the child database of a Link field, and deletes a
// parent's children (and theirs) with it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/LinkContext.h"
#include "engine/Database.h"
#include "base/Result.h"

namespace corvane {

// The table of open databases (`pdbfiles`) and the index of the current one
// (`currentdb`). The caller owns it (the desktop application keeps one for
// all its documents) and registers the databases it wants links to reach:
// a database in the table is used instead of opening its file a second
// time. Entries do not own their databases; a database leaves the table
// when it is destroyed. There is no limit on the number of entries. Used by
// one thread at a time.
class OpenDatabaseTable {
 public:
  OpenDatabaseTable() = default;
  ~OpenDatabaseTable();
  OpenDatabaseTable(const OpenDatabaseTable&) = delete;
  OpenDatabaseTable& operator=(const OpenDatabaseTable&) = delete;

  // Puts a database into the first free slot and makes it current; the
  // slot, or -1 when it is already in another table.
  int Push(Database& db);
  // Takes it out again; the database it was opened from becomes current.
  void Pop(Database& db);
  bool Contains(const Database& db) const;
  int GetCurrentDB() const { return currentdb_; }
  Database* Current() const;
  // The open database whose file is `path`: the same file on disk, or, for
  // a file that does not exist, the same path text. Null when none.
  Database* FindByFile(const std::string& path) const;
  int Count() const;

 private:
  std::vector<Database*> pdbfiles_;
  int currentdb_ = 0;
};

// Keeps a database in a table for its own lifetime.
class OpenDatabaseEntry {
 public:
  OpenDatabaseEntry(OpenDatabaseTable& table, Database& db)
      : table_(table), db_(db), slot_(table.Push(db)) {}
  ~OpenDatabaseEntry() {
    if (slot_ >= 0) table_.Pop(db_);
  }
  OpenDatabaseEntry(const OpenDatabaseEntry&) = delete;
  OpenDatabaseEntry& operator=(const OpenDatabaseEntry&) = delete;
  bool registered() const { return slot_ >= 0; }

 private:
  OpenDatabaseTable& table_;
  Database& db_;
  int slot_;
};

// The file of the database named `name` next to `parentPath`: a regular
// file in the same folder whose header names that database (exactly), a
// file whose own name (without extension) equals the name ignoring case
// preferred, then the first in name order. Empty when there is none. The
// name only ever selects among the folder's own files; it is never made
// into a path.
std::string FindDatabaseFile(const std::string& parentPath, const std::string& name);

// The names of the databases whose files lie next to `path` (the regular
// files of its folder that FindDatabaseFile would find by those names, the
// file at `path` itself included), in order, each once.
std::vector<std::string> DatabaseNamesNextTo(const std::string& path);

// The Link field a Relationship field goes through: the first Link field
// that names the same database as the Relationship field does, otherwise
// the first Link field; -1 when there is no Link field.
int RelationshipLinkField(const MasterRecord& master, int relationship);

// The display text a new child record carries of its parent record: the
// text of the parent's first field in display order that shows one (not
// enciphered in that record), on one line, at most 255 characters.
std::string LinkDisplayText(const Database& parent, int parentRecord);

// A child database reached through a link: either one of the open
// databases (borrowed) or one opened for the occasion (owned, in the table
// while it is in use). Destroying an owned one without
// ReturnToPreviousDatabase or TakeOwned discards its changes. An empty
// handle says why in status().
class LinkedDatabase {
 public:
  LinkedDatabase() = default;
  LinkedDatabase(LinkedDatabase&& other) noexcept = default;
  LinkedDatabase& operator=(LinkedDatabase&& other) noexcept;
  LinkedDatabase(const LinkedDatabase&) = delete;
  LinkedDatabase& operator=(const LinkedDatabase&) = delete;
  ~LinkedDatabase() = default;

  Database* get() const { return db_; }
  Database* operator->() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }
  bool owned() const { return owned_ != nullptr; }
  const Result& status() const { return status_; }
  // The owned database, out of the table of open databases; null for a
  // borrowed one (which stays where it is).
  std::unique_ptr<Database> TakeOwned();

 private:
  friend LinkedDatabase NestIntoLinkDatabase(int, Database&, int, int, DBLinkInfoType&);
  friend Result ReturnToPreviousDatabase(LinkedDatabase&);
  void Release();

  Database* db_ = nullptr;
  std::unique_ptr<Database> owned_;
  Result status_;
};

// Codes of the status of a link that could not be followed.
enum LinkResult : int {
  kLinkedDatabaseMissing = 4001,   // no file of that database next to the parent
  kLinkedDatabaseUnreadable = 4002,
  kLinkedDatabaseRefuses = 4003,   // its permissions or fields do not allow it
};

// Opens the child database of Link field `linkField` of `parent` for record
// `parentRecord` and fills `link` with the link context selecting that
// record's children (and the display text new children carry). A database open in the parent's table of open
// databases is used as it is; otherwise the file is opened with the
// parent's engine context and registered in that table while in use. Its
// permission for `operation` (PermissionOp) must not be denied; no password
// is asked. An empty handle when the child's file is missing, cannot be
// opened or refuses the operation (the reason in its status(), and in the
// parent's LastError).
LinkedDatabase NestIntoLinkDatabase(int linkField, Database& parent, int parentRecord,
                                    int operation, DBLinkInfoType& link);
// Done with a child: one that is not among the open databases is saved when
// it changed and destroyed; an open one is left as it is. The save's result
// (the child is destroyed all the same).
Result ReturnToPreviousDatabase(LinkedDatabase& child);

// What deleting records with their linked records changed besides the
// database they were deleted from. Nothing here is saved yet: the caller
// saves the parent first and then these, so that a failure never leaves a
// child deleted while its parent stays.
struct LinkedChanges {
  // Child databases opened for the deletion, changed in memory.
  std::vector<std::unique_ptr<Database>> children;
  // Databases of the table of open databases (the caller's documents)
  // that lost records.
  std::vector<Database*> changedOpen;
  int deleted = 0;  // linked records deleted
  // Why some linked records were not deleted, each in words (a link that
  // could not be followed, records nested too deep), in the order met and
  // each once.
  std::vector<std::string> warnings;
};

// Deletes the children of record `parentRecord` of `parent` in the child
// database of each of its Link fields (display order), their children first
// (deleting a record logs it for synchronisation), in memory; the child
// databases are handed back in `changes`. Records of the parent itself are
// deleted too when a link leads back to it, so the parent record's number
// may change; callers find it again by its item. Warnings (a link that
// could not be followed) are added to `changes`. The number of records
// deleted.
int DeleteLinkedRecords(int parentRecord, Database& parent, LinkedChanges& changes);

// Deletes record `index` and, when `linked` is given, its linked records
// first (handed back there); logs every deletion. 1, or 0 when there is no
// such record.
int DeleteRecordWithLinks(Database& db, int index, LinkedChanges* linked = nullptr);

}  // namespace corvane
