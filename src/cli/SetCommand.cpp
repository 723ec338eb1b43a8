// corvane-cli set FILE RECORD FIELD VALUE: one field of one record set from
// text, with the save-time values and calculations that follow.
#include <iostream>

#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/EditSupport.h"
#include "cli/RecordText.h"
#include "cli/ViewSupport.h"

namespace corvane::cli {
namespace {

// Runs in a fixed order: formats are applied, the document is opened for editing, the record and
// field are resolved, the edit is checked, the value is set and the file is saved only when
// something changed.
class SetCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "set",
        "Set one field of one record from text, then apply the values set at every save (dates "
        "and times stamped on save) and recalculate the record's Calculated and Conditional "
        "fields. Other records are not changed (only the record a person edits is stamped as "
        "edited): calculations of the records after it that read the previous record keep their "
        "results until 'recalc'. Prints the record. The file is replaced only once the new one "
        "is completely written");
    cmd->add_option("FILE", path_, "Database file (.pdb); it is rewritten in place")->required();
    cmd->add_option("RECORD", record_,
                    "The record's number as dump prints the records: 1 for the first")
        ->required();
    cmd->add_option("FIELD", field_, "A field by name or by number (as 'fields' lists them)")->required();
    cmd->add_option("VALUE", value_, "The new value as text, in the date, time and decimal formats below")
        ->required();
    AddTextFormatOptions(*cmd, formats_);
    AddFormatOption(*cmd, format_, true);
    AddPasswordOptions(*cmd, passwords_, true);
    return cmd;
  }

  int Run() override {
    // The formats go into the shared context before anything is opened, so the value is read in
    // the date, time and decimal formats given.
    if (!ApplyTextFormats(formats_, context_.formats)) return kExitUsage;
    auto doc = OpenDocument(context_, path_, passwords_, kPermEdit);
    if (!doc) return kExitFailure;
    Database& db = doc->database();
    std::string why, text;
    // The 1-based number from the command line becomes an internal number; the messages add 1
    // back, so "1" prints as record 1.
    int record = ResolveRecord(db, record_, why);
    if (record < 0) return Fail(path_, why);
    const int field = ResolveField(db, field_, why);
    if (field < 0) return Fail(path_, why);
    // Permission to edit this record and field is checked before the value text is converted.
    if (const Result may = doc->MayEdit(record, field); !may) return FailEdit(*doc, path_, may);
    if (!ToEngineText(value_, text, why)) return Fail(path_, why);
    Document::Edit edit;
    // The record number is passed by address, so the number printed afterwards is whatever
    // SetFieldText leaves in it.
    if (const Result set = doc->SetFieldText(&record, field, text, Document::Fit::kRefuseLonger, &edit); !set)
      return FailEdit(*doc, path_, set);
    if (!edit.changed) {
      // The field already holds the value: the record keeps its stamps and
      // the file is not written.
      if (format_ == Format::kText)
        std::cout << "Record " << record + 1 << " already holds that value; " << path_ << " was not changed\n";
    } else {
      // A failed save returns at once, so the record row is printed only after a successful save
      // or when nothing changed.
      if (!SaveDocument(*doc, path_)) return kExitFailure;
      if (format_ == Format::kText) std::cout << "Set record " << record + 1 << "; saved " << path_ << "\n";
    }
    // The row is printed in every successful case and in the chosen format; only the text form
    // gets the preceding message line.
    PrintRecordRow(db, record, format_, std::cout);
    return kExitOK;
  }

 private:
  // Raw texts, resolved against the database only once it is open.
  std::string path_, record_, field_, value_;
  TextFormatOptions formats_;
  Format format_ = Format::kText;
  PasswordOptions passwords_;
};

}  // namespace

std::unique_ptr<Command> MakeSetCommand() { return std::make_unique<SetCommand>(); }

}  // namespace corvane::cli
