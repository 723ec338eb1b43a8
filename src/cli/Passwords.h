// Passwords on the command line: the encryption password that deciphers
// records in memory, and the permission password that a database may ask
// for before it is opened. Neither is ever taken as a command-line value
// (other users could read it from the process list): it comes from a file
// or is typed on the terminal without echo. Nothing is written back to the
// database file.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "engine/Document.h"
#include "storage/SecureString.h"

namespace corvane::cli {

struct PasswordOptions {
  std::string passwordFile;         // --password-file FILE ("-": standard input)
  bool askPassword = false;         // --password: ask on the terminal
  std::string openPasswordFile;     // --open-password-file FILE
  bool askOpenPassword = false;     // --open-password: ask on the terminal
};

// Adds --password-file, --password, --open-password-file and --open-password.
// `writes`: the command saves the file (the records are enciphered again).
void AddPasswordOptions(CLI::App& cmd, PasswordOptions& options, bool writes = false);
// Adds only the permission password's options: --open-password-file (also
// --permission-password-file) and --open-password.
void AddPermissionPasswordOptions(CLI::App& cmd, PasswordOptions& options);

// Opens a database as a document (engine/Document.h): the open permission
// (asking for the permission password when the database wants it; on a
// terminal it is asked for even without --open-password) and, when an
// encryption password was given, every enciphered record deciphered in
// memory; without it the document opens locked, its enciphered values
// shown marked. With `operation` (kPermAdd, kPermEdit, kPermDelete,
// kPermProperties) that operation's permission is asked for too: "Access
// Denied: This Database does not permit records being added." (or edited /
// deleted; a view-only edit permission gives "Access Temporarily Denied:
// View Only Support still in Development.."), and a password-guarded
// operation asks for the permission password as the open does. Null after
// printing the reason; the command then exits with kExitFailure and prints
// nothing else.
std::unique_ptr<Document> OpenDocument(EngineContext& context, const std::string& path,
                                       const PasswordOptions& options, int operation = -1);

// Says once on standard error that values of the file are enciphered and
// shown as "[enciphered]", and how to give the password.
void NoteEnciphered(const std::string& path);

// The first line of a password file (or of standard input for "-"),
// without its line end, converted to Windows-1252 when it is UTF-8 text
// that Windows-1252 can hold. False with `why` set when it cannot be read.
bool ReadPasswordFile(const std::string& file, SecureString& password, std::string& why);
// Asks on the controlling terminal with echo off. False with `why` set when
// there is no terminal.
bool AskPassword(const std::string& prompt, SecureString& password, std::string& why);

}  // namespace corvane::cli
