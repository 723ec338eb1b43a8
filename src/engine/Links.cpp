#include "engine/Links.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "engine/RecordValues.h"
#include "engine/Search.h"
#include "storage/ByteOrder.h"
#include "storage/PdbHeader.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxDatabaseName = 31;
// Records linked deeper than this (through databases linked to themselves
// or to each other) are left alone rather than followed without end.
constexpr int kMaxLinkDepth = 64;

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool SameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  const bool same = fs::equivalent(a, b, ec);
  return ec ? a == b : same;
}

// The link number in a parent record's Link field; 0 when it has none.
std::uint32_t ParentLinkValue(const CorvanePDB& parent, int parentRecord, int linkField) {
  const ByteView slot = RecordSlot(linkField, parent.GetRawRecord(parentRecord));
  return slot.size() >= 4 ? LoadLE32(slot.data()) : 0;
}

// The child's filters and quick search are set aside while its records are
// walked, so that every child of the parent is reached, and put back after.
class FiltersSetAside {
 public:
  explicit FiltersSetAside(CorvanePDB& db) : db_(db), quick_(db.QuickSearchText()) {
    MasterRecord& m = db.GetMasterRecord(1);
    for (std::size_t k = 0; k < m.Filters.size(); ++k) {
      enabled_[k] = m.Filters[k].enabled;
      m.Filters[k].enabled = 0;
    }
    db.SetQuickSearchText("");
  }
  ~FiltersSetAside() {
    MasterRecord& m = db_.GetMasterRecord(1);
    for (std::size_t k = 0; k < m.Filters.size(); ++k) m.Filters[k].enabled = enabled_[k];
    db_.SetQuickSearchText(quick_);
  }
  FiltersSetAside(const FiltersSetAside&) = delete;
  FiltersSetAside& operator=(const FiltersSetAside&) = delete;

 private:
  CorvanePDB& db_;
  std::string quick_;
  std::array<std::int32_t, kNumFilters> enabled_{};
};

struct LinkWalk {
  std::vector<const RecordItem*> path;  // records whose children are being deleted
  std::vector<const CorvanePDB*> databases;  // the databases of those records
  int deleted = 0;
  bool tooDeep = false;
};

bool OnPath(const LinkWalk& walk, const RecordItem* item) {
  return std::find(walk.path.begin(), walk.path.end(), item) != walk.path.end();
}

void DeleteChildren(LinkWalk& walk, CorvanePDB& parent, const RecordItem* parentItem, int parentRecord);

// Deletes the children of one parent record in one child database.
void DeleteChildrenIn(LinkWalk& walk, CorvanePDB& child, const DBLinkInfoType& link) {
  const bool grandchildren = AnyLinks(child.GetMasterRecord(1)) != 0;
  const int before = child.GetNumRecords();
  {
    FiltersSetAside aside(child);
    int at = child.GetNumRecords();
    while (SeekRecord(child, &at, 1, true, &link) != kNoRecord) {
      const RecordItem* item = child.GetRecord(at);
      if (OnPath(walk, item)) continue;  // already being deleted further up
      if (grandchildren) {
        if (walk.path.size() >= static_cast<std::size_t>(kMaxLinkDepth)) {
          walk.tooDeep = true;
          continue;
        }
        walk.path.push_back(item);
        DeleteChildren(walk, child, item, at);
        walk.path.pop_back();
        // A link back into this database may have deleted records before it.
        at = IndexOfRecordItem(child, item, at);
        if (at < 0) break;
      }
      child.DeleteRecord(at, false, true);
      ++walk.deleted;
    }
  }
  // A database further up the walk is brought up to date when its own walk
  // ends (or by the caller), so that nothing moves under that walk.
  const bool walkedAbove =
      std::find(walk.databases.begin(), walk.databases.end(), &child) != walk.databases.end();
  if (child.GetNumRecords() == before || walkedAbove) return;
  child.Engine().CheckPrevRecordRecalc(child, 0, 1);
  child.CreateFilterTable();
}

void DeleteChildren(LinkWalk& walk, CorvanePDB& parent, const RecordItem* parentItem, int parentRecord) {
  const MasterRecord& m = parent.GetMasterRecord(1);
  const auto order = m.fieldorder;
  walk.databases.push_back(&parent);
  for (std::uint8_t f : order) {
    if (f >= kNumFields || m.Fields[f].fieldtype != kFieldLink) continue;
    parentRecord = IndexOfRecordItem(parent, parentItem, parentRecord);
    if (parentRecord < 0) break;
    // A record without a link number has no children; a number that
    // stands for "any parent" would select every child of every parent.
    const std::uint32_t value = ParentLinkValue(parent, parentRecord, f);
    if (value == 0 || value == kAnyLinkValue) continue;
    DBLinkInfoType link;
    LinkedDatabase child = NestIntoLinkDatabase(f, parent, parentRecord, kPermDelete, link);
    if (!child) continue;
    DeleteChildrenIn(walk, *child.get(), link);
    if (ReturnToPreviousDatabase(child) != kFileOK)
      parent.Error("The linked database %s could not be saved", FixedText(m.Fields[f].dbname).c_str());
  }
  walk.databases.pop_back();
}

}  // namespace

OpenDatabaseTable& OpenDatabases() {
  static OpenDatabaseTable table;
  return table;
}

int GetCurrentDB() { return OpenDatabases().currentdb; }

int PushOpenDatabase(CorvanePDB& db) {
  OpenDatabaseTable& t = OpenDatabases();
  for (int slot = 0; slot < kMaxOpenDatabases; ++slot) {
    if (t.pdbfiles[static_cast<std::size_t>(slot)]) continue;
    t.pdbfiles[static_cast<std::size_t>(slot)] = &db;
    db.SetCurrentDBVars(slot, t.currentdb);
    t.currentdb = slot;
    return slot;
  }
  return -1;
}

void PopOpenDatabase(CorvanePDB& db) {
  OpenDatabaseTable& t = OpenDatabases();
  for (int slot = 0; slot < kMaxOpenDatabases; ++slot) {
    if (t.pdbfiles[static_cast<std::size_t>(slot)] != &db) continue;
    t.pdbfiles[static_cast<std::size_t>(slot)] = nullptr;
    if (t.currentdb == slot) {
      const int previous = db.PreviousSlot();
      t.currentdb = previous >= 0 && previous < kMaxOpenDatabases && t.pdbfiles[static_cast<std::size_t>(previous)]
                        ? previous
                        : 0;
    }
    return;
  }
}

bool IsOpenDatabase(const CorvanePDB& db) {
  const auto& files = OpenDatabases().pdbfiles;
  return std::find(files.begin(), files.end(), &db) != files.end();
}

CorvanePDB* FindAlreadyOpenDatabaseByFile(const std::string& path) {
  for (CorvanePDB* db : OpenDatabases().pdbfiles)
    if (db && SameFile(db->GetFileName(), path)) return db;
  return nullptr;
}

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

LinkedDatabase::LinkedDatabase(LinkedDatabase&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), owned_(std::move(other.owned_)) {}

LinkedDatabase& LinkedDatabase::operator=(LinkedDatabase&& other) noexcept {
  if (this != &other) {
    Release();
    db_ = std::exchange(other.db_, nullptr);
    owned_ = std::move(other.owned_);
  }
  return *this;
}

LinkedDatabase::~LinkedDatabase() { Release(); }

void LinkedDatabase::Release() {
  if (owned_) PopOpenDatabase(*owned_);
  owned_.reset();
  db_ = nullptr;
}

LinkedDatabase NestIntoLinkDatabase(int linkField, CorvanePDB& parent, int parentRecord, int operation,
                                    DBLinkInfoType& link) {
  const MasterRecord& m = parent.GetMasterRecord(1);
  if (FieldType(linkField, m) != kFieldLink || !parent.GetRecord(parentRecord)) return {};
  const FieldDefType& def = m.Fields[static_cast<std::size_t>(linkField)];
  const std::string path = FindDatabaseFile(parent.GetFileName(), FixedText(def.dbname));
  if (path.empty()) {
    parent.Error("Linked database is not present in this folder!\n");
    return {};
  }

  link = DBLinkInfoType{};
  link.linkvalue = ParentLinkValue(parent, parentRecord, linkField);
  link.field = def.dbfieldnum;
  link.parentrecord = parentRecord;
  RecordHeader header;
  if (parent.GetRecordHeader(parentRecord, &header)) ConvertHeaderToGUID(header, link.parent);

  auto usable = [&](const CorvanePDB& child) {
    if (Permissible(child.GetMasterRecord(1), operation) == 0) {
      parent.Error("The linked database %s does not permit this\n", child.GetDatabaseName().c_str());
      return false;
    }
    if (FieldType(link.field, child.GetMasterRecord(1)) != kFieldLinked) {
      parent.Error("Field %d of the linked database %s is not a Linked field\n", link.field + 1,
                   child.GetDatabaseName().c_str());
      return false;
    }
    return true;
  };

  LinkedDatabase result;
  if (CorvanePDB* open = FindAlreadyOpenDatabaseByFile(path)) {
    if (usable(*open)) result.db_ = open;
    return result;
  }
  auto child = std::make_unique<CorvanePDB>(&parent.Engine());
  if (child->OpenFile(path) != kFileOK) {
    parent.Error("Unable to open linked database in this user's folder!\n");
    return {};
  }
  if (!usable(*child)) return {};
  if (PushOpenDatabase(*child) < 0) {
    parent.Error("Too many databases are open to open the linked database %s\n",
                 child->GetDatabaseName().c_str());
    return {};
  }
  result.db_ = child.get();
  result.owned_ = std::move(child);
  return result;
}

int ReturnToPreviousDatabase(LinkedDatabase& child) {
  int result = kFileOK;
  if (child.owned_ && child.owned_->DBChanged()) result = child.owned_->SavePDB();
  child.Release();
  return result;
}

int DeleteLinkedRecords(int parentRecord, CorvanePDB& parent) {
  const RecordItem* item = parent.GetRecord(parentRecord);
  if (!item || !AnyLinks(parent.GetMasterRecord(1))) return 0;
  // In the table while its children are deleted, so that a link back to it
  // works on this copy rather than on its file.
  std::optional<OpenDatabaseEntry> entry;
  if (!IsOpenDatabase(parent)) entry.emplace(parent);
  LinkWalk walk;
  walk.path.push_back(item);
  DeleteChildren(walk, parent, item, parentRecord);
  if (walk.tooDeep)
    parent.Error("Linked records nested more than %d levels deep were not deleted\n", kMaxLinkDepth);
  return walk.deleted;
}

int DeleteRecordWithLinks(CorvanePDB& db, int index, bool linked, int* linkedDeleted) {
  if (linkedDeleted) *linkedDeleted = 0;
  const RecordItem* item = db.GetRecord(index);
  if (!item) return 0;
  if (linked) {
    const int deleted = DeleteLinkedRecords(index, db);
    if (linkedDeleted) *linkedDeleted = deleted;
    index = IndexOfRecordItem(db, item, index);
    if (index < 0) return 0;
  }
  db.DeleteRecord(index, false, true);
  return 1;
}

}  // namespace corvane
