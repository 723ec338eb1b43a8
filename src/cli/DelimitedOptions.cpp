#include "cli/DelimitedOptions.h"

#include <fstream>
#include <iostream>

#include "cli/ViewSupport.h"
#include "engine/DelimitedSettings.h"

namespace corvane::cli {

void AddDelimitedOptions(CLI::App& cmd, DelimitedOptions& o, const std::string& namesHelp,
                         const std::string& utf8Help) {
  auto* tab = cmd.add_flag("--tab", o.tab, "Values are separated by tabs");
  auto* delimiter = cmd.add_option(
      "--delimiter", o.delimiter,
      "The character that separates values (default ','); '\\t' stands for a tab");
  tab->excludes(delimiter);
  cmd.add_flag("--names", o.names, namesHelp);
  cmd.add_flag("--utf8", o.utf8, utf8Help);
}

bool ChosenDelimiter(const DelimitedOptions& o, char& delimiter, std::string& why) {
  if (o.tab || o.delimiter == "\\t") {
    delimiter = '\t';
    return true;
  }
  if (o.delimiter.empty()) {
    delimiter = ',';
    return true;
  }
  std::string text;
  if (!ToEngineText(o.delimiter, text, why)) return false;
  if (text.size() != 1) {
    why = "the delimiter must be a single character, not '" + o.delimiter + "'";
    return false;
  }
  if (IsUnusableDelimiter(text[0])) {
    why = "a quote or a line break cannot be the delimiter";
    return false;
  }
  delimiter = text[0];
  return true;
}

DelimitedInput::DelimitedInput(const std::string& path, bool utf8) : file_(path) {
  if (utf8) {
    utf8_ = std::make_unique<Utf8TextSource>(file_);
  } else if (file_.IsOpen()) {
    char mark[3] = {};
    std::ifstream in(path, std::ios::binary);
    looksLikeUtf8_ = in.read(mark, 3) && std::string_view(mark, 3) == "\xEF\xBB\xBF";
  }
}

void WarnAboutEncoding(const DelimitedInput& input, const std::string& path) {
  if (input.LooksLikeUtf8())
    std::cerr << "corvane-cli: " << path
              << ": warning: the file starts with a UTF-8 byte-order mark but is read as "
                 "Windows-1252; give --utf8 to read it as UTF-8\n";
}

}  // namespace corvane::cli
