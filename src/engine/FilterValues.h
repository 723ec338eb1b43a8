// A stored filter's values as text: a date or a time held in the filter's
// expression bytes, in the database's formats, and the text of the popup
// item a filter names. Windows-1252.
#pragma once

#include <string>

#include "engine/Database.h"

namespace corvane {

// Expression `i` (0 or 1) read as a day count, as a date.
std::string FilterDateText(const Database& db, const FilterType& filter, int i);
// Expression `i` read as second, minute and hour bytes, as a time.
std::string FilterTimeText(const Database& db, const FilterType& filter, int i);
// The text of the popup item expression 0 names ("No Value" for none;
// empty for an item the list no longer holds).
std::string FilterPopupText(const Database& db, const FilterType& filter);

}  // namespace corvane
