/*
 * Turns a CLI11 App tree into plain ProgramInfo, CommandInfo, OptionInfo and ArgumentInfo records.
 * DescribeProgram reads the top-level options while dropping top-level positionals, then recurses
 * through the listed commands via DescribeCommand, which records options, positional arguments and
 * nested commands. Options and commands with an empty group count as hidden and are skipped. An
 * option's value kind is chosen in this order: fixed choices, then a FILE type, then a number
 * type, else text. FirstClause cuts a description down to its first clause.
 */
#include "CommandTree.h"

#include <algorithm>
#include <cctype>

#include "cli/Choices.h"

namespace corvane::clidocs {
namespace {

// "TEXT", "INT", "FILE": the type name without the validators CLI11 appends
// (":POSITIVE", ":{a,b}").
std::string BaseTypeName(const CLI::Option& option) {
  // With no colon, find returns npos and substr keeps the whole name: "INT:POSITIVE" gives "INT",
  // "TEXT" stays "TEXT".
  const std::string full = option.get_type_name();
  return full.substr(0, full.find(':'));
}

bool IsNumberType(const std::string& type) {
  return type == "INT" || type == "UINT" || type == "FLOAT" || type == "NUMBER";
}

// "--date-format" -> "FORMAT": the name of a word the option takes.
std::string WordPlaceholder(const CLI::Option& option) {
  std::string name = option.get_lnames().empty() ? "WORD" : option.get_lnames().front();
  // CLI11 long names come without dashes; with no dash in the name, rfind gives npos and npos + 1
  // wraps to 0, so the whole name is kept: "date-format" gives "FORMAT", "output" gives "OUTPUT".
  name = name.substr(name.rfind('-') + 1);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name;
}

OptionInfo DescribeOption(const CLI::Option& option) {
  OptionInfo info;
  // Long names go first, so the first entry is a long name whenever the option has one.
  for (const auto& name : option.get_lnames()) info.names.push_back("--" + name);
  for (const auto& name : option.get_snames()) info.names.push_back("-" + name);
  info.description = option.get_description();
  info.defaultValue = option.get_default_str();
  info.required = option.get_required();
  info.repeatable = option.get_items_expected_max() > 1;
  for (const CLI::Option* other : option.get_excludes()) info.excludes.push_back(other->get_name());
  // Sorting keeps the output independent of the order CLI11 reports the exclusions in.
  std::sort(info.excludes.begin(), info.excludes.end());
  // A flag returns here, before choices, kind and value are filled in.
  if (option.get_items_expected_max() == 0) return info;  // a flag

  info.choices = cli::ChoicesOf(option);
  const std::string type = BaseTypeName(option);
  // Choices win over the type, so even a FILE option with fixed choices is completed as a word.
  if (!info.choices.empty()) {
    info.kind = ValueKind::kWord;
    info.value = WordPlaceholder(option);
  } else if (type == "FILE") {
    info.kind = ValueKind::kFile;
    info.value = "FILE";
  } else if (IsNumberType(type)) {
    info.kind = ValueKind::kNumber;
    info.value = "N";
  } else {
    info.kind = ValueKind::kText;
    info.value = type.empty() ? "TEXT" : type;
  }
  return info;
}

ArgumentInfo DescribeArgument(const CLI::Option& option) {
  ArgumentInfo info;
  info.name = option.get_name(true, false);
  info.description = option.get_description();
  info.required = option.get_required();
  info.repeats = option.get_items_expected_max() > 1;
  // Arguments are files unless they are numbers: a wrong guess only offers
  // file names, as the shell does by default.
  info.kind = IsNumberType(BaseTypeName(option)) ? ValueKind::kNumber : ValueKind::kFile;
  return info;
}

void DescribeOptions(const CLI::App& app, std::vector<OptionInfo>& options,
                     std::vector<ArgumentInfo>* arguments) {
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_group().empty()) continue;  // hidden
    // Positionals are kept only when an argument list is given; the program level passes none.
    if (option->nonpositional()) {
      options.push_back(DescribeOption(*option));
    } else if (arguments != nullptr) {
      arguments->push_back(DescribeArgument(*option));
    }
  }
}

// The commands of `app` that --help lists (a hidden one has no group).
std::vector<const CLI::App*> ListedCommands(const CLI::App& app) {
  return app.get_subcommands([](const CLI::App* a) { return !a->get_group().empty(); });
}

CommandInfo DescribeCommand(const CLI::App& app) {
  CommandInfo command;
  command.name = app.get_name();
  command.description = app.get_description();
  DescribeOptions(app, command.options, &command.arguments);
  for (const CLI::App* sub : ListedCommands(app)) command.subcommands.push_back(DescribeCommand(*sub));
  return command;
}

}  // namespace

ProgramInfo DescribeProgram(const CLI::App& app, const std::string& summary, const std::string& version) {
  ProgramInfo program;
  program.name = app.get_name();
  program.summary = summary;
  program.version = version;
  DescribeOptions(app, program.options, nullptr);
  for (const CLI::App* sub : ListedCommands(app)) program.commands.push_back(DescribeCommand(*sub));
  return program;
}

// Stops at the first newline, ": " or "; ", or at a period that ends the text, ends a line, or is
// followed by a space and a capital letter. "Dumps records. Use --all" gives "dumps records",
// while "e.g. this" does not stop at either period.
std::string FirstClause(const std::string& description) {
  std::size_t end = description.size();
  for (std::size_t i = 0; i < description.size(); ++i) {
    const char c = description[i];
    const char next = i + 1 < description.size() ? description[i + 1] : '\0';
    const char after = i + 2 < description.size() ? description[i + 2] : '\0';
    if (c == '\n' || ((c == ':' || c == ';') && next == ' ') ||
        (c == '.' && (next == '\0' || next == '\n' || (next == ' ' && std::isupper(static_cast<unsigned char>(after)))))) {
      end = i;
      break;
    }
  }
  std::string clause = description.substr(0, end);
  while (!clause.empty() && (clause.back() == '.' || clause.back() == ' ')) clause.pop_back();
  // The first letter is lowered only when the second is lowercase, so "CSV output" keeps its
  // capitals.
  if (clause.size() > 1 && std::isupper(static_cast<unsigned char>(clause[0])) &&
      std::islower(static_cast<unsigned char>(clause[1])))
    clause[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(clause[0])));
  return clause;
}

}  // namespace corvane::clidocs
