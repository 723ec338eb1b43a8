/*
 * Supplies the helpers the commands call for reporting, opening, saving and printing. Each failure
 * goes to standard error as one line, and the helpers return 1 or 2 for the commands to pass on as
 * exit codes. OpenFailureText and DamageText turn engine results and check problems into those
 * lines. SaveDatabase and SaveDocument refuse damaged input before anything is written. PrintTable
 * and the --format option shape standard output, and FinishStandardOutput confirms at the end that
 * all of it was written.
 */
#include "cli/CliSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <unistd.h>

#include "cli/Choices.h"
#include "cli/Command.h"
#include "engine/Cp1252.h"
#include "base/AtomicFile.h"
#include "storage/FileCheck.h"

namespace corvane::cli {

int Fail(const std::string& file, const std::string& reason) {
  // Newlines become spaces and trailing spaces are trimmed, so a reason always fits on one line.
  // For example, "bad value\n" is printed as "bad value".
  std::string line = reason;
  std::replace(line.begin(), line.end(), '\n', ' ');
  while (!line.empty() && line.back() == ' ') line.pop_back();
  std::cerr << "corvane-cli: " << file << ": " << line << "\n";
  return 1;
}

std::unique_ptr<Database> NewDatabase(EngineContext& context) {
  return std::make_unique<Database>(context);
}

std::string OpenFailureText(const Result& result) {
  switch (result.code) {
    case kCannotOpen:
      return "cannot open the file for reading (it does not exist)";
    case kHeaderWrong:
      return "not a Corvane database file (the header is unreadable or its creator is not "
             "'Corv')";
    default:
      return result.message.empty() ? "cannot read the file (error " + std::to_string(result.code) + ")"
                                    : result.message;
  }
}

std::string OpenFailureText(const Result& result, const std::string& path) {
  std::error_code error;
  // The non-throwing overload is used, so a path that cannot be examined just falls through to the
  // other checks.
  if (std::filesystem::is_directory(path, error)) return "this is a folder, not a database file";
  // A kCannotOpen result on a path that does exist is told apart by a read-access test. A path
  // that does not exist falls through to the generic "does not exist" text.
  if (result.code == kCannotOpen && ::access(path.c_str(), F_OK) == 0) {
    if (::access(path.c_str(), R_OK) != 0)
      return "cannot open the file for reading: permission denied";
    return "cannot open the file for reading";
  }
  return OpenFailureText(result);
}


std::string DamageText(const std::vector<std::string>& problems) {
  std::string text = problems.front();
  // With three problems this gives "FIRST (and 2 more problems; 'check' lists them)". With two
  // problems the word is the singular "problem".
  if (problems.size() > 1)
    text += " (and " + std::to_string(problems.size() - 1) + " more problem" +
            (problems.size() == 2 ? "" : "s") + "; 'check' lists them)";
  return text;
}

bool WarnIfDamaged(const std::string& path, const std::vector<std::string>& problems) {
  // A damaged file only draws a warning here. The false return leaves the caller to decide whether
  // to go on.
  if (problems.empty()) return true;
  Fail(path, "warning: the file is damaged: " + DamageText(problems));
  return false;
}

bool DistinctFiles(const std::string& input, const std::string& output) {
  if (!IsSameFile(input, output)) return true;
  Fail(output, "the output is the same file as the input " + input +
                   "; give another output file (nothing was written)");
  return false;
}

bool SaveDatabase(Database& db, const std::string& path, const std::string& source) {
  const std::string& shownPath = path;
  // The check runs only when the source file exists. A save to a new path, with no source given,
  // is written without any check.
  const std::string from = source.empty() ? path : source;
  std::error_code ec;
  if (std::filesystem::exists(from, ec)) {
    if (const auto problems = CheckDatabaseFile(from); !problems.empty()) {
      Fail(shownPath, "not saved: " + from + " is damaged: " + DamageText(problems) +
                          "; nothing was written");
      return false;
    }
  }
  const Result saved = db.Save(path);
  if (saved) return true;
  // Save errors name the file as the system does: no conversion.
  Fail(shownPath, saved.message.empty() ? "the file could not be written" : saved.message);
  return false;
}

bool SaveDocument(Document& doc, const std::string& shownPath, const std::string& saveAs) {
  // A damaged document is refused before Save is attempted, so the file on disk is left untouched.
  if (doc.Damaged()) {
    Fail(shownPath, "not saved: " + doc.Path() + " is damaged: " + DamageText(doc.Problems()) +
                        "; nothing was written");
    return false;
  }
  // An empty saveAs writes back to the document's own file.
  const Result saved = saveAs.empty() ? doc.Save() : doc.SaveAs(saveAs);
  if (saved) return true;
  // Save errors name the file as the system does: no conversion.
  Fail(shownPath, saved.message.empty() ? "the file could not be written" : saved.message);
  return false;
}

std::unique_ptr<Document> OpenDatabase(EngineContext& context, const std::string& path) {
  auto doc = std::make_unique<Document>(context);
  DocumentQuestions questions;
  questions.inspectOnly = true;
  const Result opened = doc->Open(path, questions);
  if (!opened) {
    Fail(path, OpenFailureText(opened, path));
    return nullptr;
  }
  // Damage only draws a warning here. The document is still returned, so reading commands can work
  // on a damaged file.
  WarnIfDamaged(path, doc->Problems());
  return doc;
}

std::string ToUtf8(const std::string& cp1252) { return Cp1252ToUtf8(cp1252); }

std::string HeaderTimeText(std::uint32_t stamp) {
  if (stamp == 0) return "never";
  const std::time_t t = static_cast<std::time_t>(stamp);
  std::tm tm{};
  // Converting with the local time zone would apply the offset a second time, so UTC is used to
  // format the stamp as it stands.
  gmtime_r(&t, &tm);  // the stamp already carries the local offset it was made with
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

namespace {
// Display width of UTF-8 text: one column per code point.
std::size_t Columns(const std::string& s) {
  // Bytes of the form 10xxxxxx continue a code point, so only lead bytes are counted. For example,
  // "é" is two bytes and counts as one column.
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
}  // namespace

void PrintTable(const std::vector<std::vector<std::string>>& rows, std::ostream& out) {
  std::vector<std::size_t> widths;
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (widths.size() <= c) widths.push_back(0);
      // Each column's width is capped at 40, so one long cell cannot push every later column far
      // to the right. A longer cell simply overflows its column.
      widths[c] = std::max(widths[c], std::min<std::size_t>(Columns(row[c]), 40));
    }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      std::string cell = row[c];
      // Newlines, carriage returns and tabs are replaced by spaces so that a cell cannot break the
      // line. Each is a one-byte-for-one-byte swap, so the measured width does not change.
      std::replace(cell.begin(), cell.end(), '\n', ' ');
      std::replace(cell.begin(), cell.end(), '\r', ' ');
      std::replace(cell.begin(), cell.end(), '\t', ' ');
      line += cell;
      // The padding is the column width minus the cell's columns, plus 2. A 7-wide column holding
      // "Date" gets 5 spaces, and a cell wider than the cap still gets 2. The last cell of a row
      // gets no padding.
      if (c + 1 < row.size()) line += std::string(widths[c] - std::min(widths[c], Columns(cell)) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << "\n";
  }
}

int FinishStandardOutput(int code) {
  // errno is cleared before each flush so that any value left afterwards comes from that flush.
  // The stream state, the result of fflush and ferror are all consulted.
  errno = 0;
  std::cout.flush();
  int why = errno;
  const bool streamFailed = !std::cout;
  errno = 0;
  const bool flushFailed = std::fflush(stdout) != 0;
  if (flushFailed) why = errno;
  if (!streamFailed && !flushFailed && !std::ferror(stdout)) return code;
  // A command that already failed keeps its own code and prints no extra message.
  if (code != kExitOK) return code;
  std::cerr << "corvane-cli: the output could not be written to standard output"
            << (why != 0 ? std::string(": ") + std::strerror(why) : std::string()) << "\n";
  return kExitFailure;
}

int UsageFail(const std::string& reason) {
  std::cerr << "corvane-cli: " << reason << "\n";
  return 2;
}

namespace {

std::size_t EditDistance(const std::string& a, const std::string& b) {
  // This is the Levenshtein distance kept in a single row, with `diagonal` holding the previous
  // row's value at j-1. For example, "dumb" against "dump" gives 1.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::vector<const CLI::App*> AllSubcommands(const CLI::App& app) {
  return app.get_subcommands(std::function<bool(const CLI::App*)>());
}

std::string UnknownCommandText(const CLI::App& app, const std::string& word) {
  std::vector<std::pair<std::size_t, std::string>> ranked;
  for (const CLI::App* sub : AllSubcommands(app)) {
    const std::string& name = sub->get_name();
    std::size_t d = EditDistance(word, name);
    // Any command name that the word begins is ranked 0, so "ch" puts "check" first.
    if (!word.empty() && name.rfind(word, 0) == 0) d = 0;  // a prefix of the name
    ranked.emplace_back(d, name);
  }
  // The sort is stable, so commands at equal distance keep the order in which they were
  // registered.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string nearest;
  // At most three names are listed, each within max(2, half the word's length). For "dumb" the
  // limit is 2, so "dump" at distance 1 is offered.
  for (std::size_t i = 0; i < ranked.size() && i < 3 && ranked[i].first <= std::max<std::size_t>(2, word.size() / 2); ++i)
    nearest += (nearest.empty() ? "" : ", ") + ranked[i].second;
  return "'" + word + "' is not a command" + (nearest.empty() ? "" : "; the nearest: " + nearest) +
         ". Run 'corvane-cli help' for the list";
}

CLI::Validator ViewNumber() {
  return CLI::Validator(
      [](const std::string& value) -> std::string {
        // Limiting the value to 9 digits keeps std::stol from overflowing. "0" is rejected, and
        // "007" is accepted as 7.
        const bool digits = !value.empty() && value.size() <= 9 &&
                            std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (digits && std::stol(value) >= 1) return {};
        return "'" + value + "' is not a view number; views are numbered from 1 as 'views' lists them";
      },
      "N");
}

void AddFormatOption(CLI::App& cmd, Format& format, bool withDelimited) {
  std::vector<std::pair<std::string, Format>> formats{{"text", Format::kText}, {"json", Format::kJson}};
  if (withDelimited) {
    formats.emplace_back("csv", Format::kCsv);
    formats.emplace_back("tsv", Format::kTsv);
  }
  std::vector<std::string> words;
  for (const auto& [word, value] : formats) words.push_back(word);
  std::string list;
  for (std::size_t i = 0; i < words.size(); ++i)
    list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
  // Only the names are taken (no numbers for the formats), in any case.
  const auto lower = [](std::string v) {
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return v;
  };
  auto* option =
      cmd.add_option_function<std::string>(
             "--format",
             [&format, formats, lower](const std::string& value) {
               for (const auto& [word, f] : formats)
                 if (word == lower(value)) format = f;
             },
             withDelimited ? "Output format: text (aligned columns), csv, tsv or json"
                           : "Output format: text or json")
          ->type_name("FORMAT")
          ->check(CLI::Validator(
              [formats, list, lower](const std::string& value) -> std::string {
                for (const auto& [word, f] : formats)
                  if (word == lower(value)) return {};
                return "'" + value + "' is not a format; use " + list;
              },
              ""))
          ->default_str("text");
  // Only the lowercase words are kept for the manual pages and shell completion, although any case
  // is accepted when parsing.
  KeepChoices(option, words);
}

}  // namespace corvane::cli
