// The encodings a delimited text may be written and read in: Windows-1252,
// the engine's own and what the handheld reads, or UTF-8, which the engine
// converts on the way in and out.
#pragma once

#include <string>
#include <string_view>

#include "engine/TextSource.h"

namespace corvane {

enum class TextEncoding { kWindows1252, kUtf8 };

// How a text is read: its encoding and, for UTF-8, the byte that each
// character Windows-1252 cannot hold becomes ('\0': such a character stops
// the import at its line).
struct TextReading {
  TextReading(TextEncoding e = TextEncoding::kWindows1252, char r = '\0') : encoding(e), replacement(r) {}
  TextEncoding encoding;
  char replacement;
};

// The engine's Windows-1252 text as bytes of the chosen encoding.
std::string EncodeText(std::string text, TextEncoding encoding);

// Reads a UTF-8 text to its end and answers which characters Windows-1252
// cannot hold. Fails (with the source's reason and line) when the text is
// not UTF-8 or cannot be read.
struct UnmappableScan {
  bool ok = true;
  std::string why;  // when not ok
  UnmappableCharacters found;
};
UnmappableScan ScanUnmappable(TextSource& utf8Text);

// "3 characters that Windows-1252 cannot hold, on line 2 (U+4E2D), line 5
// (U+0416) and line 9 (U+1F600)"; with more than were kept, "... and 4
// more". Empty when there are none.
std::string DescribeUnmappable(const UnmappableCharacters& found);

}  // namespace corvane
