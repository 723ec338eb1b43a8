// Factories of the commands; Commands.cpp lists them in help order.
#pragma once

#include <memory>
#include <string>

#include "cli/Command.h"

namespace corvane::cli {

std::unique_ptr<Command> MakeInfoCommand();
std::unique_ptr<Command> MakeFieldsCommand();
std::unique_ptr<Command> MakeDumpCommand();
std::unique_ptr<Command> MakeCheckCommand();
std::unique_ptr<Command> MakeCopyCommand();
std::unique_ptr<Command> MakeMergeCommand();
std::unique_ptr<Command> MakeDiffCommand();
std::unique_ptr<Command> MakeBackupsCommand();
std::unique_ptr<Command> MakeRestoreCommand();
std::unique_ptr<Command> MakeFormsCommand();
std::unique_ptr<Command> MakeExportCommand();
std::unique_ptr<Command> MakeImportCommand();
std::unique_ptr<Command> MakeCreateCommand();
std::unique_ptr<Command> MakeViewsCommand();
std::unique_ptr<Command> MakeSortCommand();
std::unique_ptr<Command> MakeRecalcCommand();
std::unique_ptr<Command> MakeFindCommand();
std::unique_ptr<Command> MakeAddCommand();
std::unique_ptr<Command> MakeSetCommand();
std::unique_ptr<Command> MakeDeleteCommand();
std::unique_ptr<Command> MakeFormulaCommand();
std::unique_ptr<Command> MakeFieldCommand();
std::unique_ptr<Command> MakeViewCommand();
std::unique_ptr<Command> MakeQuickFieldCommand();
std::unique_ptr<Command> MakeProtectCommand();
std::unique_ptr<Command> MakeNewCommand();
std::unique_ptr<Command> MakeDeviceCommand();
std::unique_ptr<Command> MakeUsersCommand();
std::unique_ptr<Command> MakeSettingsCommand();
std::unique_ptr<Command> MakeSyncCommand();
std::unique_ptr<Command> MakeLogCommand();
std::unique_ptr<Command> MakeInstallCommand();
std::unique_ptr<Command> MakeHelpCommand();

// Forms files share the container: info and check describe them through the
// forms library. Sets *handled to 1 (done), -1 (failed) or leaves 0 when the
// file is not a forms file.
void ForwardFormsFile(const std::string& path, const char* command, bool json, int* handled);

}  // namespace corvane::cli
