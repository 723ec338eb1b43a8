// corvane-cli recalc FILE: the whole-database recalculation, on request.
#include <iostream>

#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/EditSupport.h"
#include "cli/RecordText.h"
#include "engine/Calculation.h"

namespace corvane::cli {
namespace {

class RecalcCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "recalc",
        "Recalculate the Calculated and Conditional fields of every record, in the database's "
        "order (a pending re-sort is applied first), and save the file. Opening, sorting, "
        "switching views and merging never do this, because each record it changes is stamped "
        "as edited now and would then win over an edit made in another copy; run it when you "
        "want the results brought up to date. Records and fields that are enciphered are left "
        "as they are. The file is replaced only once the new one is completely written");
    cmd->add_option("FILE", path_, "Database file (.pdb); it is rewritten in place")->required();
    // The date, time and decimal options are applied to context_.formats in Run, before the
    // database is opened.
    AddTextFormatOptions(*cmd, formats_);
    // Only the permission password: records deciphered in memory must not
    // be saved as plain text.
    AddPermissionPasswordOptions(*cmd, passwords_);
    return cmd;
  }

  int Run() override {
    if (!ApplyTextFormats(formats_, context_.formats)) return kExitUsage;
    // kPermEdit also asks for the edit permission, because recalculating changes records.
    auto doc = OpenDocument(context_, path_, passwords_, kPermEdit);
    if (!doc) return kExitFailure;
    Database* db = &doc->database();
    if (!db->AnyCalcFields()) {
      std::cout << "Nothing to recalculate: " << path_ << " has no Calculated or Conditional field\n";
      return kExitOK;
    }
    // pending is read before RecalculateDatabase runs. A pending recalculation or re-sort flag
    // therefore still leads to a save even when no record changed.
    const bool pending = db->GetMasterRecord().recalc != 0 || db->GetMasterRecord().resort != 0;
    const int changed = RecalculateDatabase(*db);
    // Nothing changed and nothing was pending, so the file is left untouched.
    if (changed == 0 && !pending) {
      std::cout << "Every calculated value was up to date; " << path_ << " was not written\n";
      return kExitOK;
    }
    if (!SaveDocument(*doc, path_)) return kExitFailure;
    // The noun is singular only for exactly one: 1 gives "1 record", while 0 and 2 give "records".
    std::cout << "Recalculated; " << changed << " record" << (changed == 1 ? "" : "s")
              << " changed; saved " << path_ << "\n";
    return kExitOK;
  }

 private:
  std::string path_;
  TextFormatOptions formats_;
  PasswordOptions passwords_;
};

}  // namespace

std::unique_ptr<Command> MakeRecalcCommand() { return std::make_unique<RecalcCommand>(); }

}  // namespace corvane::cli
