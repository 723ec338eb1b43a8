// The delimited-text settings of import, export and the readers of delimited
// lists. Each engine context (engine/EngineContext.h) holds a set.
#pragma once

#include <string_view>

namespace corvane {

// Codes of the failed results of delimited import and export.
inline constexpr int kImportFailed = 5001;
inline constexpr int kExportFailed = 5002;

struct DelimitedTextSettings {
  // Delimiter of the line reader, the line-length scanner and quoting; each
  // import and export sets it from the first character of its delimiter.
  char utilsImportDelimiter = ',';
  // Delimiter of the in-memory reader (lists sent by the handheld).
  char csvseparator = ',';
  // Non-zero: every field name of an export header is enclosed in quotes.
  int utilsUseQuotes = 0;
};

// The delimiter character of a delimiter setting: its first character, or
// "," when it is empty.
inline char DelimiterChar(std::string_view delimiter) {
  return delimiter.empty() ? ',' : delimiter.front();
}

// A character that cannot separate values: a quote, CR, LF or NUL.
inline bool IsUnusableDelimiter(char c) {
  return c == '"' || c == '\r' || c == '\n' || c == '\0';
}

}  // namespace corvane
