// corvane-cli protect encryption|permissions: the encryption password and
// setting, the permission password and the six permissions.
#include <iostream>
#include <optional>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/DesignSupport.h"
#include "engine/design/DesignProtection.h"
#include "engine/design/SchemaChange.h"

namespace corvane::cli {
namespace {

using namespace design;

// This records which subcommand was parsed. The callback set up in Add fills it, and Run branches
// on it.
enum class Action { kEncryption, kPermissions };

// This text appears in the help for each permission option and in Run's message for an unknown
// value. PermissionValueFromName decides which values are actually accepted.
const char* const kPermissionHelp = "allowed, password, denied or view-only";

class ProtectCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "protect", "Set, change or remove the encryption password, and the permission password with the six permissions");
    // Exactly one of encryption or permissions must follow "protect".
    cmd->require_subcommand(1);

    auto* enc = Add(*cmd, Action::kEncryption, "encryption",
                    "Encipher the records with a new password (or change it), or turn encryption off. A "
                    "database already enciphered is opened with its present password first (--password-file "
                    "or --password). Passwords are never taken on the command line");
    AddDesignPasswordOptions(*enc, options_);
    auto* setting = enc->add_option("--setting", setting_,
                                    "whole-records (every record enciphered), fields (the --field fields, all "
                                    "deciphered at once) or fields-on-demand");
    enc->add_option("--field", fields_,
                    "A field to encipher (repeat for more); with --setting fields. A field that is a sort key or "
                    "that a filter tests cannot be enciphered: the handheld sorts and filters the stored bytes")
        ->needs(setting);
    enc->add_option("--new-password-file", newPasswordFile_,
                    "The new encryption password in the first line of FILE (default: asked twice on the terminal)")
        ->type_name("FILE");
    enc->add_flag("--off", off_, "Turn encryption off: the records are saved in clear")->excludes(setting);

    auto* perm = Add(*cmd, Action::kPermissions, "permissions",
                     std::string("Set the permission password and what each operation needs: ") + kPermissionHelp +
                         ". The password is kept in the file in clear, as the handheld reads it: it keeps "
                         "honest people out, it does not encipher anything");
    // The permissions subcommand takes only the permission password, not an encryption password.
    AddPermissionPasswordOptions(*perm, options_.passwords);
    auto* setPassword = perm->add_flag("--set-password", setPassword_, "Set a new permission password (asked twice on the terminal)");
    auto* passwordFile = perm->add_option("--new-password-file", newPasswordFile_,
                                          "Set the permission password from the first line of FILE")
                             ->type_name("FILE")
                             ->excludes(setPassword);
    perm->add_flag("--clear-password", clearPassword_, "Remove the permission password")->excludes(setPassword)->excludes(passwordFile);
    // op is both the index into values_ and the permission number that Run passes to
    // SetPermission. The order of names here therefore decides which permission each option sets.
    for (int op = 0; op < 6; ++op) {
      static const char* names[] = {"--open", "--add", "--edit", "--delete", "--properties", "--delete-database"};
      static const char* what[] = {"opening the database", "adding records", "editing records", "deleting records",
                                   "changing its properties (its design)", "deleting the database"};
      perm->add_option(names[op], values_[static_cast<std::size_t>(op)],
                       std::string("What ") + what[op] + " needs: " + kPermissionHelp);
    }
    return cmd;
  }

  int Run() override {
    // A null document means the open failed, and the command exits with kExitFailure.
    auto doc = OpenForDesign(context_, path_, options_.passwords);
    if (!doc) return kExitFailure;
    Database* db = &doc->database();
    DesignReport report;
    Result result;
    if (action_ == Action::kEncryption) {
      if (off_) {
        result = RemoveEncryption(*db, report);
      } else {
        // With no --setting, a stored setting of 2 or less is kept, and any higher one becomes
        // kEncipherWholeRecords; for example, a stored 5 gives whole records. The value kept is
        // then checked like a named one.
        const int setting = setting_.empty() ? (db->GetMasterRecord().encryptionsetting <= 2
                                                    ? db->GetMasterRecord().encryptionsetting
                                                    : kEncipherWholeRecords)
                                             : EncryptionSettingFromName(setting_);
        if (setting < 0 || setting == kNoEncryption)
          return Fail(path_, "--setting takes whole-records, fields or fields-on-demand");
        std::vector<int> fields;
        // Only when neither --field nor --setting was given, and the setting is not whole records,
        // are the fields already marked encrypt in the master record carried over. This keeps the
        // field choice when only the password changes. Carried-over and --field fields never mix,
        // because this runs only when fields_ is empty.
        if (fields_.empty() && setting != kEncipherWholeRecords && setting_.empty()) {
          for (int f = 0; f < kNumFields; ++f)
            if (db->GetMasterRecord().Fields[static_cast<std::size_t>(f)].encrypt) fields.push_back(f);
        }
        for (const std::string& f : fields_) {
          // DesignField returns a negative number for a field it cannot resolve. The command then
          // exits with kExitFailure and prints nothing more here.
          const int field = DesignField(*db, path_, f);
          if (field < 0) return kExitFailure;
          fields.push_back(field);
        }
        // This is checked after the fields are resolved and before the new password is read. The
        // new password is taken only when no record is still held enciphered, that is, only once
        // the present password has deciphered them.
        if (AnyRecordHeldEnciphered(*db))
          return Fail(path_, "records are enciphered: give the present encryption password (--password-file or --password)");
        SecureString password;
        if (!ObtainNewPassword(newPasswordFile_, "encryption password", path_, password)) return kExitFailure;
        result = SetEncryption(*db, setting, fields, password.str(), report);
      }
    } else {
      // The steps run in a fixed order: the new permission password first, then each permission
      // given, then --clear-password. The loop stops at the first SetPermission that fails.
      if (setPassword_ || !newPasswordFile_.empty()) {
        SecureString password;
        if (!ObtainNewPassword(newPasswordFile_, "permission password", path_, password)) return kExitFailure;
        // An empty new password is refused here. The empty password is set only through
        // --clear-password, at the end.
        if (password.empty()) return Fail(path_, "a permission password must not be empty (use --clear-password)");
        result = SetPermissionPassword(*db, password.str(), report);
      }
      for (int op = 0; op < 6 && result; ++op) {
        const auto& v = values_[static_cast<std::size_t>(op)];
        if (!v) continue;
        const int value = PermissionValueFromName(*v);
        // An unknown value stops the command before any later permission is set.
        if (value < 0) return Fail(path_, "'" + *v + "' is not a permission (" + kPermissionHelp + ")");
        result = SetPermission(*db, op, value, report);
      }
      if (result && clearPassword_) result = SetPermissionPassword(*db, "", report);
      // This applies only to the permissions branch. With no option that changed anything,
      // report.changes stays empty and the file is not written.
      if (result && report.changes.empty()) return Fail(path_, "nothing to change (see --help)");
    }
    return FinishDesign(*doc, path_, result, report, false);
  }

 private:
  // Each subcommand gets its own required FILE, both stored in path_. The callback marks which
  // action ran once that subcommand has parsed.
  CLI::App* Add(CLI::App& parent, Action action, const char* name, const std::string& help) {
    auto* sub = parent.add_subcommand(name, help);
    sub->add_option("FILE", path_, "Database file (.pdb); it is rewritten in place")->required();
    sub->parse_complete_callback([this, action] { action_ = action; });
    return sub;
  }

  Action action_ = Action::kEncryption;
  // newPasswordFile_ holds --new-password-file for both subcommands. Only one subcommand runs, so
  // they never both fill it.
  std::string path_, setting_, newPasswordFile_;
  std::vector<std::string> fields_;
  bool off_ = false, setPassword_ = false, clearPassword_ = false;
  // Each entry stays empty when its option was not given, and Run then leaves that permission
  // unchanged.
  std::array<std::optional<std::string>, 6> values_;
  DesignCommandOptions options_;
};

}  // namespace

std::unique_ptr<Command> MakeProtectCommand() { return std::make_unique<ProtectCommand>(); }

}  // namespace corvane::cli
