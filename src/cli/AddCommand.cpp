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
#include "engine/TypedText.h"

namespace corvane::cli {
namespace {

// Each command object gets its fields filled by the options that Register declares, and Run then
// reads them. CLI11 must parse the command line into path_, assignments_ and the option structures
// before Run is called.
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
    AddPasswordOptions(*cmd, passwords_, true);
    AddParentOptions(*cmd, parent_, "The new record becomes a child of");
    return cmd;
  }

  // Malformed input on the command line (bad text formats, an assignment without '=') returns
  // kExitUsage. Every other refusal returns a failure code after saying why under the file's name.
  // Nothing is written unless every step up to the save succeeds.
  int Run() override {
    if (!ApplyTextFormats(formats_, context_.formats)) return kExitUsage;
    auto doc = OpenDocument(context_, path_, passwords_, kPermAdd);
    if (!doc) return kExitFailure;
    Database& db = doc->database();
    // The add permission is checked before any assignment is parsed. A database that takes no new
    // records therefore reports that, rather than a mistake in one of the values.
    if (const Result may = doc->MayAddRecord(); !may) return FailEdit(*doc, path_, may);
    std::vector<Document::FieldText> values;
    for (const std::string& assignment : assignments_) {
      // The split is at the first '=', so a value may itself contain '='. For example, 'Note=a=b'
      // sets Note to 'a=b', and '=x' gives an empty field name that ResolveField must reject.
      const std::size_t eq = assignment.find('=');
      if (eq == std::string::npos) {
        Fail(path_, "'" + assignment + "' is not FIELD=VALUE");
        return kExitUsage;
      }
      std::string why, text;
      const int field = ResolveField(db, assignment.substr(0, eq), why);
      if (field < 0) return Fail(path_, why);
      // The field is checked for taking text before its value is converted. A field that cannot be
      // set this way is refused with the document's own reason.
      if (const Result takes = doc->FieldTakesText(field); !takes) return FailEdit(*doc, path_, takes);
      if (!ToEngineText(assignment.substr(eq + 1), text, why)) return Fail(path_, why);
      values.push_back({field, std::move(text)});
    }

    // The link is filled only when --parent is given. Otherwise AddRecord receives nullptr and the
    // link stays unused.
    DBLinkInfoType link;
    if (parent_.given() && !ParentLinkContext(context_, db, path_, parent_, kPermAdd, link)) return kExitFailure;
    // AddRecord overwrites this with the zero-based index at which the record ended up once the
    // sort keys placed it. That index, not the position where it was appended, is what is printed.
    int record = kNewRecord;
    if (const Result added = doc->AddRecord(values, &record, parent_.given() ? &link : nullptr); !added)
      return FailEdit(*doc, path_, added);
    // SaveDocument has already printed why it refused or failed. At that point nothing has been
    // written to standard output.
    if (!SaveDocument(*doc, path_)) return kExitFailure;
    if (format_ == Format::kText)
      std::cout << "Added record " << record + 1 << " of " << db.GetNumRecords() << "; saved " << path_ << "\n";
    PrintRecordRow(db, record, format_, std::cout);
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
