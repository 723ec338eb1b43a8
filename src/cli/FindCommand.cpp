// corvane-cli find FILE TEXT: the rows that Find and Find Again of the
// database window step through.
#include <iostream>
#include <unordered_map>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/Passwords.h"
#include "cli/RecordText.h"
#include "cli/ViewSupport.h"
#include "engine/FieldText.h"
#include "engine/Search.h"
#include "text/RecordWords.h"

namespace corvane::cli {
namespace {

// The find panel keeps at most 34 characters of search text.
constexpr std::size_t kMaxSearchText = 34;

// Holds the find options. Run records each file position, optionally reorders by a view, then
// steps PerformSearch row by row, collecting every match into a table and a JSON list.
class FindCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "find",
        "Search the shown records for text, as Find and Find Again of the database window step "
        "through them: one line per matching row with the row (from 1, in the shown order), the"
        " record number (from 1, in the order the file stores them) and the first matching "
        "field. Without --field all fields are searched in field-number order. Dates and times "
        "are matched in their text form, popup fields by item text, checkboxes by 1 or 0; "
        "Integer fields only match digits; enciphered fields never match. Only the first 34 "
        "characters of TEXT are used. Exits with 1 when nothing matches.");
    cmd->add_option("FILE", path_, "Database file (.pdb)")->required();
    cmd->add_option("TEXT", text_, "The text to look for")->required();
    cmd->add_option("--field,-f", field_, "Search only this field: a name or number as 'fields' lists it");
    cmd->add_flag("--case-sensitive,-c", caseSensitive_, "Match letter case exactly");
    cmd->add_flag("--starts-with,-s", startsWith_, "The field's text must start with TEXT");
    cmd->add_option("--view", view_, "Search what view N (from 1, as 'views' lists them) shows, in its order")
        ->check(ViewNumber());
    AddFormatOption(*cmd, format_, false);
    AddTextFormatOptions(*cmd, formats_);
    AddPasswordOptions(*cmd, passwords_);
    return cmd;
  }

  int Run() override {
    if (!ApplyTextFormats(formats_, context_.formats)) return kExitUsage;
    auto doc = OpenDocument(context_, path_, passwords_);
    if (!doc) return kExitFailure;
    Database* db = &doc->database();
    std::string why;
    std::string needle;
    // The search text is converted to engine text first. If that fails, why holds the reason and
    // nothing is searched.
    if (!ToEngineText(text_, needle, why)) return Fail(path_, why);
    int field = kNoField;
    // kNoField stands for "all fields" when no --field is given. Otherwise a name or number that
    // does not resolve fails here.
    if (!field_.empty() && (field = ResolveField(*db, field_, why)) < 0) return Fail(path_, why);
    // Choosing a view sorts the records in memory; matches are reported by
    // their place in the file.
    std::unordered_map<const RecordItem*, int> filePosition;
    // Keys are the record pointers, which stay the same when ChooseView reorders the records.
    // After sorting, each match's pointer still finds its original index.
    for (int i = 0; i < db->GetNumRecords(); ++i) filePosition[db->GetRecord(i)] = i;
    if (view_ > 0 && !ChooseView(*db, view_, why)) return Fail(path_, why);

    // PerformSearch takes its text, case, field and starts-with settings from these master-record
    // fields, so they are all set before the loop.
    MasterRecord& m = db->GetMasterRecord(0);
    // Keeps the first 34 characters of the converted text: a 40-character TEXT searches only its
    // first 34.
    SetFixedText(m.SearchForStr, needle.substr(0, kMaxSearchText));
    m.SearchCaseSensitive = caseSensitive_ ? 1 : 0;
    m.SearchFieldNum = static_cast<std::uint8_t>(field);
    m.SearchMustStartWith = startsWith_ ? 1 : 0;

    nlohmann::json matches = nlohmann::json::array();
    std::vector<std::vector<std::string>> rows = {{"ROW", "RECORD", "FIELD", "TEXT"}};
    int record = -1, column = -1, found = -1;
    // The first search starts at row 0. Each further search starts one row after the last match,
    // and a negative row ends the loop. Matches in rows 3 and 7 print as rows 4 and 8.
    for (int row = PerformSearch(*db, 0, 0, &record, &column, &found); row >= 0;
         row = PerformSearch(*db, row + 1, 0, &record, &column, &found)) {
      std::string text;
      // Reads the matching field's text with no length limit, using the record index and field
      // number PerformSearch returned.
      GetFieldOfPtrStr(*db, db->GetRawRecord(record), found, text, kUnbounded, 0);
      const std::string name = ToUtf8(FieldName(found, m));
      // The file position from the map, counted from 1. It can differ from the row when a view
      // sorted the records.
      const int stored = filePosition[db->GetRecord(record)] + 1;
      rows.push_back({std::to_string(row + 1), std::to_string(stored), name, ToUtf8(text)});
      matches.push_back({{"row", row + 1},
                         {"record", stored},
                         {"field", name},
                         {"fieldNumber", found + 1},
                         {"text", ToUtf8(text)}});
    }
    if (format_ == Format::kJson)
      std::cout << nlohmann::json{{"matches", matches}}.dump(2) << "\n";
    else if (matches.empty())
      std::cout << "No Matches Found\n";
    else
      PrintTable(rows, std::cout);
    // Written to standard error after the results, whatever the format, so JSON on standard output
    // stays intact.
    if (text::EncipheredRecordCount(*db) > 0)
      std::cerr << "corvane-cli: " << path_
                << ": some values are enciphered and were not searched; a password is needed to "
                   "read them (--password-file FILE or --password)\n";
    // As grep does: 1 when nothing matched.
    return matches.empty() ? kExitFailure : kExitOK;
  }

 private:
  std::string path_;
  TextFormatOptions formats_;
  PasswordOptions passwords_;
  std::string text_;
  std::string field_;
  bool caseSensitive_ = false;
  bool startsWith_ = false;
  int view_ = 0;
  Format format_ = Format::kText;
};

}  // namespace

std::unique_ptr<Command> MakeFindCommand() { return std::make_unique<FindCommand>(); }

}  // namespace corvane::cli
