// Building the record a conflict settlement or a restore stores: a stored
// record restamped, or one record's fields with some taken from another
// version of it.
#pragma once

#include <cstdint>
#include <span>

#include "storage/RecordLayout.h"
#include "storage/Schema.h"

namespace corvane {

// The record's bytes with the `modified` stamp of its header set to
// `stamp`; the bytes unchanged when it carries no header.
Bytes Restamped(ByteView record, std::uint32_t stamp);

// `base` (a stored record with its header) with the value of each field in
// `fields` taken from `other`: the header and every other field are
// `base`'s. A field `other` does not hold becomes empty.
Bytes WithFieldsFrom(ByteView base, ByteView other, std::span<const int> fields);

// Whether the stored record is enciphered whole or has enciphered fields
// (by its header's flags).
bool HoldsEnciphered(ByteView record);
// Whether that field of the record is held enciphered.
bool FieldHeldEnciphered(ByteView record, int field, const MasterRecord& master);

}  // namespace corvane
