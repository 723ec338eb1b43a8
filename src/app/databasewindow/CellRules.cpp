/*
 * Turns stored Float and Time values into cell text, and typed Float text back into a number and
 * into cell text. FloatCellWriteText chains ParseFloatCell into FloatCellText, so a typed value is
 * written in the column's display pattern. Time and calendar texts go through strftime with the
 * user's format strings.
 */
#include "app/databasewindow/CellRules.h"

#include <cmath>
#include <ctime>

namespace corvane::app {

int FloatPlaces(int sizealloc) { return sizealloc >= 1 && sizealloc <= 4 ? sizealloc : 0; }

QString FloatCellText(double value, int sizealloc, bool decimalComma) {
  const int places = FloatPlaces(sizealloc);
  // NaN and infinity show as zero.
  if (!std::isfinite(value)) value = 0;
  QString text = QString::number(value, 'f', places);
  // A value that rounds to zero shows the zero pattern, without a sign.
  bool allZero = true;
  for (const QChar c : text)
    if (c.isDigit() && c != QLatin1Char('0')) allZero = false;
  // Example: -0.004 with 2 places prints "-0.00", whose digits are all zero, so the cell shows
  // "0.00".
  if (allZero && text.startsWith(QLatin1Char('-'))) text.remove(0, 1);
  if (decimalComma) text.replace(QLatin1Char('.'), QLatin1Char(','));
  return text;
}

std::optional<double> ParseFloatCell(const QString& text, bool decimalComma) {
  QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // Example: with decimalComma, "1,5" becomes "1.5" and parses to 1.5.
  if (decimalComma) t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);  // QString::toDouble is locale-independent
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<QString> FloatCellWriteText(const QString& typed, int sizealloc, bool decimalComma) {
  const auto v = ParseFloatCell(typed, decimalComma);
  if (!v) return std::nullopt;
  return FloatCellText(*v, sizealloc, decimalComma);
}

QString TimeCellText(const std::array<std::uint8_t, 4>& stored, const std::string& timeFormat) {
  const int second = stored[0], minute = stored[1], hour = stored[2];
  // Hour byte 255, the No Time mark, ends here, and so does any out-of-range byte. stored[3] is
  // not read.
  if (hour >= 24 || minute >= 60 || second >= 60) return NoTimeText();
  std::tm tm{};
  // A fixed valid date gives strftime a complete tm; only the time fields reach the text.
  tm.tm_year = 2001 - 1900;
  tm.tm_mon = 0;
  tm.tm_mday = 1;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  char text[64] = {};
  // An empty preference falls back to 24-hour time. Example: hour 13, minute 5 in "%I:%M %p"
  // becomes "%I:%M PM", which gives "01:05 PM".
  std::string format = timeFormat.empty() ? std::string("%H:%M:%S") : timeFormat;
  // AM and PM whatever the system's language: the engine reads them back.
  for (std::size_t at = format.find("%p"); at != std::string::npos; at = format.find("%p", at))
    format.replace(at, 2, hour < 12 ? "AM" : "PM");
  // strftime returns 0 when the text is empty or does not fit in 64 bytes.
  if (std::strftime(text, sizeof text, format.c_str(), &tm) == 0) return NoTimeText();
  return QString::fromLatin1(text);
}

QString FormatCalendar(qint64 secondsSince1970, const std::string& dateFormat,
                       const std::string& timeFormat) {
  const std::time_t t = static_cast<std::time_t>(secondsSince1970);
  std::tm tm{};
  // Converts in the local time zone. localtime_r fills this tm rather than a shared static one.
  localtime_r(&t, &tm);
  const std::string format = dateFormat + " " + timeFormat;
  char text[128] = {};
  // Gives an empty text when the joined formats produce nothing or exceed 128 bytes.
  if (std::strftime(text, sizeof text, format.c_str(), &tm) == 0) return QString();
  return QString::fromLocal8Bit(text);
}

}  // namespace corvane::app
