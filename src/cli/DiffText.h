// The words of `corvane-cli diff`: the differences between two copies of a
// database as text for people or as one JSON object (UTF-8 both).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "merge/DatabaseDiff.h"

namespace corvane::cli {

// "YYYY-MM-DD HH:MM" of a record stamp (minutes since 2000, local time).
std::string StampText(std::uint32_t minutes);

// The differences as text: the schema, fields, views and popup items, then
// the records of one copy only, the changed records field by field and the
// same-minute conflicts, each with what a merge does with it; the last line
// counts them.
std::string DiffAsText(const DatabaseDiff& diff, const std::string& firstPath,
                       const std::string& secondPath);

// The same as one JSON object.
nlohmann::json DiffAsJson(const DatabaseDiff& diff, const std::string& firstPath,
                          const std::string& secondPath);

}  // namespace corvane::cli
