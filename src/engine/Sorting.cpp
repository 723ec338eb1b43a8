/*
 * Orders the records of a database by the sort keys of master record 1, either the whole table at
 * once or by moving one record to its place. Every path first lists the set keys with ActiveKeys,
 * then compares records key by key and takes the first non-zero result. The whole-table sort
 * extracts each key value once into SortColumns, lets QuickSortOrder permute a list of relative
 * indices, and hands that list to ReorderRecords. Single comparisons and FixRecordOutOfPlace
 * extract values on each call instead. A slot that is null or holds no bytes compares equal to
 * every record.
 */
#include "engine/Sorting.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/Calculation.h"
#include "engine/PreviousRecordRefs.h"
#include "engine/QuickSortOrder.h"
#include "engine/SortKeys.h"

namespace corvane {
namespace {

// One set sort key: the field slot, true for ascending, and how that field's values compare.
struct ActiveKey {
  int field;
  bool ascending;
  SortKeyKind kind;
};

// The keys that take part in a comparison: key 1, and keys 2 and 3 when set.
std::vector<ActiveKey> ActiveKeys(const MasterRecord& m) {
  std::vector<ActiveKey> keys;
  for (const SortType& s : m.Sorts)
    if (SortKeySet(s)) keys.push_back({s.whichfield, s.direction != 0, SortKeyKindOf(m, s.whichfield)});
  return keys;
}

// A null item, or one with no bytes, gives no record to read keys from, and CompareKeys and
// SortColumns::Compare treat it as equal to any record.
bool HasData(const RecordItem* item) { return item && !item->data.empty(); }

// The sort-key values of one record.
struct RecordKeys {
  bool hasData = false;
  std::vector<SortKeyValue> values;
};

// Values are pushed in key order, so values[k] lines up with keys[k]. Without data, values stays
// empty and hasData is false.
RecordKeys ExtractKeys(const Database& db, const std::vector<ActiveKey>& keys,
                       const RecordItem* item) {
  RecordKeys r;
  r.hasData = HasData(item);
  if (!r.hasData) return r;
  r.values.reserve(keys.size());
  for (const ActiveKey& k : keys) r.values.push_back(ExtractSortKey(db, k.kind, k.field, item->data));
  return r;
}

// Both sides must come from ExtractKeys with the same keys. The early 0 for a missing record must
// come before any values[k] is read, because that record's values vector is empty.
int CompareKeys(const std::vector<ActiveKey>& keys, const RecordKeys& a, const RecordKeys& b) {
  if (!a.hasData || !b.hasData) return 0;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const int c = CompareSortKeys(keys[k].kind, a.values[k], b.values[k], keys[k].ascending);
    if (c != 0) return c;
  }
  return 0;
}

// The keys of a range of records, one column per key, laid out for the
// quicksort: the comparisons it makes most often (two numbers, or two texts
// that differ in their first eight characters) read only small arrays that
// stay in the cache. Compare gives exactly CompareKeys on the records'
// RecordKeys.
class SortColumns {
 public:
  // Each column is sized n up front, so record first + i fills index i. A slot without data keeps
  // default values, and the hasData_ check keeps Compare from reading them.
  SortColumns(const Database& db, const std::vector<ActiveKey>& keys, std::size_t first,
              std::size_t n)
      : hasData_(n) {
    for (const ActiveKey& k : keys) {
      Column c{k, std::vector<SortKeyValue>(n), std::vector<std::uint8_t>(n),
               std::vector<std::uint64_t>(n)};
      columns_.push_back(std::move(c));
    }
    for (std::size_t i = 0; i < n; ++i) {
      const RecordItem* item = db.GetRecord(static_cast<int>(first + i));
      hasData_[i] = HasData(item);
      if (!hasData_[i]) continue;
      for (Column& c : columns_) {
        SortKeyValue& v = c.values[i];
        v = ExtractSortKey(db, c.key.kind, c.key.field, item->data);
        c.present[i] = v.state == SortKeyValue::kPresent;
        // For the kinds other than text, quick holds the bits of the number field, and only the
        // kNumber path reads them back.
        c.quick[i] = c.key.kind == SortKeyKind::kText ? TextPrefix(v.text)
                                                      : static_cast<std::uint64_t>(v.number);
      }
    }
  }

  // The arguments a and b are indices relative to first. The fast paths run only when both values
  // are present. A missing entry is left to CompareSortKeys, which keeps it first in both
  // directions; flipping r for it would move it last when descending.
  int Compare(std::size_t a, std::size_t b) const {
    if (!hasData_[a] || !hasData_[b]) return 0;
    for (const Column& c : columns_) {
      int r;
      if (c.present[a] && c.present[b] && c.key.kind == SortKeyKind::kNumber) {
        r = Sign(static_cast<std::int64_t>(c.quick[a]), static_cast<std::int64_t>(c.quick[b]));
        if (!c.key.ascending) r = -r;
      } else if (c.present[a] && c.present[b] && c.key.kind == SortKeyKind::kText) {
        // Texts hold no NUL, so zero-padded prefixes order as the texts do
        // until they are equal.
        r = c.quick[a] != c.quick[b] ? (c.quick[a] < c.quick[b] ? -1 : 1)
                                     : Sign(c.values[a].text.compare(c.values[b].text), 0);
        if (!c.key.ascending) r = -r;
      } else {
        r = CompareSortKeys(c.key.kind, c.values[a], c.values[b], c.key.ascending);
      }
      if (r != 0) return r;
    }
    return 0;
  }

 private:
  struct Column {
    ActiveKey key;
    std::vector<SortKeyValue> values;
    std::vector<std::uint8_t> present;  // the value's state is kPresent
    std::vector<std::uint64_t> quick;   // the number, or a text's first eight bytes
  };

  template <typename T>
  static int Sign(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
  }

  // The first eight bytes, big-endian, zero-padded.
  static std::uint64_t TextPrefix(const std::string& text) {
    // Each byte is shifted in from the right, so "ab" gives 0x6162000000000000 and "abc"
    // 0x6162630000000000. The shorter text is the smaller one, and unsigned order matches the byte
    // order that std::string::compare uses.
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
      prefix = (prefix << 8) | (i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0u);
    return prefix;
  }

  std::vector<std::uint8_t> hasData_;
  std::vector<Column> columns_;
};

}  // namespace

bool SortKeySet(const SortType& key) { return key.whichfield < kNumFields; }

int RecordCompare(const Database& db, ByteView a, ByteView b, int field, int direction) {
  // The kind comes from master record 1, while only the two records' bytes are passed in.
  const SortKeyKind kind = SortKeyKindOf(db.GetMasterRecord(1), field);
  return CompareSortKeys(kind, ExtractSortKey(db, kind, field, a), ExtractSortKey(db, kind, field, b),
                         direction != 0);
}

// The keys are extracted again on each call. If GetRecord gives null or an empty record for the
// slot, the result is 0.
int CompareRecordToHandle(const Database& db, int number, const RecordItem& item) {
  const auto keys = ActiveKeys(db.GetMasterRecord(1));
  return CompareKeys(keys, ExtractKeys(db, keys, db.GetRecord(number)), ExtractKeys(db, keys, &item));
}

int CompareRecords(const Database& db, int a, int b) {
  const RecordItem* other = db.GetRecord(b);
  // This check is needed because CompareRecordToHandle takes a reference. A record a without data
  // is caught later, by CompareKeys.
  if (!HasData(other)) return 0;
  return CompareRecordToHandle(db, a, *other);
}

void PerformQuickSort(Database& db, int first, int last) {
  // The range is clamped to the table: with 10 records, first -3 and last 100 become 0 and 9. A
  // range of one record, or an empty table, sorts nothing but still marks the database changed.
  if (first < 0) first = 0;
  if (last >= db.GetNumRecords()) last = db.GetNumRecords() - 1;
  if (last > first) {
    const auto keys = ActiveKeys(db.GetMasterRecord(1));
    const auto n = static_cast<std::size_t>(last - first + 1);
    // Every key value is extracted here, once, so the quicksort's comparisons touch no record
    // bytes.
    const SortColumns columns(db, keys, static_cast<std::size_t>(first), n);
    std::vector<int> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<int>(i);
    QuickSortOrder(order, [&columns](int a, int b) {
      return columns.Compare(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
    });
    // After the sort, order lists the relative indices in sorted order, and ReorderRecords applies
    // that list starting at first.
    db.Store().ReorderRecords(first, order);
  }
  db.Store().SetDBChanged(true);
}

void BriskQuickSort(Database& db, bool rebuildFilter) {
  // Key 1 alone decides whether to sort: with it unset nothing is sorted, even when key 2 or key 3
  // is set.
  if (SortKeySet(db.GetMasterRecord(1).Sorts[0]) && db.GetNumRecords() > 1)
    PerformQuickSort(db, 0, db.GetNumRecords() - 1);
  // The filter table is rebuilt even when no sort ran.
  if (rebuildFilter) db.CreateFilterTable();
}

void Sort(Database& db) {
  // Moving records recalculates nothing: calculations that read the
  // previous record are refreshed at an edit or a person's recalculation.
  BriskQuickSort(db, true);
  // The pending re-sort is cleared whether or not any record moved.
  db.GetMasterRecord(1).resort = 0;
}

// Scans from record 0 for the first record that n sorts strictly before. Records equal to n give 0
// and are passed over, which is why n lands after them.
int FixRecordOutOfPlace(Database& db, int n) {
  const MasterRecord& m = db.GetMasterRecord(1);
  const RecordItem* item = db.GetRecord(n);
  if (!SortKeySet(m.Sorts[0]) || !HasData(item)) return n;
  const auto keys = ActiveKeys(m);
  const RecordKeys saved = ExtractKeys(db, keys, item);
  const int count = db.GetNumRecords();
  for (int k = 0; k < count; ++k) {
    if (k == n) continue;
    const RecordItem* other = db.GetRecord(k);
    if (!other) return n;  // an empty slot ends the scan
    if (!HasData(other)) continue;
    if (CompareKeys(keys, saved, ExtractKeys(db, keys, other)) < 0) {
      db.Store().DmMoveRecord(n, k);
      // The return counts on n leaving its old slot first: for n = 2 and k = 5, the records after
      // 2 shift down by one, so n ends at 4.
      return k < n ? k : k - 1;
    }
  }
  // No record sorts after n, so it goes to the end, unless it is already last.
  if (n == count - 1) return n;
  // Moving to count, one past the end, gives count - 1 by the same shift as k - 1 above.
  db.Store().DmMoveRecord(n, count);
  return count - 1;
}

int AnySortFieldsChanged(const Database& db) {
  for (const SortType& s : db.GetMasterRecord(1).Sorts)
    if (SortKeySet(s) && db.View().FieldChanged(s.whichfield)) return 1;
  return 0;
}

// The checks run in order: range, then encryption, then field type. An encrypted field of any type
// therefore gets kSortKeyEnciphered.
Result CheckSortKey(const Database& db, int field) {
  if (field < 0 || field >= kNumFields)
    return Result::Fail(kSortKeyRefused, "Field " + std::to_string(field + 1) + " does not exist");
  const MasterRecord& m = db.GetMasterRecord(1);
  const FieldDefType& def = m.Fields[static_cast<std::size_t>(field)];
  if (def.encrypt)
    return Result::Fail(kSortKeyEnciphered, "This field (" + FieldName(field, m) +
                                                ") is flagged for encrypted, and therefore cannot be sorted!");
  const auto refused = [&](const char* why) {
    return Result::Fail(kSortKeyRefused, "The field " + FieldName(field, m) + " " + why);
  };
  switch (def.fieldtype) {
    case kFieldUnused:
      return refused("is not used");
    case kFieldImage:
    case kFieldLink:
    case kFieldHeading:
    case kFieldExternal:
      return refused("cannot be a sort key");
    case kFieldCalculated:
    case kFieldConditional:
      // The value of such a field depends on which record comes before it, and sorting changes
      // that.
      if (FieldDependsOnPreviousRecord(m, field)) return refused("takes values from the previous record");
      return Result::Ok();
    default:
      return IsValidFieldType(def.fieldtype) ? Result::Ok() : refused("cannot be a sort key");
  }
}

int Sortable(Database& db, int field) {
  const Result key = CheckSortKey(db, field);
  // Only the encryption refusal goes to db.Error. Any other refusal just gives 0.
  if (key.code == kSortKeyEnciphered) db.Error("%s", key.message.c_str());
  return key.ok() ? 1 : 0;
}

}  // namespace corvane
