/*
 * Decides how an import reads its file. Only UTF-8 text is scanned for characters Windows-1252
 * cannot hold; when some are found, the user is shown how many and where and chooses to replace
 * them or stop. Described turns the scan's total and its list of first findings into the sentence
 * fragment the question uses.
 */
#include "app/databasewindow/UnmappableQuestion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include "app/common/Alerts.h"

namespace corvane::app {
namespace {

// "3 characters ... on line 2 (“Ж” U+0416), ... and 1 more": the engine's
// count and lines, each character shown as well as named.
QString Described(const UnmappableCharacters& found) {
  const int count = static_cast<int>(found.count);
  QString text =
      count == 1 ? QCoreApplication::translate("UnmappableQuestion", "1 character that Windows-1252 cannot hold, on ")
                 : QCoreApplication::translate("UnmappableQuestion", "%n characters that Windows-1252 cannot hold, on ",
                                               nullptr, count);
  // The part of the total that is not in the list: a count of 5 with 3 listed leaves 2, which
  // becomes " and 2 more".
  const long more = found.count - static_cast<long>(found.first.size());
  // One entry a line: "line 2 (“Ж” U+0416, “у” U+0443)".
  QStringList lines;
  for (std::size_t i = 0; i < found.first.size(); ++i) {
    const char32_t c = found.first[i].character;
    // The code point is shown in upper-case hex padded to at least four digits: 0x416 becomes
    // "0416".
    const QString shown = QStringLiteral("\u201C%1\u201D U+%2")
                              .arg(QString::fromUcs4(&c, 1))
                              .arg(QString::number(static_cast<unsigned>(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    // A finding on the same line as the one before joins that line's entry instead of starting a
    // new one.
    if (i > 0 && found.first[i].line == found.first[i - 1].line) {
      lines.back().insert(lines.back().size() - 1, QStringLiteral(", ") + shown);
      continue;
    }
    lines << QCoreApplication::translate("UnmappableQuestion", "line %1 (%2)").arg(found.first[i].line).arg(shown);
  }
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Entries are joined by commas. The last one is joined by " and " only when nothing more
    // follows; otherwise " and N more" ends the list.
    if (i > 0)
      text += (i + 1 == lines.size() && more == 0) ? QCoreApplication::translate("UnmappableQuestion", " and ")
                                                   : QStringLiteral(", ");
    text += lines[i];
  }
  if (more > 0) text += QCoreApplication::translate("UnmappableQuestion", " and %1 more").arg(more);
  return text;
}

}  // namespace

TextReading AskHowToRead(Alerts& alerts, QWidget* parent, const QString& path, TextEncoding encoding) {
  // Windows-1252 input gets no scan and no question.
  if (encoding != TextEncoding::kUtf8) return TextReading(encoding);
  const UnmappableScan scan = FindUnmappable(path);
  // Text that is not UTF-8 at all is refused by the import itself.
  if (!scan.ok || scan.found.count == 0) return TextReading(encoding);
  const QString replacement = QString(QLatin1Char(kUnmappableReplacement));
  const QString text = QCoreApplication::translate(
                           "UnmappableQuestion",
                           "\u201C%1\u201D holds %2.\n\nReplace each of them with \u201C%3\u201D and import, or stop "
                           "the import?")
                           .arg(QFileInfo(path).fileName(), Described(scan.found), replacement);
  const int answer =
      alerts.Ask(parent, QCoreApplication::translate("UnmappableQuestion", "Characters the handheld cannot show"), text,
                 {QCoreApplication::translate("UnmappableQuestion", "Replace with \u201C%1\u201D").arg(replacement),
                  QCoreApplication::translate("UnmappableQuestion", "Stop")});
  // Answer 0 gives a reading with the replacement character. Stop, or any other answer, gives the
  // plain reading.
  return answer == 0 ? TextReading(encoding, kUnmappableReplacement) : TextReading(encoding);
}

}  // namespace corvane::app
