// Opening a database as a person opens a document: the file, its open
// permission and permission password, and deciphering with the encryption
// password when the provider gives one. Database::Open is this.
#pragma once

#include <string>

#include "base/Result.h"
#include "engine/Database.h"

namespace corvane {

// Reads the file into `db` (the file codes), then refuses it when its open
// permission is denied (kOpenDenied), asks for the permission password when
// the open is guarded (kPermissionPasswordMissing, kPermissionPasswordWrong)
// and deciphers the records with the encryption password the provider
// gives (kEncryptionPasswordWrong when it is refused). After a refusal the
// database holds no records and its last error is the refusal's message.
Result OpenWithPasswords(Database& db, const std::string& path, const OpenOptions& options);

}  // namespace corvane
