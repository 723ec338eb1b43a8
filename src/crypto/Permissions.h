// Database permissions: six operations, each allowed, guarded by the
// permission password, denied, or view only (Schema.h holds the 2-bit
// accessors CheckPermissions, SetPermissions, Permissible and the
// ...RequiresPassword questions). The permission password is kept in the
// schema in clear because the handheld reads it there; nothing here logs or
// prints it.
#pragma once

#include <string>

#include "storage/Schema.h"
#include "storage/SecureString.h"

namespace corvane {

// The ...Allowed questions answer in the one permission encoding
// (PermissionAnswer, storage/Schema.h), with three of its values:
// kPermissionAllowed, kPermissionWithPassword, and kPermissionDenied for an
// unreadable file, a denied operation or view only.

// The answer for operation `op` of a schema already read.
int OperationAllowed(const MasterRecord& master, int op);

// Read only the file's header and schema record.
int OpenAllowed(const std::string& path);
int DBPropertiesAllowed(const std::string& path);
int DeleteDBAllowed(const std::string& path);

// 1 and the file's permission password in `destination`, or 0 (destination
// cleared) when the file's header or schema cannot be read.
int GetDBPassword(const std::string& path, SecureString& destination);

// Whether `entered` equals the schema's permission password byte for byte
// (case-sensitive). Takes the same time wherever the texts differ.
bool PermissionPasswordMatches(const MasterRecord& master, const std::string& entered);

}  // namespace corvane
