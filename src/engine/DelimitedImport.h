// Importing delimited text: into a new database whose schema is derived
// from the text, or replacing or appending to the records of a database.
// The text is read once, whatever the mode.
#pragma once

#include <istream>
#include <string>
#include <string_view>

#include "engine/DelimitedReader.h"
#include "engine/ImportReport.h"
#include "base/Result.h"
#include "engine/Database.h"

namespace corvane {

enum ImportMode : int {
  kImportNewDatabase = 0,  // schema derived from the text
  kImportReplace = 1,      // every record deleted first
  kImportAppend = 2,
};

// Derived schemas: a column whose longest value is longer than this
// becomes a Note; field names are cut to 19 characters.
inline constexpr int kLongestTextColumn = 244;

// Imports the text of `source`, each record appended in text order (no
// sort, recalculation or default values), then rebuilds the filter table.
// Sets the context's utilsImportDelimiter from the delimiter. `recordCount`
// (optional) receives the number of records added. Fails (kImportFailed,
// with the reason) when the delimiter or mode is unusable, the text can't
// be read ("Error:Reading Line n! ..."), the progress cancels, or a record
// can't be stored. A failed or cancelled import leaves the database object
// exactly as it was (records, popup lists, schema with its unique counters,
// changed flags, error text; no record added). `progress` (optional) hears
// how far the reading got and can cancel it; DelimitedProgressCallback
// adapts a function. A text holding a NUL byte is not delimited text: it is
// refused naming the line. `checks` (optional) receives the count of every
// value not kept as written (ImportReport) and, when strict, refuses the
// whole import when there is any ("The import was refused: ...", each
// reason after "; ").
Result CSVToPDB(TextSource& source, Database& db, bool firstLineHasFieldNames, int* recordCount,
                int importMode, std::string_view delimiter, DelimitedProgress* progress = nullptr,
                ImportChecks* checks = nullptr);
// The same for a file; fails naming it when it can't be opened (nothing
// changed).
Result CSVToPDB(const std::string& path, Database& db, bool firstLineHasFieldNames, int* recordCount,
                int importMode, std::string_view delimiter, DelimitedProgress* progress = nullptr,
                ImportChecks* checks = nullptr);

// Resets the schema to the defaults and derives its fields from the text:
// one Text field per value of the first record, in display order, named by
// it when it holds field names (cut to 19 characters); a column whose
// longest value (over the data records) passes 244 characters becomes a
// Note; sizealloc is that length + 10. Marks the database open. 1, or 0
// when the stream can't be rewound. The stream is left rewound.
int InitMasterRecord(Database& db, std::istream& file, bool firstLineHasFieldNames);

// Builds one stored record from a parsed line and appends it. Columns match
// the exported fields in display order, or the field numbers when
// columnsInFieldNumberOrder is set; a failure (kImportFailed) names the line
// and why. Each call looks through the records already stored (for the
// numbers and identities they hold); CSVToPDB imports a whole text in one
// pass.
Result ImportCSVToRecord(Database& db, const DelimitedRecord& line, bool columnsInFieldNumberOrder);

}  // namespace corvane
