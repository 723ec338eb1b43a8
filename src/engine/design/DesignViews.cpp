/*
 * Edits the views held in the master record: adding, renaming, deleting and copying them, and
 * setting their shown fields, sort keys and filters. It also sets the active view and the quick
 * search field. Views stay packed in slots 0..numviews-1; a deletion shifts later views down and
 * renumbers activeview and startingview. A change to the active view is reapplied through
 * FollowActive so it shows at once. SortAndFilterUses feeds the encryption checks in
 * DesignProtection, and every success ends in Done, which touches the schema and adds one report
 * line.
 */
#include "engine/design/DesignViews.h"

#include <algorithm>

#include "engine/Filters.h"
#include "engine/Views.h"
#include "engine/design/DesignProtection.h"
#include "engine/design/FieldLayout.h"
#include "engine/design/SchemaChange.h"

namespace corvane::design {
namespace {

bool UsedField(const MasterRecord& m, int field) {
  return field >= 0 && field < kNumFields && m.Fields[static_cast<std::size_t>(field)].fieldtype != kFieldUnused;
}

// Numbers views from 1: asking for index 4 with 2 views gives "no view 5 (the database has 2
// views)"; with none, "no views".
Result NoView(const MasterRecord& m, int view) {
  const int n = ViewCount(m);
  return Result::Fail(0, "no view " + std::to_string(view + 1) + " (the database has " +
                             (n ? std::to_string(n) : std::string("no")) + " view" + (n == 1 ? "" : "s") + ")");
}

// `except` is the view being renamed, so it may keep its own name; -1 checks against every view.
// Names compare exactly and case-sensitively.
bool ValidViewName(const MasterRecord& m, const std::string& name, int except, std::string& why) {
  if (name.empty()) { why = "a view needs a name"; return false; }
  if (name.size() > static_cast<std::size_t>(kMaxViewNameChars)) { why = "'" + name + "' is longer than 31 characters"; return false; }
  for (int v = 0; v < ViewCount(m); ++v)
    if (v != except && FixedText(m.views[static_cast<std::size_t>(v)].viewname) == name) {
      why = "there already is a view called '" + name + "'";
      return false;
    }
  return true;
}

std::string ViewLabel(const MasterRecord& m, int v) {
  return "view '" + FixedText(m.views[static_cast<std::size_t>(v)].viewname) + "'";
}

// The active view's settings are the schema's: a change to it shows at once.
void FollowActive(Database& db, int view) {
  MasterRecord& m = db.GetMasterRecord();
  // Runs only for the active view. The active index is saved and put back around SetViewActive, so
  // it is unchanged afterwards.
  if (view == m.activeview && view < ViewCount(m)) {
    const std::uint8_t active = m.activeview;
    SetViewActive(view, db);
    m.activeview = active;
  }
}

// True when any of the kNumSorts slots names the field.
bool SortsBy(const std::array<SortType, kNumSorts>& sorts, int field) {
  return std::any_of(sorts.begin(), sorts.end(), [field](const SortType& s) { return s.whichfield == field; });
}

// Unlike sort keys, only enabled filters count.
bool FiltersTest(const std::array<FilterType, kNumFilters>& filters, int field) {
  return std::any_of(filters.begin(), filters.end(),
                     [field](const FilterType& f) { return f.enabled && f.whichfield == field; });
}

std::string NotFilterable(const MasterRecord& m, int field) {
  return FieldLabel(m, field) + " is enciphered; a filter cannot test it";
}

// The common ending of every successful change in this file.
Result Done(Database& db, DesignReport& report, std::string line) {
  TouchSchema(db);
  report.changes.push_back(std::move(line));
  return Result::Ok();
}

}  // namespace

// Looks for an exact match across all views first, then a case-insensitive one. With views "Jobs"
// and "jobs", the name "jobs" finds the second; no match gives -1.
int FindViewByName(const MasterRecord& m, const std::string& name) {
  for (int v = 0; v < ViewCount(m); ++v)
    if (FixedText(m.views[static_cast<std::size_t>(v)].viewname) == name) return v;
  for (int v = 0; v < ViewCount(m); ++v) {
    const std::string n = FixedText(m.views[static_cast<std::size_t>(v)].viewname);
    if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return v;
  }
  return -1;
}

// A field counts as enciphered only while its flag is set and the setting is not kNoEncryption.
bool FieldEnciphered(const MasterRecord& m, int field) {
  return field >= 0 && field < kNumFields && m.Fields[static_cast<std::size_t>(field)].encrypt &&
         m.encryptionsetting != kNoEncryption;
}

// Lists view sort keys first, then view filters, then the current order and filters, at most once
// per view for each kind.
std::vector<std::string> SortAndFilterUses(const MasterRecord& m, int field) {
  std::vector<std::string> uses;
  const int views = ViewCount(m);
  for (int v = 0; v < views; ++v)
    if (SortsBy(m.views[static_cast<std::size_t>(v)].Sorts, field)) uses.push_back("a sort key of " + ViewLabel(m, v));
  for (int v = 0; v < views; ++v)
    if (FiltersTest(m.views[static_cast<std::size_t>(v)].Filters, field))
      uses.push_back("tested by a filter of " + ViewLabel(m, v));
  // The database's own order and filters are the active view's, unless the
  // records were sorted since or there are no views.
  const ViewType* active = m.activeview < views ? &m.views[m.activeview] : nullptr;
  // The current order is listed only when the active view does not already sort by the field,
  // since that use was listed under the view.
  if (SortsBy(m.Sorts, field) && !(active && SortsBy(active->Sorts, field)))
    uses.push_back("a key of the current sort order");
  if (FiltersTest(m.Filters, field) && !(active && FiltersTest(active->Filters, field)))
    uses.push_back("tested by the current filters");
  return uses;
}

// A new view starts from the schema's current field order, field widths, export and visibility
// flags, filters, filter mode and sort keys.
Result AddView(Database& db, const std::string& name, int* view, DesignReport& report) {
  MasterRecord& m = db.GetMasterRecord();
  std::string why;
  if (!ValidViewName(m, name, -1, why)) return Result::Fail(0, why);
  const int v = ViewCount(m);
  // Checked after the name, so an invalid name is reported even when every slot is taken.
  if (v >= kNumViews) return Result::Fail(0, "a database holds at most 20 views");
  ViewType vt{};
  SetFixedText(vt.viewname, name);
  vt.fieldorder = m.fieldorder;
  for (int f = 0; f < kNumFields; ++f) {
    const FieldDefType& d = m.Fields[static_cast<std::size_t>(f)];
    vt.Fields[static_cast<std::size_t>(f)] = FieldView{d.pixelsshown, d.exportable, d.visible};
  }
  vt.Filters = m.Filters;
  vt.filtermode = m.filtermode;
  vt.Sorts = m.Sorts;
  m.views[static_cast<std::size_t>(v)] = vt;
  m.numviews = v + 1;
  if (v == 0) m.activeview = 0;  // the database shows what its only view holds
  if (view) *view = v;
  return Done(db, report, "added view '" + name + "' (view " + std::to_string(v + 1) + ")");
}

Result RenameView(Database& db, int view, const std::string& name, DesignReport& report) {
  MasterRecord& m = db.GetMasterRecord();
  if (view < 0 || view >= ViewCount(m)) return NoView(m, view);
  std::string why;
  if (!ValidViewName(m, name, view, why)) return Result::Fail(0, why);
  const std::string old = ViewLabel(m, view);
  SetFixedText(m.views[static_cast<std::size_t>(view)].viewname, name);
  return Done(db, report, "renamed " + old + " to '" + name + "'");
}

Result DeleteView(Database& db, int view, DesignReport& report) {
  MasterRecord& m = db.GetMasterRecord();
  const int n = ViewCount(m);
  if (view < 0 || view >= n) return NoView(m, view);
  const std::string label = ViewLabel(m, view);
  // Shifts the later views down one slot to keep the slots packed.
  for (int v = view; v + 1 < n; ++v) m.views[static_cast<std::size_t>(v)] = m.views[static_cast<std::size_t>(v + 1)];
  // The freed slot as a new schema has it.
  ViewType cleared{};
  for (auto& f : cleared.Filters) ClearFilter(f);
  for (int f = 0; f < kNumFields; ++f) {
    cleared.fieldorder[static_cast<std::size_t>(f)] = static_cast<std::uint8_t>(f);
    const FieldDefType& d = m.Fields[static_cast<std::size_t>(f)];
    cleared.Fields[static_cast<std::size_t>(f)] = FieldView{d.pixelsshown, d.exportable, d.visible};
  }
  // The last slot, now unused, gets cleared filters, the field order 0..kNumFields-1 and field
  // views taken from the schema's fields.
  m.views[static_cast<std::size_t>(n - 1)] = cleared;
  m.numviews = n - 1;
  // Deleting view 1 of 4 turns indexes 2 and 3 into 1 and 2 and leaves 0. An index equal to the
  // deleted view becomes 0, and an index of n or more is left as it is.
  auto follow = [&](std::uint8_t& index) {
    if (index == view) index = 0;
    else if (index > view && index < n) --index;
  };
  // Recorded before `follow` changes activeview. If the deleted view was active and views remain,
  // view 0 is applied.
  const bool wasActive = m.activeview == view;
  follow(m.activeview);
  follow(m.startingview);
  if (wasActive && m.numviews > 0) SetViewActive(0, db);
  return Done(db, report, "deleted " + label);
}

Result CopyView(Database& db, int view, const std::string& name, int* copy, DesignReport& report) {
  MasterRecord& m = db.GetMasterRecord();
  if (view < 0 || view >= ViewCount(m)) return NoView(m, view);
  std::string why;
  if (!ValidViewName(m, name, -1, why)) return Result::Fail(0, why);
  const int v = ViewCount(m);
  if (v >= kNumViews) return Result::Fail(0, "a database holds at most 20 views");
  // The copy takes every setting of the source and is appended as the last view; only its name
  // differs.
  m.views[static_cast<std::size_t>(v)] = m.views[static_cast<std::size_t>(view)];
  SetFixedText(m.views[static_cast<std::size_t>(v)].viewname, name);
  m.numviews = v + 1;
  if (copy) *copy = v;
  return Done(db, report, "copied " + ViewLabel(m, view) + " as '" + name + "'");
}

Result SetViewFields(Database& db, int view, const std::vector<int>& fields, DesignReport& report) {
  MasterRecord& m = db.GetMasterRecord();
  if (view < 0 || view >= ViewCount(m)) return NoView(m, view);
  if (fields.empty()) return Result::Fail(0, "a view shows at least one field");
  for (int f : fields) {
    if (!UsedField(m, f)) return Result::Fail(0, "field " + std::to_string(f + 1) + " is not used");
    // Each occurrence is counted, so a field named twice fails when it is first reached.
    if (std::count(fields.begin(), fields.end(), f) > 1) return Result::Fail(0, "'" + FieldName(f, m) + "' is named twice");
  }
  ViewType& vt = m.views[static_cast<std::size_t>(view)];
  // Each field is placed at its position in `fields` in the view's order.
  for (std::size_t i = 0; i < fields.size(); ++i) PlaceInOrder(vt.fieldorder, fields[i], static_cast<int>(i), m);
  // A used field that is not listed gets width 0. A listed one keeps its width; if that is 0, it
  // takes the field's own width, or 58 when that is 0 too.
  for (int f = 0; f < kNumFields; ++f) {
    if (!UsedField(m, f)) continue;
    FieldView& fv = vt.Fields[static_cast<std::size_t>(f)];
    const bool shown = std::find(fields.begin(), fields.end(), f) != fields.end();
    if (!shown) fv.pixelsshown = 0;
    else if (fv.pixelsshown == 0) fv.pixelsshown = m.Fields[static_cast<std::size_t>(f)].pixelsshown ? m.Fields[static_cast<std::size_t>(f)].pixelsshown : 58;
  }
  FollowActive(db, view);
  return Done(db, report, ViewLabel(m, view) + " shows " + std::to_string(fields.size()) + " field" + (fields.size() == 1 ? "" : "s"));
}

Result SetViewSort(Database& db, int view, const std::vector<SortKey>& keys, DesignReport& report) {
  MasterRecord& m = db.GetMasterRecord();
  if (view < 0 || view >= ViewCount(m)) return NoView(m, view);
  // Slots beyond the given keys stay zeroed from `sorts{}`.
  if (keys.size() > static_cast<std::size_t>(kNumSorts)) return Result::Fail(0, "a view sorts by at most three keys");
  std::array<SortType, kNumSorts> sorts{};
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const int f = keys[k].field;
    if (!UsedField(m, f)) return Result::Fail(0, "field " + std::to_string(f + 1) + " is not used");
    const int type = m.Fields[static_cast<std::size_t>(f)].fieldtype;
    if (type == kFieldImage || type == kFieldHeading || type == kFieldRelationship || type == kFieldExternal)
      return Result::Fail(0, "a " + std::string(FieldTypeName(type)) + " field cannot be a sort key");
    // The handheld sorts the stored bytes, so an enciphered field is refused as a key.
    if (FieldEnciphered(m, f))
      return Result::Fail(0, "'" + FieldName(f, m) + "' is enciphered; it cannot be a sort key");
    sorts[k] = SortType{static_cast<std::uint8_t>(f), static_cast<std::uint8_t>(keys[k].ascending ? 1 : 0)};
  }
  // All sort slots are replaced together, so keys not given are dropped.
  m.views[static_cast<std::size_t>(view)].Sorts = sorts;
  FollowActive(db, view);
  return Done(db, report, "sort keys of " + ViewLabel(m, view) + " set");
}

Result SetViewFilter(Database& db, int view, int slot, const FilterType& filter, DesignReport& report) {
  MasterRecord& m = db.GetMasterRecord();
  if (view < 0 || view >= ViewCount(m)) return NoView(m, view);
  if (slot < 0 || slot >= kNumFilters) return Result::Fail(0, "filters are numbered 1 to 6");
  FilterType f = filter;
  // A disabled filter is cleared, whatever it held.
  if (!f.enabled) ClearFilter(f);
  else if (!UsedField(m, f.whichfield)) return Result::Fail(0, "the filter's field is not used");
  else if (FieldEnciphered(m, f.whichfield)) {
    const auto& held = m.views[static_cast<std::size_t>(view)].Filters;
    // An enciphered field passes only when the view already holds an enabled filter with the same
    // field, expressions and values. That filter can be placed in another slot, but no new test on
    // the field is created.
    const bool moved = std::any_of(held.begin(), held.end(), [&f](const FilterType& h) {
      return h.enabled && h.whichfield == f.whichfield && h.expressions == f.expressions && h.values == f.values;
    });
    if (!moved) return Result::Fail(0, NotFilterable(m, f.whichfield));
  }
  m.views[static_cast<std::size_t>(view)].Filters[static_cast<std::size_t>(slot)] = f;
  FollowActive(db, view);
  return Done(db, report, std::string(f.enabled ? "filter " : "cleared filter ") + std::to_string(slot + 1) +
                              " of " + ViewLabel(m, view));
}

Result ActivateView(Database& db, int view, DesignReport& report) {
  MasterRecord& m = db.GetMasterRecord();
  if (view < 0 || view >= ViewCount(m)) return NoView(m, view);
  // A view whose action is not 0 is refused.
  if (m.views[static_cast<std::size_t>(view)].action != 0)
    return Result::Fail(0, ViewLabel(m, view) + " runs an action on the handheld; it cannot be made active");
  SetViewActive(view, db);
  return Done(db, report, ViewLabel(m, view) + " is active");
}

Result SetQuickSearchField(Database& db, int field, DesignReport& report) {
  MasterRecord& m = db.GetMasterRecord();
  // A field number out of range clears the quick search field instead of failing.
  if (field < 0 || field >= kNumFields) {
    m.quicksearchfield = 231;
    return Done(db, report, "no quick search field");
  }
  if (!UsedField(m, field)) return Result::Fail(0, "field " + std::to_string(field + 1) + " is not used");
  const int type = m.Fields[static_cast<std::size_t>(field)].fieldtype;
  // Heading fields are refused even where IsSearchableType accepts their type.
  if (!IsSearchableType(type) || type == kFieldHeading)
    return Result::Fail(0, "a " + std::string(FieldTypeName(type)) + " field cannot be searched");
  m.quicksearchfield = static_cast<std::uint8_t>(field);
  return Done(db, report, "quick search field is '" + FieldName(field, m) + "'");
}

}  // namespace corvane::design
