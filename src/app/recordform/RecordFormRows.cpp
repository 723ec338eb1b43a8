/*
 * Keeps the form's rows: it builds their widgets on a fresh page in the scroll area, lays them
 * out, and moves values between the widgets and the engine's working record. Build clears the old
 * page, creates the controls, and sizes the label column before placing the rows with it. It then
 * hands the page to the scroll area and connects the signals. Load fills every row with loading_
 * set, so the change signals this causes are not taken as edits. After that each edit goes
 * straight to the engine and triggers a recalculation, and WriteEdited writes the edited rows
 * again before a save. Signal handlers look the row up by field number each time rather than
 * keeping a pointer into rows_, and link clicks and menu events are only passed on as signals.
 */
#include "app/recordform/RecordFormRows.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include "app/common/Alerts.h"
#include "app/common/TextConvert.h"
#include "app/document/DocumentDatabase.h"
#include "app/recordform/DateTimeControl.h"
#include "app/recordform/PictureControl.h"
#include "app/recordform/RecordEditor.h"
#include "engine/FieldKinds.h"

namespace corvane::app {
namespace {

// Leaves the widget where it is when the row has no such control or no rectangle for it.
void SetRect(QWidget* w, const std::optional<FormRect>& r) {
  if (w && r) w->setGeometry(r->x, r->y, r->w, r->h);
}

// Byte length of the text once converted for the engine, which is the unit that workingSize is
// compared against.
int EngineBytes(const QString& text) { return static_cast<int>(ToEngineTextLossy(text).size()); }

}  // namespace

RecordFormRows::RecordFormRows(RecordEditor& engine, QScrollArea* scroll, QWidget* form, Alerts* alerts)
    : engine_(engine), scroll_(scroll), form_(form), alerts_(alerts) {}

RecordFormRows::~RecordFormRows() = default;

// The row structs hold only raw pointers. The widgets go with the page, which takeWidget hands
// back so that it can be deleted together with all its children.
void RecordFormRows::Clear() {
  rows_.clear();
  firstText_ = -1;
  if (page_) {
    delete scroll_->takeWidget();
    page_ = nullptr;
  }
}

void RecordFormRows::Build(int formWidth) {
  Clear();
  // The page is created without a parent, and setWidget later gives ownership of it to the scroll
  // area.
  page_ = new QWidget();
  page_->setObjectName(QStringLiteral("EditRecordScreenView"));
  page_->setAutoFillBackground(true);
  QPalette pal = page_->palette();
  pal.setColor(QPalette::Window, QColor(237, 237, 237));
  pal.setColor(QPalette::WindowText, Qt::black);
  page_->setPalette(pal);
  // Rows follow the engine's field order, the order that FitLoadedRecord compares against later.
  for (const FormField& f : engine_.Fields()) {
    RecordFormRow row;
    row.field = f;
    rows_.push_back(row);
  }
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    RecordFormRow& row = rows_[i];
    // form_ is the key-event filter for every editable control.
    CreateRowControls(row, page_, form_);
    // firstText_ keeps the index of the first row with a text or number box.
    if (firstText_ < 0 && (row.text || row.line)) firstText_ = static_cast<int>(i);
  }
  ApplyFormats();
  // Labels can only be measured once the controls and their fonts exist, and Place needs the width
  // that FitLabels settles, so this order matters.
  FitLabels();
  Place(formWidth);
  scroll_->setWidget(page_);
  // Signals are connected last, once the page is laid out and in the scroll area.
  for (const RecordFormRow& row : rows_) ConnectRow(row);
}

void RecordFormRows::ApplyFormats() {
  const FormatSettings& formats = engine_.Engine().Formats();
  // Time rows take the time format and Date rows the date format.
  for (RecordFormRow& row : rows_)
    if (row.dateTime)
      row.dateTime->UseCalendarFormat(row.field.type == kFieldTime ? formats.timeFormat : formats.dateFormat);
}

// The rows can stay when the fields match by number and enciphered flag, in the same order. Names
// and types are not compared.
bool RecordFormRows::FitLoadedRecord() const {
  const std::vector<FormField> fields = engine_.Fields();
  if (fields.size() != rows_.size()) return false;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].field != rows_[i].field.field || fields[i].enciphered != rows_[i].field.enciphered) return false;
  return true;
}

// Linear search that returns the first row with that field number, or null when there is none.
RecordFormRow* RecordFormRows::RowOfField(int field) {
  for (RecordFormRow& row : rows_)
    if (row.field.field == field) return &row;
  return nullptr;
}

void RecordFormRows::FitLabels() {
  // A link button stands in the label column, 30 short of its width.
  constexpr int kButtonMargin = 30;
  // Starts at kMinLabelWidth, so short names still get a usable column. For example, names 45 wide
  // measure 49, and the column stays 60.
  int widest = kMinLabelWidth;
  for (const RecordFormRow& row : rows_) {
    // Headings are left out of the measure, so their bold 14-point text does not widen the column.
    if (row.label && row.field.type != kFieldHeading)
      widest = std::max(widest, row.label->fontMetrics().horizontalAdvance(row.field.name) + 4);
    // A link button needs its whole size hint plus the 30-point margin.
    if (row.button) widest = std::max(widest, row.button->sizeHint().width() + kButtonMargin);
  }
  // Clamped at kMaxLabelWidth; longer names are elided below.
  labelWidth_ = std::min(widest, kMaxLabelWidth);
  for (RecordFormRow& row : rows_) {
    const QString& name = row.field.name;
    if (row.label && row.field.type != kFieldHeading) {
      // Elided to 4 less than the column, the same padding the measure added.
      const QString shown = row.label->fontMetrics().elidedText(name, Qt::ElideRight, labelWidth_ - 4);
      // Names that fit keep their text and tooltip. This also skips the button check, but a row
      // with a label never has a button.
      if (shown == name) continue;
      row.label->setText(shown);
      const QString why = row.label->toolTip();
      // The full name goes ahead of any tooltip already there, such as the enciphered notice.
      row.label->setToolTip(why.isEmpty() ? name : name + QLatin1Char('\n') + why);
    }
    if (row.button && row.button->sizeHint().width() > labelWidth_ - kButtonMargin) {
      // The button's frame takes what its text would: measure the text alone.
      const int frame = row.button->sizeHint().width() - row.button->fontMetrics().horizontalAdvance(name);
      row.button->setText(
          row.button->fontMetrics().elidedText(name, Qt::ElideRight, labelWidth_ - kButtonMargin - frame));
      row.button->setToolTip(name + QLatin1Char('\n') + row.button->toolTip());
    }
  }
}

void RecordFormRows::Place(int formWidth) {
  // There is nothing to place before Build has made a page.
  if (!page_) return;
  placedWidth_ = formWidth;
  // Desktop columns: the label column is labelWidth_ wide whatever formWidth is.
  const FormColumns columns = ComputeWideColumns(formWidth, labelWidth_);
  int y = kFirstRowY;
  // right grows past W only when a value rectangle ends further right, for example when the value
  // column keeps its minimum width on a narrow form. A form 600 wide whose rows end at 560 gets a
  // page 580 wide, while rows ending at 590 make it 594.
  int right = columns.W;  // the right end of the widest row
  for (RecordFormRow& row : rows_) {
    // Each row starts where the one above ended. Pictures are drawn at kFormPictureScale, which
    // makes their row taller.
    row.geometry = ComputeFormRow(row.field.type, row.field.enciphered, y, columns, kFormPictureScale);
    SetRect(row.label, row.geometry.label);
    SetRect(row.button, row.geometry.button);
    SetRect(row.pulldown, row.geometry.pulldown);
    // Enciphered rows have no value control, so their value rectangle is not applied.
    SetRect(ValueControl(row), row.geometry.value);
    if (const auto& v = row.geometry.value) right = std::max(right, v->x + v->w);
    y += row.geometry.height;
  }
  // The rows' page is 20 narrower than the form it stands for, or as wide
  // as its rows when the form is narrower than they can be (the picture,
  // the narrowest value column): then it scrolls sideways.
  page_->resize(std::max(formWidth - 20, right + kValueRightMargin), DocumentHeight());
}

// Handheld heights from CalculateFormHeight, plus the extra height each drawn picture takes at
// kFormPictureScale: 100 × (2 − 1) = 100 per non-enciphered Image. Example: a Text and an Image
// field give 30 + 53 + 112 + 100 = 295.
int RecordFormRows::DocumentHeight() const {
  std::vector<int> types;
  int extra = 0;
  for (const RecordFormRow& row : rows_) {
    types.push_back(row.field.type);
    if (row.field.type == kFieldImage && !row.field.enciphered)
      extra += kPictureHeight * (kFormPictureScale - 1);
  }
  return CalculateFormHeight(types) + extra;
}

void RecordFormRows::ConnectRow(const RecordFormRow& row) {
  const int field = row.field.field;
  // Both typing and setPlainText land in TextEdited, which ignores changes made while loading_ is
  // set.
  if (row.text)
    connect(row.text, &QPlainTextEdit::textChanged, this, [this, field] {
      if (RecordFormRow* r = RowOfField(field)) TextEdited(*r);
    });
  if (row.line)
    connect(row.line, &QLineEdit::textChanged, this, [this, field] {
      if (RecordFormRow* r = RowOfField(field)) TextEdited(*r);
    });
  // clicked fires only when the user toggles the box, not on setChecked from Load; loading_ is
  // checked as well.
  if (row.check)
    connect(row.check, &QCheckBox::clicked, this, [this, field](bool on) {
      if (loading_) return;
      if (RecordFormRow* r = RowOfField(field)) r->edited = true;
      engine_.SetChecked(field, on);
      CheckRecalc(field, false);
    });
  // A picture change is stored in the engine at once and then recalculated.
  if (row.picture)
    connect(row.picture, &PictureControl::pictureChanged, this, [this, field] {
      RecordFormRow* r = RowOfField(field);
      if (!r) return;
      r->edited = true;
      engine_.SetImage(field, r->picture->GetImageData());
      CheckRecalc(field, false);
    });
  if (row.dateTime)
    connect(row.dateTime, &DateTimeControl::dateTimeChanged, this, [this, field] {
      if (RecordFormRow* r = RowOfField(field)) DateTimeEdited(*r);
    });
  if (row.button)
    connect(row.button, &QPushButton::clicked, this, [this, field] { Q_EMIT linkClicked(field); });
  // Both the Popup button's menu and the pulldown's menu forward their events, where present. The
  // chosen action's data is the tag Build gave it.
  for (QMenu* menu : {row.popup ? row.popup->menu() : nullptr, row.pulldown ? row.pulldown->menu() : nullptr}) {
    if (!menu) continue;
    connect(menu, &QMenu::aboutToShow, this, [this, field, menu] { Q_EMIT menuAboutToShow(menu, field); });
    connect(menu, &QMenu::triggered, this, [this, field](QAction* a) { Q_EMIT menuItemChosen(field, a->data().toInt()); });
  }
}

void RecordFormRows::Load() {
  // loading_ keeps the change signals fired by filling the controls from counting as edits.
  loading_ = true;
  for (RecordFormRow& row : rows_) LoadRow(row);
  loading_ = false;
  // Calculated values are shown after all rows are filled, from the engine's current results.
  RefreshCalculatedRows();
}

void RecordFormRows::LoadRow(RecordFormRow& row) {
  // Reset for every row, enciphered ones included.
  row.edited = false;
  const int f = row.field.field;
  // Enciphered rows have only a label, so there is nothing to show.
  if (row.field.enciphered) return;
  switch (row.field.type) {
    case kFieldText:
    case kFieldNote:
    case kFieldDBPopup:
      row.text->setPlainText(engine_.Text(f));
      break;
    case kFieldInteger:
      row.line->setText(engine_.IntegerText(f));
      break;
    case kFieldFloat:
      row.line->setText(engine_.FloatText(f));
      break;
    case kFieldPopup:
      row.popup->setText(engine_.PopupHasValue(f) ? engine_.PopupText(f) : tr("No Value"));
      break;
    case kFieldCheckbox:
      row.check->setChecked(engine_.Checked(f));
      break;
    case kFieldUnique:
      row.valueLabel->setText(engine_.IntegerText(f));
      break;
    case kFieldImage:
      row.picture->ShowImage(engine_.Image(f));
      break;
    case kFieldDate:
      row.dateTime->ShowDays(engine_.DateDays(f));
      break;
    case kFieldTime:
      row.dateTime->ShowSeconds(engine_.TimeSeconds(f));
      break;
    case kFieldLinked:
      row.valueLabel->setText(engine_.LinkedText(f));
      break;
    // Relationship and Conditional rows show the engine's plain text in their value label.
    case kFieldRelationship:
    case kFieldConditional:
      row.valueLabel->setText(engine_.Text(f));
      break;
    case kFieldCalculated:
      row.valueLabel->setText(engine_.CalculatedText(f));
      break;
    default:
      break;
  }
}

// Calculated rows show CalculatedText and Conditional rows the engine's text. Enciphered rows and
// rows without a value label are skipped.
void RecordFormRows::RefreshCalculatedRows() {
  for (RecordFormRow& row : rows_) {
    if (row.field.enciphered || !row.valueLabel) continue;
    if (row.field.type == kFieldCalculated) row.valueLabel->setText(engine_.CalculatedText(row.field.field));
    if (row.field.type == kFieldConditional) row.valueLabel->setText(engine_.Text(row.field.field));
  }
}

void RecordFormRows::CheckRecalc(int field, bool always) {
  // The labels are refreshed only when the engine reports that the recalculation changed
  // something.
  if (engine_.CheckRecalc(field, always)) RefreshCalculatedRows();
}

void RecordFormRows::TextEdited(RecordFormRow& row) {
  // Changes made while loading_ is set come from this code and are ignored.
  if (loading_) return;
  const FormField& f = row.field;
  QString text = TextOf(row);
  // Text longer than the field holds is cut back in the box.
  QString cut = f.type == kFieldInteger ? CutIntegerText(text) : text;
  // Non-integer text is cut only when its engine byte length is above workingSize - 1. For
  // example, with workingSize 11, an 11-byte text goes to CutFormText with a limit of 10.
  if (f.type != kFieldInteger && EngineBytes(text) > f.workingSize - 1) cut = CutFormText(text, f.workingSize - 1);
  // A cut that only dropped carriage returns does not count: the box keeps what was typed, with no
  // rewrite and no warning.
  if (cut != text && !(f.type != kFieldInteger && cut == QString(text).remove(QLatin1Char('\r')))) {
    // Measured in engine bytes before the cut, for the warning.
    const int typedLength = static_cast<int>(EngineBytes(text));
    // Set around the rewrite so that the box's own textChanged does not re-enter TextEdited.
    loading_ = true;
    if (row.text) {
      row.text->setPlainText(cut);
      // Puts the cursor at the end of the kept text.
      row.text->moveCursor(QTextCursor::End);
    } else {
      row.line->setText(cut);
    }
    loading_ = false;
    text = cut;
    // Text is never cut without a word.
    if (f.type != kFieldInteger && alerts_)
      alerts_->Warn(form_, tr("The text was cut."),
                    tr("The text is %1 characters long; %2 holds at most %3, so only the first %3 "
                                   "were kept.")
                        .arg(typedLength)
                        .arg(f.name)
                        .arg(f.workingSize - 1));
  }
  // The row counts as edited, and the text, cut or not, goes to the engine on every change.
  row.edited = true;
  // Integer text goes through SetInteger, and every other box, Float included, through SetText.
  if (f.type == kFieldInteger)
    engine_.SetInteger(f.field, text);
  else
    engine_.SetText(f.field, text);
  CheckRecalc(f.field, false);
}

void RecordFormRows::DateTimeEdited(RecordFormRow& row) {
  // Ignored while loading. Otherwise the control's date or time goes to the engine and the fields
  // are recalculated.
  if (loading_) return;
  row.edited = true;
  if (row.field.type == kFieldDate)
    engine_.SetDate(row.field.field, row.dateTime->WhatIsDate());
  else
    engine_.SetTime(row.field.field, row.dateTime->WhatIsTime());
  CheckRecalc(row.field.field, false);
}

RecordFormRow* RecordFormRows::RefusedTypedValue(QString* why) {
  for (RecordFormRow& row : rows_) {
    const int type = row.field.type;
    // Only edited Integer and Float boxes are checked, and an empty refusal from the engine means
    // the text is accepted.
    if (row.field.enciphered || !row.edited || !row.line || (type != kFieldInteger && type != kFieldFloat)) continue;
    QString refused = engine_.TypedTextRefusal(row.field.field, TextOf(row));
    if (refused.isEmpty()) continue;
    // why may be null when the caller only needs the row.
    if (why) *why = std::move(refused);
    return &row;
  }
  return nullptr;
}

// Only types with an editable control are written here. Popup choices reached the engine when they
// were chosen, and value labels are not editable.
void RecordFormRows::WriteEdited() {
  for (RecordFormRow& row : rows_) {
    if (row.field.enciphered || !row.edited) continue;
    const int f = row.field.field;
    switch (row.field.type) {
      case kFieldText:
      case kFieldNote:
      case kFieldDBPopup:
        engine_.SetText(f, TextOf(row));
        break;
      case kFieldInteger:
        engine_.SetInteger(f, TextOf(row));
        break;
      case kFieldFloat:
        engine_.SetFloat(f, TextOf(row));
        break;
      case kFieldCheckbox:
        engine_.SetChecked(f, row.check->isChecked());
        break;
      case kFieldImage:
        engine_.SetImage(f, row.picture->GetImageData());
        break;
      case kFieldDate:
        engine_.SetDate(f, row.dateTime->WhatIsDate());
        break;
      case kFieldTime:
        engine_.SetTime(f, row.dateTime->WhatIsTime());
        break;
      default:
        break;
    }
  }
}

// Clears every edited flag, so that WriteEdited writes nothing until a row changes again.
void RecordFormRows::MarkSaved() {
  for (RecordFormRow& row : rows_) row.edited = false;
}

}  // namespace corvane::app
