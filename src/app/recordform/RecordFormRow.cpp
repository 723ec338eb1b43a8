/*
 * Creates the widgets for one field's row on the form page and reads them back. CreateRowControls
 * picks the controls by field type: a label, or for link-style types a button in its place, then
 * one value control, and a small pulldown for fields with popup lists or date presets. Enciphered
 * fields stop after the label. The editable controls route their key events to `keys` through an
 * event filter. ValueControl and TextOf read back whichever control the row got, so callers need
 * not switch on the type.
 */
#include "app/recordform/RecordFormRow.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/recordform/DateTimeControl.h"
#include "app/recordform/PictureControl.h"
#include "engine/FieldKinds.h"

namespace corvane::app {

bool IsLinkButtonType(int type) {
  return type == kFieldLink || type == kFieldLinked || type == kFieldRelationship || type == kFieldExternal;
}

// Popup fields are not included: their list is the button's own menu, not a pulldown beside a box.
bool TakesPopupList(int type) {
  return type == kFieldText || type == kFieldInteger || type == kFieldFloat || type == kFieldNote ||
         type == kFieldDBPopup;
}

// A row has at most one of the two boxes, and any other row yields an empty string.
QString TextOf(const RecordFormRow& row) {
  if (row.text) return row.text->toPlainText();
  if (row.line) return row.line->text();
  return {};
}

// Checked in this order, falling back to the value label, which link-type rows also get beside
// their button. An enciphered row has none of these, so it yields null.
QWidget* ValueControl(const RecordFormRow& row) {
  if (row.text) return row.text;
  if (row.line) return row.line;
  if (row.popup) return row.popup;
  if (row.check) return row.check;
  if (row.picture) return row.picture;
  if (row.dateTime) return row.dateTime;
  return row.valueLabel;
}

void CreateRowControls(RecordFormRow& row, QWidget* parent, QObject* keys) {
  const FormField& f = row.field;
  const bool enciphered = f.enciphered;
  // Link-type fields show their name on the button instead. When enciphered they get no button, so
  // they need the label.
  if (!IsLinkButtonType(f.type) || enciphered) {
    row.label = new QLabel(f.name, parent);
    // Headings get a bold 14-point font, and FitLabels leaves them out of its width measure.
    if (f.type == kFieldHeading) {
      QFont bold = row.label->font();
      bold.setBold(true);
      bold.setPointSize(14);
      row.label->setFont(bold);
    }
  }
  // An enciphered row stops here: no value control, no pulldown and no button.
  if (enciphered) {
    row.label->setToolTip(QCoreApplication::translate("RecordFormRow", "This field is enciphered in this record."));
    return;
  }
  switch (f.type) {
    case kFieldText:
    case kFieldNote:
    case kFieldDBPopup:
      row.text = new QPlainTextEdit(parent);
      // Tab moves focus onward instead of typing a tab into the field.
      row.text->setTabChangesFocus(true);
      // Dynamic property that marks a Note box; otherwise the control is the same as for Text and
      // DB Popup.
      row.text->setProperty("note", f.type == kFieldNote);
      row.text->setAccessibleName(f.name);
      row.text->installEventFilter(keys);
      break;
    case kFieldInteger:
    case kFieldFloat:
      row.line = new QLineEdit(parent);
      row.line->setAccessibleName(f.name);
      row.line->installEventFilter(keys);
      break;
    case kFieldPopup:
      row.popup = new QPushButton(parent);
      row.popup->setAccessibleName(f.name);
      // The menu is owned by the button and filled by RecordFormPopupMenus each time it is about
      // to show.
      row.popup->setMenu(new QMenu(row.popup));
      row.popup->installEventFilter(keys);
      break;
    case kFieldCheckbox:
      row.check = new QCheckBox(parent);
      row.check->setAccessibleName(f.name);
      row.check->installEventFilter(keys);
      break;
    case kFieldImage:
      row.picture = new PictureControl(kFormPictureScale, parent);
      row.picture->setAccessibleName(f.name);
      row.picture->installEventFilter(keys);
      break;
    case kFieldDate:
    case kFieldTime:
      row.dateTime = new DateTimeControl(parent);
      if (f.type == kFieldTime) row.dateTime->SetTimeType();
      row.dateTime->setAccessibleName(f.name);
      // The filter goes on the control's inner editor and check box, not on the control itself.
      row.dateTime->Editor()->installEventFilter(keys);
      row.dateTime->CheckBox()->installEventFilter(keys);
      break;
    case kFieldUnique:
    case kFieldCalculated:
    case kFieldConditional:
      row.valueLabel = new QLabel(parent);
      // Read-only values: they can be selected with the mouse but not edited.
      row.valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
      break;
    default:
      break;
  }
  if (IsLinkButtonType(f.type)) {
    row.button = new QPushButton(f.name, parent);
    // With autoDefault off, the button does not become the default button that Enter presses when
    // it has focus.
    row.button->setAutoDefault(false);
    row.button->setToolTip(f.type == kFieldLinked
                               ? QCoreApplication::translate("RecordFormRow", "Open the record this one is linked to")
                               : QCoreApplication::translate("RecordFormRow", "Open the linked records"));
    // Link rows also get a value label, which ValueControl returns and Place puts in the value
    // column.
    row.valueLabel = new QLabel(parent);
  }
  // Date fields get the pulldown for their presets, although they take no popup list.
  if (TakesPopupList(f.type) || f.type == kFieldDate) {
    row.pulldown = new QToolButton(parent);
    row.pulldown->setPopupMode(QToolButton::InstantPopup);
    row.pulldown->setArrowType(Qt::DownArrow);
    row.pulldown->setMenu(new QMenu(row.pulldown));
    row.pulldown->setAccessibleName(QCoreApplication::translate("RecordFormRow", "%1 choices").arg(f.name));
    // With no focus, Tab goes from the box to the next row rather than stopping on the arrow.
    row.pulldown->setFocusPolicy(Qt::NoFocus);
    // The arrow is the whole button: no second menu arrow beside it.
    row.pulldown->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
  }
}

}  // namespace corvane::app
