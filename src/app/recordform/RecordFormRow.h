// One row of the record form: the controls a field gets by its type (a
// label, then a text box, number box, popup button, check box, picture,
// date or time control, value label or link button, and the small popup
// beside the value where the field has a popup list or date presets).
// Made here and placed and filled by RecordFormRows.
#pragma once

#include <QString>

#include "app/recordform/RecordEditor.h"
#include "app/recordform/RecordFormLayout.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace corvane::app {

class DateTimeControl;
class PictureControl;

// How many times its handheld size the picture is drawn.
inline constexpr int kFormPictureScale = 2;

// The controls of one row (null where the row has none).
struct RecordFormRow {
  FormField field;
  FormRow geometry;
  QLabel* label = nullptr;
  QPushButton* button = nullptr;      // link buttons
  QLabel* valueLabel = nullptr;       // Unique, Linked, Calculated, ...
  QLineEdit* line = nullptr;          // Integer, Float
  QPlainTextEdit* text = nullptr;     // Text, Note, DB Popup
  QToolButton* pulldown = nullptr;    // the small popup beside the value
  QPushButton* popup = nullptr;       // a Popup field's button
  QCheckBox* check = nullptr;
  PictureControl* picture = nullptr;
  DateTimeControl* dateTime = nullptr;
  bool edited = false;  // changed by the user since it was loaded
};

// Makes the row's controls for its field on `parent`; the editable ones
// report their keys to `keys` (the form's Page Up, Page Down and Enter).
// An enciphered field gets its label only.
void CreateRowControls(RecordFormRow& row, QWidget* parent, QObject* keys);

// The control that shows the row's value, or null.
QWidget* ValueControl(const RecordFormRow& row);

// The text in the row's text or number box; empty for other rows.
QString TextOf(const RecordFormRow& row);

// Link, Linked, Relationship and External fields are buttons.
bool IsLinkButtonType(int type);
// The field types whose value box has a popup list beside it.
bool TakesPopupList(int type);

}  // namespace corvane::app
