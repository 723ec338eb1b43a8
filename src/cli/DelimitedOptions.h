// The options shared by export, import and create: the delimiter, the
// field-name line and the text encoding of the delimited file.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "engine/TextSource.h"

namespace corvane::cli {

struct DelimitedOptions {
  bool tab = false;        // --tab
  std::string delimiter;   // --delimiter C (UTF-8 as typed)
  bool names = false;      // --names
  bool utf8 = false;       // --utf8
};

// Adds --tab, --delimiter, --names (with the given help) and --utf8.
void AddDelimitedOptions(CLI::App& cmd, DelimitedOptions& options, const std::string& namesHelp,
                         const std::string& utf8Help);

// The delimiter as one Windows-1252 character: "," by default, a tab for
// --tab or --delimiter '\t'. False with `why` set for a delimiter that is
// not one character, or that is a quote or a line break.
bool ChosenDelimiter(const DelimitedOptions& options, char& delimiter, std::string& why);

// The text of a delimited file for import: its bytes as they are, or, with
// --utf8, converted from UTF-8 to Windows-1252 as they are read.
class DelimitedInput {
 public:
  DelimitedInput(const std::string& path, bool utf8);
  DelimitedInput(DelimitedInput&&) = delete;
  bool IsOpen() const { return file_.IsOpen(); }
  // Read as Windows-1252 although it starts with a UTF-8 byte-order mark.
  bool LooksLikeUtf8() const { return looksLikeUtf8_; }
  TextSource& Source() { return utf8_ ? static_cast<TextSource&>(*utf8_) : file_; }

 private:
  FileTextSource file_;
  std::unique_ptr<Utf8TextSource> utf8_;
  bool looksLikeUtf8_ = false;
};

// Warns on standard error when the input looks like UTF-8 read without --utf8.
void WarnAboutEncoding(const DelimitedInput& input, const std::string& path);

}  // namespace corvane::cli
