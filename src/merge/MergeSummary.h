// What a merge did (or, in a dry run, would do) to each of the two copies,
// summed from its list of changes: records added, replaced, deleted and put
// back, popup items likewise, the schema, and the records it could not add.
#pragma once

#include <cstddef>
#include <span>

#include "merge/MergeTypes.h"

namespace corvane {

struct MergeSideSummary {
  std::size_t recordsAdded = 0;     // new to this copy (restored ones not included)
  std::size_t recordsReplaced = 0;  // overwritten by the other's newer version
  std::size_t recordsDeleted = 0;   // deleted because the other copy deleted them
  std::size_t recordsRestored = 0;  // put back although this copy had deleted them
  std::size_t recordsNotAdded = 0;  // the copy holds the most records it can
  std::size_t popupsAdded = 0;
  std::size_t popupsReplaced = 0;
  std::size_t popupsDeleted = 0;
  std::size_t popupsRestored = 0;
  std::size_t popupsNotAdded = 0;   // the field's list is full
  bool schemaReplaced = false;

  bool Unchanged() const {
    return recordsAdded + recordsReplaced + recordsDeleted + recordsRestored + popupsAdded +
               popupsReplaced + popupsDeleted + popupsRestored ==
               0 &&
           !schemaReplaced;
  }
  friend bool operator==(const MergeSideSummary&, const MergeSideSummary&) = default;
};

// The changes made to `side`.
MergeSideSummary SummarizeMergeSide(std::span<const MergeChange> changes, MergeSide side);

// The summary's counters by name, in their order, for printing.
struct MergeSideCounter {
  const char* name;
  std::size_t MergeSideSummary::*member;
};
inline constexpr MergeSideCounter kMergeSideCounters[10] = {
    {"recordsAdded", &MergeSideSummary::recordsAdded},
    {"recordsReplaced", &MergeSideSummary::recordsReplaced},
    {"recordsDeleted", &MergeSideSummary::recordsDeleted},
    {"recordsRestored", &MergeSideSummary::recordsRestored},
    {"recordsNotAdded", &MergeSideSummary::recordsNotAdded},
    {"popupsAdded", &MergeSideSummary::popupsAdded},
    {"popupsReplaced", &MergeSideSummary::popupsReplaced},
    {"popupsDeleted", &MergeSideSummary::popupsDeleted},
    {"popupsRestored", &MergeSideSummary::popupsRestored},
    {"popupsNotAdded", &MergeSideSummary::popupsNotAdded},
};

}  // namespace corvane
