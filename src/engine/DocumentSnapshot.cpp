/*
 * Copies the whole database into an immutable DatabaseState and can write such a state back. The
 * cache maps each live record's address to the shared copy made by the last Take or Restore. Take
 * reuses that copy only when the record at the same address still has the same attributes, uid and
 * bytes, so states taken one after another share unchanged records. Restore rebuilds the live
 * table from fresh copies and keys the cache by their new addresses, so the next Take shares with
 * the restored state. Reset empties the cache.
 */
#include "engine/DocumentSnapshot.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/Database.h"
#include "storage/CorvanePDB.h"

namespace corvane {

// Fields without a popup list keep a value-initialized PopupField; a null record pointer stands
// for an empty record slot.
struct DatabaseState {
  MasterRecord master{};
  std::array<std::uint8_t, 3> schemaUid{};
  std::uint8_t schemaAttr = 0;
  PDBHeader header{};
  std::array<PopupField, kNumFields> popups{};
  DeletedLog deleted{};
  std::vector<std::shared_ptr<const RecordItem>> records;
};

namespace {

// When both items point at the same buffer, the byte comparison is skipped.
bool SameItem(const RecordItem& a, const RecordItem& b) {
  return a.attr == b.attr && a.uid() == b.uid() && a.data.size() == b.data.size() &&
         (a.data.data() == b.data.data() || std::equal(a.data.begin(), a.data.end(), b.data.begin()));
}

}  // namespace

struct DatabaseSnapshots::Cache {
  // The records of the last state, by the address of the live record they
  // were copied from.
  std::map<const RecordItem*, std::shared_ptr<const RecordItem>> byAddress;
};

DatabaseSnapshots::DatabaseSnapshots() : cache_(std::make_unique<Cache>()) {}
DatabaseSnapshots::~DatabaseSnapshots() = default;

void DatabaseSnapshots::Reset() { cache_->byAddress.clear(); }

std::shared_ptr<const DatabaseState> DatabaseSnapshots::Take(const Document& document) {
  // The schema's attribute and identity are reached through non-const
  // accessors only; nothing is changed here.
  auto& db = const_cast<Database&>(document.database()).Store();
  auto state = std::make_shared<DatabaseState>();
  state->master = db.GetMasterRecord();
  state->schemaUid = db.SchemaUID();
  state->schemaAttr = db.SchemaAttr();
  state->header = db.Header();
  for (int f = 0; f < kNumFields; ++f)
    if (const PopupField* list = db.GetPopupList(f)) state->popups[static_cast<std::size_t>(f)] = *list;
  state->deleted = db.Deleted();
  // The map is rebuilt from scratch, so records no longer in the database drop out of the cache.
  std::map<const RecordItem*, std::shared_ptr<const RecordItem>> next;
  state->records.reserve(static_cast<std::size_t>(db.GetNumRecords()));
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    const RecordItem* item = db.GetRecord(i);
    // Null slots are kept as null so that record indexes stay the same.
    if (!item) {
      state->records.push_back(nullptr);
      continue;
    }
    std::shared_ptr<const RecordItem> copy;
    const auto it = cache_->byAddress.find(item);
    // A matching address alone is not enough, since the record there may have been edited in
    // place, so the contents are compared.
    if (it != cache_->byAddress.end() && SameItem(*it->second, *item))
      copy = it->second;
    else
      copy = std::make_shared<const RecordItem>(*item);
    next[item] = copy;
    state->records.push_back(std::move(copy));
  }
  cache_->byAddress = std::move(next);
  return state;
}

void DatabaseSnapshots::Restore(Document& document, const DatabaseState& state) {
  CorvanePDB& db = document.database().Store();
  db.GetMasterRecord() = state.master;
  db.SchemaUID() = state.schemaUid;
  db.SchemaAttr() = state.schemaAttr;
  db.Header() = state.header;
  for (int f = 0; f < kNumFields; ++f)
    if (PopupField* list = db.GetPopupList(f)) *list = state.popups[static_cast<std::size_t>(f)];
  db.Deleted() = state.deleted;
  std::vector<std::unique_ptr<RecordItem>> table;
  std::map<const RecordItem*, std::shared_ptr<const RecordItem>> next;
  for (const auto& item : state.records) {
    if (!item) {
      table.push_back(nullptr);
      continue;
    }
    table.push_back(std::make_unique<RecordItem>(*item));
    // The cache is keyed by the new live objects, whose addresses stay the same when the
    // unique_ptrs move into the store.
    next[table.back().get()] = item;
  }
  db.ReplaceRecords(std::move(table));
  cache_->byAddress = std::move(next);
  // The changed-field markers described the replaced records, so they are cleared; the database
  // then counts as changed, and the filter table is rebuilt.
  document.database().View().ClearAllFieldsChanged();
  db.SetDBChanged(true);
  document.database().CreateFilterTable();
}

}  // namespace corvane
