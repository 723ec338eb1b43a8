// Helpers shared by the commands: opening files with a one-line diagnosis,
// text conversion for output, and small formatting routines.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Database.h"
#include "engine/Document.h"

namespace corvane::cli {

// Prints "corvane-cli: FILE: reason" on standard error and returns 1.
int Fail(const std::string& file, const std::string& reason);
// A mistake on the command line: prints "corvane-cli: reason" and returns 2.
int UsageFail(const std::string& reason);

// Flushes standard output after a command: when what it printed could not
// all be written, says so on standard error and turns a success into
// kExitFailure (a command that failed already said why).
int FinishStandardOutput(int code);
// Every command of the program, parsed or not.
std::vector<const CLI::App*> AllSubcommands(const CLI::App& app);
// "'dumb' is not a command; the nearest: dump, ..." for a word that names
// no command of the program.
std::string UnknownCommandText(const CLI::App& app, const std::string& word);
// Checks a view number option: a whole number from 1, as 'views' lists them.
CLI::Validator ViewNumber();

// An empty database in the command's context.
std::unique_ptr<Database> NewDatabase(EngineContext& context);
// Opens a database file to show its structure or copy it (no permission
// check, nothing deciphered, no record may be changed); on failure prints
// the one-line diagnosis and returns null.
std::unique_ptr<Document> OpenDatabase(EngineContext& context, const std::string& path);
// The reason an open failed, in one line; with the path, a file that exists
// but cannot be opened is named as a permission problem.
std::string OpenFailureText(const Result& result);
std::string OpenFailureText(const Result& result, const std::string& path);
// Saves the database (atomically) to `path`; on failure prints why under
// `path` and returns false. A database read from a damaged file (one that
// `check` finds problems in) is not saved, so that the damage is not
// carried into a new file: `source` names the file it was read from (empty:
// `path` itself, when that file exists).
bool SaveDatabase(Database& db, const std::string& path, const std::string& source = {});
// Saves a document to its file, or with `saveAs` to that file; on failure
// prints why under `shownPath` and returns false. A damaged document is
// refused with the same words as above.
bool SaveDocument(Document& doc, const std::string& shownPath, const std::string& saveAs = {});

// When `check` reports problems in the database file at `path` (the
// `problems` the open found in the bytes it read), says so on standard
// error ("warning: the file is damaged: ...") so that a reading command
// does not pass over it in silence. True when sound.
bool WarnIfDamaged(const std::string& path, const std::vector<std::string>& problems);
// The first problem the check found and how many more there are, in one
// line.
std::string DamageText(const std::vector<std::string>& problems);

// Refuses, on standard error, an output path that is the same file as an
// input (a database written over its own export, a text file imported into
// itself); true when `output` may be written.
bool DistinctFiles(const std::string& input, const std::string& output);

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
