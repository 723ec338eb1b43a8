/*
 * Helpers shared by the design commands: they register the password and dry-run options, open a
 * database with the properties permission, finish a change by reporting it and saving, resolve
 * field and view arguments, convert command-line text, and obtain a new password. A change flows
 * from OpenForDesign, through the command's own work, to FinishDesign, which takes that work's
 * Result and DesignReport and saves only when this is not a dry run. Every helper that fails
 * prints its reason through Fail and hands back -1, false, null or kExitFailure.
 */
#include "cli/DesignSupport.h"

#include <unistd.h>

#include <iostream>

#include "cli/Command.h"
#include "cli/CliSupport.h"
#include "cli/ViewSupport.h"
#include "engine/design/DesignViews.h"

namespace corvane::cli {

// --password-file and --password both fill the same PasswordOptions and exclude each other; the
// permission password options are added onto that same struct.
void AddDesignPasswordOptions(CLI::App& cmd, DesignCommandOptions& options) {
  auto* file = cmd.add_option("--password-file", options.passwords.passwordFile,
                              "The encryption password, in the first line of FILE ('-' reads standard "
                              "input): the records are deciphered for the change and enciphered again "
                              "when the file is saved")
                   ->type_name("FILE");
  cmd.add_flag("--password", options.passwords.askPassword,
               "Ask for the encryption password on the terminal (not echoed)")
      ->excludes(file);
  AddPermissionPasswordOptions(cmd, options.passwords);
}

void AddDryRunOptions(CLI::App& cmd, DesignCommandOptions& options) {
  cmd.add_flag("--dry-run,-n", options.dryRun,
               "List what would change (values converted, cut or deleted) and save nothing");
  cmd.add_flag("--force", options.force,
               "Carry on when values do not convert or would be cut: they become empty or are cut");
}

// The properties permission is the one demanded, on top of opening the file.
std::unique_ptr<Document> OpenForDesign(EngineContext& context, const std::string& path,
                                        const PasswordOptions& options) {
  return OpenDocument(context, path, options, kPermProperties);
}

// Problems print to standard output before the result is tested, so they show even when the change
// failed; warnings print only on success. A dry run lists each change as "would change:" and saves
// nothing, while a real run saves first and lists the changes only once the file is written.
int FinishDesign(Document& doc, const std::string& path, const Result& result,
                 const design::DesignReport& report, bool dryRun) {
  for (const std::string& p : report.problems) std::cout << "  " << ToUtf8(p) << "\n";
  if (!result) return Fail(path, ToUtf8(result.message));
  for (const std::string& w : report.warnings) std::cerr << "corvane-cli: " << path << ": warning: " << ToUtf8(w) << "\n";
  if (dryRun) {
    for (const std::string& c : report.changes) std::cout << "would change: " << ToUtf8(c) << "\n";
    std::cout << "Dry run: " << path << " was not changed\n";
    return kExitOK;
  }
  if (!SaveDocument(doc, path)) return kExitFailure;
  for (const std::string& c : report.changes) std::cout << ToUtf8(c) << "\n";
  std::cout << "Saved " << path << "\n";
  return kExitOK;
}

int DesignField(const Database& db, const std::string& path, const std::string& arg) {
  std::string why;
  const int f = ResolveField(db, arg, why);
  // The negative index is passed back to the caller unchanged after the reason is printed.
  if (f < 0) Fail(path, why);
  return f;
}

// One or two digits are tried first as a 1-based number: "02" in a database with 2 views gives
// index 1. A number out of range, such as "3" with 2 views, falls through to a lookup by name, and
// only when both fail is the view count printed. The two-digit limit keeps stoi within int range.
int DesignView(const Database& db, const std::string& path, const std::string& arg) {
  const MasterRecord& m = db.GetMasterRecord();
  const int views = ViewCount(m);
  if (!arg.empty() && arg.size() <= 2 && arg.find_first_not_of("0123456789") == std::string::npos) {
    const int n = std::stoi(arg);
    if (n >= 1 && n <= views) return n - 1;
  }
  std::string name, why;
  if (ToEngineText(arg, name, why)) {
    const int v = design::FindViewByName(m, name);
    if (v >= 0) return v;
  }
  Fail(path, "no view '" + arg + "' (the database has " + std::to_string(views) + " view" +
                 (views == 1 ? "" : "s") + "; 'views' lists them)");
  return -1;
}

// Wraps ToEngineText so the caller can simply return on false, because the reason has already been
// printed as the failure of `path`.
bool EngineText(const std::string& path, const std::string& utf8, std::string& out) {
  std::string why;
  if (ToEngineText(utf8, out, why)) return true;
  Fail(path, why);
  return false;
}

// A non-empty `file` is read and never prompts; otherwise the password is asked twice, and an
// empty reason from AskPassword is reported as no password given.
bool ObtainNewPassword(const std::string& file, const std::string& what, const std::string& path,
                       SecureString& password) {
  std::string why;
  if (!file.empty()) {
    if (ReadPasswordFile(file, password, why)) return true;
    Fail(path, why);
    return false;
  }
  SecureString again;
  if (!AskPassword("New " + what + " for " + path + ": ", password, why) ||
      !AskPassword("The same again: ", again, why)) {
    Fail(path, why.empty() ? "no password was given" : why + " (or give it with --new-password-file FILE)");
    return false;
  }
  // The two entries are compared as whole strings, and on a mismatch `password` still holds the
  // first entry while false is returned.
  if (password.str() != again.str()) {
    Fail(path, "the two passwords differ; nothing was changed");
    return false;
  }
  return true;
}

}  // namespace corvane::cli
