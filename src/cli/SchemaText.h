// Words for schema settings: permissions, sort keys, views.
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "storage/Schema.h"

namespace corvane::cli {

const char* PermissionOpName(int op);
const char* PermissionValueName(int value);
std::string SortKeysText(const std::array<SortType, kNumSorts>& sorts, const MasterRecord& m);
nlohmann::json SortKeysJson(const std::array<SortType, kNumSorts>& sorts, const MasterRecord& m);
nlohmann::json ViewsJson(const MasterRecord& m);

}  // namespace corvane::cli
