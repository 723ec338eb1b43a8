// corvane-cli's command line as plain data: the program, its commands, their
// arguments and options with help texts and accepted values. Read from the
// same parser definition the program runs, so that the manual pages and the
// shell completion written from it cannot drift from the program.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace corvane::clidocs {

// What an option's or an argument's value is, for the shell completion.
enum class ValueKind {
  kNone,    // a flag: no value
  kWord,    // one of `choices`
  kFile,    // a path
  kNumber,  // a number
  kText,    // free text
};

struct OptionInfo {
  std::vector<std::string> names;  // long names first: "--field", "-f"
  std::string value;               // placeholder for the value ("FILE", "N"); empty for a flag
  ValueKind kind = ValueKind::kNone;
  std::vector<std::string> choices;
  std::string description;
  std::string defaultValue;
  bool required = false;
  bool repeatable = false;
  std::vector<std::string> excludes;  // first names of the options it cannot be combined with
};

struct ArgumentInfo {
  std::string name;  // "FILE"
  ValueKind kind = ValueKind::kFile;
  std::string description;
  bool required = false;
  bool repeats = false;  // takes every further argument: "FILE..."
};

struct CommandInfo {
  std::string name;
  std::string description;  // the whole help text; paragraphs separated by '\n'
  std::vector<ArgumentInfo> arguments;
  std::vector<OptionInfo> options;  // in the order --help lists them, -h/--help included
  // The commands of its own ("field add", "field set", ...), in help order;
  // one of them must be given.
  std::vector<CommandInfo> subcommands;
};

struct ProgramInfo {
  std::string name;
  std::string summary;
  std::string version;
  std::vector<OptionInfo> options;  // --help, --version
  std::vector<CommandInfo> commands;
};

// Reads the program, its commands and their commands from a configured
// parser.
ProgramInfo DescribeProgram(const CLI::App& app, const std::string& summary, const std::string& version);

// The first clause of a help text, for a one-line summary: up to the first
// sentence end, colon, semicolon or line break, with a lower-case initial
// (unless the first word is an acronym).
std::string FirstClause(const std::string& description);

}  // namespace corvane::clidocs
