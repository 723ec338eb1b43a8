// Schema settings in words: permissions and sort keys of views. Engine
// text (Windows-1252).
#pragma once

#include <array>
#include <string>

#include "storage/Schema.h"

namespace corvane::text {

// "open database", "add records", ...; "?" outside the six operations.
const char* PermissionOpName(int op);
// The stored 2-bit value: "allowed", "password required", "not allowed",
// "view only".
const char* PermissionValueName(int value);
// "Name ascending, Qty descending" up to the first unset key; "none".
std::string SortKeysText(const std::array<SortType, kNumSorts>& sorts, const MasterRecord& m);

}  // namespace corvane::text
