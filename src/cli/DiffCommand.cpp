// corvane-cli diff FIRST SECOND: the record-level differences between two
// copies of one database, and what a merge of them would do with each.
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/DiffText.h"
#include "merge/DatabaseDiff.h"

namespace corvane::cli {
namespace {

// Compares two database files through DiffDatabaseFiles and prints the result as text or JSON. It
// only reads; neither file is written.
class DiffCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "diff",
        "Show the differences between two copies of one database, matched record by record by "
        "identity as a merge matches them: records only in one copy (and whether the other copy "
        "logged them deleted), records changed (field by field, with both values and both change "
        "times), records changed on both sides within the same minute (conflicts), and "
        "differences in fields, views and popup lists; for each, what 'merge FIRST SECOND' would "
        "do with it. Neither file is changed.\nExits 0 when both files were compared (whether or "
        "not they differ), 1 when one cannot be read.");
    cmd->add_option("FIRST", first_, "A copy of the database (the one 'merge' names first)")->required();
    cmd->add_option("SECOND", second_, "The other copy")->required();
    cmd->add_flag("--no-values", noValues_,
                  "Name the records found in one copy only by their identity, without their field values");
    AddFormatOption(*cmd, format_, false);
    return cmd;
  }

  // Any failure to read or compare becomes exit 1. A comparison that finds differences still exits
  // 0, as the help text promises.
  int Run() override {
    DatabaseDiff diff;
    DiffOptions options;
    options.withValues = !noValues_;
    // The message may contain line breaks; they are replaced with spaces below so the error stays
    // on the single "corvane-cli: " line.
    if (const Result compared = DiffDatabaseFiles(first_, second_, context_, diff, options); !compared) {
      std::string line = compared.message;
      for (char& c : line)
        if (c == '\n') c = ' ';
      std::cerr << "corvane-cli: " << line << "\n";
      return kExitFailure;
    }
    if (format_ == Format::kJson)
      std::cout << DiffAsJson(diff, first_, second_).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                << "\n";
    else
      std::cout << DiffAsText(diff, first_, second_);
    return kExitOK;
  }

 private:
  std::string first_, second_;
  // Cleared unless --no-values is given; Run inverts it into options.withValues, so by default the
  // values of one-sided records are listed.
  bool noValues_ = false;
  Format format_ = Format::kText;
};

}  // namespace

std::unique_ptr<Command> MakeDiffCommand() { return std::make_unique<DiffCommand>(); }

}  // namespace corvane::cli
