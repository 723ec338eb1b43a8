/*
 * Builds a bash completion script, as one string, from a ProgramInfo tree. BashCompletionScript
 * writes three shell functions: a filter that adds the candidate words matching $cur to COMPREPLY,
 * a finder for a command's own command, and the main completion function, which it then registers
 * with complete -F. The main function takes the first non-option word as the command; the
 * SubcommandCases block can extend it to "command sub" before the case built by CommandBranch sets
 * the options, value_options, arguments and last_repeats variables. The shared tail then uses
 * those variables to offer options, or to pick the kind of the positional argument under the
 * cursor. ShellWord quotes every name and choice written into the script.
 */
#include "BashCompletion.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace corvane::clidocs {
namespace {

// Joins the words with single spaces, each passed through ShellWord; an empty list gives an empty
// string.
std::string Words(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& word : words) out += (out.empty() ? "" : " ") + ShellWord(word);
  return out;
}

// Dashes become underscores, so "corvane-cli" gives "_corvane_cli".
std::string FunctionName(const std::string& program) {
  std::string name = "_" + program;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

// Every option's names, in option order, each with its long names before its short ones as
// DescribeOption stores them.
std::vector<std::string> AllNames(const std::vector<OptionInfo>& options) {
  std::vector<std::string> names;
  for (const auto& option : options) names.insert(names.end(), option.names.begin(), option.names.end());
  return names;
}

// The case branch that completes the value of each option that takes one.
std::string ValueCases(const std::string& wordsFunction, const std::vector<OptionInfo>& options) {
  std::string cases;
  for (const auto& option : options) {
    // Flags take no value, so they get no case.
    if (option.kind == ValueKind::kNone) continue;
    std::string pattern;
    // All names of one option form one pattern, e.g. "--format|-f".
    for (const auto& name : option.names) pattern += (pattern.empty() ? "" : "|") + name;
    std::string action;
    switch (option.kind) {
      // The return ends the main function, so the positional-argument code after the case does not
      // also add candidates.
      case ValueKind::kWord: action = wordsFunction + " " + Words(option.choices) + "; return"; break;
      case ValueKind::kFile: action = "_filedir; return"; break;
      default: action = "return"; break;  // a number or free text: nothing to offer
    }
    // The indentation matches the nesting inside the generated "case $prev in" block.
    cases += "                " + pattern + ") " + action + " ;;\n";
  }
  return cases;
}

// `name` is the command's words: "dump", or "field add" for a command of a
// command.
std::string CommandBranch(const std::string& wordsFunction, const std::string& name, const CommandInfo& command) {
  // valueOptions lets the generated argument counter skip the word after an option that takes a
  // value; kinds holds "file" or "other" for each positional argument, so numbers and text both
  // become "other".
  std::vector<std::string> valueOptions, kinds;
  for (const auto& option : command.options)
    if (option.kind != ValueKind::kNone)
      valueOptions.insert(valueOptions.end(), option.names.begin(), option.names.end());
  for (const auto& argument : command.arguments)
    kinds.push_back(argument.kind == ValueKind::kFile ? "file" : "other");
  // Only the last argument can repeat; when it does, positions past the declared arguments reuse
  // its kind.
  const bool repeats = !command.arguments.empty() && command.arguments.back().repeats;

  std::string branch = "        " + ShellWord(name) + ")\n";
  branch += "            options=(" + Words(AllNames(command.options)) + ")\n";
  // The list is padded with a space on each side so the shell test *" $word "* matches whole names
  // only: " --format " matches "--format" but not "--for".
  branch += "            value_options=\" " + Words(valueOptions) + " \"\n";
  branch += "            arguments=(" + Words(kinds) + ")\n";
  branch += std::string("            last_repeats=") + (repeats ? "1" : "0") + "\n";
  const std::string cases = ValueCases(wordsFunction, command.options);
  // The $prev case is written only when at least one option takes a value.
  if (!cases.empty()) branch += "            case $prev in\n" + cases + "            esac\n";
  branch += "            ;;\n";
  return branch;
}

// For the commands that have commands of their own: until one of those is
// typed it and the command's options are offered; once it is, the command
// is completed as "command subcommand".
std::string SubcommandCases(const std::string& function, const std::string& wordsFunction,
                            const ProgramInfo& program) {
  std::string cases;
  for (const auto& command : program.commands) {
    // Commands without commands of their own are handled only by the main case.
    if (command.subcommands.empty()) continue;
    std::vector<std::string> names;
    for (const auto& sub : command.subcommands) names.push_back(sub.name);
    std::vector<std::string> valueOptions;
    for (const auto& option : command.options)
      if (option.kind != ValueKind::kNone)
        valueOptions.insert(valueOptions.end(), option.names.begin(), option.names.end());
    cases += "        " + ShellWord(command.name) + ")\n";
    // The value-taking option names are passed so the finder skips their values and does not take
    // such a value for the subcommand.
    cases += "            if ! " + function + "_subcommand" + (valueOptions.empty() ? "" : " " + Words(valueOptions)) +
             "; then\n";
    // With no subcommand typed yet, an option value is completed from $prev first, then options if
    // $cur starts with "-", else the subcommand names; the return keeps the main case from seeing
    // the bare command.
    if (const std::string values = ValueCases(wordsFunction, command.options); !values.empty())
      cases += "                case $prev in\n" + values + "                esac\n";
    cases += "                if [[ $cur == -* ]]; then\n";
    cases += "                    " + wordsFunction + " " + Words(AllNames(command.options)) + "\n";
    cases += "                else\n";
    cases += "                    " + wordsFunction + " " + Words(names) + "\n";
    cases += "                fi\n";
    cases += "                return\n";
    cases += "            fi\n";
    cases += "            ;;\n";
  }
  // When no command has commands of its own, nothing is written, not even an empty case.
  if (cases.empty()) return {};
  return "    # A command with commands of its own is completed with the one given.\n"
         "    case $command in\n" + cases + "    esac\n\n";
}

}  // namespace

// Plain means non-empty and made only of letters, digits and "%/.,:_+=-", the same set the
// generated words function tests for; an empty text becomes ''. A quote inside closes the quoting,
// adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string ShellWord(const std::string& text) {
  const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("%/.,:_+=-").find(c) != std::string_view::npos;
  });
  if (plain) return text;
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string BashCompletionScript(const ProgramInfo& program) {
  const std::string function = FunctionName(program.name);
  const std::string words = function + "_words";
  std::vector<std::string> commands;
  for (const auto& command : program.commands) commands.push_back(command.name);

  std::string script;
  script += "# bash completion for " + program.name + " " + program.version + "    -*- shell-script -*-\n";
  script += "# Written by corvane-cli-docs from the program's own command-line definition.\n\n";
  script += "# Offers those of the words given that start with the word being completed\n";
  script += "# ($cur of the caller), quoted where the shell needs it.\n";
  // $cur is read from the calling function's locals through bash's dynamic scoping; because
  // _init_completion runs with -n :, colons stay in $cur, and __ltrim_colon_completions strips
  // from each candidate the part up to the last colon of $cur.
  script += words + "()\n{\n";
  script += "    local word\n";
  script += "    for word in \"$@\"; do\n";
  script += "        [[ $word == \"$cur\"* ]] || continue\n";
  script += "        if [[ $word == *[^A-Za-z0-9%/.,:_+=-]* ]]; then\n";
  script += "            COMPREPLY+=(\"$(printf '%q' \"$word\")\")\n";
  script += "        else\n";
  script += "            COMPREPLY+=(\"$word\")\n";
  script += "        fi\n";
  script += "    done\n";
  script += "    __ltrim_colon_completions \"$cur\"\n";
  script += "}\n\n";

  script += "# The command of a command (\"add\" of \"field add\"): the first word after\n";
  script += "# the command that is neither an option nor the value of one of the\n";
  script += "# options given as arguments. Found, it joins $command and moves\n";
  script += "# $command_at (of the caller) to itself; not typed yet, it fails.\n";
  // Reads words, cword and command_at from the caller's locals and writes command and command_at
  // back into them.
  script += function + "_subcommand()\n{\n";
  script += "    local i option skip=0\n";
  script += "    for ((i = command_at + 1; i < cword; i++)); do\n";
  script += "        if ((skip)); then\n";
  script += "            # \"--format json\" or, split at the \"=\", \"--format = json\"\n";
  script += "            [[ ${words[i]} == = ]] || skip=0\n";
  script += "        elif [[ ${words[i]} == -* ]]; then\n";
  script += "            for option in \"$@\"; do\n";
  script += "                [[ ${words[i]} == \"$option\" ]] && skip=1\n";
  script += "            done\n";
  script += "        else\n";
  script += "            command=\"$command ${words[i]}\"\n";
  script += "            command_at=$i\n";
  script += "            return 0\n";
  script += "        fi\n";
  script += "    done\n";
  script += "    return 1\n";
  script += "}\n\n";

  script += function + "()\n{\n";
  script += "    local cur prev words cword split\n";
  // -s splits --option=value so $prev holds the option and $split is set; a failing
  // _init_completion ends completion.
  script += "    _init_completion -s -n : || return\n\n";
  script += "    # The command is the first word that is not an option.\n";
  script += "    local i command=\"\" command_at=0\n";
  script += "    for ((i = 1; i < cword; i++)); do\n";
  script += "        if [[ ${words[i]} != -* ]]; then\n";
  script += "            command=${words[i]}\n";
  script += "            command_at=$i\n";
  script += "            break\n";
  script += "        fi\n";
  script += "    done\n\n";
  // Written before the main case, so it can turn $command into "command sub" and move command_at
  // before the branches are matched.
  script += SubcommandCases(function, words, program);
  script += "    local options=() value_options=\"\" arguments=() last_repeats=0\n";
  script += "    case $command in\n";
  // No command yet: the cursor word is either a global option or the command itself.
  script += "        \"\")\n";
  script += "            if [[ $cur == -* ]]; then\n";
  script += "                " + words + " " + Words(AllNames(program.options)) + "\n";
  script += "            else\n";
  script += "                " + words + " " + Words(commands) + "\n";
  script += "            fi\n";
  script += "            return\n";
  script += "            ;;\n";
  for (const auto& command : program.commands) {
    // A command with commands of its own gets branches only for its "command sub" pairs; the bare
    // command never reaches the main case because its SubcommandCases branch returns.
    if (command.subcommands.empty()) script += CommandBranch(words, command.name, command);
    for (const auto& sub : command.subcommands) script += CommandBranch(words, command.name + " " + sub.name, sub);
  }
  // Any other command, such as a mistyped one, completes nothing.
  script += "        *)\n";
  script += "            return\n";
  script += "            ;;\n";
  script += "    esac\n\n";
  script += "    # --option=value of an option without a value to offer\n";
  // $split is still set here only when the value case above did not return, so a value after "="
  // gets no further candidates.
  script += "    $split && return\n\n";
  script += "    if [[ $cur == -* ]]; then\n";
  script += "        " + words + " \"${options[@]}\"\n";
  script += "        return\n";
  script += "    fi\n\n";
  script += "    # Which argument is being completed: count the words before it that are\n";
  script += "    # neither options nor option values.\n";
  // n counts positional words; after "--" every word counts, even one starting with "-". With
  // value_options " --format " and words "--format json a b", "json" is skipped and n ends at 2.
  script += "    local n=0 skip=0 rest=0\n";
  script += "    for ((i = command_at + 1; i < cword; i++)); do\n";
  script += "        if ((skip)); then\n";
  script += "            skip=0\n";
  script += "        elif ((!rest)) && [[ ${words[i]} == -- ]]; then\n";
  script += "            rest=1\n";
  script += "        elif ((!rest)) && [[ ${words[i]} == -* ]]; then\n";
  script += "            [[ $value_options == *\" ${words[i]} \"* ]] && skip=1\n";
  script += "        else\n";
  script += "            ((n++))\n";
  script += "        fi\n";
  script += "    done\n";
  script += "    local kind=\"\"\n";
  // Within the declared arguments, the argument's own kind is used; past them, the last kind
  // applies only if it repeats, otherwise kind stays empty.
  script += "    if ((n < ${#arguments[@]})); then\n";
  script += "        kind=${arguments[n]}\n";
  script += "    elif ((last_repeats)); then\n";
  script += "        kind=${arguments[${#arguments[@]} - 1]}\n";
  script += "    fi\n";
  // Only a "file" kind offers anything; "other" leaves COMPREPLY empty.
  script += "    [[ $kind == file ]] && _filedir\n";
  script += "    return 0\n";
  script += "}\n";
  script += "complete -F " + function + " " + program.name + "\n\n";
  script += "# ex: filetype=sh\n";
  return script;
}

}  // namespace corvane::clidocs
