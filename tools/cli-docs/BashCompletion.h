// Bash completion of corvane-cli: commands (and the commands of a command,
// as in "field add"), each command's options, the
// values of options that take one of a fixed set of words, and file names
// where a path is expected. Needs the bash-completion package's helpers.
#pragma once

#include <string>

#include "CommandTree.h"

namespace corvane::clidocs {

// The completion script, for share/bash-completion/completions/<program>.
std::string BashCompletionScript(const ProgramInfo& program);

// `text` as one word for the shell: bare when it is plain, otherwise in
// single quotes.
std::string ShellWord(const std::string& text);

}  // namespace corvane::clidocs
