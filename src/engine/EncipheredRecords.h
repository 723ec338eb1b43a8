// What a database's records show of encryption as they are held: whether
// any record is enciphered whole or has fields enciphered, and whether one
// record or one of its fields is held enciphered.
#pragma once

#include "engine/Database.h"

namespace corvane {

struct EncipheredKinds {
  bool wholeRecords = false;  // some record is enciphered whole
  bool fields = false;        // some record has fields enciphered
};

EncipheredKinds FindEnciphered(const Database& db);
// The record enciphered whole, or the field enciphered in it; false for a
// record that is not there.
bool FieldHeldEnciphered(const Database& db, int record, int field);
// The record enciphered whole or with fields enciphered.
bool RecordHeldEnciphered(const Database& db, int record);

}  // namespace corvane
