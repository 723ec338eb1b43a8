// corvane-cli delete FILE RECORD [--linked]: deletes a record as the record
// form does, with its linked records in the child databases when asked.
#include <iostream>

#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/EditSupport.h"
#include "engine/Links.h"
#include "engine/RecordEdit.h"

namespace corvane::cli {
namespace {

class DeleteCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "delete",
        "Delete a record. The deletion is logged so that synchronisation removes the record from "
        "the other copies too. Other records are not changed: calculations that read the "
        "previous record keep their results until 'recalc'. The file is replaced only once the "
        "new one is completely written");
    cmd->add_option("FILE", path_, "Database file (.pdb); it is rewritten in place")->required();
    cmd->add_option("RECORD", record_, "The record's number as dump prints the records: 1 for the first")
        ->required();
    cmd->add_flag("--linked", linked_,
                  "Also delete the record's linked records: for each Link field, its records in the "
                  "child database (a file in the same folder whose database name is the one the "
                  "Link field names), and theirs in turn. The file is saved first, then each child file: "
                  "a failure never leaves a child record deleted while its parent stays");
    AddPermissionPasswordOptions(*cmd, passwords_);
    return cmd;
  }

  int Run() override {
    auto doc = OpenDocument(context_, path_, passwords_, kPermDelete);
    if (!doc) return kExitFailure;
    Database* db = &doc->database();
    std::string why;
    const int record = ResolveRecord(*db, record_, why);
    if (record < 0) return Fail(path_, why);
    // In a table of open databases, so that a link leading back here works
    // on this copy.
    OpenDatabaseTable open;
    OpenDatabaseEntry entry(open, *db);
    LinkedChanges changes;
    if (const Result deleted = doc->DeleteRecord(record, linked_ ? &changes : nullptr); !deleted)
      return deleted.code == kRecordNotStored ? Fail(path_, "the record could not be deleted")
                                              : FailEdit(*doc, path_, deleted);
    for (const std::string& warning : changes.warnings)
      std::cerr << "corvane-cli: " << path_ << ": warning: " << ToUtf8(warning);
    // The parent first: when it cannot be saved no child has lost a record
    // on disk. A child that then fails keeps records whose parent is gone,
    // never the other way round.
    if (!SaveDocument(*doc, path_)) return kExitFailure;
    bool childrenSaved = true;
    for (const auto& child : changes.children)
      childrenSaved = SaveDatabase(*child, child->GetFileName()) && childrenSaved;
    if (!childrenSaved) return kExitFailure;
    const int linkedDeleted = changes.deleted;
    std::cout << "Deleted record " << record + 1;
    if (linked_) std::cout << " and " << linkedDeleted << " linked record" << (linkedDeleted == 1 ? "" : "s");
    std::cout << "; " << db->GetNumRecords() << " record" << (db->GetNumRecords() == 1 ? "" : "s")
              << " left; saved " << path_ << "\n";
    return kExitOK;
  }

 private:
  std::string path_, record_;
  bool linked_ = false;
  PasswordOptions passwords_;
};

}  // namespace

std::unique_ptr<Command> MakeDeleteCommand() { return std::make_unique<DeleteCommand>(); }

}  // namespace corvane::cli
