// The one-line description of a form control shown in form listings, and
// the handheld font metrics used to size controls.
#pragma once

#include <cstdint>
#include <string>

#include "forms/FormTypes.h"

namespace corvane {

struct MasterRecord;

// Describes control `control` of `form` into `out`: for a button "Caption:"
// and its caption, for a field control "Field:" and the bound field's name,
// for a shape "Rectangle" or "Line", and so on; with `withType` the type word
// ("Button, ", "Popup, ", ...) comes first. Field names come from `schema`
// and are empty when it is null or the field number is out of range. Types 7
// and 12 or more give an empty text. 1, or 0 (and an empty text) when the
// control does not exist.
int GetControlDesc(const MasterRecord* schema, int control, const CVRecordType& form,
                   std::string& out, bool withType);

// Whether the control shows or edits its bound field (directly or as its
// caption), so that its field number means something.
bool ControlUsesField(const CVResourceType& control);

// Line height of a handheld font: 2 -> 14, 3 -> 10, 5 -> 7, 6 -> 19,
// 7 -> 15, any other font -> 11.
std::int16_t FntLineHeight(int fontID);
// max(height / line height, 1).
std::int16_t calcLinesFromHeight(std::int16_t height, int fontID);
// lines x line height, in 16 bits.
std::int16_t CalcHeightFromLines(std::int16_t lines, int fontID);

}  // namespace corvane
