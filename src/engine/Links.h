// Relational links between databases: a parent's Link field names a child
// database and the child's Linked field; each child record's Linked entry
// holds its parent's link number and identity. This file keeps the table of
// open databases, opens the child database of a Link field, and deletes a
// parent's children (and theirs) with it.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/LinkContext.h"
#include "storage/CorvanePDB.h"

namespace corvane {

inline constexpr int kMaxOpenDatabases = 4;

// The process-wide table of open databases (`pdbfiles`) and the index of
// the current one (`currentdb`). A database in the table is used instead of
// opening its file a second time. Entries do not own their databases: whoever
// registers one removes it before destroying it (OpenDatabaseEntry does).
struct OpenDatabaseTable {
  std::array<CorvanePDB*, kMaxOpenDatabases> pdbfiles{};
  int currentdb = 0;
};
OpenDatabaseTable& OpenDatabases();
int GetCurrentDB();

// Puts a database into the first free slot and makes it current; the slot,
// or -1 when the table is full.
int PushOpenDatabase(CorvanePDB& db);
// Takes it out again; the database it was opened from becomes current.
void PopOpenDatabase(CorvanePDB& db);
// Whether the database is in the table.
bool IsOpenDatabase(const CorvanePDB& db);

// Keeps a database in the table for its own lifetime.
class OpenDatabaseEntry {
 public:
  explicit OpenDatabaseEntry(CorvanePDB& db) : db_(db), slot_(PushOpenDatabase(db)) {}
  ~OpenDatabaseEntry() {
    if (slot_ >= 0) PopOpenDatabase(db_);
  }
  OpenDatabaseEntry(const OpenDatabaseEntry&) = delete;
  OpenDatabaseEntry& operator=(const OpenDatabaseEntry&) = delete;
  bool registered() const { return slot_ >= 0; }

 private:
  CorvanePDB& db_;
  int slot_;
};

// The open database whose file is `path`: the same file on disk, or, for a
// file that does not exist, the same path text. Null when none.
CorvanePDB* FindAlreadyOpenDatabaseByFile(const std::string& path);

// The file of the database named `name` next to `parentPath`: a regular
// file in the same folder whose header names that database (exactly), a
// file whose own name (without extension) equals the name ignoring case
// preferred, then the first in name order. Empty when there is none. The
// name only ever selects among the folder's own files; it is never made
// into a path.
std::string FindDatabaseFile(const std::string& parentPath, const std::string& name);

// A child database reached through a link: either one of the open
// databases (borrowed) or one opened for the occasion (owned, in the table
// while it is in use). Destroying an owned one without
// ReturnToPreviousDatabase discards its changes.
class LinkedDatabase {
 public:
  LinkedDatabase() = default;
  LinkedDatabase(LinkedDatabase&& other) noexcept;
  LinkedDatabase& operator=(LinkedDatabase&& other) noexcept;
  LinkedDatabase(const LinkedDatabase&) = delete;
  LinkedDatabase& operator=(const LinkedDatabase&) = delete;
  ~LinkedDatabase();

  CorvanePDB* get() const { return db_; }
  CorvanePDB* operator->() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }
  bool owned() const { return owned_ != nullptr; }

 private:
  friend LinkedDatabase NestIntoLinkDatabase(int, CorvanePDB&, int, int, DBLinkInfoType&);
  friend int ReturnToPreviousDatabase(LinkedDatabase&);
  void Release();

  CorvanePDB* db_ = nullptr;
  std::unique_ptr<CorvanePDB> owned_;
};

// Opens the child database of Link field `linkField` of `parent` for record
// `parentRecord` and fills `link` with the link context selecting that
// record's children. Its permission for `operation` (PermissionOp) must not
// be denied; no password is asked. An empty handle (with the reason in the
// parent's LastError) when the child's file is missing, cannot be opened,
// refuses the operation, or the table of open databases is full.
LinkedDatabase NestIntoLinkDatabase(int linkField, CorvanePDB& parent, int parentRecord,
                                    int operation, DBLinkInfoType& link);
// Done with a child: one that is not among the open databases is saved when
// it changed and destroyed; an open one is left as it is. 1, or the save's
// error code (the child is destroyed all the same).
int ReturnToPreviousDatabase(LinkedDatabase& child);

// Deletes the children of record `parentRecord` of `parent` in the child
// database of each of its Link fields (display order), their children first
// (deleting a record logs it for synchronisation). Records of the parent
// itself are deleted too when a link leads back to it, so the parent
// record's number may change; callers find it again by its item. The number
// of records deleted.
int DeleteLinkedRecords(int parentRecord, CorvanePDB& parent);

// Deletes record `index` and, with `linked`, its linked records first
// (their number in `linkedDeleted` when given); logs every deletion. 1, or 0
// when there is no such record.
int DeleteRecordWithLinks(CorvanePDB& db, int index, bool linked, int* linkedDeleted = nullptr);

}  // namespace corvane
