// corvane-cli dump FILE: every record as text.
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/RecordText.h"

namespace corvane::cli {
namespace {

class DumpCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "dump",
        "Print every record: the used fields in display order, each value in its export text "
        "form");
    cmd->add_option("FILE", path_, "Database file (.pdb)")->required();
    AddFormatOption(*cmd, format_, true);
    AddTextFormatOptions(*cmd, formats_);
    return cmd;
  }

  int Run() override {
    if (!ApplyTextFormats(formats_)) return kExitUsage;
    auto db = OpenDatabase(path_);
    if (!db) return kExitFailure;
    std::vector<int> rows;
    for (int i = 0; i < db->GetNumRecords(); ++i) rows.push_back(i);
    PrintRecords(*db, rows, format_, std::cout);
    return kExitOK;
  }

 private:
  std::string path_;
  Format format_ = Format::kText;
  TextFormatOptions formats_;
};

}  // namespace

std::unique_ptr<Command> MakeDumpCommand() { return std::make_unique<DumpCommand>(); }

}  // namespace corvane::cli
