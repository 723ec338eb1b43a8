// How the history and conflict windows show values and records of a
// comparison: engine text on one line, and a record named by its first
// values.
#pragma once

#include <QString>
#include <string>

namespace corvane::app {

class DocumentDatabase;

// A field's value (Windows-1252) on one line: line breaks shown as " / ",
// long values cut with an ellipsis.
QString OneLineValue(const std::string& engineText);
// A record of the document named by its first two values that are not
// empty, in display order ("Record 4" when all are).
QString RecordTitle(const DocumentDatabase& engine, int record);

}  // namespace corvane::app
