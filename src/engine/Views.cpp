#include "engine/Views.h"

#include <algorithm>

#include "engine/Calculation.h"
#include "engine/Sorting.h"

namespace corvane {
namespace {

bool SameFilter(const FilterType& a, const FilterType& b) {
  return a.enabled == b.enabled && a.whichfield == b.whichfield && a.values == b.values &&
         a.expressions == b.expressions && a.filtermode == b.filtermode &&
         a.parenthesis == b.parenthesis;
}

bool IsPermutation(const std::array<std::uint8_t, kNumFields>& order) {
  std::array<bool, kNumFields> seen{};
  for (std::uint8_t f : order) {
    if (f >= kNumFields || seen[f]) return false;
    seen[f] = true;
  }
  return true;
}

}  // namespace

int SetViewActive(int v, Database& db) {
  MasterRecord& m = db.GetMasterRecord(1);
  const int views = std::clamp<int>(m.numviews, 0, kNumViews);
  if (v < 0 || v >= views) return -1;
  const ViewType& view = m.views[static_cast<std::size_t>(v)];
  if (view.action != 0) return 0;

  bool sortsChanged = false;
  for (int k = 0; k < kNumSorts; ++k) {
    const SortType& from = view.Sorts[static_cast<std::size_t>(k)];
    SortType& to = m.Sorts[static_cast<std::size_t>(k)];
    if (from.whichfield != to.whichfield || from.direction != to.direction) sortsChanged = true;
    to = from;
  }
  bool filtersChanged = false;
  for (int k = 0; k < kNumFilters; ++k) {
    const FilterType& from = view.Filters[static_cast<std::size_t>(k)];
    FilterType& to = m.Filters[static_cast<std::size_t>(k)];
    if (!SameFilter(from, to)) filtersChanged = true;
    to = from;
  }
  // An order that is not a permutation of the fields would hide some of
  // them; such a view keeps the current order.
  if (IsPermutation(view.fieldorder)) m.fieldorder = view.fieldorder;
  for (int f = 0; f < kNumFields; ++f) {
    const FieldView& from = view.Fields[static_cast<std::size_t>(f)];
    FieldDefType& to = m.Fields[static_cast<std::size_t>(f)];
    to.pixelsshown = from.pixelsshown;
    to.exportable = from.exportable;
    to.visible = from.visible;
  }

  bool tableRebuilt = false;
  // Switching views changes no record and recalculates nothing: the
  // calculations that read the previous record would now read another one,
  // but they are refreshed only when a person edits a record or asks for
  // the recalculation (each record it changes is stamped as edited).
  // Moving records is safe.
  if (sortsChanged) {
    BriskQuickSort(db, true);
    tableRebuilt = true;
    m.resort = 0;
  }
  if (filtersChanged && !tableRebuilt) db.CreateFilterTable();
  m.activeview = static_cast<std::uint8_t>(v);
  db.Store().SetDBChanged(true);
  return 0;
}

}  // namespace corvane
