/*
 * Forwards a document's text export, text import and import report to the delimited-text engine,
 * passing the document's database and adding no checks or state of its own.
 */
#include "engine/DocumentTransfer.h"

#include "engine/DelimitedExport.h"

namespace corvane {

Result ExportDocumentText(Document& document, bool quoteEveryValue, bool fieldNamesFirst, std::string_view delimiter,
                          std::string& text, int* records) {
  return ExportRecordsToText(document.database(), quoteEveryValue, fieldNamesFirst, delimiter, text, records);
}

Result ImportDocumentText(Document& document, TextSource& source, bool firstLineHasFieldNames, int importMode,
                          std::string_view delimiter, DelimitedProgress* progress, int* records,
                          ImportChecks* checks) {
  // CSVToPDB takes the record count before the import mode and delimiter, which is a different
  // order from this function's parameters.
  return CSVToPDB(source, document.database(), firstLineHasFieldNames, records, importMode, delimiter, progress,
                  checks);
}

std::vector<std::string> DescribeNotKept(const Document& document, const ImportReport& report) {
  const Database& db = document.database();
  return DescribeImportReport(report, db.GetMasterRecord(), db.Formats());
}

}  // namespace corvane
