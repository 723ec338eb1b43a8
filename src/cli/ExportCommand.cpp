// corvane-cli export FILE OUT: the records of the current (or a chosen)
// view as delimited text.
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/DelimitedOptions.h"
#include "cli/Passwords.h"
#include "cli/RecordText.h"
#include "cli/ViewSupport.h"
#include "engine/DelimitedExport.h"
#include "engine/TextEncoding.h"
#include "base/AtomicFile.h"
#include "text/RecordWords.h"

namespace corvane::cli {
namespace {

// Holds the parsed options of the export subcommand. Run turns the chosen view's records into one
// text, encodes it, and sends it either to standard output or, through an atomic write, to OUT.
class ExportCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "export",
        "Write the records of the database's current view (or of --view N) as delimited text: "
        "one line per record, the exportable fields in display order. Values holding the "
        "delimiter, a quote or a line break are always enclosed in quotes. Link and Linked "
        "values carry record identities, so that an import restores the links. The text is in "
        "Windows-1252, as the handheld expects, unless --encoding utf-8 (or --utf8) is given; OUT is replaced only "
        "once the whole text is written. A database holding enciphered values is exported "
        "only with its password");
    cmd->add_option("FILE", path_, "Database file (.pdb)")->required();
    cmd->add_option("OUT", out_, "Text file to write ('-' for standard output)")->required();
    AddDelimitedOptions(*cmd, options_, "Write the field names on the first line",
                        "Write UTF-8 instead of Windows-1252", false);
    cmd->add_flag("--quotes", quotes_, "Enclose every value in quotes");
    cmd->add_option("--view", view_,
                    "Export what view N (from 1, as 'views' lists them) shows, in its order; the "
                    "database file is not changed")
        ->check(ViewNumber());
    AddTextFormatOptions(*cmd, formats_);
    AddPasswordOptions(*cmd, passwords_);
    return cmd;
  }

  int Run() override {
    // Comma unless the delimiter options choose another character. ChosenDelimiter either
    // overwrites this or fails and puts the reason in why.
    char delimiter = ',';
    std::string why;
    if (!ChosenDelimiter(options_, delimiter, why)) return UsageFail(why);
    if (!ApplyTextFormats(formats_, context_.formats)) return kExitUsage;
    // Checked before the database is opened, so that a clash of OUT with FILE fails as a usage
    // error. There is no file to compare when OUT is '-'.
    if (out_ != "-" && !DistinctFiles(path_, out_)) return kExitUsage;
    auto doc = OpenDocument(context_, path_, passwords_);
    if (!doc) return kExitFailure;
    Database* db = &doc->database();
    // The view is chosen before anything is counted or exported, so the export follows that view's
    // selection and order. A view_ of 0 keeps the current view.
    if (view_ > 0 && !ChooseView(*db, view_, why)) return Fail(path_, why);
    // Without the password an enciphered value would leave the file empty
    // or as cipher bytes: refused, so that no export loses it in silence.
    if (const int enciphered = text::EncipheredRecordCount(*db); enciphered > 0)
      return Fail(path_, std::to_string(enciphered) + " record" + (enciphered == 1 ? " holds" : "s hold") +
                             " enciphered values; give the password (--password-file FILE or "
                             "--password) to export them");

    std::string text;
    int exported = 0;
    // The whole text is built in memory first, and exported counts the records written. The
    // engine's failure message is converted to UTF-8 before it is printed.
    if (const Result written = ExportRecordsToText(*db, quotes_, options_.names, std::string(1, delimiter),
                                                   text, &exported);
        !written)
      return Fail(path_, ToUtf8(written.message));
    // Encoding is applied once to the finished text. It is Windows-1252 unless the options ask for
    // UTF-8.
    text = EncodeText(std::move(text), options_.WantsUtf8() ? TextEncoding::kUtf8 : TextEncoding::kWindows1252);
    if (out_ == "-") {
      std::cout << text;
      return kExitOK;  // a failed write is said when the command ends
    }
    std::string error;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // Sends the string's bytes unchanged. The record count below is printed only after a
    // successful file write, so standard output never mixes the summary with exported text.
    if (!WriteFileAtomically(out_, ByteView(bytes, text.size()), WriteDevice::Default(), &error))
      return Fail(out_, error);
    std::cout << exported << " record" << (exported == 1 ? "" : "s") << " exported to " << out_
              << "\n";
    return kExitOK;
  }

 private:
  std::string path_, out_;
  DelimitedOptions options_;
  bool quotes_ = false;
  // 0 means no --view was given. ViewNumber validates any given N.
  int view_ = 0;
  TextFormatOptions formats_;
  PasswordOptions passwords_;
};

}  // namespace

std::unique_ptr<Command> MakeExportCommand() { return std::make_unique<ExportCommand>(); }

}  // namespace corvane::cli
