// What the record editing commands (add, set, delete) share: the permission
// checks the database window makes before a record is added, edited or
// deleted, naming records on the command line, saving the file and
// printing the record that was written.
#pragma once

#include <memory>
#include <string>

#include "cli/CliSupport.h"
#include "cli/Passwords.h"
#include "engine/Database.h"

namespace corvane::cli {

// Opens the database for changing records: the open permission, then the
// permission for `op` (kPermAdd, kPermEdit or kPermDelete). A refusal is
// printed as "Access Denied: This Database does not permit records being
// added." (or edited / deleted; a view-only edit permission gives "Access
// Temporarily Denied: View Only Support still in Development.."); a
// password-guarded operation asks for the permission password as the open
// check does. Null after printing why.
std::unique_ptr<Database> OpenForEditing(EngineContext& context, const std::string& path,
                                         const PasswordOptions& options, int op);

// A record given by its number as dump prints them (1 for the first
// record); its index, or -1 with `why` set.
int ResolveRecord(const Database& db, const std::string& arg, std::string& why);

// Whether a field takes a value from text, with the reason when not.
bool FieldTakesText(const Database& db, int field, std::string& why);
// Whether the field can be changed in the record without its password:
// false (with `why`) when the record is enciphered whole or the field is
// enciphered in it.
bool FieldEditable(const Database& db, ByteView record, int field, std::string& why);


// The record with its number and every used field in display order.
void PrintRecordRow(Database& db, int index, Format format, std::ostream& out);

}  // namespace corvane::cli
