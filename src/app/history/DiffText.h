// How the history and conflict windows show values and records of a
// comparison: engine text on one line, and a record named by its first
// values.
#pragma once

#include <QString>
#include <string>

namespace corvane::app {

// A field's value (Windows-1252) on one line: line breaks shown as " / ",
// long values cut with an ellipsis.
QString OneLineValue(const std::string& engineText);
// The same for a label or button that reads '&' as a mnemonic.
QString OneLineLabel(const std::string& engineText);

}  // namespace corvane::app
