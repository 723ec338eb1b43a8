// Control descriptions and font metrics.
#include <gtest/gtest.h>

#include <memory>

#include "forms/ControlDesc.h"
#include "storage/Schema.h"

namespace corvane {
namespace {

// Builds a form holding one control. Word 0 of text1 is the type, word 1 is the caption source,
// text1.text is the caption and word 2 of text2 is the field index.
CVRecordType OneControl(int type, int captionSource, int field, const char* caption) {
  CVRecordType form;
  CVResourceType control;
  control.text1.values[0] = static_cast<std::int16_t>(type);
  control.text1.values[1] = static_cast<std::int16_t>(captionSource);
  SetFixedText(control.text1.text, caption);
  control.text2.values[2] = static_cast<std::int16_t>(field);
  form.controls.push_back(control);
  return form;
}

struct DescCase {
  int type, captionSource, field;
  const char* caption;
  const char* withType;
  const char* without;
};

// Only field 3 has a name. Caption source 2 uses the caption text, source 1 gives "Price Value",
// and source 0 gives "Price" on a button but "Price Name" on a tab. Any other source gives
// nothing. For a shape, source 1 means rectangle and 0 means line. A label drops the "Caption:"
// prefix when the type is left out. Field 150 or -1 gives an empty name, and types 0, 7 and 12
// give empty text.
TEST(ControlDesc, EveryControlType) {
  auto schema = std::make_unique<MasterRecord>();
  SetFixedText(schema->Fields[3].fieldname, "Price");
  const DescCase cases[] = {
      {1, 2, 3, "OK", "Button, Caption:OK", "Caption:OK"},
      {1, 0, 3, "OK", "Button, Caption:Price", "Caption:Price"},
      {1, 1, 3, "OK", "Button, Caption:Price Value", "Caption:Price Value"},
      {1, 7, 3, "OK", "Button, Caption:", "Caption:"},
      {2, 2, 3, "", "Popup, Field:Price", "Field:Price"},
      {3, 2, 3, "", "Checkbox, Field:Price", "Field:Price"},
      {4, 2, 3, "", "Text Entry, Field:Price", "Field:Price"},
      {5, 2, 3, "Total", "Label, Caption:Total", "Total"},
      {5, 1, 3, "Total", "Label, Caption:Price Value", "Price Value"},
      {6, 2, 3, "", "List, Field:Price", "Field:Price"},
      {8, 1, 3, "", "Shape, Rectangle", "Rectangle"},
      {8, 0, 3, "", "Shape, Line", "Line"},
      {9, 2, 3, "Page 1", "Tab, Caption:Page 1", "Caption:Page 1"},
      {9, 0, 3, "", "Tab, Caption:Price Name", "Caption:Price Name"},
      {9, 1, 3, "", "Tab, Caption:Price Value", "Caption:Price Value"},
      {10, 2, 3, "", "Signature, Field:Price", "Field:Price"},
      {11, 2, 3, "", "Picture Button, Field:Price", "Field:Price"},
      {2, 2, 150, "", "Popup, Field:", "Field:"},  // no such field
      {2, 2, -1, "", "Popup, Field:", "Field:"},
      {7, 2, 3, "x", "", ""},
      {12, 2, 3, "x", "", ""},
      {0, 2, 3, "x", "", ""},
  };
  for (const DescCase& c : cases) {
    const CVRecordType form = OneControl(c.type, c.captionSource, c.field, c.caption);
    std::string text;
    // A valid index returns 1 even when the type has no description, and each call replaces the
    // text.
    EXPECT_EQ(GetControlDesc(schema.get(), 0, form, text, true), 1);
    EXPECT_EQ(text, c.withType) << "type " << c.type << " source " << c.captionSource;
    EXPECT_EQ(GetControlDesc(schema.get(), 0, form, text, false), 1);
    EXPECT_EQ(text, c.without) << "type " << c.type << " source " << c.captionSource;
  }
}

// With a null schema, field names come out empty. An index outside the form returns 0 and clears
// the text: the "stale" value is gone after the call with index 1.
TEST(ControlDesc, WithoutSchemaAndOutOfRange) {
  const CVRecordType form = OneControl(4, 2, 3, "");
  std::string text = "stale";
  EXPECT_EQ(GetControlDesc(nullptr, 0, form, text, true), 1);
  EXPECT_EQ(text, "Text Entry, Field:");
  EXPECT_EQ(GetControlDesc(nullptr, 1, form, text, true), 0);
  EXPECT_EQ(text, "");
  EXPECT_EQ(GetControlDesc(nullptr, -1, form, text, true), 0);
}

// A caption with no terminating NUL is cut at its block, which is 128 characters as this test
// shows.
TEST(ControlDesc, CaptionTextIsBoundedByItsBlock) {
  CVRecordType form = OneControl(1, 2, 0, "");
  form.controls[0].text1.text.fill('A');  // no NUL anywhere
  std::string text;
  GetControlDesc(nullptr, 0, form, text, false);
  EXPECT_EQ(text, "Caption:" + std::string(128, 'A'));
}

// Font -3 gets 11, the same as fonts 0, 1, 4 and 8. Lines are the height divided by the font's
// line height and truncated: 44 / 14 = 3, while 13 / 14 = 0 is raised to 1. The reverse
// multiplies, 3 × 19 = 57, and 3000 × 19 = 57000 wraps when cast to a 16-bit value.
TEST(FontMetrics, LineHeightsAndConversions) {
  const int heights[][2] = {{0, 11}, {1, 11}, {2, 14}, {3, 10}, {4, 11}, {5, 7},
                            {6, 19}, {7, 15}, {8, 11}, {-3, 11}};
  for (const auto& h : heights) EXPECT_EQ(FntLineHeight(h[0]), h[1]) << h[0];
  EXPECT_EQ(calcLinesFromHeight(44, 2), 3);
  EXPECT_EQ(calcLinesFromHeight(13, 2), 1);
  EXPECT_EQ(calcLinesFromHeight(5, 6), 1);  // never fewer than one line
  EXPECT_EQ(calcLinesFromHeight(-40, 0), 1);
  EXPECT_EQ(CalcHeightFromLines(3, 6), 57);
  EXPECT_EQ(CalcHeightFromLines(3000, 6), static_cast<std::int16_t>(57000));  // 16-bit
}

}  // namespace
}  // namespace corvane
