// corvane-cli merge FIRST SECOND: bring two copies of one database into
// step. FIRST receives changes; SECOND too unless --one-way. --dry-run says
// what the merge would do; --prefer settles same-minute conflicts.
#include <iostream>
#include <sstream>

#include "cli/Choices.h"
#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/MergeFiles.h"

namespace corvane::cli {
namespace {

// Run only maps the parsed flags onto MergeFilesOptions; MergeFiles does the reading, merging,
// backups and writing. Its messages go to standard error, its report to standard output, and its
// exit code becomes the command's.
class MergeCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "merge",
        "Merge two copies of one database record by record; FIRST receives changes, SECOND too "
        "unless --one-way. Each file is backed up (FILE.YYYYMMDD-HHMMSS.bak) before it is "
        "overwritten.");
    cmd->add_option("FIRST", first_, "Database file that receives changes")->required();
    cmd->add_option("SECOND", second_, "The other copy")->required();
    cmd->add_flag("--one-way", options_.oneWay, "Only FIRST receives changes; SECOND is not written");
    cmd->add_flag("--no-popups", options_.noPopups, "Leave the popup lists alone");
    cmd->add_flag("--no-schema", options_.noSchema, "Leave the schema records alone");
    cmd->add_flag("--no-deletes", options_.noDeletes, "Do not carry deletions across");
    cmd->add_flag("--keep-newer", options_.keepNewer,
                  "When the files are different databases or have different field types, write "
                  "the copy with the newer schema over both instead of stopping");
    cmd->add_flag("--dry-run", options_.dryRun,
                  "Run the merge on the files as read and say what it would do to each (records "
                  "added, replaced, deleted and put back, popup items, the schema, conflicts) "
                  "without writing or backing up anything");
    // OneOf limits --prefer to "first" or "second"; when it is not given, prefer_ stays empty.
    OneOf(cmd->add_option("--prefer", prefer_,
                          "Records changed in both copies within the same minute (which a merge "
                          "cannot order) take this copy's version, stamped now, in both files, so "
                          "that the copies agree"),
          {"first", "second"});
    AddFormatOption(*cmd, format_, false);
    return cmd;
  }

  int Run() override {
    // Empty means no preference, so same-minute conflicts are left to MergeFiles' default
    // handling.
    options_.prefer = prefer_.empty()         ? ConflictPreference::kNone
                      : prefer_ == "first"    ? ConflictPreference::kFirst
                                              : ConflictPreference::kSecond;
    options_.format = format_ == Format::kJson ? MergeOutputFormat::Json : MergeOutputFormat::Text;
    // The pointer to the command's own context is valid for the whole MergeFiles call.
    options_.context = &context_;
    const MergeFilesResult result = MergeFiles(first_, second_, options_);
    std::istringstream messages(result.messages);
    // Each message line gets its own "corvane-cli: " prefix, e.g. two lines give two prefixed
    // lines on standard error.
    for (std::string line; std::getline(messages, line);) std::cerr << "corvane-cli: " << line << "\n";
    // The output is printed as MergeFiles produced it, text or JSON, with no newline added.
    std::cout << result.output;
    return result.exitCode;
  }

 private:
  std::string first_, second_;
  std::string prefer_;
  MergeFilesOptions options_;
  Format format_ = Format::kText;
};

}  // namespace

std::unique_ptr<Command> MakeMergeCommand() { return std::make_unique<MergeCommand>(); }

}  // namespace corvane::cli
