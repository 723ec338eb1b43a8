// Copies whose differences are known by construction, shared by the tests
// of the diff and of the merge's dry run: records added, changed and
// deleted on each side, same-minute edits, popup and schema changes.
#pragma once

#include <string>
#include <vector>

#include "TwoDevices.h"

namespace corvane::mergetest {

// One copy pair to build from the shared base by applying its steps, paired with the exact
// DescribeDiff string that pair must produce; both test files loop over every entry and call SetUp
// before each one.
struct DifferenceCase {
  // Passed to SCOPED_TRACE, so a failing expectation names the case.
  const char* title;
  // Applied in order by SaveBoth; the number in a step is the stamp the change gets, as the
  // positions test reads back 2000 and 2100 from the changed record.
  std::vector<Step> steps;
  // The differences as DescribeDiff words them.
  const char* diff;
};

inline const std::vector<DifferenceCase>& DifferenceCases() {
  // A change stamped 2100 beats one at 2000 on the other copy, so "changed:second" names the copy
  // whose version is kept. Equal minutes give a conflict instead. A record deleted on one copy and
  // changed later on the other is restored, not deleted. In "everything at once" the words follow
  // DescribeDiff's grouping, not the step order, so the popup item comes first.
  static const std::vector<DifferenceCase> cases = {
      {"nothing changed", {}, ""},
      {"a record added on each side",
       {{On::Handheld, 2000, Do::Add, "D"}, {On::Desktop, 2100, Do::Add, "E"}},
       "first:D:added second:E:added"},
      {"deleted on the handheld, untouched on the desktop",
       {{On::Handheld, 2000, Do::Remove, "A"}},
       "second:A:deleted"},
      {"deleted on the handheld, changed on the desktop afterwards",
       {{On::Handheld, 2000, Do::Remove, "A"}, {On::Desktop, 2100, Do::Rename, "A", "A2"}},
       "second:A2:restored"},
      {"deleted on the desktop, changed on the handheld afterwards",
       {{On::Desktop, 2000, Do::Remove, "B"}, {On::Handheld, 2100, Do::Rename, "B", "B2"}},
       "first:B2:restored"},
      {"changed on both sides, the desktop later",
       {{On::Handheld, 2000, Do::Rename, "B", "B-hh"}, {On::Desktop, 2100, Do::Rename, "B", "B-dt"}},
       "changed:second:Name=B-hh|B-dt"},
      {"changed on both sides, the handheld later",
       {{On::Desktop, 2000, Do::Rename, "C", "C-dt"}, {On::Handheld, 2100, Do::Rename, "C", "C-hh"}},
       "changed:first:Name=C-hh|C-dt"},
      {"changed on both sides within the same minute",
       {{On::Handheld, 2000, Do::Rename, "B", "B-hh"}, {On::Desktop, 2000, Do::Rename, "B", "B-dt"}},
       "conflict:Name=B-hh|B-dt"},
      {"popup items added, deleted and changed",
       {{On::Handheld, 2000, Do::AddItem, "yellow"},
        {On::Desktop, 2000, Do::RemoveItem, "red"},
        {On::Desktop, 2100, Do::RenameItem, "green", "lime"}},
       "item:red:first:deleted item:green|lime:second item:yellow:first:added"},
      {"a field renamed on the desktop",
       {{On::Desktop, 2100, Do::RenameField, "0", "Title"}},
       "field:0:Name|Title schema:second"},
      {"everything at once",
       {{On::Handheld, 2000, Do::Add, "D"},
        {On::Desktop, 2000, Do::Remove, "A"},
        {On::Handheld, 2000, Do::Rename, "B", "B-hh"},
        {On::Desktop, 2000, Do::Rename, "B", "B-dt"},
        {On::Desktop, 2100, Do::Rename, "C", "C-dt"},
        {On::Desktop, 2200, Do::AddItem, "white"}},
       "item:white:second:added first:A:deleted first:D:added changed:second:Name=C|C-dt "
       "conflict:Name=B-hh|B-dt"},
  };
  // A function-local static, built once and returned by reference, so the range-for loops in both
  // tests hold valid references throughout.
  return cases;
}

}  // namespace corvane::mergetest
