#include "app/databasewindow/UnmappableQuestion.h"

#include <QFileInfo>

#include "app/common/Alerts.h"

namespace corvane::app {

TextReading AskHowToRead(Alerts& alerts, QWidget* parent, const QString& path, TextEncoding encoding) {
  if (encoding != TextEncoding::kUtf8) return TextReading(encoding);
  const UnmappableScan scan = FindUnmappable(path);
  // Text that is not UTF-8 at all is refused by the import itself.
  if (!scan.ok || scan.found.count == 0) return TextReading(encoding);
  const QString replacement = QString(QLatin1Char(kUnmappableReplacement));
  const QString text =
      QStringLiteral("\u201C%1\u201D holds %2.\n\nReplace each of them with \u201C%3\u201D and import, or stop "
                     "the import?")
          .arg(QFileInfo(path).fileName(), QString::fromStdString(DescribeUnmappable(scan.found)), replacement);
  const int answer = alerts.Ask(parent, QStringLiteral("Characters the handheld cannot show"), text,
                                {QStringLiteral("Replace with \u201C%1\u201D").arg(replacement), QStringLiteral("Stop")});
  return answer == 0 ? TextReading(encoding, kUnmappableReplacement) : TextReading(encoding);
}

}  // namespace corvane::app
