// corvane-cli sort FILE --key FIELD[:desc] ...: sorts the records as the
// sort command of the database window does and saves the file.
#include <array>
#include <cctype>
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/Passwords.h"
#include "cli/RecordText.h"
#include "cli/ViewSupport.h"
#include "engine/Sorting.h"

namespace corvane::cli {
namespace {

// One parsed --key value: the field text as given and its direction.
struct KeyArg {
  std::string field;
  bool ascending = true;
};

// "FIELD", "FIELD:asc" or "FIELD:desc".
KeyArg ParseKey(const std::string& arg) {
  // Only the last colon counts, and only when the text after it is asc or desc in any case;
  // "Due:DESC" gives Due descending, while "Time:12" stays the whole field name, ascending.
  KeyArg key{arg, true};
  const std::size_t colon = arg.rfind(':');
  if (colon != std::string::npos) {
    std::string suffix = arg.substr(colon + 1);
    for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (suffix == "desc" || suffix == "asc") {
      key.field = arg.substr(0, colon);
      key.ascending = suffix == "asc";
    }
  }
  return key;
}

class SortCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "sort",
        "Sort the records by up to three keys and save the file, as the Sort command of the "
        "database window does. The keys become the database's sort keys; records equal on "
        "every key may change their relative order. The file is replaced only once the new "
        "one is completely written.");
    cmd->add_option("FILE", path_, "Database file (.pdb); it is rewritten in place")->required();
    cmd->add_option("--key,-k", keys_,
                    "A sort key: a field name or number (as 'fields' lists it), optionally followed "
                    "by :desc for descending or :asc (the default). Give it once for each key, "
                    "most significant first, at most three times.")
        ->required();
    AddTextFormatOptions(*cmd, formats_);
    // Only the permission password: records deciphered in memory must not
    // be saved as plain text.
    AddPermissionPasswordOptions(*cmd, passwords_);
    return cmd;
  }

  int Run() override {
    if (!ApplyTextFormats(formats_, context_.formats)) return kExitUsage;
    // The key count is checked before the file is opened; Fail prints the message, but the usage
    // exit code is returned instead of its own.
    if (keys_.size() > kNumSorts) {
      Fail(path_, "at most three sort keys can be given");
      return kExitUsage;
    }
    // No permission is asked for here, unlike the commands that open with kPermEdit.
    auto doc = OpenDocument(context_, path_, passwords_);
    if (!doc) return kExitFailure;
    Database* db = &doc->database();
    // A reference, so the assignment below changes the database's own sort keys, which are then
    // saved with it.
    MasterRecord& m = db->GetMasterRecord(1);
    std::array<SortType, kNumSorts> sorts{};
    for (std::size_t k = 0; k < keys_.size(); ++k) {
      const KeyArg key = ParseKey(keys_[k]);
      std::string why;
      const int field = ResolveField(*db, key.field, why);
      if (field < 0) return Fail(path_, why);
      // Every key is resolved and checked before the keys are assigned, so a refused key leaves
      // the database's keys and record order unchanged.
      if (const Result allowed = CheckSortKey(*db, field); !allowed)
        return Fail(path_, RefusalText(*db, field, allowed));
      // Direction 1 means ascending and 0 descending.
      sorts[k] = SortType{static_cast<std::uint8_t>(field), static_cast<std::uint8_t>(key.ascending ? 1 : 0)};
    }
    m.Sorts = sorts;
    // The records are sorted in memory with the new keys and saved only afterwards; a failed save
    // returns before the count is printed.
    Sort(*db);
    if (!SaveDocument(*doc, path_)) return kExitFailure;
    std::cout << "Sorted " << db->GetNumRecords() << " record" << (db->GetNumRecords() == 1 ? "" : "s")
              << " by " << SortText(*db, m.Sorts) << "; saved " << path_ << "\n";
    return kExitOK;
  }

 private:
  // Why the field was refused as a key: the engine's own message for an
  // encrypted field.
  static std::string RefusalText(const Database& db, int field, const Result& refused) {
    const MasterRecord& m = db.GetMasterRecord(0);
    const FieldDefType& def = m.Fields[static_cast<std::size_t>(field)];
    const std::string name = ToUtf8(FieldName(field, m));
    if (refused.code == kSortKeyEnciphered) {
      std::string message = refused.message;
      while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
      return ToUtf8(message);
    }
    if (def.fieldtype == kFieldUnused) return "field " + std::to_string(field + 1) + " is not used";
    if (def.fieldtype == kFieldCalculated || def.fieldtype == kFieldConditional)
      return "field '" + name + "' takes values from the previous record and cannot be a sort key";
    return "field '" + name + "' (" + FieldTypeName(def.fieldtype) + ") cannot be a sort key";
  }

  // Option values filled by CLI11 and read only in Run.
  std::string path_;
  TextFormatOptions formats_;
  PasswordOptions passwords_;
  std::vector<std::string> keys_;
};

}  // namespace

std::unique_ptr<Command> MakeSortCommand() { return std::make_unique<SortCommand>(); }

}  // namespace corvane::cli
