/*
 * Pure geometry for the record form: column widths, per-type row heights, the total form height
 * and each row's rectangles, all computed from numbers without shared state. ComputeFormColumns
 * scales everything to a width of 160 units. ComputeWideColumns instead gives a fixed label column
 * and a value column that stretches. ComputeFormRow then places one row's label, value, pulldown
 * or button at height y in either scheme.
 */
#include "app/recordform/RecordFormLayout.h"

#include <algorithm>

namespace corvane::app {
namespace {

// Field type codes, as the schema numbers them.
enum : int {
  // The codes double as indexes: CalculateFormHeight accepts only 0 through kExternal.
  kUnused = 0, kText = 1, kInteger = 2, kFloat = 3, kPopup = 4, kCheckbox = 5, kUnique = 6,
  kImage = 7, kDate = 8, kTime = 9, kLink = 10, kLinked = 11, kNote = 12, kHeading = 13,
  kDBPopup = 14, kCalculated = 15, kRelationship = 16, kConditional = 17, kExternal = 18,
};

// These rows show a button in the label column beside a value, with no label.
bool IsButtonType(int type) {
  return type == kLink || type == kLinked || type == kRelationship || type == kExternal;
}

}  // namespace

FormColumns ComputeFormColumns(int formWidth, int fieldWidth) {
  FormColumns c;
  // Example: form 360, field width 40 gives W=320 and s=2. Then V=(40+80)*2=240 and
  // L=320-240-3=77.
  c.W = formWidth - 40;
  c.s = static_cast<double>(c.W) / 160.0;
  c.V = static_cast<int>((fieldWidth + 80) * c.s);
  c.L = c.W - c.V - 3;
  return c;
}

FormColumns ComputeWideColumns(int formWidth, int labelWidth) {
  FormColumns c;
  c.L = std::max(0, labelWidth);
  const int valueX = 20 + c.L + kLabelGap;
  // V fills to the right margin but never drops below kMinValueWidth. Then W=valueX+V can exceed
  // the form's inner width.
  c.V = std::max(kMinValueWidth, formWidth - 20 - kValueRightMargin - valueX);
  c.W = valueX + c.V;
  c.s = static_cast<double>(c.W) / 160.0;
  // The room kept at the right of text, number and date values for their pulldown.
  c.popupRoom = 32;
  return c;
}

int RowHeightOfType(int type) {
  switch (type) {
    // Unused fields take no height; every type not listed here takes 35.
    case kUnused:
      return 0;
    case kText:
    case kDBPopup:
      return 53;
    case kImage:
    case kNote:
      return 112;
    default:
      return 35;
  }
}

int CalculateFormHeight(std::span<const int> visibleTypes) {
  int height = 30;
  // Starts at 30. Example: Text, Integer and Note give 30+53+35+112=230. Codes outside
  // 0..kExternal add nothing.
  for (int type : visibleTypes)
    if (type >= 0 && type <= kExternal) height += RowHeightOfType(type);
  return height;
}

FormRow ComputeFormRow(int type, bool enciphered, int y, const FormColumns& c, int pictureScale) {
  FormRow row;
  const int W = c.W, V = c.V, L = c.L, vx = c.valueX(), room = c.popupRoom;
  const FormRect label{20, y, L, 20};
  // An enciphered field shows only its label at height 35, whatever its type. Date and Time labels
  // are 25 high to match their rows.
  if (enciphered) {
    row.label = (type == kDate || type == kTime) ? FormRect{20, y, L, 25} : label;
    row.height = 35;
    return row;
  }
  row.height = RowHeightOfType(type);
  if (IsButtonType(type)) {
    row.button = FormRect{20, y, L - 30, 25};
    row.value = FormRect{vx, y, V, 20};
    return row;
  }
  switch (type) {
    case kText:
      row.label = label;
      // The pulldown sits 30 in from W and is 29 wide, so it ends at W-1, inside the room its
      // value leaves.
      row.pulldown = FormRect{W - 30, y - 1, 29, 23};
      row.value = FormRect{vx, y, V - room, 37};
      break;
    case kInteger:
    case kFloat:
      row.label = label;
      row.pulldown = FormRect{W - 30, y, 29, 22};
      row.value = FormRect{vx, y, V - room, 22};
      break;
    case kPopup:
      row.label = label;
      row.value = FormRect{vx, y, V, 25};
      break;
    case kCheckbox:
    case kUnique:
    case kCalculated:
    case kConditional:
      row.label = label;
      row.value = FormRect{vx, y, V, 20};
      break;
    case kImage:
      row.label = label;
      // A scale below 1 counts as 1. Each extra step adds one picture height to the row. Example:
      // scale 2 makes an Image row 112 plus kPictureHeight tall.
      if (pictureScale < 1) pictureScale = 1;
      row.value = FormRect{vx, y, kPictureWidth * pictureScale, kPictureHeight * pictureScale};
      row.height += kPictureHeight * (pictureScale - 1);
      break;
    case kDate:
      row.label = FormRect{20, y, L, 25};
      row.value = FormRect{vx, y, V - room, 25};
      row.pulldown = FormRect{W - 30, y + 1, 29, 23};
      break;
    case kTime:
      row.label = FormRect{20, y, L, 25};
      row.value = FormRect{vx, y, V, 25};
      break;
    case kNote:
      row.label = label;
      row.pulldown = FormRect{W - 30, y - 1, 29, 23};
      row.value = FormRect{vx, y, V - room, 95};
      break;
    case kHeading:
      // A heading is a label across the whole width W, with no value.
      row.label = FormRect{20, y, W, 20};
      row.headingFont = true;
      break;
    case kDBPopup:
      row.label = label;
      row.pulldown = FormRect{W - 30, y - 1, 29, 23};
      row.value = FormRect{vx, y, V - room, 40};
      break;
    // Unused and unknown codes get no rectangles, only the height RowHeightOfType gave them.
    default:
      break;
  }
  return row;
}

}  // namespace corvane::app
