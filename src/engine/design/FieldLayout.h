// Small schema helpers of the design operations: field slots set to their
// defaults, the display order of the schema and of the views, and where a
// display setting is changed.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "storage/Schema.h"

namespace corvane::design {

// The used fields in a display order.
std::vector<int> UsedInOrder(const std::array<std::uint8_t, kNumFields>& order, const MasterRecord& master);
// Puts `field` at `position` (0-based) among the used fields of the order;
// the unused slots keep their places at the end. The order stays a
// permutation of 0-99 (one that is not is rebuilt first).
void PlaceInOrder(std::array<std::uint8_t, kNumFields>& order, int field, int position,
                  const MasterRecord& master);
// Calls `fn` with the field order and per-field display settings of the
// schema and the active view (view -1), or of view v (and the schema's
// when v is active). False for a view that does not exist.
using DisplayTarget = std::function<void(std::array<std::uint8_t, kNumFields>& order,
                                         std::int32_t& pixels, std::uint8_t& exportable,
                                         std::uint8_t& visible)>;
bool ForEachDisplay(MasterRecord& master, int view, int field, const DisplayTarget& fn);
// Whether a name is a valid new name for a field (1-19 characters, no other
// used field of that name ignoring case); `why` otherwise.
bool ValidFieldName(const MasterRecord& master, const std::string& name, int except, std::string& why);
// The number of views a damaged count still allows (at most 20).
int ViewCount(const MasterRecord& master);

}  // namespace corvane::design
