// What the record editing commands (add, set, delete) share: naming
// records on the command line, saying why the document refused a change,
// and printing the record that was written. The checks themselves are the
// engine document's (engine/Document.h).
#pragma once

#include <memory>
#include <string>

#include "cli/CliSupport.h"
#include "cli/Passwords.h"
#include "engine/Database.h"

namespace corvane::cli {

// Prints a refusal of the document (of an edit or an added record) as the
// command line says it: a text the field cannot take ends "; FILE was not
// changed", a damaged file is named as the save names it, a record that
// needs the encryption password says how to give it. Returns kExitFailure.
int FailEdit(const Document& doc, const std::string& path, const Result& refused);

// A record given by its number as dump prints them (1 for the first
// record); its index, or -1 with `why` set.
int ResolveRecord(const Database& db, const std::string& arg, std::string& why);

// The record with its number and every used field in display order.
void PrintRecordRow(Database& db, int index, Format format, std::ostream& out);

}  // namespace corvane::cli
