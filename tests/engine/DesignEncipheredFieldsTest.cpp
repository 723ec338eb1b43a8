// Enciphered fields and the views: the handheld sorts and filters the bytes
// as stored, so a field that orders or filters records is not enciphered,
// and an enciphered field is tested by no new filter.
#include <gtest/gtest.h>

#include <functional>

#include "DesignFixture.h"
#include "engine/design/DesignProtection.h"
#include "engine/design/DesignViews.h"

namespace corvane {
namespace {

using namespace design;

// The refusal names each field and where it orders or filters records.
TEST_F(Design, EncipheringAFieldThatSortsOrFiltersIsRefused) {
  struct UseCase {
    const char* name;
    std::function<void(Database&)> use;  // Name orders or filters records
    const char* message;
  };
  auto filterName = [](Database& db, int view) {
    FilterSpec wanted;
    wanted.field = Field(db, "Name");
    wanted.text = "o";
    FilterType f;
    std::string why;
    ASSERT_TRUE(BuildFilter(db, wanted, f, why)) << why;
    DesignReport r;
    ASSERT_TRUE(SetViewFilter(db, view, 2, f, r).ok());
  };
  auto sortName = [](Database& db, int view) {
    DesignReport r;
    ASSERT_TRUE(SetViewSort(db, view, {{Field(db, "Price")}, {Field(db, "Name"), false}}, r).ok());
  };
  const std::vector<UseCase> cases = {
      {"sort key of an inactive view", [&](Database& db) { sortName(db, 1); }, "'Name' is a sort key of view 'Second'"},
      {"filter of the active view", [&](Database& db) { filterName(db, 0); }, "'Name' is tested by a filter of view 'First'"},
      {"both, in both views",
       [&](Database& db) {
         sortName(db, 0);
         sortName(db, 1);
         filterName(db, 1);
       },
       "'Name' is a sort key of view 'First', a sort key of view 'Second' and tested by a filter of view 'Second'"},
      {"the records sorted since",
       [](Database& db) { db.GetMasterRecord().Sorts[0] = SortType{static_cast<std::uint8_t>(Field(db, "Name")), 1}; },
       "'Name' is a key of the current sort order"},
  };
  for (const UseCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto db = FromCsv(kCsv);
    DesignReport report;
    ASSERT_TRUE(AddView(*db, "First", nullptr, report).ok());
    ASSERT_TRUE(AddView(*db, "Second", nullptr, report).ok());
    c.use(*db);
    const MasterRecord schema = db->GetMasterRecord();
    const Result refused =
        SetEncryption(*db, kEncipherFieldsAtOnce, {Field(*db, "Qty"), Field(*db, "Name")}, "pw", report);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.message, std::string(c.message) +
                                   ". An enciphered field can be neither a sort key nor tested by a filter: first "
                                   "remove it from those sort keys and filters");
    EXPECT_EQ(db->GetMasterRecord().encryptionsetting, schema.encryptionsetting);
    EXPECT_EQ(db->GetMasterRecord().Fields[static_cast<std::size_t>(Field(*db, "Qty"))].encrypt, 0);
    // Whole records are deciphered before they are sorted or filtered.
    EXPECT_TRUE(SetEncryption(*db, kEncipherWholeRecords, {}, "pw", report).ok());
  }

  // Two fields in the way: both named.
  auto db = FromCsv(kCsv);
  DesignReport report;
  ASSERT_TRUE(AddView(*db, "First", nullptr, report).ok());
  sortName(*db, 0);
  const Result two = SetEncryption(*db, kEncipherFieldsOnDemand, {Field(*db, "Name"), Field(*db, "Price")}, "pw", report);
  ASSERT_FALSE(two.ok());
  EXPECT_NE(two.message.find("'Name' is a sort key of view 'First'; 'Price' is a sort key of view 'First'."),
            std::string::npos)
      << two.message;
  EXPECT_NE(two.message.find("first remove them"), std::string::npos) << two.message;

  // Once the view no longer sorts by them, they are enciphered; then a new
  // filter on one is refused by the words and by the view alike.
  ASSERT_TRUE(SetViewSort(*db, 0, {{Field(*db, "Qty")}}, report).ok());
  ASSERT_TRUE(SetEncryption(*db, kEncipherFieldsAtOnce, {Field(*db, "Name"), Field(*db, "Price")}, "pw", report).ok());
  FilterSpec wanted;
  wanted.field = Field(*db, "Name");
  wanted.text = "o";
  FilterType f;
  std::string why;
  EXPECT_FALSE(BuildFilter(*db, wanted, f, why));
  EXPECT_EQ(why, "'Name' is enciphered; a filter cannot test it");
  f = EnabledFilter(Field(*db, "Name"));
  const Result set = SetViewFilter(*db, 0, 0, f, report);
  ASSERT_FALSE(set.ok());
  EXPECT_EQ(set.message, "'Name' is enciphered; a filter cannot test it");
  EXPECT_FALSE(db->GetMasterRecord().views[0].Filters[0].enabled);
  wanted.field = Field(*db, "Kind");
  EXPECT_TRUE(BuildFilter(*db, wanted, f, why)) << why;
}

// A view that already holds a filter on an enciphered field (as a file
// from elsewhere may) can still have it moved to another slot or cleared.
TEST_F(Design, AFilterOnAnEncipheredFieldHeldAlreadyCanBeMovedOrCleared) {
  auto db = FromCsv(kCsv);
  DesignReport report;
  ASSERT_TRUE(AddView(*db, "First", nullptr, report).ok());
  FilterSpec wanted;
  wanted.field = Field(*db, "Name");
  wanted.text = "o";
  FilterType held;
  std::string why;
  ASSERT_TRUE(BuildFilter(*db, wanted, held, why)) << why;
  ASSERT_TRUE(SetViewFilter(*db, 0, 1, held, report).ok());
  MasterRecord& m = db->GetMasterRecord();
  m.encryptionsetting = kEncipherFieldsAtOnce;
  m.Fields[static_cast<std::size_t>(Field(*db, "Name"))].encrypt = 1;
  EXPECT_TRUE(SetViewFilter(*db, 0, 0, held, report).ok());
  FilterType other = held;
  SetFixedText(other.expressions[0], "x");
  EXPECT_FALSE(SetViewFilter(*db, 0, 2, other, report).ok());
  FilterType cleared;
  ClearFilter(cleared);
  EXPECT_TRUE(SetViewFilter(*db, 0, 1, cleared, report).ok());
  EXPECT_TRUE(m.views[0].Filters[0].enabled);
  EXPECT_FALSE(m.views[0].Filters[1].enabled);
}

}  // namespace
}  // namespace corvane
