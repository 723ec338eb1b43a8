// Delimited text in and out of a document: export of the current view,
// a preview of the first records of a text as import will read them,
// import into the open database (undone completely when cancelled or
// refused) and import into a new database.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/document/DocumentDatabase.h"
#include "engine/TextEncoding.h"

namespace corvane::app {

// Told how far a long transfer has come; answers false to cancel it.
using ProgressFn = std::function<bool(std::uint64_t done, std::uint64_t total)>;

struct TransferResult {
  bool ok = false;
  bool cancelled = false;
  int records = 0;
  QString why;  // when not ok and not cancelled
  // After an import: what could not be kept as the text had it (values
  // cut, unreadable by their field's type, renumbered or not stored, lines
  // with more values than fields), one line per field and kind with the
  // line of the first, in the engine's words; empty when every value was.
  QStringList notKept;
  // After an import of UTF-8 text: the characters Windows-1252 cannot hold
  // that were replaced.
  long replaced = 0;
};

// Writes the records of the current view, fields in display order, as the
// engine exports them, in Windows-1252 (what the handheld reads) or
// converted to UTF-8. The file is replaced only when the whole text was
// written; a cancelled export leaves it as it was.
TransferResult ExportDocument(DocumentDatabase& engine, const QString& path, char delimiter,
                              bool fieldNamesFirst, bool quoteEveryValue,
                              TextEncoding encoding = TextEncoding::kWindows1252,
                              const ProgressFn& progress = {});

// The encoding a text file most likely uses: UTF-8 when it starts with a
// byte-order mark or its start is valid UTF-8 holding non-ASCII text.
TextEncoding GuessTextEncoding(const QString& path);

struct ImportPreview {
  bool ok = false;
  QString why;
  QStringList header;                 // the field names of the first line, when it holds them
  std::vector<QStringList> rows;      // the first records as they will be read
  int columns = 0;                    // most values on a line seen
  long replaced = 0;                  // characters Windows-1252 cannot hold, shown replaced
};
// The first `maxRows` records of the text as import reads them; in UTF-8
// text, characters Windows-1252 cannot hold are shown as "?".
ImportPreview PreviewDelimitedFile(const QString& path, char delimiter, bool firstLineHasFieldNames,
                                   TextEncoding encoding, int maxRows);

// The characters of a UTF-8 file that Windows-1252 cannot hold, all of
// them counted (see ScanUnmappable).
UnmappableScan FindUnmappable(const QString& path);

enum class ImportInto { kAppend, kReplace };

// Imports into the open database: appends, or replaces every record. When
// the import is cancelled or refused the database is exactly as before.
// The result lists the values not kept as written. `reading` says the
// encoding and what a character Windows-1252 cannot hold becomes.
TransferResult ImportIntoDocument(DocumentDatabase& engine, const QString& path, char delimiter,
                                  bool firstLineHasFieldNames, ImportInto mode,
                                  TextReading reading, const ProgressFn& progress = {});

// A new database whose fields are derived from the text; null when the
// import was cancelled or refused (`result` says which).
std::unique_ptr<DocumentDatabase> ImportNewDatabase(const QString& path, char delimiter,
                                                  bool firstLineHasFieldNames, TextReading reading,
                                                  TransferResult& result,
                                                  const ProgressFn& progress = {});

// The file name an export proposes: the document's file name with its last
// three characters replaced by "csv" for a comma and "txt" otherwise.
QString ProposedExportName(const QString& documentFileName, char delimiter);

}  // namespace corvane::app
