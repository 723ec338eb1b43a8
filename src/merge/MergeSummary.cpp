/*
 * Counts, for one side, the actions in a merge's change list, for printing or comparing what each
 * copy received.
 */
#include "merge/MergeSummary.h"

namespace corvane {

MergeSideSummary SummarizeMergeSide(std::span<const MergeChange> changes, MergeSide side) {
  MergeSideSummary s;
  for (const MergeChange& c : changes) {
    // Entries for the other side are skipped; each other entry adds one to its action's counter.
    if (c.side != side) continue;
    switch (c.action) {
      case MergeAction::RecordAdded: ++s.recordsAdded; break;
      case MergeAction::RecordReplaced: ++s.recordsReplaced; break;
      case MergeAction::RecordDeleted: ++s.recordsDeleted; break;
      case MergeAction::RecordRestored: ++s.recordsRestored; break;
      case MergeAction::RecordNotAdded: ++s.recordsNotAdded; break;
      case MergeAction::PopupAdded: ++s.popupsAdded; break;
      case MergeAction::PopupReplaced: ++s.popupsReplaced; break;
      case MergeAction::PopupDeleted: ++s.popupsDeleted; break;
      case MergeAction::PopupRestored: ++s.popupsRestored; break;
      case MergeAction::PopupNotAdded: ++s.popupsNotAdded; break;
      // A flag, not a count: two SchemaReplaced entries for one side still give true.
      case MergeAction::SchemaReplaced: s.schemaReplaced = true; break;
    }
  }
  return s;
}

}  // namespace corvane
