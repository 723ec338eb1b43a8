#include "engine/TextEncoding.h"

#include <cstdio>

#include "engine/Cp1252.h"

namespace corvane {

std::string EncodeText(std::string text, TextEncoding encoding) {
  if (encoding == TextEncoding::kUtf8) return Cp1252ToUtf8(text);
  return text;
}

UnmappableScan ScanUnmappable(TextSource& utf8Text) {
  UnmappableScan scan;
  // Any byte will do: what is read is thrown away.
  Utf8TextSource source(utf8Text, '?');
  char buffer[64 * 1024];
  while (source.Read(buffer, sizeof buffer) > 0) {
  }
  if (source.Failed()) {
    scan.ok = false;
    scan.why = source.FailureLine() ? "line " + std::to_string(source.FailureLine()) + ": " + source.FailureText()
                                    : source.FailureText();
  }
  scan.found = source.Replaced();
  return scan;
}

std::string DescribeUnmappable(const UnmappableCharacters& found) {
  if (found.count == 0) return {};
  std::string text = std::to_string(found.count) +
                     (found.count == 1 ? " character that Windows-1252 cannot hold, on "
                                       : " characters that Windows-1252 cannot hold, on ");
  const long more = found.count - static_cast<long>(found.first.size());
  for (std::size_t i = 0; i < found.first.size(); ++i) {
    if (i > 0) text += (i + 1 == found.first.size() && more == 0) ? " and " : ", ";
    char at[64];
    std::snprintf(at, sizeof at, "line %ld (U+%04lX)", found.first[i].line,
                  static_cast<unsigned long>(found.first[i].character));
    text += at;
  }
  if (more > 0) text += " and " + std::to_string(more) + " more";
  return text;
}

}  // namespace corvane
