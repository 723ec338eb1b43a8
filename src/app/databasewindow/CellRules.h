// How a table cell shows and takes a value, by field type: the Float
// patterns chosen by the field's decimal places and the decimal setting,
// the Integer range, the Time display in the time preference, the
// Checkbox values.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace corvane::app {

// Decimal places of a Float column: its sizealloc when 1-4, else none.
int FloatPlaces(int sizealloc);

// A number as the Float column shows it: the places of the field, the
// decimal comma when chosen; negative numbers with a leading "-", and
// zero never signed.
QString FloatCellText(double value, int sizealloc, bool decimalComma);

// Reads what a user typed into a Float cell (with "." or the decimal
// separator in use, surrounding spaces allowed); none when it is no number.
std::optional<double> ParseFloatCell(const QString& text, bool decimalComma);

// The text a Float cell writes: the typed number in the column's pattern.
std::optional<QString> FloatCellWriteText(const QString& typed, int sizealloc, bool decimalComma);

// A Time cell: "No Time" for hour byte 255 (or a damaged hour), otherwise
// the time of day in the time preference's calendar format ("%H:%M:%S",
// "%I:%M %p", ...).
QString TimeCellText(const std::array<std::uint8_t, 4>& stored, const std::string& timeFormat);
inline QString NoTimeText() { return QCoreApplication::translate("CellRules", "No Time"); }

// The text a Checkbox cell writes.
inline QString CheckboxCellText(bool checked) { return checked ? QStringLiteral("1") : QStringLiteral("0"); }

// A date and time in the user's date and time formats ("%m/%d/%Y %H:%M:%S").
QString FormatCalendar(qint64 secondsSince1970, const std::string& dateFormat,
                       const std::string& timeFormat);

}  // namespace corvane::app
