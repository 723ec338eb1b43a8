// Protecting a database: the encryption password and setting, the fields
// it enciphers, and the permission password with the six permissions.
//
// The records stay deciphered in memory: the database holds the password
// and every save enciphers a copy of the records on the way to the file
// (engine/Database.h). Turning encryption on, changing its password or
// turning it off needs every record deciphered first (opened with the
// password); each change is first tried on the records, and nothing
// changes when any record could not be held enciphered.
#pragma once

#include <string>
#include <vector>

#include "engine/Database.h"
#include "engine/design/DesignTypes.h"
#include "base/Result.h"

namespace corvane::design {

inline constexpr int kEncipherWholeRecords = 0;
inline constexpr int kEncipherFieldsAtOnce = 1;
inline constexpr int kEncipherFieldsOnDemand = 2;
inline constexpr int kNoEncryption = 3;
inline constexpr std::size_t kMaxPermissionPasswordChars = 19;

// Turns encryption on (or changes its setting, fields or password):
// setting 0 enciphers whole records, 1 and 2 the `fields` given (at least
// one). The new password must not be empty. A field that is a sort key or
// is tested by a filter (of a view, or of the current order and filters)
// is refused, with the views named.
Result SetEncryption(Database& db, int setting, const std::vector<int>& fields,
                     const std::string& password, DesignReport& report);
// Turns encryption off: the records are written in clear from now on.
Result RemoveEncryption(Database& db, DesignReport& report);

// The permission password (1-19 characters; empty clears it, refused while
// a permission asks for it).
Result SetPermissionPassword(Database& db, const std::string& password, DesignReport& report);
// One permission (kPermOpen ... kPermDeleteDatabase) to a PermissionValue;
// kPermPassword needs a permission password.
Result SetPermission(Database& db, int op, int value, DesignReport& report);

// "allowed", "password", "denied", "view-only": the value, or -1.
int PermissionValueFromName(const std::string& name);
// "open", "add", "edit", "delete", "properties", "delete-database": the operation, or -1.
int PermissionOpFromName(const std::string& name);
// "whole-records", "fields", "fields-on-demand", "none": the setting, or -1.
int EncryptionSettingFromName(const std::string& name);
const char* EncryptionSettingName(int setting);

}  // namespace corvane::design
