// The top level of corvane-cli's command line: its name, what it is for and
// its version. Shared by the program and by the generator of its manual
// pages and shell completion, so that both describe the same program.
#pragma once

#include <CLI/CLI.hpp>

namespace corvane::cli {

inline constexpr const char kProgramName[] = "corvane-cli";
inline constexpr const char kProgramSummary[] = "read, check, edit and convert Corvane database files";

// Names and describes the program, adds --version and requires a command.
void ConfigureApp(CLI::App& app);

// The line --version prints: "corvane-cli 0.1.0".
std::string VersionLine();

}  // namespace corvane::cli
