// The record form's geometry: columns from the field width and the form
// width, each type's row, and the height of the column of rows.
#include <QtTest>

#include "engine/PopupOrder.h"
#include "app/recordform/RecordFormLayout.h"

using namespace corvane;
using namespace corvane::app;

class RecordFormLayoutTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void ColumnsFromTheFieldWidth_data() {
    QTest::addColumn<int>("formWidth");
    QTest::addColumn<int>("fieldWidth");
    QTest::addColumn<int>("W");
    QTest::addColumn<int>("V");
    QTest::addColumn<int>("L");
    // A form 360 wide: W 320, s 2, V (0 + 80) * 2 = 160, L 320 - 160 - 3.
    QTest::newRow("handheld width doubled") << 360 << 0 << 320 << 160 << 157;
    QTest::newRow("wider value column") << 360 << 20 << 320 << 200 << 117;
    // s = 1.5: (10 + 80) * 1.5 = 135, cut to a whole point.
    QTest::newRow("fractional scale") << 280 << 10 << 240 << 135 << 102;
    QTest::newRow("truncated") << 281 << 0 << 241 << 120 << 118;
  }
  void ColumnsFromTheFieldWidth() {
    QFETCH(int, formWidth);
    QFETCH(int, fieldWidth);
    const FormColumns c = ComputeFormColumns(formWidth, fieldWidth);
    QTEST(c.W, "W");
    QTEST(c.V, "V");
    QTEST(c.L, "L");
    QCOMPARE(c.valueX(), c.W - c.V);
  }

  void FirstValueControlStartsAt160() {
    const FormColumns c = ComputeFormColumns(360, 0);
    const FormRow row = ComputeFormRow(1, false, kFirstRowY, c);
    QCOMPARE(row.value->x, 160);
    QCOMPARE(*row.label, (FormRect{20, 20, 157, 20}));
  }

  void WideColumnsKeepTheLabelWidth_data() {
    QTest::addColumn<int>("formWidth");
    QTest::addColumn<int>("labelWidth");
    QTest::addColumn<int>("valueX");
    QTest::addColumn<int>("V");
    QTest::addColumn<int>("W");
    // Values from 20 + label + 12 to 4 short of the page (the form - 20):
    // a 560 form with 60-wide labels gives values 92 to 536.
    QTest::newRow("first size") << 560 << 60 << 92 << 444 << 536;
    QTest::newRow("enlarged") << 860 << 60 << 92 << 744 << 836;
    QTest::newRow("long labels") << 560 << 220 << 252 << 284 << 536;
    // Too narrow: the value column keeps its least width and the page
    // grows past the form.
    QTest::newRow("narrow") << 300 << 100 << 132 << kMinValueWidth << 132 + kMinValueWidth;
    QTest::newRow("no labels") << 400 << 0 << 32 << 344 << 376;
  }
  void WideColumnsKeepTheLabelWidth() {
    QFETCH(int, formWidth);
    QFETCH(int, labelWidth);
    const FormColumns c = ComputeWideColumns(formWidth, labelWidth);
    QCOMPARE(c.L, labelWidth);
    QTEST(c.valueX(), "valueX");
    QTEST(c.V, "V");
    QTEST(c.W, "W");
    // The rows stand in these columns: label, value, and the popup button
    // at the value column's right end.
    const FormRow text = ComputeFormRow(1, false, 20, c);
    QCOMPARE(*text.label, (FormRect{20, 20, labelWidth, 20}));
    QCOMPARE(text.value->x, c.valueX());
    QCOMPARE(text.pulldown->x + 30, c.W);
    QVERIFY(text.value->x + text.value->w <= text.pulldown->x);
  }

  void RowsOfEveryType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("label");
    QTest::addColumn<bool>("button");
    QTest::addColumn<bool>("pulldown");
    QTest::addColumn<QRect>("value");  // with W 320, V 160, y 100
    QTest::newRow("text") << 1 << 53 << true << false << true << QRect(160, 100, 135, 37);
    QTest::newRow("integer") << 2 << 35 << true << false << true << QRect(160, 100, 135, 22);
    QTest::newRow("float") << 3 << 35 << true << false << true << QRect(160, 100, 135, 22);
    QTest::newRow("popup") << 4 << 35 << true << false << false << QRect(160, 100, 160, 25);
    QTest::newRow("checkbox") << 5 << 35 << true << false << false << QRect(160, 100, 160, 20);
    QTest::newRow("unique") << 6 << 35 << true << false << false << QRect(160, 100, 160, 20);
    QTest::newRow("image") << 7 << 112 << true << false << false << QRect(160, 100, 160, 100);
    QTest::newRow("date") << 8 << 35 << true << false << true << QRect(160, 100, 135, 25);
    QTest::newRow("time") << 9 << 35 << true << false << false << QRect(160, 100, 160, 25);
    QTest::newRow("link") << 10 << 35 << false << true << false << QRect(160, 100, 160, 20);
    QTest::newRow("linked") << 11 << 35 << false << true << false << QRect(160, 100, 160, 20);
    QTest::newRow("note") << 12 << 112 << true << false << true << QRect(160, 100, 135, 95);
    QTest::newRow("heading") << 13 << 35 << true << false << false << QRect();
    QTest::newRow("db popup") << 14 << 53 << true << false << true << QRect(160, 100, 135, 40);
    QTest::newRow("calculated") << 15 << 35 << true << false << false << QRect(160, 100, 160, 20);
    QTest::newRow("relationship") << 16 << 35 << false << true << false << QRect(160, 100, 160, 20);
    QTest::newRow("conditional") << 17 << 35 << true << false << false << QRect(160, 100, 160, 20);
    QTest::newRow("external") << 18 << 35 << false << true << false << QRect(160, 100, 160, 20);
  }
  void RowsOfEveryType() {
    QFETCH(int, type);
    QFETCH(QRect, value);
    const FormRow row = ComputeFormRow(type, false, 100, ComputeFormColumns(360, 0));
    QTEST(row.height, "height");
    QTEST(row.label.has_value(), "label");
    QTEST(row.button.has_value(), "button");
    QTEST(row.pulldown.has_value(), "pulldown");
    if (value.isNull()) {
      QVERIFY(!row.value);
    } else {
      QVERIFY(row.value);
      QCOMPARE(QRect(row.value->x, row.value->y, row.value->w, row.value->h), value);
    }
    if (row.button) QCOMPARE(*row.button, (FormRect{20, 100, 127, 25}));
  }

  void PulldownsSitAtTheRightEdge() {
    const FormColumns c = ComputeFormColumns(360, 0);
    QCOMPARE(*ComputeFormRow(1, false, 50, c).pulldown, (FormRect{290, 49, 29, 23}));
    QCOMPARE(*ComputeFormRow(2, false, 50, c).pulldown, (FormRect{290, 50, 29, 22}));
    QCOMPARE(*ComputeFormRow(8, false, 50, c).pulldown, (FormRect{290, 51, 29, 23}));
    const FormRow heading = ComputeFormRow(13, false, 50, c);
    QVERIFY(heading.headingFont);
    QCOMPARE(*heading.label, (FormRect{20, 50, 320, 20}));
  }

  void EncipheredRowsShowTheLabelOnly() {
    const FormColumns c = ComputeFormColumns(360, 0);
    for (int type : {1, 7, 10, 12, 16}) {
      const FormRow row = ComputeFormRow(type, true, 60, c);
      QCOMPARE(row.height, 35);
      QVERIFY(row.label);
      QVERIFY(!row.value && !row.button && !row.pulldown);
    }
  }

  void HeightOfTheForm() {
    // A Text and an Image field: 30 + 53 + 112.
    QCOMPARE(CalculateFormHeight(std::vector<int>{1, 7}), 195);
    // Every type once: 30 + 2 * 53 + 2 * 112 + 14 * 35.
    std::vector<int> all;
    for (int t = 1; t <= 18; ++t) all.push_back(t);
    QCOMPARE(CalculateFormHeight(all), 30 + 106 + 224 + 14 * 35);
    QCOMPARE(CalculateFormHeight(std::vector<int>{0, 0}), 30);
  }

  void PictureDrawnLarger() {
    const FormRow row = ComputeFormRow(7, false, 20, ComputeFormColumns(360, 0), 2);
    QCOMPARE(row.value->w, 320);
    QCOMPARE(row.value->h, 200);
    QCOMPARE(row.height, 212);
  }

  // ---- popup list order ------------------------------------------------
  void SortingKeepsSubItemsWithTheirItem() {
    // c(0) [z(1) a(1)] b(0) a(0)  ->  a b c [a z]
    const std::vector<std::string> texts{"c", "z", "a", "b", "a"};
    const std::vector<int> levels{0, 1, 1, 0, 0};
    const auto order = SortedPopupOrder(levels, [&](int x, int y) { return texts[x] > texts[y]; });
    QCOMPARE(order, (std::vector<int>{4, 3, 0, 2, 1}));
  }

  void SortingStopsAtAShallowerItem() {
    // Siblings x(1) and a(1) under different parents are never exchanged.
    const std::vector<std::string> texts{"p", "x", "q", "a"};
    const auto order = SortedPopupOrder({0, 1, 0, 1}, [&](int x, int y) { return texts[x] > texts[y]; });
    QCOMPARE(order, (std::vector<int>{0, 1, 2, 3}));
  }

  void MovingOneItemRepairsTheLevels() {
    // A(0) B(1) C(0) D(1): dragging A below B moves A alone; B becomes the
    // first item (level 0).
    std::vector<int> levels{0, 1, 0, 1};
    std::vector<int> order;
    QCOMPARE(MovePopupItem(levels, 0, 2, order), 1);
    QCOMPARE(order, (std::vector<int>{1, 0, 2, 3}));
    QCOMPARE(levels, (std::vector<int>{0, 0, 0, 1}));
    // An item two levels deeper than the one now before it is lowered.
    std::vector<int> deep{0, 1, 2, 0};
    QCOMPARE(MovePopupItem(deep, 1, 4, order), 3);
    QCOMPARE(deep, (std::vector<int>{0, 1, 0, 1}));
    // Moving up.
    std::vector<int> up{0, 0, 1};
    QCOMPARE(MovePopupItem(up, 2, 0, order), 0);
    QCOMPARE(order, (std::vector<int>{2, 0, 1}));
    QCOMPARE(up, (std::vector<int>{0, 0, 0}));
  }

  void IndentAndOutdentRules() {
    const std::vector<int> levels{0, 0, 1, 2, 3, 4, 4};
    QVERIFY(!CanIndentPopup(levels, 0));  // the first item
    QVERIFY(CanIndentPopup(levels, 1));
    QVERIFY(!CanIndentPopup(levels, 2));  // already deeper than its predecessor
    QVERIFY(!CanIndentPopup(levels, 6));  // at the deepest level
    QVERIFY(!CanOutdentPopup(levels, 0));
    QVERIFY(CanOutdentPopup(levels, 2));
    QVERIFY(!CanIndentPopup(levels, -1));
    QCOMPARE(EndOfPopupBlock(levels, 1), 7);
    QCOMPARE(EndOfPopupBlock(levels, 0), 1);
  }
};

QTEST_GUILESS_MAIN(RecordFormLayoutTest)
#include "RecordFormLayoutTest.moc"
