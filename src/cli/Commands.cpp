/*
 * Builds the list of every command for the argument parser: each factory returns a new command
 * that the returned vector owns, and the order of the calls is the order `--help` lists them.
 */
#include "cli/Commands.h"

namespace corvane::cli {

// A new command needs both a factory declared in Commands.h and a call here; its place among the
// calls sets its place in help, and help itself comes last.
std::vector<std::unique_ptr<Command>> AllCommands() {
  std::vector<std::unique_ptr<Command>> all;
  all.push_back(MakeInfoCommand());
  all.push_back(MakeFieldsCommand());
  all.push_back(MakeDumpCommand());
  all.push_back(MakeViewsCommand());
  all.push_back(MakeFindCommand());
  all.push_back(MakeSortCommand());
  all.push_back(MakeRecalcCommand());
  all.push_back(MakeAddCommand());
  all.push_back(MakeSetCommand());
  all.push_back(MakeDeleteCommand());
  all.push_back(MakeFormulaCommand());
  all.push_back(MakeFieldCommand());
  all.push_back(MakeViewCommand());
  all.push_back(MakeQuickFieldCommand());
  all.push_back(MakeProtectCommand());
  all.push_back(MakeCheckCommand());
  all.push_back(MakeFormsCommand());
  all.push_back(MakeCopyCommand());
  all.push_back(MakeMergeCommand());
  all.push_back(MakeDiffCommand());
  all.push_back(MakeBackupsCommand());
  all.push_back(MakeRestoreCommand());
  all.push_back(MakeExportCommand());
  all.push_back(MakeImportCommand());
  all.push_back(MakeCreateCommand());
  all.push_back(MakeNewCommand());
  all.push_back(MakeDeviceCommand());
  all.push_back(MakeUsersCommand());
  all.push_back(MakeSettingsCommand());
  all.push_back(MakeSyncCommand());
  all.push_back(MakeLogCommand());
  all.push_back(MakeInstallCommand());
  all.push_back(MakeHelpCommand());
  return all;
}

}  // namespace corvane::cli
