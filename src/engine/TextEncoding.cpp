/*
 * Converts engine text for output and checks UTF-8 input for characters that Windows-1252 cannot
 * hold. ScanUnmappable drives a Utf8TextSource over the whole input and keeps only its failure and
 * its record of replaced characters. DescribeUnmappable turns that record into one sentence.
 */
#include "engine/TextEncoding.h"

#include <cstdio>
#include <vector>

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
  // Reads in 64 KiB chunks on the stack until Read returns 0 or less. Any failure is taken from
  // the source afterwards.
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
  // One entry a line: "line 2 (U+0416, U+0443)".
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < found.first.size(); ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04lX", static_cast<unsigned long>(found.first[i].character));
    // Only entries next to each other on the same line merge. The new code goes in before that
    // entry's closing parenthesis.
    if (i > 0 && found.first[i].line == found.first[i - 1].line) {
      lines.back().insert(lines.back().size() - 1, std::string(", ") + code);
      continue;
    }
    lines.push_back("line " + std::to_string(found.first[i].line) + " (" + code + ")");
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += (i + 1 == lines.size() && more == 0) ? " and " : ", ";
    text += lines[i];
  }
  if (more > 0) text += " and " + std::to_string(more) + " more";
  return text;
}

}  // namespace corvane
