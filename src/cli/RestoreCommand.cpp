// corvane-cli restore FILE BACKUP [--record ID ...]: brings records back
// from a backup so that the restore sticks: what is brought back is
// stamped now and what is deleted is logged, so the next sync carries the
// restore to the other copy.
#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/EditSupport.h"
#include "merge/Backup.h"
#include "merge/Restore.h"
#include "base/AtomicFile.h"

namespace corvane::cli {
namespace {

// Gives the word that both the text listing and the JSON "action" value use; the return after the
// switch covers a value outside the three cases.
const char* ActionWord(RestoreAction action) {
  switch (action) {
    case RestoreAction::kReplace: return "replace";
    case RestoreAction::kAddBack: return "add back";
    case RestoreAction::kDelete: return "delete";
  }
  return "replace";
}

// An identity as the commands print them: "0011223344556677, 1234, 5".
bool ParseIdentity(const std::string& text, VeskGUID& id) {
  RecordHeader header;
  // The parse alone is not enough, so the round trip below compares the text with the header
  // printed back.
  if (!TextToRowHeader(text, header, true)) return false;
  // Read back, it must say the same (no trailing words, no number cut).
  std::string plain, again;
  // The input is lowercased and stripped of spaces, while the printed form is only stripped of
  // spaces, so "0011223344556677, 1234, 5" matches "0011223344556677,1234,5" and anything after
  // the third number makes them differ.
  for (char c : text)
    if (c != ' ') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char c : RowHeaderToText(header, true))
    if (c != ' ') again += c;
  if (plain != again) return false;
  // The identity is converted only once the round trip has matched.
  ConvertHeaderToGUID(header, id);
  return true;
}

class RestoreCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "restore",
        "Bring records back from a backup of the database (see 'backups'): the whole backup, or "
        "the records given with --record. A record the backup holds replaces the file's, or is "
        "added back when it was deleted since; a record added since the backup is deleted. The "
        "restored records are stamped now and the deletions are logged, so that the next sync "
        "or merge carries the restore to the other copy instead of undoing it. What will happen "
        "is printed first; the file is backed up (FILE.YYYYMMDD-HHMMSS.bak) before it is "
        "rewritten. Enciphered records are not restored.");
    cmd->add_option("FILE", path_, "Database file (.pdb); it is rewritten in place")
        ->required()
        ->check(CLI::ExistingFile);
    cmd->add_option("BACKUP", backup_, "The backup to restore from (a copy of the same database)")
        ->required()
        ->check(CLI::ExistingFile);
    // Each --record adds one identity text; they are parsed only in Run, where the first bad one
    // stops the command before any file is opened.
    cmd->add_option("--record", records_,
                    "Restore only this record, named by its identity as 'diff' prints it "
                    "(\"0011223344556677, 1234, 5\"); may be given more than once");
    cmd->add_flag("--dry-run", dryRun_, "Say what the restore would do and change nothing");
    // Only the permission password is taken; the restore needs edit permission, and add or delete
    // permission when the plan holds such steps.
    AddPermissionPasswordOptions(*cmd, passwords_);
    AddFormatOption(*cmd, format_, false);
    return cmd;
  }

  int Run() override {
    // A file restored from itself is refused before anything is opened.
    if (IsSameFile(path_, backup_)) return UsageFail(path_ + " and " + backup_ + " are the same file");
    // With no --record this stays empty and is handed to PlanRestore as it is.
    std::vector<VeskGUID> records;
    for (const std::string& text : records_) {
      VeskGUID id;
      if (!ParseIdentity(text, id))
        return UsageFail("'" + text + "' is not a record identity (16 hexadecimal digits, then two numbers: "
                         "\"0011223344556677, 1234, 5\", as 'diff' prints them)");
      records.push_back(id);
    }
    // The backup is opened without a view and is only read here; nothing in this command saves it.
    Database backup(context_);
    std::vector<std::string> problems;
    if (const Result opened = backup.OpenFile(backup_, &problems, OpenView::kWithoutView); !opened)
      return Fail(backup_, OpenFailureText(opened, backup_));
    // A backup that opens but reports any damage is still refused, so no restore is planned from
    // it.
    if (!problems.empty()) return Fail(backup_, "the backup is damaged: " + DamageText(problems));

    auto doc = OpenDocument(context_, path_, passwords_, kPermEdit);
    if (!doc) return kExitFailure;
    RestorePlan plan;
    if (const Result planned = PlanRestore(*doc, backup, records, plan); !planned)
      return FailEdit(*doc, path_, planned);
    // The plan is printed before anything is asked or changed, so a dry run prints the same
    // listing a real run does.
    Print(plan);
    if (dryRun_ || plan.Empty()) {
      // The dry-run note goes to stderr, which keeps the JSON on stdout parseable.
      if (dryRun_) std::cerr << "corvane-cli: dry run: " << path_ << " was not changed\n";
      return kExitOK;
    }
    // The add and delete permissions are asked only when the plan needs them, and before
    // ApplyRestore, so a refusal leaves the file untouched.
    if (plan.Count(RestoreAction::kAddBack))
      if (Result may = doc->AskPermission(kPermAdd); !may) return FailEdit(*doc, path_, may);
    if (plan.Count(RestoreAction::kDelete))
      if (Result may = doc->AskPermission(kPermDelete); !may) return FailEdit(*doc, path_, may);
    if (const Result applied = ApplyRestore(*doc, backup, plan); !applied) return FailEdit(*doc, path_, applied);
    std::string error;
    // The dated copy is made after the restore is applied in memory but before the save, so when
    // it cannot be made the file on disk is still the old one.
    const std::string saved = MakeDatedBackup(path_, context_.clock(), &error);
    if (saved.empty()) return Fail(path_, error + "; nothing was changed");
    std::cerr << "corvane-cli: Backed up to " << saved << "\n";
    return SaveDocument(*doc, path_) ? kExitOK : kExitFailure;
  }

 private:
  void Print(const RestorePlan& plan) const {
    const std::vector<std::string> lines = DescribeRestore(plan);
    // JSON lists each step with its action word and identity, the steps left unchanged and the
    // described lines; the replace handler makes bytes that are not valid UTF-8 come out replaced
    // instead of making the dump throw.
    if (format_ == Format::kJson) {
      nlohmann::json steps = nlohmann::json::array();
      for (const RestoreStep& s : plan.steps)
        steps.push_back({{"action", ActionWord(s.action)}, {"identity", RowHeaderToText(s.header, true)}});
      nlohmann::json described = nlohmann::json::array();
      for (const std::string& line : lines) described.push_back(ToUtf8(line));
      std::cout << nlohmann::json{{"file", path_},
                                  {"backup", backup_},
                                  {"dryRun", dryRun_},
                                  {"steps", steps},
                                  {"unchanged", plan.unchanged},
                                  {"described", described}}
                       .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
                << "\n";
      return;
    }
    // Text form prints the described lines, then one indented line per step.
    for (const std::string& line : lines) std::cout << ToUtf8(line) << "\n";
    for (const RestoreStep& s : plan.steps)
      std::cout << "  " << ActionWord(s.action) << " " << RowHeaderToText(s.header, true) << "\n";
  }

  // Option values as CLI11 fills them; they are read only in Run and Print.
  std::string path_, backup_;
  std::vector<std::string> records_;
  bool dryRun_ = false;
  PasswordOptions passwords_;
  Format format_ = Format::kText;
};

}  // namespace

std::unique_ptr<Command> MakeRestoreCommand() { return std::make_unique<RestoreCommand>(); }

}  // namespace corvane::cli
