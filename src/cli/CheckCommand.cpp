// corvane-cli check FILE: structural validation of a file.
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "storage/FileCheck.h"

namespace corvane::cli {
namespace {

class CheckCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "check",
        "Validate a file's structure (offsets, sizes, record forms, popup records, deleted-record "
        "log, field order).\nExits 0 when sound, 1 with one line per problem.");
    cmd->add_option("FILE", paths_, "Database or forms files")->required();
    return cmd;
  }

  int Run() override {
    int exit = kExitOK;
    for (const auto& path : paths_) {
      int handled = 0;
      ForwardFormsFile(path, "check", false, &handled);
      if (handled) {
        if (handled < 0) exit = kExitFailure;
        continue;
      }
      const auto problems = CheckDatabaseFile(path);
      for (const auto& p : problems) std::cout << path << ": " << p << "\n";
      if (!problems.empty()) exit = kExitFailure;
      else if (paths_.size() > 1) std::cout << path << ": ok\n";
    }
    return exit;
  }

 private:
  std::vector<std::string> paths_;
};

}  // namespace

std::unique_ptr<Command> MakeCheckCommand() { return std::make_unique<CheckCommand>(); }

}  // namespace corvane::cli
