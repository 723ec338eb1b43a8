// What the design commands (field, view, quick-field, protect, new) share:
// opening a database to change its design (the open permission, then the
// permission to change its properties, deciphering with the encryption
// password when one is given), reporting what changed, dry runs, and
// saving.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "cli/Passwords.h"
#include "engine/Database.h"
#include "engine/design/DesignTypes.h"
#include "base/Result.h"

namespace corvane::cli {

struct DesignCommandOptions {
  PasswordOptions passwords;
  bool dryRun = false;
  bool force = false;
  design::DesignOptions Options() const { return {force, dryRun}; }
};

// --password-file/--password (records enciphered: needed for changes that
// lay the records out again) and the permission password's options.
void AddDesignPasswordOptions(CLI::App& cmd, DesignCommandOptions& options);
// --dry-run and --force for changes that convert, cut or delete values.
void AddDryRunOptions(CLI::App& cmd, DesignCommandOptions& options);

// Opens the database for a design change. A denied properties permission
// gives "Access Denied: This Database does not permit its properties being
// changed."; a password-guarded one asks for the permission password. Null
// after printing why.
std::unique_ptr<Document> OpenForDesign(EngineContext& context, const std::string& path,
                                        const PasswordOptions& options);

// Prints the report (its warnings on standard error) and, unless a dry
// run, saves. Exit code: kExitOK, or
// kExitFailure after printing why (the file is left as it was).
int FinishDesign(Document& doc, const std::string& path, const Result& result,
                 const design::DesignReport& report, bool dryRun);

// A field of the database by name or number, as engine text; -1 after
// printing why.
int DesignField(const Database& db, const std::string& path, const std::string& arg);
// A view by its number (1 = first) or name; -1 after printing why.
int DesignView(const Database& db, const std::string& path, const std::string& arg);
// Command-line text as engine text; false after printing why.
bool EngineText(const std::string& path, const std::string& utf8, std::string& out);

// A new password: the first line of `file`, or asked twice on the terminal.
// False after printing why.
bool ObtainNewPassword(const std::string& file, const std::string& what, const std::string& path,
                       SecureString& password);

}  // namespace corvane::cli
