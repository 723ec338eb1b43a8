// The schema of a new database.
#include <cstring>
#include <string>

#include "storage/Schema.h"

namespace corvane {

// Value-initialises every member and then sets the two value bounds to 0 and 65000; each filter
// slot of the master and of every view starts from this state.
void ClearFilter(FilterType& filter) {
  filter = FilterType{};
  filter.values = {0, 65000};
}

// Starts from ClearFilter's state, so the bounds are also 0 and 65000, then switches the filter on
// for the given field.
FilterType EnabledFilter(int field) {
  FilterType filter;
  ClearFilter(filter);
  filter.enabled = 1;
  filter.whichfield = field;
  return filter;
}

// field indexes Fields with no range check, so callers must pass 0 to kNumFields-1; the name is
// one-based, so slot 0 is named "Field 1".
void ResetFieldSlot(MasterRecord& master, int field) {
  FieldDefType& f = master.Fields[static_cast<std::size_t>(field)];
  f = FieldDefType{};
  SetFixedText(f.fieldname, "Field " + std::to_string(field + 1));
  f.fieldtype = kFieldUnused;
  f.sizealloc = 40;
  f.pixelsshown = 58;
  f.visible = 1;
  f.exportable = 1;
  f.behavior = 1;
  f.operatefieldnums[0] = kNoField;
  f.operatefieldnums[1] = kNoField;
}

// Every field slot and view is filled in before InitNewHeader is called, so that call receives the
// finished record m.
void SetDefaultRecordInfo(MasterRecord& m, IdentitySource& ids) {
  m = MasterRecord{};
  std::memcpy(m.header.data(), "Corva", 5);
  m.version = 3;
  m.Unique = 1;
  m.recordunique = 1;
  m.saveusername = 1;
  m.GlobalFind = 1;
  m.BackupDatabase = 1;
  SetFixedText(m.Author, "Other Corvane");

  for (int i = 0; i < kNumFields; ++i) {
    ResetFieldSlot(m, i);
    m.fieldorder[i] = static_cast<std::uint8_t>(i);
  }
  for (auto& s : m.Sorts) s = SortType{};
  for (auto& f : m.Filters) ClearFilter(f);

  m.SearchFieldNum = kNoField;
  m.quicksearchfield = 231;

  m.alarmenabled = 1;
  m.snoozetime = 1;
  m.alarmtimefield = 1;
  m.showfield2 = 1;

  for (auto& v : m.views) {
    for (auto& f : v.Filters) ClearFilter(f);
    for (auto& s : v.Sorts) s = SortType{};
    // Copies width, export and visibility from the master slots set up by the loop above, so that
    // loop must run before this one.
    for (int i = 0; i < kNumFields; ++i) {
      v.fieldorder[i] = static_cast<std::uint8_t>(i);
      v.Fields[i].pixelsshown = m.Fields[i].pixelsshown;
      v.Fields[i].exportable = m.Fields[i].exportable;
      v.Fields[i].visible = m.Fields[i].visible;
    }
  }

  m.encryptionsetting = 3;
  InitNewHeader(m.masterrecordheader, m, ids);
  GetUniqueIDBase(m.lastsynceduser.data(), ids);
  GetUniqueIDBase(m.currentuser.data(), ids);
}

}  // namespace corvane
