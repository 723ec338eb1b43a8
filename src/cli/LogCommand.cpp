// corvane-cli log USER: the user's sync log; --clear starts it afresh.
#include <filesystem>
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/SyncSupport.h"
#include "sync/SessionText.h"
#include "sync/SyncLog.h"

namespace corvane::cli {
namespace {

// Run finds the user's folder and then either removes the sync log file or prints its contents.
class LogCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand("log", "Show a sync user's synchronisation log");
    cmd->add_option("USER", user_, "The sync user")->required();
    cmd->add_flag("--clear", clear_, "Delete all logging from the user's sync log");
    return cmd;
  }

  int Run() override {
    SyncContext context;
    if (!context.Ready()) return kExitFailure;
    const auto folder = context.UserFolders().UserFolder(user_);
    // An empty folder path means the name is not a user.
    if (folder.empty()) return Fail(user_, "not a user name");
    const auto path = folder / kSyncLogFileName;
    std::error_code ec;
    if (clear_) {
      // Removing a log that does not exist reports no error, so --clear still prints the deletion
      // message.
      std::filesystem::remove(path, ec);
      if (ec) return Fail(path.string(), ec.message());
      std::cout << "Deleted the sync log of " << user_ << ".\n";
      return kExitOK;
    }
    // When existence cannot be checked, the error is swallowed and the command reports no log
    // file.
    if (!std::filesystem::exists(path, ec)) {
      std::cout << kNoLogFileText << "\n";
      return kExitOK;
    }
    std::cout << ReadSyncLog(path);
    return kExitOK;
  }

 private:
  std::string user_;
  bool clear_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeLogCommand() { return std::make_unique<LogCommand>(); }

}  // namespace corvane::cli
