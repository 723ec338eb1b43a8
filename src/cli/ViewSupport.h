// Views, filters and sort keys for the commands that sort, search and show
// what a view shows: choosing a view as the database window does, naming
// fields on the command line, and filters described in words.
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Database.h"

namespace corvane::cli {

// A field given by name (exactly, then ignoring case; used fields first) or
// by its number as `fields` shows it (1-100). -1 with `why` set otherwise.
int ResolveField(const Database& db, const std::string& arg, std::string& why);

// Command-line text (UTF-8) as engine text; false with `why` set when it
// holds characters Windows-1252 cannot represent.
bool ToEngineText(const std::string& utf8, std::string& out, std::string& why);

// Makes view `number` (1-based, as `views` lists them) active in memory as
// choosing it in the database window does: the records are sorted and
// filtered as the view says. False with `why` set for a view that does not
// exist or cannot be chosen.
bool ChooseView(Database& db, int number, std::string& why);

// Applies the quick search to the filter table; false with the window's
// message when the database has no quick search field.
bool ApplyQuickSearch(Database& db, const std::string& engineText, std::string& why);

// The enabled filters of a filter set, joined as they are evaluated: left
// to right without precedence, parentheses as the evaluation groups them.
// "none" when no filter is enabled. UTF-8.
std::string FiltersText(const Database& db, const std::array<FilterType, kNumFilters>& filters);
// The same as a list of enabled filters, one object each.
nlohmann::json FiltersJson(const Database& db, const std::array<FilterType, kNumFilters>& filters);

// Sort keys in words: "Name ascending, then Qty descending"; "none".
std::string SortText(const Database& db, const std::array<SortType, kNumSorts>& sorts);
nlohmann::json SortJson(const Database& db, const std::array<SortType, kNumSorts>& sorts);

// The number of views a damaged count still allows (at most 20).
int ViewCount(const MasterRecord& m);

}  // namespace corvane::cli
