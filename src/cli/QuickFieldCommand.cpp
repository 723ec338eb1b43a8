// corvane-cli quick-field FILE FIELD: the field the quick-search box searches.
#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/DesignSupport.h"
#include "engine/design/DesignViews.h"

namespace corvane::cli {
namespace {

class QuickFieldCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "quick-field",
        "Choose the field the quick-search box searches (the records whose value starts with the "
        "typed text are shown), or none");
    cmd->add_option("FILE", path_, "Database file (.pdb); it is rewritten in place")->required();
    auto* field = cmd->add_option("FIELD", field_, "A field by name or number");
    cmd->add_flag("--none", none_, "No quick-search field")->excludes(field);
    // Only the permission password can be given, so enciphered records stay enciphered.
    AddPermissionPasswordOptions(*cmd, options_.passwords);
    return cmd;
  }

  int Run() override {
    // This is checked before the database is opened, so a missing FIELD gives kExitUsage without
    // asking for any password. Parsing already rejects FIELD together with --none.
    if (field_.empty() && !none_) {
      Fail(path_, "name a field, or --none");
      return kExitUsage;
    }
    auto doc = OpenForDesign(context_, path_, options_.passwords);
    if (!doc) return kExitFailure;
    Database* db = &doc->database();
    // kNoField is what SetQuickSearchField receives for --none. Otherwise it receives the resolved
    // field number.
    int field = kNoField;
    if (!none_) {
      field = DesignField(*db, path_, field_);
      if (field < 0) return kExitFailure;
    }
    design::DesignReport report;
    const Result result = design::SetQuickSearchField(*db, field, report);
    return FinishDesign(*doc, path_, result, report, false);
  }

 private:
  std::string path_, field_;
  bool none_ = false;
  DesignCommandOptions options_;
};

}  // namespace

std::unique_ptr<Command> MakeQuickFieldCommand() { return std::make_unique<QuickFieldCommand>(); }

}  // namespace corvane::cli
