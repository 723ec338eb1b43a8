/*
 * Follows Link fields from a parent database to its child databases and deletes a parent's
 * children with it. OpenDatabaseTable holds borrowed Database pointers in slots, plus a current
 * slot, so that a file already open is reused rather than read a second time. NestIntoLinkDatabase
 * finds the child's file in the parent's folder, takes it from the table or opens and registers
 * its own copy, and fills the link context. DeleteLinkedRecords puts the parent into a table and
 * walks DeleteChildren and DeleteChildrenIn recursively, with the child's filters set aside. It
 * then hands the changed owned copies and the changed borrowed databases to LinkedChanges.
 */
#include "engine/Links.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "engine/Calculation.h"
#include "engine/FieldText.h"
#include "engine/RecordValues.h"
#include "engine/Search.h"
#include "storage/ByteOrder.h"
#include "storage/PdbHeader.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

// Names are cut to this many characters before they are compared with header names, both when
// searching for a file and when listing names.
constexpr std::size_t kMaxDatabaseName = 31;
// Records linked deeper than this (through databases linked to themselves
// or to each other) are left alone rather than followed without end.
constexpr int kMaxLinkDepth = 64;
// Characters of the display text a Linked entry holds.
constexpr std::size_t kMaxLinkedText = 255;

// Sizes are compared first because the three-iterator std::equal reads b for a's length;
// characters go through unsigned char so tolower never sees a negative value.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// fs::equivalent reports an error when either path does not exist, and then the path texts are
// compared instead; an empty path never matches, so two unnamed databases are never taken for one
// file.
bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  const bool same = fs::equivalent(a, b, ec);
  return ec ? a == b : same;
}

// The link number in a parent record's Link field; 0 when it has none.
std::uint32_t ParentLinkValue(const Database& parent, int parentRecord, int linkField) {
  // A slot shorter than the 4-byte link number gives 0, which DeleteChildren treats as a record
  // with no children.
  const ByteView slot = RecordSlot(linkField, parent.GetRawRecord(parentRecord));
  return slot.size() >= 4 ? LoadLE32(slot.data()) : 0;
}

// The child's filters and quick search are set aside while its records are
// walked, so that every child of the parent is reached, and put back after.
class FiltersSetAside {
 public:
  // Only master record 1's filter flags and the quick search text are saved and cleared; copying
  // is deleted so that one saved state is restored exactly once.
  explicit FiltersSetAside(Database& db) : db_(db), quick_(db.View().QuickSearchText()) {
    MasterRecord& m = db.GetMasterRecord(1);
    for (std::size_t k = 0; k < m.Filters.size(); ++k) {
      enabled_[k] = m.Filters[k].enabled;
      m.Filters[k].enabled = 0;
    }
    db.View().SetQuickSearchText("");
  }
  // Restoring in the destructor also covers the walk leaving its loop early through break.
  ~FiltersSetAside() {
    MasterRecord& m = db_.GetMasterRecord(1);
    for (std::size_t k = 0; k < m.Filters.size(); ++k) m.Filters[k].enabled = enabled_[k];
    db_.View().SetQuickSearchText(quick_);
  }
  FiltersSetAside(const FiltersSetAside&) = delete;
  FiltersSetAside& operator=(const FiltersSetAside&) = delete;

 private:
  Database& db_;
  std::string quick_;
  std::array<std::int32_t, kNumFilters> enabled_{};
};

// The state of one DeleteLinkedRecords call, shared by every level of the recursion.
struct LinkWalk {
  std::vector<const RecordItem*> path;  // records whose children are being deleted
  std::vector<const Database*> databases;  // the databases of those records
  // Every child reached, kept (and registered in the table of open
  // databases) until the walk ends, so that a second link to the same file
  // finds the same copy.
  std::vector<LinkedDatabase> children;
  // Borrowed databases (not owned by the walk) that lost records, each listed once.
  std::vector<Database*> changedOpen;
  std::vector<std::string> warnings;
  int deleted = 0;
  bool tooDeep = false;
};

// A linear search; the path is at most kMaxLinkDepth items long.
bool OnPath(const LinkWalk& walk, const RecordItem* item) {
  return std::find(walk.path.begin(), walk.path.end(), item) != walk.path.end();
}

// Declared ahead because DeleteChildren and DeleteChildrenIn call each other.
void DeleteChildren(LinkWalk& walk, Database& parent, const RecordItem* parentItem, int parentRecord);

// Deletes the children of one parent record in one child database.
void DeleteChildrenIn(LinkWalk& walk, Database& child, const DBLinkInfoType& link) {
  // A child that has Link fields of its own needs its records' children deleted before each record
  // goes.
  const bool grandchildren = AnyLinks(child.GetMasterRecord(1)) != 0;
  const int before = child.GetNumRecords();
  {
    FiltersSetAside aside(child);
    // SeekRecord moves `at` to each record it finds for this link context; the loop ends when it
    // returns kNoRecord.
    int at = child.GetNumRecords();
    while (SeekRecord(child, &at, 1, true, &link) != kNoRecord) {
      const RecordItem* item = child.GetRecord(at);
      // Skipping records on the path keeps a link that loops back from deleting an ancestor still
      // being worked on, and from recursing without end.
      if (OnPath(walk, item)) continue;  // already being deleted further up
      if (grandchildren) {
        // The path starts with the top parent's item, so this counts that level too.
        if (walk.path.size() >= static_cast<std::size_t>(kMaxLinkDepth)) {
          walk.tooDeep = true;
          continue;
        }
        walk.path.push_back(item);
        // The grandchildren are deleted while this record still exists, because its link value and
        // identity are what select them.
        DeleteChildren(walk, child, item, at);
        walk.path.pop_back();
        // A link back into this database may have deleted records before it.
        at = IndexOfRecordItem(child, item, at);
        if (at < 0) break;
      }
      child.Store().DeleteRecord(at, false, true);
      ++walk.deleted;
    }
  }
  // A database further up the walk is brought up to date when its own walk
  // ends (or by the caller), so that nothing moves under that walk.
  const bool walkedAbove =
      std::find(walk.databases.begin(), walk.databases.end(), &child) != walk.databases.end();
  // The filter table is rebuilt only when records went and no walk above still works in this
  // database.
  if (child.GetNumRecords() == before || walkedAbove) return;
  // Deleting recalculates nothing in the records that remain.
  child.CreateFilterTable();
}

// Goes through a copy of the field order, taking only the Link fields; it pushes the parent onto
// walk.databases for the time it runs.
void DeleteChildren(LinkWalk& walk, Database& parent, const RecordItem* parentItem, int parentRecord) {
  const MasterRecord& m = parent.GetMasterRecord(1);
  const auto order = m.fieldorder;
  walk.databases.push_back(&parent);
  for (std::uint8_t f : order) {
    if (f >= kNumFields || m.Fields[f].fieldtype != kFieldLink) continue;
    // Looked up again for each field, since deleting through an earlier link that leads back here
    // may have moved or removed the parent record.
    parentRecord = IndexOfRecordItem(parent, parentItem, parentRecord);
    if (parentRecord < 0) break;
    // A record without a link number has no children; a number that
    // stands for "any parent" would select every child of every parent.
    const std::uint32_t value = ParentLinkValue(parent, parentRecord, f);
    if (value == 0 || value == kAnyLinkValue) continue;
    DBLinkInfoType link;
    // A link that cannot be followed adds its status message as a warning, and the other Link
    // fields are still tried.
    LinkedDatabase child = NestIntoLinkDatabase(f, parent, parentRecord, kPermDelete, link);
    if (!child) {
      walk.warnings.push_back(child.status().message);
      continue;
    }
    const int before = walk.deleted;
    DeleteChildrenIn(walk, *child.get(), link);
    // Owned copies are not recorded here; DeleteLinkedRecords collects those through TakeOwned
    // after the walk.
    if (!child.owned() && walk.deleted != before &&
        std::find(walk.changedOpen.begin(), walk.changedOpen.end(), child.get()) == walk.changedOpen.end())
      walk.changedOpen.push_back(child.get());
    // Keeping the handle alive keeps an owned copy registered in the table, so a later link to the
    // same file reaches this copy.
    walk.children.push_back(std::move(child));
  }
  walk.databases.pop_back();
}

}  // namespace

// Clears the back pointer of each database still registered, so that none refers to the destroyed
// table.
OpenDatabaseTable::~OpenDatabaseTable() {
  for (Database* db : pdbfiles_)
    if (db) db->openDatabases_ = nullptr;
}

// Refuses a database of another table with -1 and returns the existing slot of one already here
// without changing the current slot. Otherwise it fills the first free slot or appends one and
// records the previous current slot in the database's view. Example: slots [A, free, C] with
// current 2; Push(B) takes slot 1, B remembers 2, and 1 becomes current.
int OpenDatabaseTable::Push(Database& db) {
  if (db.openDatabases_ && db.openDatabases_ != this) return -1;
  if (db.openDatabases_ == this) {
    const auto it = std::find(pdbfiles_.begin(), pdbfiles_.end(), &db);
    return static_cast<int>(it - pdbfiles_.begin());
  }
  auto it = std::find(pdbfiles_.begin(), pdbfiles_.end(), nullptr);
  if (it == pdbfiles_.end()) it = pdbfiles_.insert(pdbfiles_.end(), nullptr);
  *it = &db;
  const int slot = static_cast<int>(it - pdbfiles_.begin());
  db.View().SetCurrentDBVars(slot, currentdb_);
  db.openDatabases_ = this;
  currentdb_ = slot;
  return slot;
}

// Does nothing for a database not in the table. When the popped one was current, its remembered
// previous slot becomes current if that slot is still filled, otherwise slot 0. Trailing free
// slots are dropped, so [A, B] with B current and previous 0 becomes [A] with current 0.
void OpenDatabaseTable::Pop(Database& db) {
  const auto it = std::find(pdbfiles_.begin(), pdbfiles_.end(), &db);
  if (it == pdbfiles_.end()) return;
  *it = nullptr;
  db.openDatabases_ = nullptr;
  const int slot = static_cast<int>(it - pdbfiles_.begin());
  if (currentdb_ == slot) {
    const int previous = db.View().PreviousSlot();
    currentdb_ = previous >= 0 && previous < static_cast<int>(pdbfiles_.size()) &&
                         pdbfiles_[static_cast<std::size_t>(previous)]
                     ? previous
                     : 0;
  }
  while (!pdbfiles_.empty() && !pdbfiles_.back()) pdbfiles_.pop_back();
}

bool OpenDatabaseTable::Contains(const Database& db) const {
  return std::find(pdbfiles_.begin(), pdbfiles_.end(), &db) != pdbfiles_.end();
}

// Null when the current index is past the end, as in an empty table, and when its slot is free.
Database* OpenDatabaseTable::Current() const {
  return currentdb_ >= 0 && currentdb_ < static_cast<int>(pdbfiles_.size())
             ? pdbfiles_[static_cast<std::size_t>(currentdb_)]
             : nullptr;
}

// The first match in slot order wins.
Database* OpenDatabaseTable::FindByFile(const std::string& path) const {
  for (Database* db : pdbfiles_)
    if (db && SameFile(db->GetFileName(), path)) return db;
  return nullptr;
}

// Counts filled slots, which can be fewer than the slots held when there are free ones in between.
int OpenDatabaseTable::Count() const {
  return static_cast<int>(std::count_if(pdbfiles_.begin(), pdbfiles_.end(), [](Database* d) { return d; }));
}

// Searches only the parent file's folder, or "." when the path names none; a directory error
// yields an empty result or stops the scan. symlink_status keeps symbolic links out, and a file
// counts only when ReadHeader returns 1 and the header's type and exact name match. Example:
// "books.pdb" and "a.pdb" both naming "Books" give "books.pdb", because its stem equals the name
// ignoring case, although "a.pdb" sorts first.
std::string FindDatabaseFile(const std::string& parentPath, const std::string& name) {
  if (parentPath.empty() || name.empty()) return {};
  const std::string wanted = name.substr(0, kMaxDatabaseName);
  fs::path folder = fs::path(parentPath).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return {};
  std::vector<fs::path> matches;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    // Only the folder's own regular files; a link could lead anywhere.
    const fs::file_status status = it->symlink_status(ec);
    if (ec || !fs::is_regular_file(status)) continue;
    PDBHeader header;
    if (ReadHeader(it->path().string(), header) != 1) continue;
    if (header.pdbtype == kCorvType && header.Name() == wanted) matches.push_back(it->path());
  }
  if (matches.empty()) return {};
  std::sort(matches.begin(), matches.end(), [&](const fs::path& a, const fs::path& b) {
    const bool aNamed = EqualIgnoringCase(a.stem().string(), wanted);
    const bool bNamed = EqualIgnoringCase(b.stem().string(), wanted);
    if (aNamed != bNamed) return aNamed;
    return a.filename().string() < b.filename().string();
  });
  return matches.front().string();
}

// Uses the same scan as FindDatabaseFile, so each name listed leads back to a file. Names are cut
// to the same length, empty names and those with control characters are dropped, and the rest are
// sorted.
std::vector<std::string> DatabaseNamesNextTo(const std::string& path) {
  std::vector<std::string> names;
  if (path.empty()) return names;
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::file_status status = it->symlink_status(ec);
    if (ec || !fs::is_regular_file(status)) continue;
    PDBHeader header;
    if (ReadHeader(it->path().string(), header) != 1 || header.pdbtype != kCorvType) continue;
    std::string name = header.Name();
    if (name.size() > kMaxDatabaseName) name.resize(kMaxDatabaseName);
    // A name with control characters names nothing a field can refer to.
    if (!name.empty() && std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
      names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  // std::unique removes only adjacent repeats, which is why the sort comes first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// -1 when `relationship` is not a Relationship field; with an empty database name the first Link
// field is used.
int RelationshipLinkField(const MasterRecord& master, int relationship) {
  if (FieldType(relationship, master) != kFieldRelationship) return -1;
  const std::string name = FixedText(master.Fields[static_cast<std::size_t>(relationship)].dbname);
  int first = -1;
  for (int f = 0; f < kNumFields; ++f) {
    const FieldDefType& def = master.Fields[static_cast<std::size_t>(f)];
    if (def.fieldtype != kFieldLink) continue;
    if (first < 0) first = f;
    if (!name.empty() && FixedText(def.dbname) == name) return f;
  }
  return first;
}

std::string LinkDisplayText(const Database& parent, int parentRecord) {
  const MasterRecord& m = parent.GetMasterRecord(1);
  const ByteView record = parent.GetRawRecord(parentRecord);
  if (record.empty()) return {};
  RecordHeader header;
  // A header that cannot be read does not stop the search; only the enciphered flag does.
  if (GetHeaderOfRecord(record, header) && (header.flags & kFlagRecordEnciphered)) return {};
  for (std::uint8_t f : m.fieldorder) {
    if (f >= kNumFields) continue;
    switch (FieldType(f, m)) {
      case kFieldUnused: case kFieldImage: case kFieldLink: case kFieldHeading:
      case kFieldRelationship: case kFieldExternal:
        continue;
      default:
        break;
    }
    if (!IsValidFieldType(FieldType(f, m)) || IsFieldEncryptedByPtr(record, f, m)) continue;
    std::string text;
    GetFieldOfPtrStr(parent, record, f, text, kUnbounded, 0);
    // Line breaks and tabs become spaces so the text stays on one line; the 255-character cut
    // counts bytes.
    for (char& c : text)
      if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    if (text.size() > kMaxLinkedText) text.resize(kMaxLinkedText);
    return text;
  }
  return {};
}

// The current database is released first, so an owned one held here is destroyed before another is
// taken over; self-assignment changes nothing.
LinkedDatabase& LinkedDatabase::operator=(LinkedDatabase&& other) noexcept {
  if (this != &other) {
    Release();
    db_ = std::exchange(other.db_, nullptr);
    owned_ = std::move(other.owned_);
    status_ = std::move(other.status_);
  }
  return *this;
}

void LinkedDatabase::Release() {
  owned_.reset();  // leaves the table of open databases as it goes
  db_ = nullptr;
}

// The owned database leaves the table before it is handed out, and the handle becomes empty; a
// borrowed handle returns null and stays as it is.
std::unique_ptr<Database> LinkedDatabase::TakeOwned() {
  if (!owned_) return nullptr;
  if (OpenDatabaseTable* table = owned_->OpenDatabases()) table->Pop(*owned_);
  db_ = nullptr;
  return std::move(owned_);
}

LinkedDatabase NestIntoLinkDatabase(int linkField, Database& parent, int parentRecord, int operation,
                                    DBLinkInfoType& link) {
  const MasterRecord& m = parent.GetMasterRecord(1);
  // A field that is not a Link field or a missing record gives an empty handle with its default
  // status and no error message.
  if (FieldType(linkField, m) != kFieldLink || !parent.GetRecord(parentRecord)) return {};
  const FieldDefType& def = m.Fields[static_cast<std::size_t>(linkField)];
  const std::string path = FindDatabaseFile(parent.GetFileName(), FixedText(def.dbname));
  LinkedDatabase result;
  // Reports the reason through the parent's Error as well as in the handle's status.
  auto fail = [&](int code, const std::string& why) {
    parent.Error("%s", why.c_str());
    result.status_ = Result::Fail(code, why);
    return std::move(result);
  };
  if (path.empty()) return fail(kLinkedDatabaseMissing, "Linked database is not present in this folder!\n");

  // `link` is reset only once the file is found; a missing file leaves it as it was.
  link = DBLinkInfoType{};
  link.linkvalue = ParentLinkValue(parent, parentRecord, linkField);
  link.field = def.dbfieldnum;
  link.parentrecord = parentRecord;
  link.text = LinkDisplayText(parent, parentRecord);
  RecordHeader header;
  // When the parent's header cannot be read, the identity stays all zeros.
  if (parent.GetRecordHeader(parentRecord, &header)) ConvertHeaderToGUID(header, link.parent);

  // Why the child cannot be used; empty when it can.
  auto refusal = [&](const Database& child) -> std::string {
    if (Permissible(child.GetMasterRecord(1), operation) == 0)
      return "The linked database " + child.GetDatabaseName() + " does not permit this\n";
    if (FieldType(link.field, child.GetMasterRecord(1)) != kFieldLinked)
      return "Field " + std::to_string(link.field + 1) + " of the linked database " +
             child.GetDatabaseName() + " is not a Linked field\n";
    return {};
  };

  OpenDatabaseTable* table = parent.OpenDatabases();
  // A database found in the table is borrowed as it is: it is not pushed again and the handle does
  // not own it.
  if (Database* open = table ? table->FindByFile(path) : nullptr) {
    if (const std::string why = refusal(*open); !why.empty()) return fail(kLinkedDatabaseRefuses, why);
    result.db_ = open;
    return result;
  }
  auto child = std::make_unique<Database>(parent.Context());
  if (!child->OpenFile(path)) return fail(kLinkedDatabaseUnreadable, "Unable to open linked database in this user's folder!\n");
  if (const std::string why = refusal(*child); !why.empty()) return fail(kLinkedDatabaseRefuses, why);
  // The fresh copy is in no table yet, so Push can only succeed here; it makes the copy current.
  if (table) table->Push(*child);
  result.db_ = child.get();
  result.owned_ = std::move(child);
  return result;
}

Result ReturnToPreviousDatabase(LinkedDatabase& child) {
  Result result;
  // Only an owned, changed copy is saved; Release then destroys it even when saving failed, and a
  // borrowed database is left alone.
  if (child.owned_ && child.owned_->DBChanged()) result = child.owned_->Save(child.owned_->GetFileName());
  child.Release();
  return result;
}

int DeleteLinkedRecords(int parentRecord, Database& parent, LinkedChanges& changes) {
  const RecordItem* item = parent.GetRecord(parentRecord);
  if (!item || !AnyLinks(parent.GetMasterRecord(1))) return 0;
  // In a table of open databases while its children are deleted, so that a
  // link back to it works on this copy rather than on its file.
  OpenDatabaseTable local;
  // Declared after `local`, so the entry pops the parent before the local table is destroyed.
  std::optional<OpenDatabaseEntry> entry;
  if (!parent.OpenDatabases()) entry.emplace(local, parent);
  // Non-null here: a parent with no table has just been pushed into `local`.
  OpenDatabaseTable& table = *parent.OpenDatabases();
  // Children changed by an earlier deletion (of another parent) are used
  // again, so that every change to one file is made in one copy.
  std::vector<Database*> lent;
  // A child already in another table returns -1 from Push and is not lent.
  for (const auto& child : changes.children)
    if (table.Push(*child) >= 0) lent.push_back(child.get());
  LinkWalk walk;
  walk.path.push_back(item);
  DeleteChildren(walk, parent, item, parentRecord);
  if (walk.tooDeep)
    walk.warnings.push_back("Linked records nested more than " + std::to_string(kMaxLinkDepth) +
                            " levels deep were not deleted\n");
  // Each warning once, however many links met it.
  for (std::string& warning : walk.warnings)
    if (std::find(changes.warnings.begin(), changes.warnings.end(), warning) == changes.warnings.end())
      changes.warnings.push_back(std::move(warning));
  // TakeOwned takes each owned copy out of the table; copies with no changes are destroyed when
  // the if statement ends.
  for (LinkedDatabase& child : walk.children)
    if (std::unique_ptr<Database> owned = child.TakeOwned(); owned && owned->DBChanged())
      changes.children.push_back(std::move(owned));
  // Popped in reverse order so that each one's remembered previous slot becomes current again in
  // turn.
  for (auto it = lent.rbegin(); it != lent.rend(); ++it) table.Pop(**it);
  for (Database* open : walk.changedOpen) {
    const bool handedBack = std::find(lent.begin(), lent.end(), open) != lent.end();
    // The parent and the lent children are left out: the caller already holds the parent, and the
    // lent ones are already in changes.children.
    if (open != &parent && !handedBack &&
        std::find(changes.changedOpen.begin(), changes.changedOpen.end(), open) == changes.changedOpen.end())
      changes.changedOpen.push_back(open);
  }
  changes.deleted += walk.deleted;
  return walk.deleted;
}

// After deleting the linked records the item is found again; 0 when a link leading back deleted
// the record itself.
int DeleteRecordWithLinks(Database& db, int index, LinkedChanges* linked) {
  const RecordItem* item = db.GetRecord(index);
  if (!item) return 0;
  if (linked) {
    DeleteLinkedRecords(index, db, *linked);
    index = IndexOfRecordItem(db, item, index);
    if (index < 0) return 0;
  }
  db.Store().DeleteRecord(index, false, true);
  return 1;
}

}  // namespace corvane
