// corvane-cli check FILE...: structural validation of database and forms
// files.
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "forms/FormsReport.h"
#include "storage/FileCheck.h"

namespace corvane::cli {
namespace {

// A single run checks every file given, even after one fails. The exit code and the JSON list
// therefore cover all of them.
class CheckCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "check",
        "Validate the structure of each file (offsets, sizes, record forms, popup records, "
        "deleted-record log, field order; the header and forms of a forms file): 'FILE: ok' or "
        "one line per problem, for one file as for several.\nExits 0 when every file is sound, "
        "1 otherwise.");
    cmd->add_option("FILE", paths_, "Database or forms files")->required();
    AddFormatOption(*cmd, format_, false);
    return cmd;
  }

  int Run() override {
    int exit = kExitOK;
    nlohmann::json files = nlohmann::json::array();
    for (const auto& path : paths_) {
      std::vector<std::string> problems;
      FormsHeaderSummary summary;
      std::string error;
      // Only a result of 1 sends the file to the forms check. Any other result, including a header
      // that could not be read, sends it to the database check, which reports its own problems.
      const bool forms = DescribeFormsHeader(path, summary, error) == 1;
      // When the forms check fails without listing a problem, a generic line is added. This way a
      // failure can never print "ok" or leave the exit code at success.
      if (forms && !CheckFormsFile(path, problems) && problems.empty())
        problems.push_back("the forms file is damaged");
      else if (!forms)
        problems = CheckDatabaseFile(path);
      // One unsound file is enough to make the exit code kExitFailure, but the loop still goes on
      // to check the remaining files.
      if (!problems.empty()) exit = kExitFailure;
      if (format_ == Format::kJson) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& p : problems) list.push_back(ToUtf8(p));
        files.push_back({{"file", path},
                         {"kind", forms ? "forms file" : "database"},
                         {"ok", problems.empty()},
                         {"problems", list}});
        // In JSON no per-file lines are printed. The whole list is written once, after the loop.
        continue;
      }
      for (const auto& p : problems) std::cout << path << ": " << ToUtf8(p) << "\n";
      if (problems.empty()) std::cout << path << ": ok\n";
    }
    if (format_ == Format::kJson) std::cout << nlohmann::json{{"files", files}}.dump(2) << "\n";
    return exit;
  }

 private:
  std::vector<std::string> paths_;
  Format format_ = Format::kText;
};

}  // namespace

std::unique_ptr<Command> MakeCheckCommand() { return std::make_unique<CheckCommand>(); }

}  // namespace corvane::cli
