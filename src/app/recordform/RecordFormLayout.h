// The geometry of the record form, worked out from the schema's field width
// and the width of the form: the label and value columns, each row's
// controls and height, and the height of the whole column of rows. Plain
// arithmetic without widgets, so that the numbers can be checked on their
// own; the form lays its widgets out from these rectangles.
#pragma once

#include <optional>
#include <span>
#include <vector>

namespace corvane::app {

struct FormRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const FormRect&) const = default;
};

// The columns of a form `formWidth` points wide for a schema whose field
// width is `fieldWidth`: W = form width - 40, s = W / 160 (the handheld
// form is 160 points wide), value column V = trunc((fieldwidth + 80) * s),
// label column L = W - V - 3. Labels start at x = 20, values at W - V.
struct FormColumns {
  int W = 0;
  double s = 0;
  int V = 0;
  int L = 0;
  // How much of the value column's right end a value box with a popup
  // button beside it leaves to the button (the button is 29 wide, at W - 30).
  int popupRoom = 25;
  int valueX() const { return W - V; }
};
FormColumns ComputeFormColumns(int formWidth, int fieldWidth);

// The columns of the form on the desktop, where the window is wider than
// the handheld's proportions want: the label column is `labelWidth` wide
// (as wide as the longest name) whatever the form's width, and the value
// column takes the rest, from a gap after the labels to kValueRightMargin
// short of the page's right edge (the page is the form width - 20, and the
// scroll bar stands beside it). It is never
// narrower than kMinValueWidth: a form too narrow for that scrolls
// sideways. The rows are placed from these columns as from the handheld's,
// except that a box with a popup button beside it ends clear of the
// button.
FormColumns ComputeWideColumns(int formWidth, int labelWidth);

// The space between the label and the value columns, and the narrowest
// value column.
inline constexpr int kLabelGap = 12;
inline constexpr int kMinValueWidth = 160;
inline constexpr int kValueRightMargin = 4;

// The controls of one row. A rectangle is empty (none) when the row has no
// such control.
struct FormRow {
  std::optional<FormRect> label;    // field name
  std::optional<FormRect> button;   // Link, Linked, Relationship, External
  std::optional<FormRect> value;    // text box, check box, picture, date, value label
  std::optional<FormRect> pulldown; // the small popup button beside the value
  int height = 0;                   // how far the next row starts below
  bool headingFont = false;         // the label is a heading
};

// The row of a field of type `type` starting at y. An enciphered field gets
// its label only (for the button types a label instead of the button) and
// a row of 35. The picture is drawn `pictureScale` times its handheld size
// (its row grows by as much); 1 gives the handheld's 160 x 100 and 112.
FormRow ComputeFormRow(int type, bool enciphered, int y, const FormColumns& columns,
                       int pictureScale = 1);

// The height the rows of these field types take, as the handheld reserves
// it: 30, plus 53 for Text and DB Popup, 112 for Image and Note, 35 for the
// other types, nothing for an unused slot.
int CalculateFormHeight(std::span<const int> visibleTypes);

// The row height of a field type (enciphered rows excepted).
int RowHeightOfType(int type);

// Where rows start.
inline constexpr int kFirstRowY = 20;
// The picture field's drawing, in handheld pixels.
inline constexpr int kPictureWidth = 160;
inline constexpr int kPictureHeight = 100;

}  // namespace corvane::app
