// corvane-cli dump FILE: every record as text.
#include <iostream>
#include <unordered_map>

#include "cli/CliSupport.h"
#include "cli/LinkSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/Passwords.h"
#include "cli/RecordStream.h"
#include "cli/RecordText.h"
#include "cli/ViewSupport.h"

namespace corvane::cli {
namespace {

// Prints the records of one database file in the chosen format, optionally narrowed by a view, a
// quick search or a parent record.
class DumpCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "dump",
        "Print every record: the used fields in display order, each value in its export text "
        "form; the text form starts each line with the record's number as set and delete take "
        "it, and shows long values shortened to one line. A value enciphered without its "
        "password is shown as [enciphered]. With --view or --quick only the records that the view or the quick search "
        "shows are printed, in the order they are shown; with --parent only the children of one "
        "record of the parent database (its linked records)");
    cmd->add_option("FILE", path_, "Database file (.pdb)")->required();
    AddFormatOption(*cmd, format_, true);
    AddTextFormatOptions(*cmd, formats_);
    cmd->add_option("--view", view_,
                    "Choose view N (from 1, as 'views' lists them) as the database window does: "
                    "sort and filter the records as it says. The file is not changed")
        ->check(ViewNumber());
    cmd->add_option("--quick", quick_,
                    "Quick search: show only the records whose quick search field starts with "
                    "this text, ignoring case (with --view, within what the view shows)");
    AddPasswordOptions(*cmd, passwords_);
    AddParentOptions(*cmd, parent_, "Print only the children of");
    return cmd;
  }

  int Run() override {
    // Text-format options are checked before the file is opened, so a bad option is a usage error.
    if (!ApplyTextFormats(formats_, context_.formats)) return kExitUsage;
    auto doc = OpenDocument(context_, path_, passwords_);
    if (!doc) return kExitFailure;
    Database* db = &doc->database();
    DBLinkInfoType link;
    // With --parent, the parent's link is resolved and set on the database, and CheckLink below
    // keeps only the records whose raw bytes match that link.
    if (parent_.given()) {
      if (!ParentLinkContext(context_, *db, path_, parent_, kPermOpen, link)) return kExitFailure;
      db->SetLinkContext(link);
    }
    RecordRows rows;
    // rows.records holds record indices, and rows.numbers the numbers printed beside them.
    for (int i = 0; i < db->GetNumRecords(); ++i)
      if (!parent_.given() || CheckLink(link, db->GetRawRecord(i))) rows.records.push_back(i);
    if (view_ > 0 || !quick_.empty()) {
      // Choosing a view sorts the records in memory; they keep the numbers
      // of their places in the file, which set and delete take.
      std::unordered_map<const RecordItem*, int> filePosition;
      // The positions are taken before ChooseView or the quick search reorders the records. For
      // example, a record at file index 4 that a view shows first still prints as number 5.
      for (int i = 0; i < db->GetNumRecords(); ++i) filePosition[db->GetRecord(i)] = i + 1;
      std::string why, quick;
      if (view_ > 0 && !ChooseView(*db, view_, why)) return Fail(path_, why);
      // The quick-search text is converted to engine text before it is applied. A conversion or
      // search failure is reported through `why`.
      if (!quick_.empty() && (!ToEngineText(quick_, quick, why) || !ApplyQuickSearch(*db, quick, why)))
        return Fail(path_, why);
      // The view's filter table replaces the record list, in the order the view shows.
      rows.records.assign(db->View().FilterTable().begin(), db->View().FilterTable().end());
      for (int r : rows.records) rows.numbers.push_back(filePosition[db->GetRecord(r)]);
    } else {
      for (int r : rows.records) rows.numbers.push_back(r + 1);
    }
    // StreamRecords writes to the C stdout stream, so anything still buffered in std::cout is
    // flushed first to keep the output in order.
    std::cout.flush();
    bool ok = true;
    // The count returned is the number of values shown as [enciphered]; any at all adds a note
    // about the missing password.
    const long markers = StreamRecords(*db, rows, format_, stdout, ok);
    if (markers > 0) NoteEnciphered(path_);
    if (!ok) return Fail(path_, "the records could not be written to standard output");
    return kExitOK;
  }

 private:
  std::string path_;
  Format format_ = Format::kText;
  TextFormatOptions formats_;
  // 0 means no view; ViewNumber restricts the values that can be given.
  int view_ = 0;
  std::string quick_;
  PasswordOptions passwords_;
  ParentOptions parent_;
};

}  // namespace

std::unique_ptr<Command> MakeDumpCommand() { return std::make_unique<DumpCommand>(); }

}  // namespace corvane::cli
