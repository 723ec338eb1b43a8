// Helpers shared by the commands: opening files with a one-line diagnosis,
// text conversion for output, and small formatting routines.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Database.h"

namespace corvane::cli {

// Prints "corvane-cli: FILE: reason" on standard error and returns 1.
int Fail(const std::string& file, const std::string& reason);

// An empty database in the command's context.
std::unique_ptr<Database> NewDatabase(EngineContext& context);
// Opens a database (no permission check); on failure prints the one-line
// diagnosis and returns null.
std::unique_ptr<Database> OpenDatabase(EngineContext& context, const std::string& path);
// The reason an open failed, in one line.
std::string OpenFailureText(const Result& result);
// Saves the database (atomically, to its file name); on failure prints why
// under `shownPath` and returns false.
bool SaveDatabase(Database& db, const std::string& shownPath);

// Engine text (Windows-1252) for the terminal or JSON (UTF-8).
std::string ToUtf8(const std::string& cp1252);

// Local date and time of a header stamp; "never" for 0.
std::string HeaderTimeText(std::uint32_t stamp);

// Aligned columns for people: the first row is the heading.
void PrintTable(const std::vector<std::vector<std::string>>& rows, std::ostream& out);

// The output format option shared by the listing commands.
enum class Format { kText, kJson, kCsv, kTsv };
void AddFormatOption(CLI::App& cmd, Format& format, bool withDelimited);

}  // namespace corvane::cli
