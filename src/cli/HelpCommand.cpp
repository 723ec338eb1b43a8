// corvane-cli help [COMMAND]: the list of commands, or one command's options.
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"

namespace corvane::cli {
namespace {

class HelpCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    app_ = &app;
    auto* cmd = app.add_subcommand("help", "Show the commands, or what COMMAND does and its options");
    cmd->add_option("COMMAND", command_, "The command to describe");
    return cmd;
  }

  int Run() override {
    if (command_.empty()) {
      // The program's own help (help() would describe the parsed command).
      std::cout << app_->get_formatter()->make_help(app_, app_->get_name(), CLI::AppFormatMode::Normal);
      return kExitOK;
    }
    for (const CLI::App* sub : AllSubcommands(*app_))
      if (sub->get_name() == command_) {
        std::cout << sub->help();
        return kExitOK;
      }
    return UsageFail(UnknownCommandText(*app_, command_));
  }

 private:
  CLI::App* app_ = nullptr;
  std::string command_;
};

}  // namespace

std::unique_ptr<Command> MakeHelpCommand() { return std::make_unique<HelpCommand>(); }

}  // namespace corvane::cli
