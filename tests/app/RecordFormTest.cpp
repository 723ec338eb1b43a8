// The record form: rows generated from a schema with every field type, the
// values shown, the editing handlers' bytes and cutting rules, popup menus,
// presets, calculations, saving (only real edits stamp), moving between
// records, new records and deleting with its alerts and permissions.
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "FormTestSupport.h"
#include "app/recordform/DateTimeControl.h"
#include "app/recordform/PictureControl.h"
#include "app/recordform/PopupListEditor.h"
#include "app/recordform/RecordForm.h"
#include "app/application/Corvane3Application.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/databasewindow/Corvane3DatabaseWindow.h"
#include "platform/MemorySettingsStore.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

// Packs two-bit values for add, edit and delete at bit positions 2, 4 and 6. For example,
// Permissions(0, 3, 0) is 3 << 4 = 48.
int Permissions(int add, int edit, int del) { return (add << 2) | (edit << 4) | (del << 6); }

// Writes a database holding every field type, shaped by the options, into the fixture's directory
// and opens it. If writing fails, window stays null and Form returns null.
struct Fixture : AppFixture {
  QString path;
  Corvane3DatabaseWindow* window = nullptr;

  explicit Fixture(const FormDatabaseOptions& options = {}) {
    path = dir.filePath(QStringLiteral("Everything.pdb"));
    if (WriteFormDatabase(path, options)) window = app.OpenPath(path, std::nullopt);
  }
  // With isNew set, the form opens on a new record instead of record number record.
  RecordForm* Form(int record, bool isNew = false) {
    return window ? window->OpenRecordForm(record, isNew) : nullptr;
  }
  // Saves the document and reads the file back.
  FileRecords Saved() {
    window->SaveDocument();
    return *ReadDatabase(path);
  }
};

// Returns the first action whose text matches exactly, or null. Submenus are not searched, so
// items under a parent must be looked up in the submenu itself.
QAction* ActionTitled(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

// Chooses a popup item as a user would: it finds the action by title and passes the action's data,
// the item's identifier, to PopupItemChosen. If the item is missing, QVERIFY2 returns from this
// helper and the failure is recorded for the test.
void Choose(RecordForm* form, int field, const QString& text, QMenu* in = nullptr) {
  QMenu* menu = in ? in : form->PopupMenuOf(field);
  QAction* a = ActionTitled(menu, text);
  QVERIFY2(a, qPrintable(text));
  form->PopupItemChosen(field, a->data().toInt());
}

}  // namespace

class RecordFormTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each generated row carries its field's index in order. Each type gets its own control: text,
  // line, popup, check box, picture or date-time.
  void RowsFollowTheSchema() {
    Fixture f;
    QVERIFY(f.window);
    RecordForm* form = f.Form(0);
    QVERIFY(form);
    const auto& rows = form->Rows();
    QCOMPARE(static_cast<int>(rows.size()), kFormFieldCount);
    for (int i = 0; i < kFormFieldCount; ++i) QCOMPARE(rows[static_cast<std::size_t>(i)].field.field, i);
    auto* r = form->RowOfField(kName);
    QVERIFY(r->text && r->pulldown && r->label);
    QVERIFY(form->RowOfField(kCount)->line);
    QVERIFY(form->RowOfField(kColour)->popup);
    QVERIFY(form->RowOfField(kDone)->check);
    QVERIFY(form->RowOfField(kSketch)->picture);
    QVERIFY(form->RowOfField(kDue)->dateTime && form->RowOfField(kDue)->pulldown);
    QVERIFY(form->RowOfField(kAt)->dateTime && !form->RowOfField(kAt)->pulldown);
    // The four link-type fields show a button in place of a label.
    for (int link : {kOrders, kOwner, kRelated, kExtra}) {
      QVERIFY(form->RowOfField(link)->button);
      QVERIFY(!form->RowOfField(link)->label);
    }
    // The heading row has a bold label and no value label.
    QVERIFY(!form->RowOfField(kSection)->valueLabel && form->RowOfField(kSection)->label->font().bold());
    QCOMPARE(form->FirstTextRow(), 0);
    // The widgets stand where the layout puts them.
    const FormRect v = *form->RowOfField(kCount)->geometry.value;
    QCOMPARE(form->RowOfField(kCount)->line->geometry(), QRect(v.x, v.y, v.w, v.h));
    // The widgets must match the layout's value rectangle. Count's row starts at 20 + 53: the
    // first row's y plus the height of the Text row above it.
    QCOMPARE(form->RowOfField(kCount)->geometry.value->y, 20 + 53);
  }

  // Record 0's stored values as the controls show them. kAt and kDue hold no value, and the time
  // control shows "No Time". The form is cancelled before the second record is opened.
  void ValuesAreShown() {
    Fixture f;
    RecordForm* form = f.Form(0);
    QCOMPARE(form->RowOfField(kName)->text->toPlainText(), QStringLiteral("apple"));
    QCOMPARE(form->RowOfField(kCount)->line->text(), QStringLiteral("3"));
    QCOMPARE(form->RowOfField(kPrice)->line->text(), QStringLiteral("1.50"));
    QCOMPARE(form->RowOfField(kColour)->popup->text(), QStringLiteral("Red"));
    QVERIFY(form->RowOfField(kDone)->check->isChecked());
    QCOMPARE(form->RowOfField(kNumber)->valueLabel->text(), QStringLiteral("1"));
    QCOMPARE(form->RowOfField(kNotes)->text->toPlainText(), QStringLiteral("first\nsecond"));
    // The calculated field shows 6 and the conditional shows "small" for record 0's count of 3.
    QCOMPARE(form->RowOfField(kDouble)->valueLabel->text(), QStringLiteral("6"));
    QCOMPARE(form->RowOfField(kBig)->valueLabel->text(), QStringLiteral("small"));
    QVERIFY(!form->RowOfField(kAt)->dateTime->HasValue());
    QVERIFY(form->RowOfField(kAt)->dateTime->NoValueLabel()->text() == QStringLiteral("No Time"));
    QVERIFY(!form->RowOfField(kDue)->dateTime->HasValue());
    form->CancelButtonPressed();
    RecordForm* second = f.Form(1);
    QCOMPARE(second->RowOfField(kColour)->popup->text(), QStringLiteral("Orange"));
    QCOMPARE(second->RowOfField(kBig)->valueLabel->text(), QStringLiteral("big"));
  }

  // With notes enciphered, the Notes row keeps only its label and a 35 height. The form's height
  // still counts the Note type, and saving another field leaves the enciphered bytes untouched.
  void EncipheredFieldShowsItsLabelOnly() {
    FormDatabaseOptions o;
    o.encipherNotes = true;
    Fixture f(o);
    RecordForm* form = f.Form(1);
    auto* notes = form->RowOfField(kNotes);
    QVERIFY(notes->field.enciphered);
    QVERIFY(notes->label && !notes->text && !notes->pulldown);
    QCOMPARE(notes->geometry.height, 35);
    // The height still reserves the Note's 112.
    std::vector<int> types;
    for (const auto& row : form->Rows()) types.push_back(row.field.type);
    // The form's document height is the height computed from the row types plus 100.
    QCOMPARE(form->DocumentHeight(), CalculateFormHeight(types) + 100);
    // Saving an edit leaves the enciphered bytes as they were.
    const auto before = *ReadDatabase(f.path);
    form->RowOfField(kName)->text->setPlainText(QStringLiteral("bananas"));
    form->SaveButtonPressed();
    const FileRecords after = f.Saved();
    QCOMPARE(after.Slot(1, kNotes), before.Slot(1, kNotes));
    QCOMPARE(after.Text(1, kName), std::string("bananas"));
  }

  // Name takes at most ten characters and Count twelve. Longer input is cut in the widget and in
  // the engine's value alike.
  void TextIsCutToTheFieldsSize() {
    Fixture f;
    RecordForm* form = f.Form(0);
    auto* name = form->RowOfField(kName);
    name->text->setPlainText(QStringLiteral("abcdefghijklmno"));
    QCOMPARE(name->text->toPlainText(), QStringLiteral("abcdefghij"));
    QCOMPARE(form->Engine().Text(kName), QStringLiteral("abcdefghij"));
    auto* count = form->RowOfField(kCount);
    count->line->setText(QStringLiteral("1234567890123"));
    QCOMPARE(count->line->text(), QStringLiteral("123456789012"));
  }

  // Typing into Count recomputes the calculated and conditional rows at once, before any save.
  void IntegerTyped() {
    Fixture f;
    RecordForm* form = f.Form(0);
    // The calculation and the condition depending on it are shown at once.
    form->RowOfField(kCount)->line->setText(QStringLiteral("42"));
    QCOMPARE(form->RowOfField(kBig)->valueLabel->text(), QStringLiteral("big"));
    form->RowOfField(kCount)->line->setText(QStringLiteral("-42"));
    QCOMPARE(form->RowOfField(kDouble)->valueLabel->text(), QStringLiteral("-84"));
    QCOMPARE(form->RowOfField(kBig)->valueLabel->text(), QStringLiteral("small"));
    form->SaveButtonPressed();
    const FileRecords saved = f.Saved();
    // 0xFFFFFFD6 is -42 as a 32-bit two's-complement value, stored low byte first.
    QCOMPARE(saved.Slot(0, kCount), (std::vector<std::uint8_t>{0xD6, 0xFF, 0xFF, 0xFF}));
    QCOMPARE(saved.Text(0, kDouble), std::string("-84"));
  }

  // Text typed into a number box that the engine cannot read as the
  // field's type is refused with its words before anything is saved, also
  // when moving to another record; corrected, it is saved.
  void TypedNumbersTheEngineCannotReadAreRefused() {
    Fixture f;
    RecordForm* form = f.Form(0);
    // Counts alerts from this point, so any alerts raised while opening do not affect the checks
    // below.
    const std::size_t asked = f.alerts.asked.size();
    form->RowOfField(kCount)->line->setText(QStringLiteral("12abc"));
    form->SaveButtonPressed();
    QCOMPARE(f.alerts.asked.size(), asked + 1);
    QCOMPARE(f.alerts.asked.back().title, QStringLiteral("The record was not saved."));
    QVERIFY2(f.alerts.asked.back().text.startsWith(QStringLiteral("'12abc' is not a whole number; field 'Count' takes")),
             qPrintable(f.alerts.asked.back().text));
    // The refused save neither accepts the form nor marks the document edited.
    QVERIFY(form->result() != QDialog::Accepted);
    QVERIFY(!f.window->Document().IsEdited());

    form->RowOfField(kCount)->line->setText(QStringLiteral("12"));
    form->RowOfField(kPrice)->line->setText(QStringLiteral("1,5"));
    // Moving to the next record runs the same check: the Price text is refused and the form stays
    // on record 0.
    form->NextButtonPressed();
    QCOMPARE(f.alerts.asked.size(), asked + 2);
    QVERIFY2(f.alerts.asked.back().text.startsWith(QStringLiteral("'1,5' is not a number; field 'Price' takes a number "
                                                                  "such as 3.25")),
             qPrintable(f.alerts.asked.back().text));
    QCOMPARE(form->Engine().RecordNumber(), 0);
    QVERIFY(!f.window->Document().IsEdited());

    form->RowOfField(kPrice)->line->setText(QStringLiteral("1.5"));
    form->SaveButtonPressed();
    // After the correction the save raises no new alert. The count is stored as four bytes, low
    // first, and the price with two places.
    QCOMPARE(f.alerts.asked.size(), asked + 2);
    const FileRecords saved = f.Saved();
    QCOMPARE(saved.Slot(0, kCount), (std::vector<std::uint8_t>{12, 0, 0, 0}));
    QCOMPARE(saved.Text(0, kPrice), std::string("1.50"));
  }

  // Moving between records and saving with no edits must leave the document unedited.
  void ViewingChangesNothing() {
    Fixture f;
    const QByteArray before = ReadBytes(f.path);
    RecordForm* form = f.Form(0);
    form->NextButtonPressed();
    form->NextButtonPressed();
    form->PreviousButtonPressed();
    form->SaveButtonPressed();
    QVERIFY(!f.window->Document().IsEdited());
    // Even a save of the document writes the records exactly as they were.
    f.window->SaveDocument();
    const FileRecords after = *ReadDatabase(f.path);
    // The bytes read before opening are written to a second file and parsed, so both sides are
    // compared as parsed records.
    const FileRecords original = [&] {
      WriteBytes(f.dir.filePath(QStringLiteral("before.pdb")), before);
      return *ReadDatabase(f.dir.filePath(QStringLiteral("before.pdb")));
    }();
    QCOMPARE(after.records, original.records);
  }

  // Only record 2 is edited. Its "\r\n" is stored as "\n", record 0's stamp and record 1 are
  // unchanged, and record 2's stamp is not earlier than before.
  void SavingAnEditStampsTheRecord() {
    Fixture f;
    const FileRecords before = *ReadDatabase(f.path);
    RecordForm* form = f.Form(2);
    form->RowOfField(kNotes)->text->setPlainText(QStringLiteral("line one\r\nline two"));
    form->SaveButtonPressed();
    QVERIFY(f.window->Document().IsEdited());
    const FileRecords after = f.Saved();
    QCOMPARE(after.Text(2, kNotes), std::string("line one\nline two"));
    QCOMPARE(after.Modified(0), before.Modified(0));
    QCOMPARE(after.records[1], before.records[1]);
    QVERIFY(after.Modified(2) >= before.Modified(2));
    QVERIFY(after.records[2] != before.records[2]);
  }

  // Cancel drops the typed change, so both the edited flag and the saved records stay as opened.
  void CancelKeepsTheRecord() {
    Fixture f;
    const FileRecords before = *ReadDatabase(f.path);
    RecordForm* form = f.Form(0);
    form->RowOfField(kName)->text->setPlainText(QStringLiteral("pear"));
    form->CancelButtonPressed();
    QVERIFY(!f.window->Document().IsEdited());
    QCOMPARE(f.Saved().records, before.records);
  }

  // Sorts by Name ascending with the second and third keys unused (-1). Renaming apple to zucchini
  // and saving moves it to the end, leaving banana first.
  void SavingRepositionsByTheSortKey() {
    Fixture f;
    std::array<SortKey, 3> keys{};
    keys[0] = SortKey{kName, true};
    keys[1].field = keys[2].field = -1;
    f.window->PerformSort(keys);
    RecordForm* form = f.Form(0);  // apple
    form->RowOfField(kName)->text->setPlainText(QStringLiteral("zucchini"));
    form->SaveButtonPressed();
    const FileRecords saved = f.Saved();
    QCOMPARE(saved.Text(0, kName), std::string("banana"));
    QCOMPARE(saved.Text(2, kName), std::string("zucchini"));
  }

  // The float is stored with the field's places: 3.14159 becomes "3.14".
  void FloatIsPrintedWithItsPlaces() {
    Fixture f;
    RecordForm* form = f.Form(2);
    form->RowOfField(kPrice)->line->setText(QStringLiteral("3.14159"));
    form->SaveButtonPressed();
    QCOMPARE(f.Saved().Text(2, kPrice), std::string("3.14"));
  }

  // Separators are skipped when collecting titles. "Warm" carries a submenu of two items, so Amber
  // is found through that submenu.
  void PopupMenuNestsByLevel() {
    Fixture f;
    RecordForm* form = f.Form(2);
    QMenu* menu = form->PopupMenuOf(kColour);
    QStringList titles;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) titles << a->text();
    QCOMPARE(titles, (QStringList{"Red", "Warm", "Blue", "No Value", "Edit Popup List.."}));
    QMenu* warm = ActionTitled(menu, QStringLiteral("Warm"))->menu();
    QVERIFY(warm);
    QCOMPARE(warm->actions().size(), 2);
    // An item with sub-items stores nothing.
    Choose(form, kColour, QStringLiteral("Warm"));
    QVERIFY(!form->Engine().PopupHasValue(kColour));
    // A leaf stores its identity and shows its text.
    Choose(form, kColour, QStringLiteral("Amber"), warm);
    QCOMPARE(form->RowOfField(kColour)->popup->text(), QStringLiteral("Amber"));
    QCOMPARE(form->Engine().PopupText(kColour), QStringLiteral("Amber"));
    form->SaveButtonPressed();
    QCOMPARE(f.Saved().Text(2, kColour), std::string("Amber"));
    RecordForm* again = f.Form(2);
    Choose(again, kColour, QStringLiteral("No Value"));
    QCOMPARE(again->RowOfField(kColour)->popup->text(), QStringLiteral("No Value"));
    again->SaveButtonPressed();
    QCOMPARE(f.Saved().Slot(2, kColour),
             (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));
  }

  // Mode 0 replaces the text with the chosen item and mode 1 appends it to the current "apple".
  void TextPopupReplacesOrAppends_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("shown");
    QTest::newRow("replace") << 0 << "Beta";
    QTest::newRow("append") << 1 << "appleBeta";
  }
  void TextPopupReplacesOrAppends() {
    QFETCH(int, mode);
    FormDatabaseOptions o;
    o.popupMode = mode;
    Fixture f(o);
    RecordForm* form = f.Form(0);
    Choose(form, kName, QStringLiteral("Beta"));
    QTEST(form->RowOfField(kName)->text->toPlainText(), "shown");
    QTEST(form->Engine().Text(kName), "shown");
    // Integer items: the text's value.
    Choose(form, kCount, QStringLiteral("7"));
    // Integer items follow the same mode: appending "7" to the count's 3 gives 37.
    QCOMPARE(form->RowOfField(kCount)->line->text(), mode ? QStringLiteral("37") : QStringLiteral("7"));
  }

  void EditPopupListLeavesTheTextAlone() {
    Fixture f;
    RecordForm* form = f.Form(0);
    bool opened = false;
    // The zero-delay timer finds the visible popup editor among the top-level widgets, records
    // whether it edits Name's list, and presses Done. opened is true after Choose returns only if
    // this ran while the editor was shown.
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<PopupListEditor*>(w); editor && editor->isVisible()) {
          opened = editor->List().Field() == kName;
          editor->DoneClick();
        }
    });
    Choose(form, kName, QStringLiteral("Edit Popup List.."));
    QVERIFY(opened);
    QCOMPARE(form->RowOfField(kName)->text->toPlainText(), QStringLiteral("apple"));
    QVERIFY(!form->Engine().Edited());
  }

  // Each preset is checked as a day count from DaysFromDate, relative to today's date.
  void DatePresets() {
    Fixture f;
    RecordForm* form = f.Form(0);
    const QDate today = QDate::currentDate();
    const auto days = [](QDate d) { return DaysFromDate(d.year(), d.month(), d.day()); };
    Choose(form, kDue, QStringLiteral("Tomorrow"));
    QCOMPARE(form->Engine().DateDays(kDue), days(today.addDays(1)));
    Choose(form, kDue, QStringLiteral("Next Week"));
    QCOMPARE(form->Engine().DateDays(kDue), days(today.addDays(7)));
    Choose(form, kDue, QStringLiteral("Yesterday"));
    QCOMPARE(form->RowOfField(kDue)->dateTime->WhatIsDate(), days(today.addDays(-1)));
    Choose(form, kDue, QStringLiteral("Today"));
    QCOMPARE(form->Engine().DateDays(kDue), days(today));
    form->SaveButtonPressed();
    // A saved date takes four bytes. Reopening the form shows today again from the stored value.
    QCOMPARE(f.Saved().Slot(0, kDue).size(), std::size_t{4});
    RecordForm* again = f.Form(0);
    QCOMPARE(again->RowOfField(kDue)->dateTime->WhatIsDate(), days(today));
    Choose(again, kDue, QStringLiteral("No Date"));
    QCOMPARE(again->Engine().DateDays(kDue), 0);
    DateTimeControl* due = again->RowOfField(kDue)->dateTime;
    // "No Date" stores 0 days, hides the date editor and shows the no-value label.
    QVERIFY(!due->Editor()->isVisibleTo(again));
    QVERIFY(due->NoValueLabel()->isVisibleTo(again));
    // The check box gives today, and takes the value away again.
    due->CheckBox()->click();
    QCOMPARE(again->Engine().DateDays(kDue), days(today));
    due->CheckBox()->click();
    QCOMPARE(again->Engine().DateDays(kDue), 0);
    // The picker's range ends with 2031.
    QCOMPARE(due->Editor()->maximumDate(), QDate(2031, 12, 31));
    QCOMPARE(due->Editor()->minimumDate(), QDate(1904, 1, 2));
  }

  void TimeBytes_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no time") << -1 << QByteArray("\x00\x00\xFF\x00", 4);
    QTest::newRow("last second") << 86399 << QByteArray("\x3B\x3B\x17\x00", 4);
    QTest::newRow("midnight") << 0 << QByteArray("\x00\x00\x00\x00", 4);
  }
  // The check box first gives the time a value, so that even the "no time" row is a change.
  // dateTimeChanged is emitted by hand after ShowSeconds to pass the shown seconds to the engine.
  void TimeBytes() {
    QFETCH(int, seconds);
    QFETCH(QByteArray, bytes);
    Fixture f;
    RecordForm* form = f.Form(0);
    DateTimeControl* at = form->RowOfField(kAt)->dateTime;
    // Give it a value first so that "no time" is a change too.
    at->CheckBox()->click();
    QVERIFY(at->HasValue());
    at->ShowSeconds(seconds);
    Q_EMIT at->dateTimeChanged();
    form->SaveButtonPressed();
    const auto slot = f.Saved().Slot(0, kAt);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(slot.data()), static_cast<int>(slot.size())), bytes);
  }

  // Record 0's Done starts checked. One click unchecks it, and it is saved as the single byte 0.
  void CheckboxClick() {
    Fixture f;
    RecordForm* form = f.Form(0);
    form->RowOfField(kDone)->check->click();
    form->SaveButtonPressed();
    QCOMPARE(f.Saved().Slot(0, kDone), (std::vector<std::uint8_t>{0}));
  }

  void PictureBytes() {
    Fixture f;
    RecordForm* form = f.Form(0);
    PictureControl* picture = form->RowOfField(kSketch)->picture;
    // The widget is 160 pixels times its scale, plus 2.
    QCOMPARE(picture->width(), 160 * picture->Scale() + 2);
    // A single dark pixel at the top left, drawn with the mouse.
    QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(1, 1));
    const ImageBytes image = picture->GetImageData();
    QCOMPARE(image[0], std::uint8_t{1});
    QCOMPARE(image[1], std::uint8_t{0x80});
    QVERIFY(std::all_of(image.begin() + 2, image.end(), [](std::uint8_t b) { return b == 0; }));
    form->SaveButtonPressed();
    const auto slot = f.Saved().Slot(0, kSketch);
    // 160 × 100 pixels at one bit each make 2000 bytes, stored after byte 0, so the slot holds
    // 2001 bytes.
    QCOMPARE(slot.size(), std::size_t{2001});
    QCOMPARE(slot[0], std::uint8_t{1});
    QCOMPARE(slot[1], std::uint8_t{0x80});
    // Only bytes 0 and 1 are nonzero, so 1999 of the 2001 bytes are zero.
    QCOMPARE(std::count(slot.begin(), slot.end(), 0), 1999);
    // Shown again from the stored value; the right button clears it.
    RecordForm* again = f.Form(0);
    PictureControl* shown = again->RowOfField(kSketch)->picture;
    QCOMPARE(shown->Pixels().pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(shown->GetImageData(), image);
    QTest::mousePress(shown, Qt::RightButton, {}, QPoint(50, 50));
    // The right-button press clears the picture, and byte 0 becomes 0 with it.
    QCOMPARE(shown->GetImageData()[0], std::uint8_t{0});
    // The bottom-right pixel is the last bit of the last byte.
    shown->Stroke(QPoint(159, 99), QPoint(159, 99));
    const ImageBytes corner = shown->GetImageData();
    QCOMPARE(corner[2000], std::uint8_t{0x01});
  }

  // Previous is disabled on the first record and Next on the last, where pressing it does nothing.
  // PageUp and PageDown move between records from both the line edit and the note.
  void PreviousAndNext() {
    Fixture f;
    RecordForm* form = f.Form(0);
    QVERIFY(!form->PreviousButton()->isEnabled());
    QVERIFY(form->NextButton()->isEnabled());
    form->NextButtonPressed();
    form->NextButtonPressed();
    QCOMPARE(form->Engine().RecordNumber(), 2);
    // The last record of the view: next is disabled and does nothing.
    QVERIFY(!form->NextButton()->isEnabled());
    form->NextButtonPressed();
    QCOMPARE(form->Engine().RecordNumber(), 2);
    QCOMPARE(form->RowOfField(kName)->text->toPlainText(), QStringLiteral("cherry"));
    QTest::keyClick(form->RowOfField(kCount)->line, Qt::Key_PageUp);
    QCOMPARE(form->Engine().RecordNumber(), 1);
    QTest::keyClick(form->RowOfField(kNotes)->text, Qt::Key_PageDown);
    QCOMPARE(form->Engine().RecordNumber(), 2);
    QTest::keyClick(form->RowOfField(kNotes)->text, Qt::Key_PageUp);
    QCOMPARE(form->Engine().RecordNumber(), 1);
    // An edit is saved on the way.
    form->RowOfField(kName)->text->setPlainText(QStringLiteral("berry"));
    form->PreviousButtonPressed();
    QCOMPARE(form->Engine().RecordNumber(), 0);
    // The edit to record 1 reaches the document's engine when Previous moves the form to record 0.
    QCOMPARE(f.window->Document().Engine().CellText(1, kName), QStringLiteral("berry"));
  }

  // The typed "1" lands after the shown "3", giving 31. Return in the Name text saves and closes
  // the form. In the Note, Return adds a line and Escape cancels, so the stored notes are
  // unchanged.
  void KeyboardSavesAndCancels() {
    Fixture f;
    RecordForm* form = f.Form(0);
    QTest::keyClicks(form->RowOfField(kCount)->line, QStringLiteral("1"));
    QTest::keyClick(form->RowOfField(kName)->text, Qt::Key_Return);
    QVERIFY(!form->isVisible());
    QCOMPARE(f.window->Document().Engine().CellText(0, kCount), QStringLiteral("31"));
    RecordForm* second = f.Form(0);
    // A Note takes Enter as a new line.
    second->RowOfField(kNotes)->text->moveCursor(QTextCursor::End);
    QTest::keyClick(second->RowOfField(kNotes)->text, Qt::Key_Return);
    QVERIFY(second->isVisible());
    QTest::keyClick(second->RowOfField(kNotes)->text, Qt::Key_Escape);
    QVERIFY(!second->isVisible());
    QCOMPARE(f.window->Document().Engine().CellText(0, kNotes), QStringLiteral("first\nsecond"));
  }

  void NewRecord() {
    Fixture f;
    RecordForm* form = f.Form(0);
    form->NewButtonPressed();
    // A new record is the last one, so Next is disabled.
    QVERIFY(form->Engine().IsNew());
    QVERIFY(!form->NextButton()->isEnabled());
    // The unique number is given when the record is started.
    // (Unique and Link fields count together: three records used six.)
    QCOMPARE(form->RowOfField(kNumber)->valueLabel->text(), QStringLiteral("7"));
    form->RowOfField(kName)->text->setPlainText(QStringLiteral("date"));
    form->SaveButtonPressed();
    const FileRecords saved = f.Saved();
    QCOMPARE(saved.count, 4);
    QCOMPARE(saved.Text(3, kName), std::string("date"));
  }

  // An add value of 2 refuses the new record with an alert, and the form stays on record 0.
  void NewFollowsTheAddPermission() {
    FormDatabaseOptions o;
    o.permissions = Permissions(2, 0, 0);
    Fixture f(o);
    RecordForm* form = f.Form(0);
    form->NewButtonPressed();
    QVERIFY(!form->Engine().IsNew());
    QCOMPARE(f.alerts.asked.back().text, QStringLiteral("This Database does not permit records being added."));
  }

  // Answer 0 dismisses and keeps all three records. Answers {1, 0} choose Delete and then "No",
  // which closes the form and deletes record 1 alone.
  void DeleteAsksFirst() {
    Fixture f;
    RecordForm* form = f.Form(1);
    f.alerts.answers = {0};  // Dismiss
    form->DeleteButtonPressed();
    QCOMPARE(f.alerts.asked.back().title, QStringLiteral("Delete this record?"));
    QCOMPARE(f.alerts.asked.back().buttons, (QStringList{"Dismiss", "Delete"}));
    QVERIFY(form->isVisible());
    QCOMPARE(f.window->Document().Engine().RecordCount(), 3);
    f.alerts.answers = {1, 0};
    form->DeleteButtonPressed();
    QVERIFY(!form->isVisible());
    // The database has links: the question comes; "No" deletes this record alone.
    QCOMPARE(f.alerts.asked.back().title, QStringLiteral("Question"));
    const FileRecords saved = f.Saved();
    QCOMPARE(saved.count, 2);
    QCOMPARE(saved.Text(1, kName), std::string("cherry"));
  }

  void DeleteFollowsThePermission_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("records");
    // Values 2 and 3 refuse without a password. With value 1, only the matching password "sesame"
    // lets the delete through, leaving 2 records.
    QTest::newRow("denied") << 2 << "" << 3;
    QTest::newRow("view only") << 3 << "" << 3;
    QTest::newRow("password") << 1 << "sesame" << 2;
    QTest::newRow("wrong password") << 1 << "nope" << 3;
  }
  void DeleteFollowsThePermission() {
    QFETCH(int, value);
    QFETCH(QString, password);
    FormDatabaseOptions o;
    o.permissions = Permissions(0, 0, value);
    o.password = "sesame";
    Fixture f(o);
    RecordForm* form = f.Form(0);
    f.alerts.answers = {1, 0};  // Delete, then "No" to the linked question
    f.alerts.passwords = {password};
    form->DeleteButtonPressed();
    QTEST(f.window->Document().Engine().RecordCount(), "records");
    // Only the denied and view-only rows show the refusal text. A wrong password leaves its own
    // alerts.
    if (value >= 2)
      QCOMPARE(f.alerts.asked.back().text, QStringLiteral("This Database does not permit records being deleted."));
  }

  // A new record is never stored, so deleting it asks once, closes the form and leaves three
  // records.
  void DeletingANewRecordJustCloses() {
    Fixture f;
    RecordForm* form = f.Form(0, true);
    f.alerts.answers = {1};
    form->DeleteButtonPressed();
    QVERIFY(!form->isVisible());
    QCOMPARE(f.window->Document().Engine().RecordCount(), 3);
    QCOMPARE(f.alerts.asked.size(), std::size_t{1});
  }

  // A view-only edit value stops EditRecord before any form is created, and it shows an "Access
  // Temporarily Denied" alert.
  void EditPermissionBeforeTheForm() {
    FormDatabaseOptions o;
    o.permissions = Permissions(0, 3, 0);
    Fixture f(o);
    f.window->EditRecord(0);
    QVERIFY(!f.window->Form());
    QCOMPARE(f.alerts.asked.back().title, QStringLiteral("Access Temporarily Denied"));
  }
};

QTEST_MAIN(RecordFormTest)
#include "RecordFormTest.moc"
