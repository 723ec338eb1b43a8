/*
 * Builds the alert shown after an import that kept some values differently from how the text held
 * them: the number of records imported, the first three lines of the import's report as bullets in
 * the message, and every line of the report in the details.
 */
#include "app/databasewindow/ImportReportAlert.h"

#include <QCoreApplication>

namespace corvane::app {
namespace {
constexpr qsizetype kLinesInMessage = 3;
}  // namespace

void TellImportReport(Alerts& alerts, QWidget* parent, const TransferResult& result) {
  // A failed import, or one that kept every value as written, shows no alert here.
  if (!result.ok || result.notKept.isEmpty()) return;
  const int records = static_cast<int>(result.records);
  QString text = records == 1 ? QCoreApplication::translate("ImportReportAlert", "1 record was imported")
                              : QCoreApplication::translate("ImportReportAlert", "%n records were imported", nullptr,
                                                            records);
  text +=
      QCoreApplication::translate("ImportReportAlert", ", but the text held values that could not be kept as written:");
  // Example: a report of five lines gives three bullets here and "… and 2 more" below it.
  for (qsizetype i = 0; i < result.notKept.size() && i < kLinesInMessage; ++i)
    text += QStringLiteral("\n\u2022 ") + result.notKept[i];
  if (result.notKept.size() > kLinesInMessage)
    text += QCoreApplication::translate("ImportReportAlert", "\n\u2026 and %1 more (Show Details).")
                .arg(result.notKept.size() - kLinesInMessage);
  alerts.TellWithDetails(parent,
                         QCoreApplication::translate("ImportReportAlert", "Not every value was imported as written"),
                         text, result.notKept.join(QLatin1Char('\n')));
}

}  // namespace corvane::app
