#include "cli/CliSupport.h"

#include <algorithm>
#include <ctime>
#include <iostream>

#include "cli/Choices.h"
#include "engine/Cp1252.h"

namespace corvane::cli {

int Fail(const std::string& file, const std::string& reason) {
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

bool SaveDatabase(Database& db, const std::string& shownPath) {
  const Result saved = db.SavePDB();
  if (saved) return true;
  // Save errors name the file as the system does: no conversion.
  Fail(shownPath, saved.message.empty() ? "the file could not be written" : saved.message);
  return false;
}

std::unique_ptr<Database> OpenDatabase(EngineContext& context, const std::string& path) {
  auto db = NewDatabase(context);
  const Result opened = db->OpenFile(path);
  if (!opened) {
    Fail(path, OpenFailureText(opened));
    return nullptr;
  }
  return db;
}

std::string ToUtf8(const std::string& cp1252) { return Cp1252ToUtf8(cp1252); }

std::string HeaderTimeText(std::uint32_t stamp) {
  if (stamp == 0) return "never";
  const std::time_t t = static_cast<std::time_t>(stamp);
  std::tm tm{};
  gmtime_r(&t, &tm);  // the stamp already carries the local offset it was made with
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

namespace {
// Display width of UTF-8 text: one column per code point.
std::size_t Columns(const std::string& s) {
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
      widths[c] = std::max(widths[c], std::min<std::size_t>(Columns(row[c]), 40));
    }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      std::string cell = row[c];
      std::replace(cell.begin(), cell.end(), '\n', ' ');
      std::replace(cell.begin(), cell.end(), '\r', ' ');
      line += cell;
      if (c + 1 < row.size()) line += std::string(widths[c] - std::min(widths[c], Columns(cell)) + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << "\n";
  }
}

void AddFormatOption(CLI::App& cmd, Format& format, bool withDelimited) {
  std::vector<std::pair<std::string, Format>> formats{{"text", Format::kText}, {"json", Format::kJson}};
  if (withDelimited) {
    formats.emplace_back("csv", Format::kCsv);
    formats.emplace_back("tsv", Format::kTsv);
  }
  std::map<std::string, Format> names(formats.begin(), formats.end());
  std::vector<std::string> words;
  for (const auto& [word, value] : formats) words.push_back(word);
  auto* option = cmd.add_option("--format", format,
                                withDelimited ? "Output format: text (aligned columns), csv, tsv or json"
                                              : "Output format: text or json")
                     ->transform(CLI::CheckedTransformer(names, CLI::ignore_case))
                     ->default_str("text");
  KeepChoices(option, words);
}

}  // namespace corvane::cli
