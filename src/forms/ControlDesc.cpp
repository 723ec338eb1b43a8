/*
 * Builds the one-line text that describes a form control, and converts between handheld font line
 * heights and control heights. GetControlDesc picks a type word and a body by the control's type.
 * Field controls show "Field:" and the bound field's name, taken from the schema. Buttons, labels
 * and tabs show a caption chosen by the caption source in Caption. ControlUsesField follows the
 * same split, so a caption that is literal text leaves the field number unused.
 */
#include "forms/ControlDesc.h"

#include <algorithm>

#include "storage/Schema.h"

namespace corvane {
namespace {

// A null schema gives an empty name, so descriptions still build without a schema.
std::string BoundFieldName(const MasterRecord* schema, const CVResourceType& control) {
  return schema ? FieldName(control.BoundField(), *schema) : std::string();
}

// The caption of a button, label or tab by its caption source: 2 the literal
// text, 0 the bound field's name, 1 the field's name and " Value".
std::string Caption(const MasterRecord* schema, const CVResourceType& control, bool isTab) {
  // Example: a tab with caption source 0 bound to field Price reads "Price Name", and a button
  // reads "Price". Any source other than 0, 1 or 2 gives an empty caption.
  switch (control.CaptionSource()) {
    case 2:
      return FixedText(control.text1.text);
    case 0:
      return BoundFieldName(schema, control) + (isTab ? " Name" : "");
    case 1:
      return BoundFieldName(schema, control) + " Value";
    default:
      return {};
  }
}

}  // namespace

bool ControlUsesField(const CVResourceType& control) {
  switch (control.Type()) {
    case kControlPopup:
    case kControlCheckbox:
    case kControlTextEntry:
    case kControlList:
    case kControlSignature:
    case kControlPictureButton:
      return true;
    case kControlButton:
    case kControlLabel:
    case kControlTab:
      // Caption source 2 is literal text, so the bound field number means nothing for these
      // controls.
      return control.CaptionSource() == 0 || control.CaptionSource() == 1;
    default:
      return false;
  }
}

int GetControlDesc(const MasterRecord* schema, int control, const CVRecordType& form,
                   std::string& out, bool withType) {
  out.clear();
  // `out` was already cleared, so a missing control gives 0 and an empty text.
  if (control < 0 || control >= static_cast<int>(form.controls.size())) return 0;
  const CVResourceType& c = form.controls[static_cast<std::size_t>(control)];
  const char* word = "";
  std::string text;
  switch (c.Type()) {
    case kControlButton:
      word = "Button, ";
      text = "Caption:" + Caption(schema, c, false);
      break;
    case kControlPopup:
      word = "Popup, ";
      text = "Field:" + BoundFieldName(schema, c);
      break;
    case kControlCheckbox:
      word = "Checkbox, ";
      text = "Field:" + BoundFieldName(schema, c);
      break;
    case kControlTextEntry:
      word = "Text Entry, ";
      text = "Field:" + BoundFieldName(schema, c);
      break;
    case kControlLabel:
      // "Caption:" is part of the type word here, unlike for a button, so without `withType` a
      // label shows only its bare caption.
      word = "Label, Caption:";
      text = Caption(schema, c, false);
      break;
    case kControlList:
      word = "List, ";
      text = "Field:" + BoundFieldName(schema, c);
      break;
    case kControlShape:
      word = "Shape, ";
      // A shape uses its caption source as its kind: 0 is a line, anything else a rectangle.
      text = c.CaptionSource() != 0 ? "Rectangle" : "Line";
      break;
    case kControlTab:
      word = "Tab, ";
      text = "Caption:" + Caption(schema, c, true);
      break;
    case kControlSignature:
      word = "Signature, ";
      text = "Field:" + BoundFieldName(schema, c);
      break;
    case kControlPictureButton:
      word = "Picture Button, ";
      text = "Field:" + BoundFieldName(schema, c);
      break;
    default:
      // An existing control of an unknown type still returns 1, with `out` left empty.
      return 1;
  }
  out = withType ? word + text : text;
  return 1;
}

std::int16_t FntLineHeight(int fontID) {
  switch (fontID) {
    case 2: return 14;
    case 3: return 10;
    case 5: return 7;
    case 6: return 19;
    case 7: return 15;
    default: return 11;
  }
}

std::int16_t calcLinesFromHeight(std::int16_t height, int fontID) {
  // Integer division rounds down, and the result is at least 1. For example, height 25 in font 2
  // gives 25/14 = 1, and height 5 in font 0 gives 0, raised to 1.
  return static_cast<std::int16_t>(std::max(height / FntLineHeight(fontID), 1));
}

std::int16_t CalcHeightFromLines(std::int16_t lines, int fontID) {
  // For example, 3 lines in font 6 give 57. The product is narrowed to int16_t.
  return static_cast<std::int16_t>(lines * FntLineHeight(fontID));
}

}  // namespace corvane
