// The record form as a window: at its first size and enlarged the values
// use the width while the labels keep the longest name's width, long names
// are cut with their whole text in a tooltip, dates and times show in the
// user's formats as the table does, and closing the window with edits
// asks what Cancel would lose.
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include "AppFixture.h"
#include "AppTestSupport.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/document/Corvane3DatabaseDocument.h"
#include "app/preferences/Preferences.h"
#include "app/recordform/DateTimeControl.h"
#include "app/recordform/RecordForm.h"
#include "app/recordform/RecordFormRows.h"
#include "engine/FieldKinds.h"

using namespace corvane;
using namespace corvane::app;
using namespace corvane::app::test;

namespace {

// Shows the form as the window does and waits until it is on the screen.
bool Shown(RecordForm* form) {
  if (!form) return false;
  form->show();
  return QTest::qWaitForWindowExposed(form);
}

int ContentWidth(RecordForm* form) { return form->findChild<QScrollArea*>()->viewport()->width(); }

QRect RectOf(const QWidget* w) { return w->geometry(); }

// The Parts database with a date field.
TestDatabase DatedParts() {
  TestDatabase d = PartsDatabase();
  d.fields.push_back({"Due", kFieldDate, 0, 60});
  for (auto& row : d.rows) row.push_back("03/14/2024");
  return d;
}

}  // namespace

class RecordFormWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void ValuesReachTheRightEdgeAtFirstShow() {
    AppFixture f;
    Corvane3DatabaseWindow* w = f.Open(PartsDatabase());
    QVERIFY(w);
    RecordForm* form = w->OpenRecordForm(0, false);
    QVERIFY(Shown(form));
    const int content = ContentWidth(form);
    const auto* name = form->RowOfField(0);
    QVERIFY(name->text && name->label);
    // The text box runs to near the right edge: its right end and the
    // popup button beside it within 40 of the content's width.
    QVERIFY2(content - RectOf(name->text).right() <= 40,
             qPrintable(QStringLiteral("box ends at %1 of %2").arg(RectOf(name->text).right()).arg(content)));
    QVERIFY(RectOf(name->pulldown).right() <= content);
    QVERIFY(RectOf(name->pulldown).left() > RectOf(name->text).right());
    // No page wider than the view: nothing scrolls sideways.
    QVERIFY(!form->findChild<QScrollArea*>()->horizontalScrollBar()->isVisible());
    // Names stand whole on one line, values start after the longest name.
    for (const RecordFormRow& row : form->Rows()) {
      if (!row.label) continue;
      QCOMPARE(row.label->text(), row.field.name);
      QVERIFY(row.label->fontMetrics().horizontalAdvance(row.field.name) <= row.label->width());
      QVERIFY(row.label->height() < 2 * row.label->fontMetrics().height());
      if (QWidget* value = ValueControl(row)) QVERIFY(value->x() >= row.label->geometry().right());
    }
    // The record's name fits its box on one line, with no scroll bar.
    QCOMPARE(name->text->toPlainText(), QStringLiteral("apple"));
    QCOMPARE(name->text->document()->lineCount(), 1);
    QVERIFY(!name->text->verticalScrollBar()->isVisible());
    // The label column is the longest name's, not half the form.
    QVERIFY(name->label->width() < content / 3);
  }

  void EnlargedTheValuesGrowAndTheLabelsStay() {
    AppFixture f;
    Corvane3DatabaseWindow* w = f.Open(PartsDatabase());
    RecordForm* form = w->OpenRecordForm(0, false);
    QVERIFY(Shown(form));
    const auto* name = form->RowOfField(0);
    const auto* count = form->RowOfField(1);
    const QRect label = RectOf(name->label);
    const QRect text = RectOf(name->text);
    const QRect number = RectOf(count->line);
    form->resize(form->width() + 300, form->height() + 100);
    QTRY_COMPARE(RectOf(name->text).width(), text.width() + 300);
    QCOMPARE(RectOf(name->label), label);
    QCOMPARE(RectOf(name->text).left(), text.left());
    QCOMPARE(RectOf(count->line).width(), number.width() + 300);
    QVERIFY(ContentWidth(form) - RectOf(name->text).right() <= 40);
    // Back to a narrow form: the values narrow again, the labels stay.
    form->resize(form->width() - 450, form->height());
    QTRY_VERIFY(RectOf(name->text).width() < text.width());
    QCOMPARE(RectOf(name->label), label);
  }

  void ANarrowFormScrollsSidewaysToThePicture() {
    // A picture wider than the value column of a narrow form (at its
    // least width, beside the widest label column) is reached by
    // scrolling, never cut off.
    AppFixture f;
    TestDatabase d = PartsDatabase();
    const std::string longName(19, 'W');
    d.fields.front().name = longName.c_str();
    d.fields.push_back({"Sketch", kFieldImage, 0, 0});
    for (auto& row : d.rows) row.push_back("");
    Corvane3DatabaseWindow* w = f.Open(d);
    QVERIFY(w);
    RecordForm* form = w->OpenRecordForm(0, false);
    QVERIFY(Shown(form));
    form->resize(form->minimumSizeHint().width(), form->height());
    auto* scroll = form->findChild<QScrollArea*>();
    const QWidget* picture = ValueControl(*form->RowOfField(7));
    QVERIFY(picture);
    QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible());
    QVERIFY(scroll->widget()->width() >= picture->geometry().right());
    QVERIFY(RectOf(form->RowOfField(0)->text).width() >= kMinValueWidth - 40);
  }

  void LongNamesAreCutWithTheirTextInATip() {
    AppFixture f;
    TestDatabase d = PartsDatabase();
    // The longest name a field can have, in wide letters.
    const std::string longName(19, 'W');
    d.fields.front().name = longName.c_str();
    Corvane3DatabaseWindow* w = f.Open(d);
    QVERIFY(w);
    RecordForm* form = w->OpenRecordForm(0, false);
    QVERIFY(Shown(form));
    const auto* name = form->RowOfField(0);
    QVERIFY2(name->label->fontMetrics().horizontalAdvance(QString::fromStdString(longName)) >
                 RecordFormRows::kMaxLabelWidth,
             "the name should be wider than the label column may be");
    QCOMPARE(name->label->width(), RecordFormRows::kMaxLabelWidth);
    QVERIFY(name->label->text().endsWith(QChar(0x2026)));
    QVERIFY(name->label->fontMetrics().horizontalAdvance(name->label->text()) <= name->label->width());
    QCOMPARE(name->label->toolTip(), QString::fromStdString(longName));
    // A short name keeps its text and has no tip.
    QCOMPARE(form->RowOfField(1)->label->text(), QStringLiteral("Count"));
    QVERIFY(form->RowOfField(1)->label->toolTip().isEmpty());
    // The values still have most of the width.
    QVERIFY(ContentWidth(form) - RectOf(name->text).right() <= 40);
  }

  void DatesAndTimesShowInThePreferredFormats_data() {
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QString>("timeFormat");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::newRow("day first, 24 hours") << "%d.%m.%Y" << "%H:%M:%S" << "14.03.2024" << "08:30:00";
    QTest::newRow("month first, 12 hours") << "%m/%d/%y" << "%I:%M %p" << "03/14/24" << "08:30 AM";
    QTest::newRow("dashes") << "%d-%m-%Y" << "%H:%M" << "14-03-2024" << "08:30";
  }
  void DatesAndTimesShowInThePreferredFormats() {
    QFETCH(QString, dateFormat);
    QFETCH(QString, timeFormat);
    AppFixture f;
    Corvane3DatabaseWindow* w = f.Open(DatedParts());
    QVERIFY(w);
    f.settings.SetString(keys::kDateFormat, dateFormat.toStdString());
    f.settings.SetString(keys::kTimeFormat, timeFormat.toStdString());
    w->RefreshFormats();
    RecordForm* form = w->OpenRecordForm(0, false);
    QVERIFY(Shown(form));
    const DateTimeControl* due = form->RowOfField(7)->dateTime;
    const DateTimeControl* at = form->RowOfField(4)->dateTime;
    QVERIFY(due->HasValue() && at->HasValue());
    QTEST(due->Editor()->text(), "date");
    QTEST(at->Editor()->text(), "time");
    // The table shows the same texts.
    const auto& model = w->Model();
    int dueColumn = -1, atColumn = -1;
    for (int c = 0; c < model.columnCount(); ++c) {
      const QString header = model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      if (header == QStringLiteral("Due")) dueColumn = c;
      if (header == QStringLiteral("At")) atColumn = c;
    }
    QVERIFY(dueColumn >= 0 && atColumn >= 0);
    QCOMPARE(model.index(0, dueColumn).data().toString(), due->Editor()->text());
    QCOMPARE(model.index(0, atColumn).data().toString(), at->Editor()->text());
  }

  void FormatsChangedWhileOpenAreShown() {
    AppFixture f;
    Corvane3DatabaseWindow* w = f.Open(DatedParts());
    QVERIFY(w);
    RecordForm* form = w->OpenRecordForm(0, false);
    QVERIFY(Shown(form));
    QCOMPARE(form->RowOfField(7)->dateTime->Editor()->text(), QStringLiteral("03/14/2024"));
    f.settings.SetString(keys::kDateFormat, "%d.%m.%Y");
    f.settings.SetString(keys::kTimeFormat, "%I:%M %p");
    w->RefreshFormats();
    QCOMPARE(form->RowOfField(7)->dateTime->Editor()->text(), QStringLiteral("14.03.2024"));
    QCOMPARE(form->RowOfField(4)->dateTime->Editor()->text(), QStringLiteral("08:30 AM"));
    // Saved unchanged: the value is the same day, whatever it looks like.
    form->SaveButtonPressed();
    QVERIFY(!w->Document().IsEdited());
  }

  void EditorFormatsFromCalendarFormats_data() {
    QTest::addColumn<QString>("calendar");
    QTest::addColumn<bool>("time");
    QTest::addColumn<QString>("editor");
    QTest::newRow("us date") << "%m/%d/%Y" << false << "MM/dd/yyyy";
    QTest::newRow("short year") << "%d.%m.%y" << false << "dd.MM.yy";
    QTest::newRow("12 hours") << "%I:%M:%S %p" << true << "hh:mm:ss AP";
    QTest::newRow("24 hours") << "%H:%M" << true << "HH:mm";
    QTest::newRow("letters quoted") << "%d de %m" << false << "dd' de 'MM";
    QTest::newRow("percent sign") << "%d%%%m" << false << "dd%MM";
    QTest::newRow("time in a date") << "%d %H" << false << "";
    QTest::newRow("date in a time") << "%Y" << true << "";
    QTest::newRow("unknown conversion") << "%d/%q" << false << "";
    QTest::newRow("cut short") << "%d/%" << false << "";
    QTest::newRow("no conversion") << "date" << false << "";
    QTest::newRow("am/pm alone") << "%p" << true << "";
  }
  void EditorFormatsFromCalendarFormats() {
    QFETCH(QString, calendar);
    QFETCH(bool, time);
    QTEST(EditorDisplayFormat(calendar.toStdString(), time), "editor");
  }

  void ATimeShownWithoutSecondsKeepsThem() {
    DateTimeControl control;
    control.SetTimeType();
    control.UseCalendarFormat("%I:%M %p");
    control.ShowSeconds(15 * 3600 + 30 * 60 + 15);
    QCOMPARE(control.Editor()->text(), QStringLiteral("03:30 PM"));
    QCOMPARE(control.WhatIsTime(), 15 * 3600 + 30 * 60 + 15);
    // Stepping the minutes keeps the seconds the format does not show.
    control.Editor()->setCurrentSection(QDateTimeEdit::MinuteSection);
    control.Editor()->stepUp();
    QCOMPARE(control.WhatIsTime(), 15 * 3600 + 31 * 60 + 15);
    // A format the editor cannot show leaves the one it has.
    control.UseCalendarFormat("%H:%q");
    QCOMPARE(control.Editor()->displayFormat(), QStringLiteral("hh:mm AP"));
  }

  void ClosingWithEditsAsks_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("save") << 0 << true << "pear";
    QTest::newRow("discard") << 1 << true << "apple";
    QTest::newRow("cancel") << 2 << false << "apple";
  }
  void ClosingWithEditsAsks() {
    QFETCH(int, answer);
    AppFixture f;
    Corvane3DatabaseWindow* w = f.Open(PartsDatabase());
    RecordForm* form = w->OpenRecordForm(0, false);
    QVERIFY(Shown(form));
    const QPointer<RecordForm> alive(form);
    form->RowOfField(0)->text->setPlainText(QStringLiteral("pear"));
    f.alerts.answers = {answer};
    form->close();
    QCOMPARE(f.alerts.asked.size(), std::size_t{1});
    QCOMPARE(f.alerts.asked[0].buttons,
             (QStringList{QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")}));
    QFETCH(bool, closed);
    QCOMPARE(alive.isNull() || !alive->isVisible(), closed);
    QTEST(w->Document().Engine().CellText(0, 0), "stored");
    // Saving marks the database changed; discarding leaves it as Cancel does.
    QCOMPARE(w->Document().IsEdited(), answer == 0);
    if (!closed) {
      // Still open with the edit in place, and Cancel closes it unasked.
      QCOMPARE(form->RowOfField(0)->text->toPlainText(), QStringLiteral("pear"));
      form->CancelButtonPressed();
      QVERIFY(!form->isVisible());
      QCOMPARE(f.alerts.asked.size(), std::size_t{1});
    }
  }

  void ClosingARefusedNumberAsksAndKeepsTheForm() {
    AppFixture f;
    Corvane3DatabaseWindow* w = f.Open(PartsDatabase());
    RecordForm* form = w->OpenRecordForm(0, false);
    QVERIFY(Shown(form));
    form->RowOfField(1)->line->setText(QStringLiteral("12abc"));
    f.alerts.answers = {0};  // Save: the number is refused with a word
    form->close();
    QVERIFY(form->isVisible());
    QCOMPARE(f.alerts.asked.size(), std::size_t{2});
    QCOMPARE(f.alerts.asked[1].title, QStringLiteral("The record was not saved."));
    QCOMPARE(w->Document().Engine().CellText(0, 1), QStringLiteral("3"));
  }

  void ClosingWithoutEditsJustCloses() {
    AppFixture f;
    Corvane3DatabaseWindow* w = f.Open(PartsDatabase());
    RecordForm* form = w->OpenRecordForm(0, false);
    QVERIFY(Shown(form));
    const QPointer<RecordForm> alive(form);
    QVERIFY(form->close());
    QVERIFY(alive.isNull() || !alive->isVisible());
    QVERIFY(f.alerts.asked.empty());
    // A new record left empty closes unasked too, and adds nothing.
    RecordForm* fresh = w->OpenRecordForm(kNewRecordNumber, true);
    QVERIFY(Shown(fresh));
    QVERIFY(fresh->close());
    QVERIFY(f.alerts.asked.empty());
    QCOMPARE(w->Document().Engine().RowCount(), 3);
  }

  void EscapeCancelsWithoutAsking() {
    AppFixture f;
    Corvane3DatabaseWindow* w = f.Open(PartsDatabase());
    RecordForm* form = w->OpenRecordForm(0, false);
    QVERIFY(Shown(form));
    form->RowOfField(0)->text->setPlainText(QStringLiteral("pear"));
    QTest::keyClick(form->RowOfField(0)->text, Qt::Key_Escape);
    QVERIFY(!form->isVisible());
    QVERIFY(f.alerts.asked.empty());
    QCOMPARE(w->Document().Engine().CellText(0, 0), QStringLiteral("apple"));
  }
};

QTEST_MAIN(RecordFormWindowTest)
#include "RecordFormWindowTest.moc"
