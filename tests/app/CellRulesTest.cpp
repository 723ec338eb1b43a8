// Cell reading and writing rules, preference choices and names proposed
// by the panels.
#include <QtTest>

#include "app/databasewindow/CellRules.h"
#include "app/document/DocumentTransfer.h"
#include "app/preferences/Preferences.h"
#include "platform/MemorySettingsStore.h"

using namespace corvane;
using namespace corvane::app;

// Each slot checks the cell text rules, export names and preference helpers against fixed inputs.
// Rows added in a *_data slot run the slot of the same name once per row.
class CellRulesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The sizealloc values 2, 1 and 4 give that many decimal places, and every other size gives
  // none. For example, 7.6 at size 9 rounds to "8" and 7.4 at size 0 gives "7". A negative value
  // that rounds to zero, such as -0.001 at two places, prints "0.00" with no minus sign.
  void FloatPatterns_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("sizealloc");
    QTest::addColumn<bool>("comma");
    QTest::addColumn<QString>("text");
    QTest::newRow("2 places") << 3.14159 << 2 << false << "3.14";
    QTest::newRow("2 places, decimal comma") << 3.14159 << 2 << true << "3,14";
    QTest::newRow("1 place rounds") << 2.26 << 1 << false << "2.3";
    QTest::newRow("4 places") << 1.0 << 4 << false << "1.0000";
    QTest::newRow("other sizes: no places") << 7.6 << 9 << false << "8";
    QTest::newRow("sizealloc 0: no places") << 7.4 << 0 << false << "7";
    QTest::newRow("negative") << -0.5 << 2 << false << "-0.50";
    QTest::newRow("rounds to zero: no sign") << -0.001 << 2 << false << "0.00";
  }
  // Passes each row's value, size and decimal-comma flag to FloatCellText and expects the exact
  // text.
  void FloatPatterns() {
    QFETCH(double, value);
    QFETCH(int, sizealloc);
    QFETCH(bool, comma);
    QFETCH(QString, text);
    QCOMPARE(FloatCellText(value, sizealloc, comma), text);
  }

  // FloatCellWriteText yields an optional-like result. Input is read with the comma flag's
  // separator, surrounding spaces are accepted (" 2 " at one place gives "2.0"), and empty,
  // non-numeric or "inf" input gives no value.
  void FloatWriting() {
    QCOMPARE(FloatCellWriteText(QStringLiteral("3.14159"), 2, false).value(), QStringLiteral("3.14"));
    QCOMPARE(FloatCellWriteText(QStringLiteral("3,14159"), 2, true).value(), QStringLiteral("3,14"));
    QCOMPARE(FloatCellWriteText(QStringLiteral(" 2 "), 1, false).value(), QStringLiteral("2.0"));
    QVERIFY(!FloatCellWriteText(QStringLiteral("abc"), 2, false));
    QVERIFY(!FloatCellWriteText(QString(), 2, false));
    QVERIFY(!FloatCellWriteText(QStringLiteral("inf"), 2, false));
  }

  // Hour 255 and an out-of-range hour such as 30 both print "No Time". The 12-hour format shows
  // midnight as 12 AM, and 14:05:09 under "%I:%M %p" becomes "02:05 PM".
  void TimeCells_data() {
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("no time") << 255 << 0 << 0 << "%H:%M:%S" << "No Time";
    QTest::newRow("midnight, 24 hours") << 0 << 0 << 0 << "%H:%M:%S" << "00:00:00";
    QTest::newRow("midnight, 12 hours") << 0 << 0 << 0 << "%I:%M:%S %p" << "12:00:00 AM";
    QTest::newRow("afternoon, short") << 14 << 5 << 9 << "%I:%M %p" << "02:05 PM";
    QTest::newRow("hours and minutes") << 19 << 30 << 0 << "%H:%M" << "19:30";
    QTest::newRow("damaged hour") << 30 << 0 << 0 << "%H:%M" << "No Time";
  }
  void TimeCells() {
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, second);
    QFETCH(QString, format);
    QFETCH(QString, text);
    // The raw cell holds second, minute and hour in that order, followed by a zero byte.
    const std::array<std::uint8_t, 4> raw{static_cast<std::uint8_t>(second), static_cast<std::uint8_t>(minute),
                                          static_cast<std::uint8_t>(hour), 0};
    QCOMPARE(TimeCellText(raw, format.toStdString()), text);
  }

  // The directory is dropped and the extension replaced whatever its case. A comma delimiter
  // proposes ".csv", while tab and semicolon propose ".txt".
  void ExportNames() {
    QCOMPARE(ProposedExportName(QStringLiteral("/data/Parts.PDB"), ','), QStringLiteral("Parts.csv"));
    QCOMPARE(ProposedExportName(QStringLiteral("/data/Parts.PDB"), '\t'), QStringLiteral("Parts.txt"));
    QCOMPARE(ProposedExportName(QStringLiteral("/data/Parts.pdb"), ';'), QStringLiteral("Parts.txt"));
  }

  // Transform maps a popup's display text to the stored format and ReverseTransform maps it back.
  // The tab entry's display text starts with four spaces.
  void PreferenceChoicesRoundTrip() {
    QCOMPARE(CV3PreferencesValueTransformer::Transform(QStringLiteral("DD.MM.YY")), std::string("%d.%m.%y"));
    QCOMPARE(CV3PreferencesValueTransformer::ReverseTransform("%d.%m.%y"), QStringLiteral("DD.MM.YY"));
    QCOMPARE(CV3PreferencesValueTransformer::Transform(QStringLiteral("HH:MM am/pm")), std::string("%I:%M %p"));
    QCOMPARE(CV3PreferencesValueTransformer::Transform(QStringLiteral("    (tab)")), std::string("\t"));
    QCOMPARE(CV3PreferencesValueTransformer::ReverseTransform(":"), QStringLiteral(": (colon)"));
    // The separator and delimiter popups find the registered defaults
    // ("." and ",") and their own stored display texts.
    QCOMPARE(ChoiceIndexForStored(DecimalSeparatorChoices(), "."), 1);
    // A stored display text such as ", (comma)" finds its own entry, index 0, while the bare "."
    // finds index 1.
    QCOMPARE(ChoiceIndexForStored(DecimalSeparatorChoices(), ", (comma)"), 0);
    QCOMPARE(ChoiceIndexForStored(DelimiterChoices(), ","), 0);
    QCOMPARE(ChoiceIndexForStored(DateFormatChoices(), "%d.%m.%y"), 9);
    // A stored value that matches no choice gives -1.
    QCOMPARE(ChoiceIndexForStored(DateFormatChoices(), "%Q"), -1);
  }

  // Registering defaults keeps a value already set, fills in the missing ones and adds no last
  // open/save folder. PreferredDelimiter falls back to ',' and reads the delimiter from the stored
  // display text.
  void DefaultsAndDelimiter() {
    MemorySettingsStore store;
    store.SetString(keys::kDateFormat, "%d/%m/%Y");
    RegisterPreferenceDefaults(store);
    QCOMPARE(store.StringOr(keys::kDateFormat, ""), std::string("%d/%m/%Y"));  // kept
    QCOMPARE(store.StringOr(keys::kTimeFormat, ""), std::string("%H:%M:%S"));
    QCOMPARE(store.StringOr(keys::kAutoSaveOnClose, ""), std::string("NO"));
    QCOMPARE(store.StringOr(keys::kNoteRows, ""), std::string("5"));
    QVERIFY(!store.Contains(keys::kLastOpenSaveFolder));
    QCOMPARE(PreferredDelimiter(store), ',');
    store.SetString(keys::kDelimiter, "    (tab)");
    QCOMPARE(PreferredDelimiter(store), '\t');
    store.SetString(keys::kDelimiter, "; (semi-colon)");
    QCOMPARE(PreferredDelimiter(store), ';');
  }

  // Adds three more paths than the limit, then adds /f5 again. The list stays capped at
  // kMaxRecentFiles, and the repeated path moves to the front and appears only once.
  void RecentFilesNewestFirst() {
    MemorySettingsStore store;
    for (int i = 0; i < kMaxRecentFiles + 3; ++i) AddRecentFile(store, QStringLiteral("/f%1.pdb").arg(i));
    AddRecentFile(store, QStringLiteral("/f5.pdb"));
    const QStringList recent = RecentFiles(store);
    QCOMPARE(recent.size(), kMaxRecentFiles);
    QCOMPARE(recent.first(), QStringLiteral("/f5.pdb"));
    QCOMPARE(recent.count(QStringLiteral("/f5.pdb")), 1);
  }
};

QTEST_MAIN(CellRulesTest)
#include "CellRulesTest.moc"
