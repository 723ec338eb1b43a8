// corvane-cli dump FILE: every record as text.
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/Passwords.h"
#include "cli/RecordText.h"
#include "cli/ViewSupport.h"

namespace corvane::cli {
namespace {

class DumpCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "dump",
        "Print every record: the used fields in display order, each value in its export text "
        "form. With --view or --quick only the records that the view or the quick search "
        "shows are printed, in the order they are shown");
    cmd->add_option("FILE", path_, "Database file (.pdb)")->required();
    AddFormatOption(*cmd, format_, true);
    AddTextFormatOptions(*cmd, formats_);
    cmd->add_option("--view", view_,
                    "Choose view N (from 1, as 'views' lists them) as the database window does: "
                    "sort and filter the records as it says. The file is not changed")
        ->check(CLI::PositiveNumber);
    cmd->add_option("--quick", quick_,
                    "Quick search: show only the records whose quick search field starts with "
                    "this text, ignoring case (with --view, within what the view shows)");
    AddPasswordOptions(*cmd, passwords_);
    return cmd;
  }

  int Run() override {
    if (!ApplyTextFormats(formats_, context_.formats)) return kExitUsage;
    auto db = OpenUnlocked(context_, path_, passwords_);
    if (!db) return kExitFailure;
    std::vector<int> rows;
    for (int i = 0; i < db->GetNumRecords(); ++i) rows.push_back(i);
    if (view_ > 0 || !quick_.empty()) {
      std::string why, quick;
      if (view_ > 0 && !ChooseView(*db, view_, why)) return Fail(path_, why);
      if (!quick_.empty() && (!ToEngineText(quick_, quick, why) || !ApplyQuickSearch(*db, quick, why)))
        return Fail(path_, why);
      rows.assign(db->FilterTable().begin(), db->FilterTable().end());
    }
    PrintRecords(*db, rows, format_, std::cout);
    return kExitOK;
  }

 private:
  std::string path_;
  Format format_ = Format::kText;
  TextFormatOptions formats_;
  int view_ = 0;
  std::string quick_;
  PasswordOptions passwords_;
};

}  // namespace

std::unique_ptr<Command> MakeDumpCommand() { return std::make_unique<DumpCommand>(); }

}  // namespace corvane::cli
