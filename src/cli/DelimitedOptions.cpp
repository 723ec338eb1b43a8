/*
 * Turns the shared delimited-text options into their effects: it registers them on a subcommand,
 * picks the one-byte delimiter, and decides whether an input file is read as UTF-8, converted as
 * it is read, or as raw bytes. It also reports on standard error what an import replaced, cut or
 * refused. An import builds a DelimitedInput, reads through Source(), and only then calls
 * RefuseUnmappable, because the count of unmappable characters is known only once the text has
 * been read. ReportImport and FailImport format the engine's outcome for the user.
 */
#include "cli/DelimitedOptions.h"

#include <fstream>
#include <iostream>

#include "cli/Choices.h"
#include "cli/CliSupport.h"
#include "cli/ViewSupport.h"
#include "engine/DelimitedSettings.h"
#include "engine/TextEncoding.h"

namespace corvane::cli {

// `reading` decides two things: the default and help text of --encoding (auto when reading,
// windows-1252 when writing), and whether --replace-unmappable exists at all.
void AddDelimitedOptions(CLI::App& cmd, DelimitedOptions& o, const std::string& namesHelp,
                         const std::string& utf8Help, bool reading) {
  auto* tab = cmd.add_flag("--tab", o.tab, "Values are separated by tabs");
  auto* delimiter = cmd.add_option(
      "--delimiter", o.delimiter,
      "The character that separates values (default ','); '\\t' stands for a tab");
  // Giving both is a parse error; ChosenDelimiter still tests the tab flag first.
  tab->excludes(delimiter);
  cmd.add_flag("--names", o.names, namesHelp);
  auto* utf8 = cmd.add_flag("--utf8", o.utf8, utf8Help + " (the same as --encoding utf8)");
  // Written text is Windows-1252 unless asked for otherwise; "auto" is
  // still taken there and means the same.
  if (!reading) o.encoding = "windows-1252";
  // The writing default is stored before this option is added, so default_str shows windows-1252
  // in help, and the value stays so when --encoding is not given.
  auto* encoding = OneOf(
      cmd.add_option("--encoding", o.encoding,
                     reading ? "The text's encoding: auto (the default: UTF-8 when the file is "
                               "valid UTF-8 holding non-ASCII characters, else Windows-1252), "
                               "utf8 (or utf-8) or cp1252 (or windows-1252)"
                             : "The text's encoding: windows-1252 (the default, what the handheld "
                               "reads; also cp1252) or utf-8 (also utf8)")
          ->default_str(o.encoding),
      {"auto", "utf8", "cp1252", "utf-8", "windows-1252"});
  // --utf8 and --encoding together are a parse error, so the two can never disagree.
  utf8->excludes(encoding);
  if (reading)
    cmd.add_flag("--replace-unmappable", o.replaceUnmappable,
                 std::string("In UTF-8 text, import each character that Windows-1252 cannot hold as '") +
                     kUnmappableReplacement +
                     "' (without it such characters are counted and named, and nothing is imported)");
}

// The tests run in order: the tab flag or the two typed characters backslash and t, then an empty
// option meaning the comma default, then exactly one byte of converted text.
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
  // The size is taken after conversion, so a character that needs several bytes as typed passes
  // when engine text holds it in one byte, while "ab" fails.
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

// A file that cannot be opened reads nothing and gives false. The decoder's state, `pending` and
// `lead`, lives outside the read loop, so a sequence split across two 64 KiB chunks is still
// checked as one.
bool LooksLikeUtf8File(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char chunk[65536];
  bool nonAscii = false;
  int pending = 0;  // continuation bytes still expected
  unsigned char lead = 0;
  // A short final read fails the stream but leaves gcount() at the bytes it got, so they are still
  // scanned; the next read gets 0 bytes and ends the loop.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    const auto n = static_cast<std::size_t>(in.gcount());
    for (std::size_t i = 0; i < n; ++i) {
      const auto b = static_cast<unsigned char>(chunk[i]);
      if (pending > 0) {
        if ((b & 0xC0) != 0x80) return false;
        // Overlong forms and surrogates: the second byte's range after E0, ED, F0, F4.
        if (lead && ((lead == 0xE0 && b < 0xA0) || (lead == 0xED && b > 0x9F) ||
                     (lead == 0xF0 && b < 0x90) || (lead == 0xF4 && b > 0x8F)))
          return false;
        // Only the first continuation byte after E0, ED, F0 or F4 has a narrowed range, so the
        // lead is cleared once that byte has passed.
        lead = 0;
        --pending;
        continue;
      }
      if (b < 0x80) continue;
      nonAscii = true;
      // C0, C1 and F5 to FF are never leads, and 80 to BF here are stray continuations, so all of
      // them reject the file; for example, E0 80 80 is refused at the second byte, which is below
      // A0.
      if (b >= 0xC2 && b <= 0xDF) pending = 1;
      else if (b >= 0xE0 && b <= 0xEF) pending = 2;
      else if (b >= 0xF0 && b <= 0xF4) pending = 3;
      else return false;
      lead = b;
    }
  }
  // A sequence cut off by the end of the file leaves pending above zero and fails, and pure ASCII
  // also gives false, which makes auto choose Windows-1252.
  return nonAscii && pending == 0;
}

// UTF-8 is used when it was asked for, or under auto when the file opens and passes
// LooksLikeUtf8File; otherwise the raw file is the source.
DelimitedInput::DelimitedInput(const std::string& path, const DelimitedOptions& options)
    : file_(path) {
  const bool utf8 = options.WantsUtf8() ||
                    (options.encoding == "auto" && file_.IsOpen() && LooksLikeUtf8File(path));
  if (utf8) {
    utf8_ = std::make_unique<Utf8TextSource>(file_, kUnmappableReplacement);
  } else if (file_.IsOpen()) {
    // The byte-order mark is only checked when the text is not read as UTF-8, so that
    // WarnAboutEncoding can tell the user; a file too short to hold three bytes fails the read and
    // gets no warning.
    char mark[3] = {};
    std::ifstream in(path, std::ios::binary);
    looksLikeUtf8_ = in.read(mark, 3) && std::string_view(mark, 3) == "\xEF\xBB\xBF";
  }
}

bool RefuseUnmappable(const DelimitedInput& input, const DelimitedOptions& options, const std::string& path,
                      const std::string& after) {
  const UnmappableCharacters* found = input.Unmappable();
  // Null means the text was not read as UTF-8, so nothing could be unmappable.
  if (!found || found->count == 0) return false;
  if (options.replaceUnmappable) {
    std::cerr << "corvane-cli: " << path << ": warning: " << DescribeUnmappable(*found) << " replaced by '"
              << kUnmappableReplacement << "'\n";
    return false;
  }
  // The line of the first recorded occurrence, or 1 when no position was kept.
  const long line = found->first.empty() ? 1 : found->first.front().line;
  Fail(path, "Error:Reading Line " + std::to_string(line) + "! the text holds " + DescribeUnmappable(*found) +
                 "; give --replace-unmappable to import each as '" + kUnmappableReplacement +
                 "', or convert the text first; " + after);
  return true;
}

void WarnAboutEncoding(const DelimitedInput& input, const std::string& path) {
  if (input.LooksLikeUtf8())
    std::cerr << "corvane-cli: " << path
              << ": warning: the file starts with a UTF-8 byte-order mark but is read as "
                 "Windows-1252; give --encoding utf8 to read it as UTF-8\n";
}

}  // namespace corvane::cli

namespace corvane::cli {

void ReportImport(const ImportReport& report, const Database& db, const std::string& path) {
  for (const std::string& line : DescribeImportReport(report, db.GetMasterRecord(), db.Formats()))
    std::cerr << "corvane-cli: " << path << ": warning: " << ToUtf8(line) << "\n";
}

// The message is split only when it starts with the refusal prefix: "The import was refused; A; B"
// prints "The import was refused" as the failure, then "  A", "  B" and "  after" on lines of
// their own. Any other message prints on one line as "message; after".
int FailImport(const Result& failed, const std::string& path, const std::string& after) {
  const std::string why = ToUtf8(failed.message);
  // Only the refusal of a strict import lists its reasons after "; ".
  const bool listed = why.rfind("The import was refused", 0) == 0;
  std::size_t start = 0, cut = listed ? why.find("; ") : std::string::npos;
  Fail(path, (why.substr(0, cut)) + (cut == std::string::npos ? "; " + after : ""));
  if (cut == std::string::npos) return 1;
  while (cut != std::string::npos) {
    start = cut + 2;
    cut = why.find("; ", start);
    // For the last part, `cut` is npos and is passed as the length, so the substring runs to the
    // end.
    std::cerr << "  " << why.substr(start, cut == std::string::npos ? cut : cut - start) << "\n";
  }
  std::cerr << "  " << after << "\n";
  return 1;
}

}  // namespace corvane::cli
