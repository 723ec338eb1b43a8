// corvane-cli import FILE IN: appends the records of a delimited text file
// to a database (or replaces its records with them) and saves it.
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/DelimitedOptions.h"
#include "cli/Passwords.h"
#include "cli/RecordText.h"
#include "engine/DelimitedImport.h"

namespace corvane::cli {
namespace {

// Run settles the delimiter and text formats, opens the database and checks the rights to add (and
// to delete when replacing) before the input file is opened. CSVToPDB then changes the in-memory
// database. Saving is the last step, so any earlier return leaves the file on disk unchanged.
class ImportCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "import",
        "Add the records of a delimited text file to a database and save it. Columns are "
        "matched to the exportable fields in display order (as 'export' writes them), not by "
        "name. Values are read as the field types say: dates and times in the chosen formats, "
        "popup items found or added by their text, Unique and Link numbers kept when at or above "
        "the database's next number (others take the next number). Values that cannot be kept "
        "as written are counted per field on standard error (see --strict). The file is "
        "replaced only after the whole import succeeded; a failed import leaves it untouched");
    cmd->add_option("FILE", path_, "Database file (.pdb); it is rewritten")->required();
    cmd->add_option("IN", in_, "Delimited text file to read")->required();
    auto* append = cmd->add_flag("--append", append_, "Add to the records already there (the default)");
    auto* replace = cmd->add_flag("--replace", replace_,
                                  "Delete every record first (the deletions are logged for "
                                  "synchronisation)");
    // With neither flag given, replace_ stays false and Run imports in append mode.
    append->excludes(replace);
    AddDelimitedOptions(*cmd, options_, "The first line holds field names and is not imported",
                        "The file is UTF-8: convert it to Windows-1252 (see --replace-unmappable)", true);
    cmd->add_flag("--strict", strict_,
                  "Refuse the whole import when any value cannot be kept as written (cut to "
                  "what its field holds, unreadable by its field's type, renumbered, or past "
                  "the last field); without it such values are stored as the field's rules say "
                  "and counted on standard error");
    AddTextFormatOptions(*cmd, formats_);
    AddPasswordOptions(*cmd, passwords_, true);
    return cmd;
  }

  int Run() override {
    char delimiter = ',';
    std::string why;
    // The delimiter starts as a comma and ChosenDelimiter may overwrite it; a false return is a
    // usage error carrying the reason.
    if (!ChosenDelimiter(options_, delimiter, why)) return UsageFail(why);
    if (!ApplyTextFormats(formats_, context_.formats)) return kExitUsage;
    // This check and the two above run before the database is opened, so a usage mistake never
    // touches either file.
    if (!DistinctFiles(in_, path_)) return kExitUsage;
    auto doc = OpenDocument(context_, path_, passwords_);
    // Permissions are checked before the text file is opened, so a refused import does not read
    // its input.
    if (!doc || !MayChangeRecords(*doc)) return kExitFailure;
    Database* db = &doc->database();
    DelimitedInput input(in_, options_);
    if (!input.IsOpen()) return Fail(in_, "cannot open the file for reading");
    WarnAboutEncoding(input, in_);
    int added = 0;
    const int mode = replace_ ? kImportReplace : kImportAppend;
    ImportChecks checks;
    checks.strict = strict_;
    // The delimiter is passed as a one-character string. `added` counts new records, and `checks`
    // carries the strict setting in and the per-field report out. A failure returns before any
    // save.
    if (const Result imported = CSVToPDB(input.Source(), *db, options_.names, &added, mode,
                                         std::string(1, delimiter), nullptr, &checks);
        !imported)
      return FailImport(imported, in_, path_ + " was not changed");
    // Unmappable characters are checked only after the whole import has run, but still before the
    // save, so refusing here still leaves the file unchanged.
    if (RefuseUnmappable(input, options_, in_, path_ + " was not changed")) return kExitFailure;
    ReportImport(checks.report, *db, in_);
    // Nothing added and nothing deleted: the file stays as it was, bytes and
    // date.
    const bool changed = added > 0 || replace_;
    if (changed && !SaveDocument(*doc, path_)) return kExitFailure;
    // The count picks its plural form, e.g. 1 gives "1 record added", and 0 or 2 give "records".
    std::cout << added << " record" << (added == 1 ? "" : "s") << " added to " << path_ << "\n";
    return kExitOK;
  }

 private:
  // Adding records (and, when replacing, deleting them) must be permitted;
  // an operation guarded by the permission password needs it, and where
  // records are enciphered whole, the encryption password too.
  bool MayChangeRecords(Document& doc) {
    // The deleting right is asked for only when --replace was given. The first right that is
    // refused prints one message chosen by its code and ends the check with false.
    for (const auto& [op, what] : {std::pair{kPermAdd, "adding"}, std::pair{kPermDelete, "deleting"}}) {
      if (op == kPermDelete && !replace_) continue;
      const Result permitted = doc.AskPermission(op);
      if (permitted) continue;
      if (permitted.code == kOperationDenied || permitted.code == kOperationViewOnly)
        Fail(path_, std::string("Access Denied: This Database does not permit ") + what + " records.");
      else if (permitted.code == kPermissionPasswordMissing)
        Fail(path_, "Access Denied: this database asks for its password before records are changed; give it "
                    "with --open-password-file FILE or --open-password");
      else
        Fail(path_, ToUtf8(permitted.message));
      return false;
    }
    // A damaged document is not refused here: no message is printed and the check passes, so the
    // later save reports the damage. A locked document gets a hint naming the password options.
    if (const Result may = doc.MayAddRecord(); !may) {
      if (may.code == kDocumentLocked)
        Fail(path_, ToUtf8(may.message) + " (give it with --password-file FILE or --password); " + path_ +
                        " was not changed");
      else if (may.code != kDocumentDamaged)  // the save names the damage
        Fail(path_, ToUtf8(may.message));
      if (may.code != kDocumentDamaged) return false;
    }
    return true;
  }

  std::string path_, in_;
  // Only replace_ and strict_ affect Run; the flag pair is kept exclusive at parse time.
  bool append_ = false, replace_ = false, strict_ = false;
  DelimitedOptions options_;
  TextFormatOptions formats_;
  PasswordOptions passwords_;
};

}  // namespace

std::unique_ptr<Command> MakeImportCommand() { return std::make_unique<ImportCommand>(); }

}  // namespace corvane::cli
