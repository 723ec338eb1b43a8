/*
 * Keeps the display orders of the schema and the views consistent, and checks field names.
 * UsedInOrder and PlaceInOrder read and rewrite a kNumFields-entry order array against the master
 * record's field types; PlaceInOrder first repairs an order that is not a permutation, then moves
 * one field. ForEachDisplay hands the schema's and a view's order and per-field settings to one
 * callback, so a caller changes both alike, and ViewCount bounds the view numbers it accepts.
 * ValidFieldName compares a name against every other used field, ignoring case.
 */
#include "engine/design/FieldLayout.h"

#include <algorithm>
#include <vector>

#include "engine/design/DesignFields.h"
#include "storage/StringsCI.h"

namespace corvane::design {
namespace {

// True only when every entry is below kNumFields and none repeats; with kNumFields entries, that
// makes each field appear exactly once.
bool IsPermutation(const std::array<std::uint8_t, kNumFields>& order) {
  std::array<bool, kNumFields> seen{};
  for (std::uint8_t f : order) {
    if (f >= kNumFields || seen[f]) return false;
    seen[f] = true;
  }
  return true;
}

// Compares byte by byte after tolower, so only single-byte case differences match; the lengths
// must agree first.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// Out-of-range entries, unused slots and repeats of a field already listed are skipped, so each
// used field appears once, at its first position.
std::vector<int> UsedInOrder(const std::array<std::uint8_t, kNumFields>& order, const MasterRecord& master) {
  std::vector<int> used;
  for (std::uint8_t f : order)
    if (f < kNumFields && master.Fields[f].fieldtype != kFieldUnused &&
        std::find(used.begin(), used.end(), f) == used.end())
      used.push_back(f);
  return used;
}

void PlaceInOrder(std::array<std::uint8_t, kNumFields>& order, int field, int position,
                  const MasterRecord& master) {
  // The rebuilt order names the used fields first, in their order, then every number from 0 up
  // that is still missing, which gives exactly kNumFields distinct entries.
  if (!IsPermutation(order)) {
    // Keep the order of the used fields it names, then everything else.
    std::vector<int> rebuilt = UsedInOrder(order, master);
    for (int f = 0; f < kNumFields; ++f)
      if (std::find(rebuilt.begin(), rebuilt.end(), f) == rebuilt.end()) rebuilt.push_back(f);
    for (int i = 0; i < kNumFields; ++i) order[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(rebuilt[static_cast<std::size_t>(i)]);
  }
  std::vector<int> used;
  for (std::uint8_t f : order)
    if (f != field && master.Fields[f].fieldtype != kFieldUnused) used.push_back(f);
  // The position counts among the other used fields and is clamped: with used fields 3, 7, 9,
  // moving 9 to position 0 gives 9, 3, 7, and position 10 puts it last.
  position = std::clamp(position, 0, static_cast<int>(used.size()));
  used.insert(used.begin() + position, field);
  std::vector<int> rest;
  for (std::uint8_t f : order)
    if (std::find(used.begin(), used.end(), f) == used.end()) rest.push_back(f);
  std::size_t i = 0;
  for (int f : used) order[i++] = static_cast<std::uint8_t>(f);
  for (int f : rest) order[i++] = static_cast<std::uint8_t>(f);
}

int ViewCount(const MasterRecord& master) { return std::clamp(master.numviews, 0, kNumViews); }

bool ForEachDisplay(MasterRecord& master, int view, int field, const DisplayTarget& fn) {
  const int views = ViewCount(master);
  if (view != kCurrentView && (view < 0 || view >= views)) return false;
  // The schema's settings mirror the active view, so changing that view or the current one changes
  // them as well; fn may therefore be called twice.
  const bool schema = view == kCurrentView || view == master.activeview;
  if (schema) {
    FieldDefType& d = master.Fields[static_cast<std::size_t>(field)];
    fn(master.fieldorder, d.pixelsshown, d.exportable, d.visible);
  }
  // For kCurrentView, the active view is changed too only when its number lies below the view
  // count; otherwise only the schema is changed.
  const int v = view == kCurrentView ? (master.activeview < views ? master.activeview : -1) : view;
  if (v >= 0) {
    ViewType& vt = master.views[static_cast<std::size_t>(v)];
    FieldView& fv = vt.Fields[static_cast<std::size_t>(field)];
    fn(vt.fieldorder, fv.pixelsshown, fv.exportable, fv.visible);
  }
  return true;
}

bool ValidFieldName(const MasterRecord& master, const std::string& name, int except, std::string& why) {
  if (name.empty()) {
    why = "a field needs a name";
    return false;
  }
  if (name.size() > static_cast<std::size_t>(kMaxFieldNameChars)) {
    why = "'" + name + "' is longer than 19 characters";
    return false;
  }
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20) {
      why = "a field name holds no control characters";
      return false;
    }
  // Skipping `except` lets a renamed field keep its own name, or change only its case.
  for (int f = 0; f < kNumFields; ++f)
    if (f != except && master.Fields[static_cast<std::size_t>(f)].fieldtype != kFieldUnused &&
        SameIgnoringCase(FieldName(f, master), name)) {
      why = "another field is already called '" + FieldName(f, master) + "'";
      return false;
    }
  return true;
}

}  // namespace corvane::design
