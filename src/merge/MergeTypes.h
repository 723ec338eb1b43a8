// The data the merge works with and reports: its options, its twelve
// counters, the working entry kept for every record, and the list of
// changes a merge made.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/Identity.h"

namespace corvane {

// Four flags, nonzero meaning on.
struct MultiSyncOptions {
  std::int32_t deleteFromSecond = 1;  // records the first deleted go from the second (two-way)
  std::int32_t deleteFromFirst = 1;   // records the second deleted go from the first
  std::int32_t mergePopups = 1;       // popup lists of all 100 fields are merged
  std::int32_t mergeSchema = 1;       // the newer schema record replaces the older

  static MultiSyncOptions All() { return {}; }
};

// Twelve counters, zeroed at the start of every merge.
struct MultiSyncResults {
  std::uint32_t addedToFirst = 0;
  std::uint32_t addedToSecond = 0;
  std::uint32_t firstCountBefore = 0;
  std::uint32_t firstCountAfter = 0;
  std::uint32_t secondCountBefore = 0;
  std::uint32_t secondCountAfter = 0;
  std::uint32_t replacedInFirst = 0;
  std::uint32_t replacedInSecond = 0;
  std::uint32_t deletedFromFirst = 0;
  std::uint32_t deletedFromSecond = 0;
  std::uint32_t restoredToFirst = 0;
  std::uint32_t restoredToSecond = 0;

  friend bool operator==(const MultiSyncResults&, const MultiSyncResults&) = default;
};

// The counters by name, in their order, for printing.
struct MultiSyncCounter {
  const char* name;
  std::uint32_t MultiSyncResults::*member;
};
inline constexpr MultiSyncCounter kMultiSyncCounters[12] = {
    {"addedToFirst", &MultiSyncResults::addedToFirst},
    {"addedToSecond", &MultiSyncResults::addedToSecond},
    {"firstCountBefore", &MultiSyncResults::firstCountBefore},
    {"firstCountAfter", &MultiSyncResults::firstCountAfter},
    {"secondCountBefore", &MultiSyncResults::secondCountBefore},
    {"secondCountAfter", &MultiSyncResults::secondCountAfter},
    {"replacedInFirst", &MultiSyncResults::replacedInFirst},
    {"replacedInSecond", &MultiSyncResults::replacedInSecond},
    {"deletedFromFirst", &MultiSyncResults::deletedFromFirst},
    {"deletedFromSecond", &MultiSyncResults::deletedFromSecond},
    {"restoredToFirst", &MultiSyncResults::restoredToFirst},
    {"restoredToSecond", &MultiSyncResults::restoredToSecond},
};

// The working entry of one record: its header as it was read (and as it is
// after the merge replaced the record), its position and whether a record
// of the other database was matched with it.
struct SyncRecordHeader {
  RecordHeader header;
  std::uint16_t index = 0;
  std::uint8_t matched = 0;
};

// Results of a merge of two databases.
enum MergeResult : int {
  kMergeChanged = 1,
  kMergeUnchanged = 0,
  kMergeDifferentDatabases = -1,
  kMergeDifferentFieldTypes = -2,
};

enum class MergeSide : std::uint8_t { First, Second };

enum class MergeAction : std::uint8_t {
  RecordAdded,
  RecordReplaced,
  RecordDeleted,
  RecordRestored,    // added back although the side had deleted it
  RecordNotAdded,    // the side already holds 65000 records
  PopupAdded,
  PopupReplaced,
  PopupDeleted,
  PopupRestored,
  PopupNotAdded,     // the side's list already holds 60 items
  SchemaReplaced,
};

// One change, made to `side`: a record, a popup item of `field`, or the
// schema; `identity` names the record, the item or the schema.
struct MergeChange {
  MergeAction action = MergeAction::RecordAdded;
  MergeSide side = MergeSide::First;
  int field = -1;
  VeskGUID identity{};
};

struct MergeReport {
  int result = kMergeUnchanged;
  MultiSyncResults counts{};
  std::vector<MergeChange> changes;
  // Records edited on both sides within the same minute: same identity,
  // same stamp, different contents. They are left as they are (neither is
  // newer), so the two copies stay different; the headers are those of
  // the first's records.
  std::vector<RecordHeader> conflicts;
};

}  // namespace corvane
