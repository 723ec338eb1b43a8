// corvane-cli add FILE [FIELD=VALUE ...]: a new record made as the record
// form makes one, saved into the file.
#include <iostream>
#include <utility>

#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/EditSupport.h"
#include "cli/LinkSupport.h"
#include "cli/RecordText.h"
#include "cli/ViewSupport.h"
#include "engine/FieldText.h"
#include "engine/RecordEdit.h"
#include "engine/TypedText.h"

namespace corvane::cli {
namespace {

class AddCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "add",
        "Add a record as the record form does: it starts with the values the database prescribes "
        "(defaults, values copied from the previous record, the next unique numbers, today's date "
        "and the current time), takes the given values, gets its save-time values and "
        "calculations, and is placed by the sort keys. Prints the new record with its number "
        "(as dump numbers records, from 1). With --parent the record becomes a child of a record "
        "of the parent database: its Linked field takes that record's link number, identity and "
        "display text. The file is replaced only once the new one is completely written");
    cmd->add_option("FILE", path_, "Database file (.pdb); it is rewritten in place")->required();
    cmd->add_option("VALUES", assignments_,
                    "FIELD=VALUE: a field by name or by number (as 'fields' lists them) and its "
                    "value as text, in the date, time and decimal formats below")
        ->type_name("FIELD=VALUE");
    AddTextFormatOptions(*cmd, formats_);
    AddFormatOption(*cmd, format_, true);
    AddPermissionPasswordOptions(*cmd, passwords_);
    AddParentOptions(*cmd, parent_, "The new record becomes a child of");
    return cmd;
  }

  int Run() override {
    if (!ApplyTextFormats(formats_, context_.formats)) return kExitUsage;
    auto db = OpenForEditing(context_, path_, passwords_, kPermAdd);
    if (!db) return kExitFailure;
    if (db->GetNumRecords() >= kMaxRecords)
      return Fail(path_, "Error: Sorry, You have reached the maximum allowed records for a database!");
    std::vector<std::pair<int, std::string>> values;
    for (const std::string& assignment : assignments_) {
      const std::size_t eq = assignment.find('=');
      if (eq == std::string::npos) {
        Fail(path_, "'" + assignment + "' is not FIELD=VALUE");
        return kExitUsage;
      }
      std::string why, text;
      const int field = ResolveField(*db, assignment.substr(0, eq), why);
      if (field < 0 || !FieldTakesText(*db, field, why) || !ToEngineText(assignment.substr(eq + 1), text, why))
        return Fail(path_, why);
      std::string stored;
      if (const Result checked = CheckTypedFieldText(*db, field, text, stored); !checked)
        return Fail(path_, ToUtf8(checked.message) + "; " + path_ + " was not changed");
      values.emplace_back(field, stored);
    }

    DBLinkInfoType link;
    if (parent_.given() && !ParentLinkContext(context_, *db, path_, parent_, kPermAdd, link)) return kExitFailure;
    auto working = LoadRecordForForm(*db, kNewRecord, true, parent_.given() ? &link : nullptr);
    if (!working) return Fail(path_, "could not make a new record");
    MasterRecord& m = db->GetMasterRecord();
    for (const auto& [field, text] : values) {
      SetFieldStr(*db, field, text, m, *working);
      db->SetFieldChanged(field);
    }
    int record = kNewRecord;
    if (!SaveRecordToPDB(*db, *working, &record, true))
      return Fail(path_, db->LastError().empty() ? "the record could not be stored" : ToUtf8(db->LastError()));
    if (!SaveDatabase(*db, path_)) return kExitFailure;
    if (format_ == Format::kText)
      std::cout << "Added record " << record + 1 << " of " << db->GetNumRecords() << "; saved " << path_ << "\n";
    PrintRecordRow(*db, record, format_, std::cout);
    return kExitOK;
  }

 private:
  std::string path_;
  std::vector<std::string> assignments_;
  TextFormatOptions formats_;
  Format format_ = Format::kText;
  PasswordOptions passwords_;
  ParentOptions parent_;
};

}  // namespace

std::unique_ptr<Command> MakeAddCommand() { return std::make_unique<AddCommand>(); }

}  // namespace corvane::cli
