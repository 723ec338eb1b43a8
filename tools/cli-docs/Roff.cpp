/*
 * Escapes plain text for roff and turns help text into paragraphs. Bold and Italic wrap RoffText
 * output in font changes, and RoffParagraphs passes each line through RoffText.
 */
#include "Roff.h"

#include <sstream>

namespace corvane::clidocs {

std::string RoffText(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (const char c : text) {
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    // lineStart is set after the check, so the protection applies to the first character and to
    // the character after each newline.
    lineStart = c == '\n';
    switch (c) {
      case '\\': out += "\\e"; break;
      case '-': out += "\\-"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Bold(const std::string& text) { return "\\fB" + RoffText(text) + "\\fR"; }

std::string Italic(const std::string& text) { return "\\fI" + RoffText(text) + "\\fR"; }

std::string RoffParagraphs(const std::string& text) {
  std::string out;
  std::istringstream lines(text);
  std::string line;
  bool first = true;
  while (std::getline(lines, line)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Blank lines are skipped, so they produce no empty paragraphs, and .PP is written only
    // between paragraphs.
    if (line.empty()) continue;
    if (line.back() != '.') line += '.';
    if (!first) out += ".PP\n";
    out += RoffText(line) + "\n";
    first = false;
  }
  return out;
}

}  // namespace corvane::clidocs
