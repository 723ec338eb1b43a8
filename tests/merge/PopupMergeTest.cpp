// Popup list merge rules: the two copies start with the items red green
// blue (made at minute 1000) and differ only by the steps listed.
#include <gtest/gtest.h>

#include "TwoDevices.h"

namespace corvane::mergetest {
namespace {

struct PopupCase {
  const char* title;
  std::vector<Step> steps;
  bool twoWay;
  int result;            // of SyncPopup on the Kind field
  const char* handheld;  // items after the merge
  const char* desktop;
  int handheldLog;  // entries in each copy's deleted-item log afterwards
  int desktopLog;
};

const PopupCase kPopupCases[] = {
    {"HandheldRenameReachesDesktop",
     {{On::Handheld, 2000, Do::RenameItem, "green", "lime"}},
     true, 1, "red lime blue", "red lime blue", 0, 0},
    {"HandheldRenameStaysOnHandheldOneWay",
     {{On::Handheld, 2000, Do::RenameItem, "green", "lime"}},
     false, 0, "red lime blue", "red green blue", 0, 0},
    {"NewerDesktopRenameWins",
     {{On::Handheld, 2000, Do::RenameItem, "green", "lime"},
      {On::Desktop, 2100, Do::RenameItem, "green", "olive"}},
     false, 1, "red olive blue", "red olive blue", 0, 0},
    {"RenamesInTheSameMinuteStayApart",
     {{On::Handheld, 2000, Do::RenameItem, "green", "lime"},
      {On::Desktop, 2000, Do::RenameItem, "green", "olive"}},
     true, 0, "red lime blue", "red olive blue", 0, 0},
    {"DesktopDeletionReachesHandheld",
     {{On::Desktop, 2000, Do::RemoveItem, "green"}},
     true, 1, "red blue", "red blue", 1, 1},
    // Deleting an item the other side deleted is not an option: it happens
    // in a one-way call to the first database too.
    {"DesktopDeletionReachesHandheldOneWay",
     {{On::Desktop, 2000, Do::RemoveItem, "green"}},
     false, 1, "red blue", "red blue", 1, 1},
    {"HandheldDeletionReachesDesktop",
     {{On::Handheld, 2000, Do::RemoveItem, "green"}},
     true, 1, "red blue", "red blue", 1, 1},
    {"HandheldDeletionStaysOnHandheldOneWay",
     {{On::Handheld, 2000, Do::RemoveItem, "green"}},
     false, 0, "red blue", "red green blue", 1, 0},
    {"HandheldRenameAfterDesktopDeletionComesBack",
     {{On::Desktop, 2000, Do::RemoveItem, "green"},
      {On::Handheld, 2100, Do::RenameItem, "green", "lime"}},
     true, 1, "red lime blue", "red blue lime", 0, 0},
    {"HandheldRenameAfterDesktopDeletionStaysOneWay",
     {{On::Desktop, 2000, Do::RemoveItem, "green"},
      {On::Handheld, 2100, Do::RenameItem, "green", "lime"}},
     false, 0, "red lime blue", "red blue", 0, 1},
    {"DesktopRenameAfterHandheldDeletionComesBack",
     {{On::Handheld, 2000, Do::RemoveItem, "green"},
      {On::Desktop, 2100, Do::RenameItem, "green", "olive"}},
     false, 1, "red blue olive", "red olive blue", 0, 0},
    {"NewItemsTravelBothWays",
     {{On::Handheld, 2000, Do::AddItem, "cyan"}, {On::Desktop, 2000, Do::AddItem, "pink"}},
     true, 1, "red green blue cyan pink", "red green blue pink cyan", 0, 0},
};

class PopupRules : public TwoDevices, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupRules, MergeGivesTheListedLists) {
  const PopupCase& c = GetParam();
  Apply(c.steps);
  EXPECT_EQ(SyncPopup(*handheld, *desktop, kKindField, c.twoWay), c.result);
  EXPECT_EQ(Items(*handheld), c.handheld);
  EXPECT_EQ(Items(*desktop), c.desktop);
  EXPECT_EQ(handheld->GetPopupList(kKindField)->numdeletedpopups(), c.handheldLog);
  EXPECT_EQ(desktop->GetPopupList(kKindField)->numdeletedpopups(), c.desktopLog);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, PopupRules, ::testing::ValuesIn(kPopupCases),
                         [](const auto& info) { return std::string(info.param.title); });

// The item that travels keeps its identity, so records that show it show
// the new text; its header (level included) goes with it.
TEST_F(TwoDevices, ATravellingItemKeepsItsWholeHeader) {
  Apply({{On::Desktop, 2000, Do::RenameItem, "green", "olive"}});
  PopupHeader& source = desktop->GetPopupList(kKindField)->items[1].header;
  source.level = 1;
  ASSERT_EQ(SyncPopups(*handheld, *desktop, 1), 1);
  const PopupHeader& got = handheld->GetPopupList(kKindField)->items[1].header;
  EXPECT_EQ(handheld->GetPopupList(kKindField)->items[1].text, "olive");
  EXPECT_EQ(PopupHeaderMatches(&got, &source), 1);
  EXPECT_EQ(StampValue(got.modified), 2000u);
  EXPECT_EQ(got.level, 1);
}

// A list at its 60-item limit takes no further item, yet the attempt
// counts as a change.
TEST_F(TwoDevices, AFullListTakesNothingButCountsAChange) {
  for (int i = 0; i < 56; ++i) {
    clock_.SetMinute(1500);
    AddItem(*handheld, "hh" + std::to_string(i));
    AddItem(*desktop, "dt" + std::to_string(i));
  }
  clock_.SetMinute(2000);
  AddItem(*handheld, "last-hh");  // both lists hold 60 now
  AddItem(*desktop, "last-dt");
  ASSERT_EQ(handheld->GetPopupList(kKindField)->numpopups(), 60);

  DatabaseMerger merger(*handheld, *desktop, true);
  EXPECT_TRUE(merger.MergePopupField(kKindField));
  EXPECT_EQ(handheld->GetPopupList(kKindField)->numpopups(), 60);
  EXPECT_EQ(desktop->GetPopupList(kKindField)->numpopups(), 60);
  EXPECT_EQ(FindItem(*handheld, "last-dt"), -1);
  int refused = 0;
  for (const MergeChange& change : merger.Report().changes)
    refused += change.action == MergeAction::PopupNotAdded;
  EXPECT_EQ(refused, 114);  // 57 new items each way
}

// When the first list has room for only some of the second's new items,
// the first ones in list order are taken.
TEST_F(TwoDevices, AnAlmostFullListTakesItemsInOrder) {
  clock_.SetMinute(1500);
  for (int i = 0; i < 55; ++i) AddItem(*handheld, "hh" + std::to_string(i));  // 58 items
  for (const char* item : {"x", "y", "z"}) AddItem(*desktop, item);
  ASSERT_EQ(SyncPopup(*handheld, *desktop, kKindField, 0), 1);
  EXPECT_EQ(handheld->GetPopupList(kKindField)->numpopups(), 60);
  EXPECT_NE(FindItem(*handheld, "x"), -1);
  EXPECT_NE(FindItem(*handheld, "y"), -1);
  EXPECT_EQ(FindItem(*handheld, "z"), -1);
}

// Every field's list is merged, not only the one the records use.
TEST_F(TwoDevices, SyncPopupsCoversEveryField) {
  clock_.SetMinute(2000);
  desktop->AddPopupValue("first field", 0);
  desktop->AddPopupValue("last field", 99);
  EXPECT_EQ(SyncPopups(*handheld, *desktop, 0), 1);
  EXPECT_EQ(Items(*handheld, 0), "first field");
  EXPECT_EQ(Items(*handheld, 99), "last field");
  EXPECT_EQ(SyncPopups(*handheld, *desktop, 0), 0);
}

}  // namespace
}  // namespace corvane::mergetest
