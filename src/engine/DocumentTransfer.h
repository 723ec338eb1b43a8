// Delimited text in and out of a document: its records exported as text,
// text imported into its database, and what an import did not keep as
// written. Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/DelimitedImport.h"
#include "engine/Document.h"
#include "engine/ImportReport.h"
#include "engine/TextSource.h"

namespace corvane {

// The document's records as delimited text (as ExportRecordsToText writes
// them); fails (kExportFailed, with the reason) when a record could not be
// read.
Result ExportDocumentText(Document& document, bool quoteEveryValue, bool fieldNamesFirst, std::string_view delimiter,
                          std::string& text, int* records = nullptr);

// Imports the text into the document's database (as CSVToPDB does, in
// `importMode`). A failed or cancelled import leaves the database as it
// was; the failure's message is the engine's reason, empty when it gave
// none.
Result ImportDocumentText(Document& document, TextSource& source, bool firstLineHasFieldNames, int importMode,
                          std::string_view delimiter, DelimitedProgress* progress, int* records,
                          ImportChecks* checks);

// The lines about the values an import did not keep as written.
std::vector<std::string> DescribeNotKept(const Document& document, const ImportReport& report);

}  // namespace corvane
