/*
 * Turns engine text and records into short labels for comparison views: a value folded onto one
 * line and capped in length, and a record named after its first non-empty values in the import
 * column order.
 */
#include "app/history/DiffText.h"

#include <QCoreApplication>
#include <QStringList>

#include "app/common/TextConvert.h"
#include "app/document/DocumentDatabase.h"

namespace corvane::app {

namespace {
constexpr int kLongestShown = 80;
}

QString OneLineValue(const std::string& engineText) {
  QString text = FromEngineText(engineText);
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
  text.replace(QLatin1Char('\r'), QStringLiteral(" / "));
  text.replace(QLatin1Char('\n'), QStringLiteral(" / "));
  // The cut keeps 79 characters plus the ellipsis, so the result never exceeds 80; a 100-character
  // value shows its first 79 characters, then the ellipsis.
  if (text.size() > kLongestShown) text = text.left(kLongestShown - 1) + QChar(0x2026);
  return text;
}

QString RecordTitle(const DocumentDatabase& engine, int record) {
  QStringList parts;
  for (int field : engine.ImportColumnFields()) {
    const QString text = engine.CellText(record, field).simplified();
    if (!text.isEmpty()) parts << text;
    // Stops after two non-empty values: fields "", "Smith", "Ann", "x" give "Smith · Ann".
    if (parts.size() == 2) break;
  }
  // The record index is zero-based, so record 3 is titled "Record 4".
  if (parts.isEmpty()) return QCoreApplication::translate("DiffText", "Record %1").arg(record + 1);
  return parts.join(QStringLiteral(" \u00b7 "));
}

}  // namespace corvane::app
