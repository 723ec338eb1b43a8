// What a document holds of the file it opened: the database, the path,
// what the file check found, and what the open settled about passwords and
// encryption. The document owns one; its permissions, guards and editor
// read it (and the permissions note a permission password given later).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Database.h"

namespace corvane {

struct DocumentState {
  std::unique_ptr<Database> db;
  PasswordProvider passwords;          // the open's provider, asked again for the permission password
  std::string path;
  std::vector<std::string> problems;   // the file check's lines; empty when the file is sound
  bool open = false;
  bool deciphered = false;             // the encryption password is held
  bool locked = false;                 // enciphered values are present and were not deciphered
  bool wholeRecords = false;           // records are enciphered whole in this database
  bool permissionPasswordGiven = false;
  bool inspectOnly = false;            // the file only: nothing is changed
  int notDeciphered = 0;               // records left enciphered although the password was given
};

}  // namespace corvane
