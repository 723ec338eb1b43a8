// The password verifier kept in the schema: nine random bytes enciphered
// with the password's key and the 8-bit sum of their plain form. The
// password itself is never stored.
#pragma once

#include <string>

#include "storage/Schema.h"

namespace corvane {

// Stores a fresh verifier for `password` and sets `anyencryptedrecords`.
void SetPreviousPassword(MasterRecord& master, const std::string& password);

// 1 when the password passes the verifier (always, while no verifier has
// been stored), 0 otherwise. About one wrong password in 256 passes; the
// record checksums catch those.
int MatchesPreviousPassword(const MasterRecord& master, const std::string& password);

}  // namespace corvane
