/*
 * Connects the record form window to the engine's record form: every field read or write goes
 * through Form(), with texts converted between QString and engine text. It also packs drawings
 * into the ImageBytes field value and cuts typed text to field limits. Save and DeleteRecord work
 * on state_: the working copy, the record number and whether the record is new.
 */
#include "app/recordform/RecordEditor.h"

#include "app/common/TextConvert.h"
#include "engine/DocumentLinks.h"

namespace corvane::app {

std::int32_t DaysFromDate(int year, int month, int day) { return corvane::FormDaysFromDate(year, month, day); }

void DateFromDays(std::int32_t days, int* year, int* month, int* day) {
  corvane::FormDateFromDays(days, year, month, day);
}

// Removes carriage returns, then cuts the engine-text bytes to maxBytes: with maxBytes 5,
// "abcdefg" gives "abcde". Text that fits comes back as the QString without carriage returns. A
// negative limit counts as 0.
QString CutFormText(const QString& text, int maxBytes) {
  QString plain = text;
  plain.remove(QLatin1Char('\r'));
  std::string bytes = ToEngineTextLossy(plain);
  if (maxBytes < 0) maxBytes = 0;
  if (bytes.size() <= static_cast<std::size_t>(maxBytes)) return plain;
  bytes.resize(static_cast<std::size_t>(maxBytes));
  return FromEngineText(bytes);
}

// Drops the characters past kMaxIntegerDigits.
QString CutIntegerText(const QString& text) { return text.left(kMaxIntegerDigits); }

// Byte 0 flags whether any pixel is inked. Each row then takes kImageRowBytes bytes, with the
// leftmost pixel in the top bit. A gray value below 128 inks: x 10 on row 2 sets mask 0x80 >> 2 =
// 0x20 in byte 1 + 2 * kImageRowBytes + 1.
ImageBytes ImageFromGray(const std::uint8_t* gray) {
  ImageBytes image{};
  bool any = false;
  for (int r = 0; r < 100; ++r)
    for (int x = 0; x < 160; ++x)
      if (gray[r * 160 + x] < 128) {
        image[static_cast<std::size_t>(1 + kImageRowBytes * r + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        any = true;
      }
  image[0] = any ? 1 : 0;
  return image;
}

bool ImagePixel(const ImageBytes& image, int x, int row) {
  // Points outside 160 x 100 read as not inked.
  if (x < 0 || x >= 160 || row < 0 || row >= 100) return false;
  return (image[static_cast<std::size_t>(1 + kImageRowBytes * row + x / 8)] & (0x80 >> (x % 8))) != 0;
}

bool RecordEditor::Load(int record, bool isNew) { return Form().Load(record, isNew); }

// Copies each engine field description, converting only the name.
std::vector<FormField> RecordEditor::Fields() const {
  std::vector<FormField> rows;
  for (const corvane::FormFieldInfo& f : Form().Fields()) {
    FormField row;
    row.position = f.position;
    row.field = f.field;
    row.type = f.type;
    row.name = FromEngineText(f.name);
    row.enciphered = f.enciphered;
    row.workingSize = f.workingSize;
    row.decimals = f.decimals;
    row.appendPopup = f.appendPopup;
    rows.push_back(row);
  }
  return rows;
}

int RecordEditor::FieldWidth() const { return Form().FieldWidth(); }

void RecordEditor::MarkChanged(int field) { Form().MarkChanged(field); }

QString RecordEditor::Text(int field) const { return FromEngineText(Form().Text(field)); }

QString RecordEditor::IntegerText(int field) const { return QString::number(Form().Integer(field)); }

QString RecordEditor::FloatText(int field) const { return FromEngineText(Form().FloatText(field, DecimalComma())); }

bool RecordEditor::PopupHasValue(int field) const { return Form().PopupHasValue(field); }

QString RecordEditor::PopupText(int field) const { return FromEngineText(Form().PopupText(field)); }

bool RecordEditor::Checked(int field) const { return Form().Checked(field); }

ImageBytes RecordEditor::Image(int field) const { return Form().Image(field); }

std::int32_t RecordEditor::DateDays(int field) const { return Form().DateDays(field); }

int RecordEditor::TimeSeconds(int field) const { return Form().TimeSeconds(field); }

QString RecordEditor::LinkedText(int field) const { return FromEngineText(Form().LinkedText(field)); }

QString RecordEditor::CalculatedText(int field) const { return FromEngineText(Form().CalculatedText(field)); }

bool RecordEditor::SetText(int field, const QString& text) { return Form().SetText(field, ToEngineTextLossy(text)); }

bool RecordEditor::SetInteger(int field, const QString& text) {
  // The text is cut to the digit limit, then trimmed, before the engine parses it.
  return Form().SetInteger(field, ToEngineTextLossy(CutIntegerText(text).trimmed()));
}

bool RecordEditor::SetFloat(int field, const QString& text) {
  return Form().SetFloat(field, ToEngineTextLossy(text.trimmed()), DecimalComma());
}

// Empty when the engine accepts the typed text; otherwise the engine's reason.
QString RecordEditor::TypedTextRefusal(int field, const QString& text) const {
  QString why;
  return engine_.CheckTypedText(field, text, nullptr, &why) ? QString() : why;
}

bool RecordEditor::SetChecked(int field, bool on) { return Form().SetChecked(field, on); }

bool RecordEditor::SetImage(int field, const ImageBytes& image) { return Form().SetImage(field, image); }

bool RecordEditor::SetDate(int field, std::int32_t days) { return Form().SetDate(field, days); }

bool RecordEditor::SetTime(int field, int seconds) { return Form().SetTime(field, seconds); }

bool RecordEditor::SetPopupItem(int field, int index) { return Form().SetPopupItem(field, index); }

void RecordEditor::SetPopupNoValue(int field) { Form().SetPopupNoValue(field); }

std::vector<PopupMenuEntry> RecordEditor::PopupEntries(int field) const {
  std::vector<PopupMenuEntry> entries;
  for (const corvane::FormPopupEntry& e : Form().PopupEntries(field))
    entries.push_back({e.index, e.level, FromEngineText(e.text)});
  return entries;
}

QString RecordEditor::PopupItemText(int field, int index) const {
  return FromEngineText(Form().PopupItemText(field, index));
}

bool RecordEditor::CheckRecalc(int field, bool always) { return Form().CheckRecalc(field, always); }

bool RecordEditor::Edited() const { return Form().Edited(); }

// Returns 0 when nothing was stored, -1 when the engine refused (why is passed on to the engine),
// and 1 when the record was stored.
int RecordEditor::Save(QString* why) {
  // With no working copy, no record is being edited.
  if (!state_.working) {
    Form().ClearChanged();
    return 0;
  }
  // Viewing a record and saving it unchanged leaves it (and its stamps) as
  // it was; a new record is stored even when left empty.
  if (!state_.isNew && !Edited()) {
    Form().ClearChanged();
    return 0;
  }
  int number = state_.isNew ? corvane::kNewRecord : state_.record;
  if (!engine_.SaveFormRecord(*state_.working, &number, state_.isNew, why)) return -1;
  // A new record takes the number the engine gave it and is no longer new. loaded becomes the
  // stored copy.
  state_.record = number;
  state_.isNew = false;
  state_.loaded = *state_.working;
  return 1;
}

int RecordEditor::Neighbour(bool previous) const { return Form().Neighbour(previous); }

bool RecordEditor::DatabaseHasLinks() const { return Form().DatabaseHasLinks(); }

bool RecordEditor::DeleteRecord(LinkedDeletion* linked, const std::vector<DocumentDatabase*>& openDocuments,
                                    QString* why) {
  // A record that was never stored cannot be deleted.
  if (state_.isNew) return false;
  bool ok = false;
  if (!linked) {
    ok = engine_.DeleteRecord(state_.record, nullptr, why);
  } else {
    // The databases open in windows are the ones the links reach first.
    std::vector<corvane::Document*> others;
    for (DocumentDatabase* other : openDocuments)
      if (other) others.push_back(&other->EngineDocument());
    // open lives until the end of the block, so it spans the delete call and hands the links the
    // databases open in windows.
    const corvane::OpenDocuments open(engine_.EngineDocument(), others);
    ok = engine_.DeleteRecord(state_.record, &linked->Changes(), why);
  }
  // A successful delete drops the working copy, so a later Save stores nothing.
  if (ok) state_.working.reset();
  return ok;
}

}  // namespace corvane::app
