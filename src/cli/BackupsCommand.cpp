// corvane-cli backups FILE: the dated backups of a database, newest first:
// those a merge made next to it and those a sync made of either copy in a
// user's "Backup" folder.
#include <filesystem>
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "sync/BackupHistory.h"

namespace corvane::cli {
namespace {

// The command only reads: it lists backups and never restores, so nothing here changes a file.
class BackupsCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "backups",
        "List the dated backups of a database, newest first, with their date, kind and record "
        "count: the copies 'merge' makes next to the file (FILE.YYYYMMDD-HHMMSS.bak) and the "
        "copies a sync makes of the desktop and the handheld copy in the user's Backup folder "
        "(the folder beside the file when it lies in a user's folder, and the folders given). A "
        "backup that cannot be read is listed as damaged. 'restore FILE BACKUP' brings records "
        "back from one.");
    cmd->add_option("FILE", path_, "Database file (.pdb)")->required()->check(CLI::ExistingFile);
    // The option can be repeated, and each folder must already exist when the command line is
    // parsed. These folders are searched in addition to the ones ListDatabaseBackups finds on its
    // own.
    cmd->add_option("--backup-folder", folders_,
                    "Also look in this sync user's Backup folder (for a file kept outside the "
                    "user's folder); may be given more than once")
        ->check(CLI::ExistingDirectory);
    AddFormatOption(*cmd, format_, false);
    return cmd;
  }

  int Run() override {
    std::vector<std::filesystem::path> folders(folders_.begin(), folders_.end());
    // The backups are printed in the order ListDatabaseBackups returns them. Nothing here sorts or
    // filters them.
    const std::vector<DatabaseBackup> backups = ListDatabaseBackups(path_, folders, context_);
    // In JSON the object is printed even when the list is empty. A damaged entry carries "problem"
    // in place of "records", so a reader must look at "damaged" before expecting a count.
    if (format_ == Format::kJson) {
      nlohmann::json list = nlohmann::json::array();
      for (const DatabaseBackup& b : backups) {
        nlohmann::json entry{{"file", b.path.string()},
                             {"kind", BackupOriginName(b.origin)},
                             {"date", BackupTimeText(b.taken)},
                             {"damaged", b.damaged}};
        if (b.damaged)
          entry["problem"] = ToUtf8(b.problem);
        else
          entry["records"] = b.records;
        list.push_back(entry);
      }
      // The dump uses an indent of 2 and leaves non-ASCII text unescaped. Invalid UTF-8 in a file
      // name is replaced instead of making nlohmann::json throw.
      std::cout << nlohmann::json{{"file", path_}, {"backups", list}}.dump(
                       2, ' ', false, nlohmann::json::error_handler_t::replace)
                << "\n";
      return kExitOK;
    }
    // An empty list is reported only on standard error, so standard output stays empty, yet the
    // exit code is still success.
    if (backups.empty()) {
      std::cerr << "corvane-cli: " << path_ << ": no backups found\n";
      return kExitOK;
    }
    std::vector<std::vector<std::string>> rows{{"Date", "Kind", "Records", "Backup"}};
    for (const DatabaseBackup& b : backups)
      rows.push_back({BackupTimeText(b.taken), BackupOriginName(b.origin),
                      b.damaged ? "damaged: " + ToUtf8(b.problem) : std::to_string(b.records), b.path.string()});
    PrintTable(rows, std::cout);
    return kExitOK;
  }

 private:
  std::string path_;
  std::vector<std::string> folders_;
  Format format_ = Format::kText;
};

}  // namespace

std::unique_ptr<Command> MakeBackupsCommand() { return std::make_unique<BackupsCommand>(); }

}  // namespace corvane::cli
