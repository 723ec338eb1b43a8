// The options shared by export, import and create: the delimiter, the
// field-name line and the text encoding of the delimited file.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "engine/Database.h"
#include "engine/ImportReport.h"
#include "engine/TextSource.h"
#include "base/Result.h"

namespace corvane::cli {

struct DelimitedOptions {
  bool tab = false;        // --tab
  std::string delimiter;   // --delimiter C (UTF-8 as typed)
  bool names = false;      // --names
  bool utf8 = false;       // --utf8 (the same as --encoding utf8)
  std::string encoding = "auto";  // --encoding auto|utf8|cp1252 (or utf-8|windows-1252)
  bool replaceUnmappable = false;  // --replace-unmappable (reading only)
  // Whether the text is UTF-8 because it was asked for (for reading, auto
  // also takes a file that is valid UTF-8 and holds non-ASCII bytes).
  bool WantsUtf8() const { return utf8 || encoding == "utf8" || encoding == "utf-8"; }
};

// The byte a character Windows-1252 cannot hold becomes with
// --replace-unmappable.
inline constexpr char kUnmappableReplacement = '?';

// Adds --tab, --delimiter, --names (with the given help), --encoding and
// --utf8. `reading`: auto looks at the file, and --replace-unmappable is
// added; else auto means Windows-1252.
void AddDelimitedOptions(CLI::App& cmd, DelimitedOptions& options, const std::string& namesHelp,
                         const std::string& utf8Help, bool reading = true);

// The delimiter as one Windows-1252 character: "," by default, a tab for
// --tab or --delimiter '\t'. False with `why` set for a delimiter that is
// not one character, or that is a quote or a line break.
bool ChosenDelimiter(const DelimitedOptions& options, char& delimiter, std::string& why);

// Whether the whole file is valid UTF-8 holding at least one non-ASCII
// character (a byte-order mark counts).
bool LooksLikeUtf8File(const std::string& path);

// The text of a delimited file for import: its bytes as they are, or, for
// UTF-8, converted to Windows-1252 as they are read.
class DelimitedInput {
 public:
  DelimitedInput(const std::string& path, const DelimitedOptions& options);
  DelimitedInput(DelimitedInput&&) = delete;
  bool IsOpen() const { return file_.IsOpen(); }
  // Read as Windows-1252 although it starts with a UTF-8 byte-order mark.
  bool LooksLikeUtf8() const { return looksLikeUtf8_; }
  TextSource& Source() { return utf8_ ? static_cast<TextSource&>(*utf8_) : file_; }
  // UTF-8 text is read with every character Windows-1252 cannot hold
  // replaced and counted, so that all of them can be named; the import is
  // refused afterwards unless the replacement was asked for.
  const UnmappableCharacters* Unmappable() const { return utf8_ ? &utf8_->Replaced() : nullptr; }

 private:
  FileTextSource file_;
  std::unique_ptr<Utf8TextSource> utf8_;
  bool looksLikeUtf8_ = false;
};

// Warns on standard error when the input looks like UTF-8 read without --utf8.
void WarnAboutEncoding(const DelimitedInput& input, const std::string& path);

// When the text held characters Windows-1252 cannot hold and the options
// did not ask for their replacement: prints how many and where, and how to
// go on, then `after`, and returns true (the import must not be kept).
// With the replacement asked for, warns how many were replaced.
bool RefuseUnmappable(const DelimitedInput& input, const DelimitedOptions& options, const std::string& path,
                      const std::string& after);

// Prints on standard error, one line each, the values an import could not
// keep as written (per field, with the first line of each kind).
void ReportImport(const ImportReport& report, const Database& db, const std::string& path);

// Prints why an import failed: the first part of the import's reason as the
// failure of `path`, each further part (the fields a strict import refused
// for) on its own line; then `after`. Returns 1.
int FailImport(const Result& failed, const std::string& path, const std::string& after);

}  // namespace corvane::cli
