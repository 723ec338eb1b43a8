/*
 * Builds the roff source of the manual pages from a ProgramInfo. ManPages returns the program's
 * page, then one page per command in the order of program.commands. Each page is assembled top to
 * bottom by string helpers: a .TH header, NAME, SYNOPSIS, DESCRIPTION, an optional COMMANDS part
 * for subcommands, ARGUMENTS, OPTIONS, EXIT STATUS and SEE ALSO. Every piece of help text goes
 * through RoffText, Bold or Italic before it is written, so only the macros written here reach
 * roff unescaped.
 */
#include "ManPages.h"

#include <algorithm>
#include <cctype>

#include "Roff.h"
#include "cli/Command.h"

namespace corvane::clidocs {
namespace {

// Each byte is cast to unsigned char before std::toupper, because a negative char value passed to
// it is undefined behaviour.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Only the first byte is changed: "adds a field" becomes "Adds a field", and an empty text stays
// empty.
std::string Capitalised(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// Upper runs before RoffText because RoffText writes a backslash as "\e", and uppercasing after
// escaping would turn that into "\E". The date field of .TH is left empty, and the footer names
// the program and its version.
std::string Header(const ProgramInfo& program, const std::string& pageName) {
  return ".TH " + RoffText(Upper(pageName)) + " 1 \"\" \"" + RoffText(program.name + " " + program.version) +
         "\" \"User Commands\"\n"
         // no hyphenation, ragged right: option names stay whole
         ".nh\n.ad l\n";
}

// A repeating argument shows as "FILE..." with the dots outside the italics, and an optional one
// is bracketed, so "[FILE...]".
std::string ArgumentText(const ArgumentInfo& argument) {
  std::string text = Italic(argument.name) + (argument.repeats ? "..." : "");
  return argument.required ? text : "[" + text + "]";
}

// "-f, --field TEXT"
std::string OptionTag(const OptionInfo& option) {
  // Short names come first, then long ones, each group in its stored order, so {"--field", "-f"}
  // gives "-f, --field". rfind("--", 0) == 0 is a prefix test.
  std::vector<std::string> names;
  for (const auto& name : option.names)
    if (name.rfind("--", 0) != 0) names.push_back(name);
  for (const auto& name : option.names)
    if (name.rfind("--", 0) == 0) names.push_back(name);
  std::string tag;
  for (const auto& name : names) tag += (tag.empty() ? "" : ", ") + Bold(name);
  if (!option.value.empty()) tag += " " + Italic(option.value);
  return tag;
}

// "--key TEXT...": a required option as the synopsis shows it.
std::string SynopsisOption(const OptionInfo& option) {
  // Uses the first name only, so names must not be empty.
  std::string text = Bold(option.names.front());
  if (!option.value.empty()) text += " " + Italic(option.value);
  return option.repeatable ? text + "...\\&" : text;  // "\\&": no sentence ends at the dots
}

// Trailing spaces are trimmed and a full stop is added unless one is already there: "Sets the
// field  " becomes "Sets the field.". An empty text stays empty rather than becoming a lone dot.
std::string Sentence(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

std::string OptionItem(const OptionInfo& option) {
  // The .TP tagged paragraph puts the tag on its own line and the body after it. The sentences
  // added below each go on their own line, and roff fills them into the same body.
  std::string item = ".TP\n" + OptionTag(option) + "\n" + RoffText(Sentence(option.description)) + "\n";
  if (!option.choices.empty()) {
    std::string list;
    for (const auto& choice : option.choices) list += (list.empty() ? "" : ", ") + Bold(choice);
    // With value "FORMAT" and choices {"csv", "json"}, this writes "FORMAT is one of csv, json.".
    item += Italic(option.value) + " is one of " + list + ".\n";
  }
  if (!option.defaultValue.empty()) item += "The default is " + Bold(option.defaultValue) + ".\n";
  if (option.repeatable) item += "May be given more than once.\n";
  if (!option.excludes.empty()) {
    std::string list;
    for (const auto& name : option.excludes) list += (list.empty() ? "" : " or ") + Bold(name);
    item += "Cannot be combined with " + list + ".\n";
  }
  return item;
}

// The status numbers come from the program's own exit constants, so the page shows the codes it
// actually returns.
std::string ExitStatus() {
  using namespace corvane::cli;
  return ".SH \"EXIT STATUS\"\n"
         ".TP\n" + std::to_string(kExitOK) + "\nThe command succeeded.\n"
         ".TP\n" + std::to_string(kExitFailure) +
         "\nA file could not be read or written, a password was refused, or " + Bold("check") +
         " found problems; one line on standard error names the file and the reason.\n"
         ".TP\n" + std::to_string(kExitUsage) + "\nThe command line was wrong.\n";
}

// "corvane-cli dump [OPTIONS] FILE" with the options that must be given.
std::string SynopsisLine(const std::string& words, const CommandInfo& command) {
  // Gives ".B corvane-cli dump", then one line per required option, then "[OPTIONS]" and the
  // arguments. Roff fills these lines into a single synopsis line.
  std::string synopsis = ".B " + RoffText(words) + "\n";
  for (const auto& option : command.options)
    if (option.required)
      synopsis += SynopsisOption(option) + "\n";
  synopsis += "[" + Italic("OPTIONS") + "]";
  for (const auto& argument : command.arguments) synopsis += " " + ArgumentText(argument);
  return synopsis + "\n";
}

// One line per command of its own for a command that has them.
std::string CommandSynopsis(const ProgramInfo& program, const CommandInfo& command) {
  const std::string words = program.name + " " + command.name;
  // A command with subcommands gets one synopsis line per subcommand, each starting a new line
  // after ".br". The parent's own required options and arguments are not listed in that case.
  if (command.subcommands.empty()) return SynopsisLine(words, command);
  std::string synopsis;
  for (std::size_t i = 0; i < command.subcommands.size(); ++i)
    synopsis += (i ? ".br\n" : "") + SynopsisLine(words + " " + command.subcommands[i].name, command.subcommands[i]);
  return synopsis;
}

// "add | rename | delete": the names of a command's own commands.
std::string SubcommandNames(const CommandInfo& command) {
  std::string names;
  for (const auto& sub : command.subcommands) names += (names.empty() ? "" : " | ") + Bold(sub.name);
  return names;
}

// A section per command of its own: what it does, its arguments, its
// options.
std::string SubcommandSections(const ProgramInfo& program, const CommandInfo& command) {
  // Each subcommand gets a .SS subsection holding its synopsis, its description paragraphs after
  // .PP, then tagged items for its arguments and options.
  std::string text = ".SH COMMANDS\n";
  for (const auto& sub : command.subcommands) {
    text += ".SS " + RoffText(command.name + " " + sub.name) + "\n";
    text += SynopsisLine(program.name + " " + command.name + " " + sub.name, sub) + ".PP\n";
    text += RoffParagraphs(sub.description);
    for (const auto& argument : sub.arguments)
      text += ".TP\n" + Italic(argument.name) + (argument.repeats ? "..." : "") + "\n" +
              RoffText(Sentence(argument.description)) + "\n";
    for (const auto& option : sub.options) text += OptionItem(option);
  }
  return text;
}

ManPage CommandPage(const ProgramInfo& program, const CommandInfo& command) {
  // For the command "dump" this gives the page "corvane-cli-dump", written to the file
  // "corvane-cli-dump.1".
  const std::string pageName = program.name + "-" + command.name;
  std::string text = Header(program, pageName);
  // The NAME line is the page name, "\-" and a one-clause summary, which is the form the man
  // macros expect for the NAME section.
  text += ".SH NAME\n" + RoffText(pageName) + " \\- " + RoffText(FirstClause(command.description)) + "\n";
  text += ".SH SYNOPSIS\n" + CommandSynopsis(program, command);
  text += ".SH DESCRIPTION\n" + RoffParagraphs(command.description);
  // The COMMANDS section follows DESCRIPTION directly, so a command with subcommands lists them
  // before its own ARGUMENTS and OPTIONS.
  if (!command.subcommands.empty())
    text += ".PP\nIts commands: " + SubcommandNames(command) + "; each is described under " + Bold("COMMANDS") +
            " with its arguments and options.\n" + SubcommandSections(program, command);
  if (!command.arguments.empty()) {
    text += ".SH ARGUMENTS\n";
    for (const auto& argument : command.arguments)
      text += ".TP\n" + Italic(argument.name) + (argument.repeats ? "..." : "") + "\n" +
              RoffText(Sentence(argument.description)) + "\n";
  }
  text += ".SH OPTIONS\n";
  for (const auto& option : command.options) text += OptionItem(option);
  text += ExitStatus();
  text += ".SH \"SEE ALSO\"\n" + Bold(program.name) + "(1)\n";
  return {pageName + ".1", text};
}

ManPage ProgramPage(const ProgramInfo& program) {
  std::string text = Header(program, program.name);
  text += ".SH NAME\n" + RoffText(program.name) + " \\- " + RoffText(program.summary) + "\n";
  // Two synopsis forms, separated by .br: a command with its options and arguments, or the program
  // with --help or --version alone.
  text += ".SH SYNOPSIS\n.B " + RoffText(program.name) + "\n" + Italic("COMMAND") + " [" + Italic("OPTIONS") +
          "] [" + Italic("ARGUMENTS") + "]\n.br\n.B " + RoffText(program.name) + "\n" + Bold("--help") + " | " +
          Bold("--version") + "\n";
  text += ".SH DESCRIPTION\n" + RoffText(Capitalised(program.summary)) + ".\n.PP\n" + "Each command has a manual page of its own, " +
          Bold(program.name + "-") + Italic("COMMAND") + "(1), and prints its options with " + Bold("--help") +
          ".\n";
  text += ".SH COMMANDS\n";
  for (const auto& command : program.commands) {
    // Each entry shows the command's subcommand names, its required options and its arguments, the
    // same parts the command page's synopsis shows.
    text += ".TP\n" + Bold(command.name);
    if (!command.subcommands.empty()) text += " " + SubcommandNames(command);
    for (const auto& option : command.options)
      if (option.required) text += " " + SynopsisOption(option);
    for (const auto& argument : command.arguments) text += " " + ArgumentText(argument);
    // FirstClause lowers the initial for use mid-sentence, so Capitalised raises it again here,
    // where the clause starts the entry's text.
    text += "\n" + RoffText(Sentence(Capitalised(FirstClause(command.description)))) + "\nSee " +
            Bold(program.name + "-" + command.name) + "(1).\n";
  }
  text += ".SH OPTIONS\n";
  for (const auto& option : program.options) text += OptionItem(option);
  text += ExitStatus();
  text += ".SH \"SEE ALSO\"\n";
  // Page references are separated by a comma and a line break, with none after the last:
  // "a(1),\nb(1)\n".
  for (std::size_t i = 0; i < program.commands.size(); ++i)
    text += Bold(program.name + "-" + program.commands[i].name) + "(1)" +
            (i + 1 < program.commands.size() ? ",\n" : "\n");
  return {program.name + ".1", text};
}

}  // namespace

// The program's page is built first, so it is always element 0, ahead of the command pages.
std::vector<ManPage> ManPages(const ProgramInfo& program) {
  std::vector<ManPage> pages{ProgramPage(program)};
  for (const auto& command : program.commands) pages.push_back(CommandPage(program, command));
  return pages;
}

}  // namespace corvane::clidocs
