// corvane-cli create OUT --from IN: a new database whose fields are derived
// from a delimited text file, holding its records.
#include <filesystem>
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/DelimitedOptions.h"
#include "cli/ViewSupport.h"
#include "engine/DelimitedImport.h"

namespace corvane::cli {
namespace {

// The longest database name kept, in bytes of engine text: an explicit --name past it is refused,
// while a name taken from OUT is cut to it.
constexpr std::size_t kMaxNameLength = 31;

class CreateCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "create",
        "Create a new database from a delimited text file: one Text field per column of the "
        "first line (a Note where a value is longer than 244 characters), sized to the longest "
        "value, and one record per line. An existing file is not overwritten");
    cmd->add_option("OUT", out_, "Database file to create (.pdb)")->required();
    cmd->add_option("--from", in_, "Delimited text file to read")->required()->type_name("FILE");
    cmd->add_option("--name", name_,
                    "Database name (at most 31 characters; default: the name of OUT without "
                    "its extension)");
    AddDelimitedOptions(*cmd, options_,
                        "The first line holds the field names (cut to 19 characters)",
                        "The file is UTF-8: convert it to Windows-1252 (see --replace-unmappable)", true);
    cmd->add_flag("--strict", strict_,
                  "Refuse to create the database when any value cannot be kept as written (a "
                  "value longer than a Note holds, or values past the first line's fields); "
                  "without it such values are cut and counted on standard error");
    return cmd;
  }

  // Order matters here: the option checks and the test for an existing OUT come before the input
  // is opened, and the file is written only after the import, the character check and the field
  // count have all passed, so any failure leaves no new file behind.
  int Run() override {
    char delimiter = ',';
    std::string why;
    // A bad delimiter is a usage error and is reported before any name or file is looked at.
    if (!ChosenDelimiter(options_, delimiter, why)) return UsageFail(why);
    std::string name;
    if (!name_.empty()) {
      if (!ToEngineText(name_, name, why)) return Fail(out_, why);
      if (name.size() > kMaxNameLength) return Fail(out_, "the name is longer than 31 characters");
    } else if (!ToEngineText(std::filesystem::path(out_).stem().string(), name, why) ||
               name.empty()) {
      // Reached when the stem of OUT cannot be converted or converts to nothing.
      name = "Imported";
    }
    std::error_code ec;
    // The error_code form does not throw: when the check itself fails the file counts as absent
    // and creation goes on.
    if (std::filesystem::exists(out_, ec))
      return Fail(out_, "the file already exists; choose another name or remove it first");

    DelimitedInput input(in_, options_);
    if (!input.IsOpen()) return Fail(in_, "cannot open the file for reading");
    WarnAboutEncoding(input, in_);
    auto db = NewDatabase(context_);
    int added = 0;
    ImportChecks checks;
    checks.strict = strict_;
    // With strict_ set, the import refuses values it would have to cut; without it, what was cut
    // is left in checks.report for ReportImport, and `added` receives the number of records for
    // the summary.
    if (const Result imported = CSVToPDB(input.Source(), *db, options_.names, &added, kImportNewDatabase,
                                         std::string(1, delimiter), nullptr, &checks);
        !imported)
      return FailImport(imported, in_, "nothing was created");
    // Checked after the import because the UTF-8 source only counts unmappable characters while it
    // is read; refusing here still writes nothing.
    if (RefuseUnmappable(input, options_, in_, "nothing was created")) return kExitFailure;
    ReportImport(checks.report, *db, in_);
    int fields = 0;
    for (const FieldDefType& f : db->GetMasterRecord().Fields)
      if (f.fieldtype != kFieldUnused) ++fields;
    // Only used field slots count, so a first line that yields no fields stops creation here.
    if (fields == 0) return Fail(in_, "the first line holds no fields; nothing was created");

    // Only a name derived from OUT can still be too long, because an explicit one was checked
    // above: a 40-byte stem keeps its first 31 bytes.
    db->Store().SetDatabaseName(name.substr(0, kMaxNameLength));
    if (!SaveDatabase(*db, out_)) return kExitFailure;
    // For example, 3 fields and 1 record print "3 fields, 1 record".
    std::cout << "Created " << out_ << ": " << fields << " field" << (fields == 1 ? "" : "s")
              << ", " << added << " record" << (added == 1 ? "" : "s") << "\n";
    return kExitOK;
  }

 private:
  std::string out_, in_, name_;
  DelimitedOptions options_;
  bool strict_ = false;
};

}  // namespace

std::unique_ptr<Command> MakeCreateCommand() { return std::make_unique<CreateCommand>(); }

}  // namespace corvane::cli
