/*
 * Builds the top-level command line: the program's name, a description pointing to per-command
 * help, exactly one required command, and a --version flag printing VersionLine.
 */
#include "cli/CliApp.h"

#include "Version.h"

namespace corvane::cli {

std::string VersionLine() { return std::string(kProgramName) + " " + kVersion; }

void ConfigureApp(CLI::App& app) {
  app.name(kProgramName);
  app.description(std::string(kProgramName) + ": " + kProgramSummary +
                  ".\nRun 'corvane-cli COMMAND --help' for the options of a command.");
  app.require_subcommand(1);
  app.set_version_flag("--version", VersionLine(), "Print the version and exit");
}

}  // namespace corvane::cli
