/*
 * Carries out the view's row lookup and changed-field flags. A record's row is found by a linear
 * search of the filter table, and every flag access goes through a range check, so an out-of-range
 * field is ignored or reads as unchanged.
 */
#include "engine/DatabaseView.h"

#include <algorithm>

namespace corvane {
namespace {

bool ValidField(int field) { return field >= 0 && field < kNumFields; }

}  // namespace

int DatabaseView::FindFilteredRow(int record) const {
  const auto it = std::find(rows_.begin(), rows_.end(), record);
  return it == rows_.end() ? kNotShown : static_cast<int>(it - rows_.begin());
}

void DatabaseView::SetFieldChanged(int field) {
  if (ValidField(field)) fieldChanged_[static_cast<std::size_t>(field)] = true;
}

void DatabaseView::ClearFieldChanged(int field) {
  if (ValidField(field)) fieldChanged_[static_cast<std::size_t>(field)] = false;
}

bool DatabaseView::FieldChanged(int field) const {
  return ValidField(field) && fieldChanged_[static_cast<std::size_t>(field)];
}

bool DatabaseView::AnyFieldsChanged() const {
  return std::any_of(fieldChanged_.begin(), fieldChanged_.end(), [](bool b) { return b; });
}

}  // namespace corvane
