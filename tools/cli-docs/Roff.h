// Writing text into manual pages (the man macros of roff).
#pragma once

#include <string>

namespace corvane::clidocs {

// Text as roff prints it literally: backslashes escaped, hyphens as minus
// signs (so that options copied from the page still work), and a line that
// would start with a control character ('.' or ''') protected.
std::string RoffText(const std::string& text);

// Text in bold or italic, escaped, returning to the regular font.
std::string Bold(const std::string& text);
std::string Italic(const std::string& text);

// Help text as paragraphs of a page: each line of `text` becomes a
// paragraph, ending in a full stop.
std::string RoffParagraphs(const std::string& text);

}  // namespace corvane::clidocs
