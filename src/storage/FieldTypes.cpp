/*
 * Maps field type codes to their display names and back.
 */
#include "storage/FieldTypes.h"

#include <strings.h>

#include <string>

namespace corvane {
namespace {
// Indexed by type code, so the order must match the FieldType values 0 to 18.
constexpr const char* kNames[] = {"Unused", "Text",     "Integer",    "Float",        "Popup",
                                  "Checkbox", "Unique", "Image",      "Date",         "Time",
                                  "Link",   "Linked",   "Note",       "Heading",      "DB Popup",
                                  "Calculated", "Relationship", "Conditional", "External"};
}

const char* FieldTypeName(int type) { return IsValidFieldType(type) ? kNames[type] : "Invalid"; }

int FieldTypeFromName(const char* name) {
  if (!name) return -1;
  for (int t = 0; t <= kMaxFieldType; ++t)
    if (strcasecmp(name, kNames[t]) == 0) return t;
  // "dbpopup", "db-popup" and "DB_Popup" name "DB Popup" as well.
  auto squashed = [](const char* text) {
    std::string s;
    for (; *text; ++text)
      if (*text != ' ' && *text != '-' && *text != '_') s += *text;
    return s;
  };
  // The second pass compares names with spaces, hyphens and underscores removed on both sides, so
  // 'db_popup' matches 'DB Popup'; a name made only of such characters is rejected.
  const std::string wanted = squashed(name);
  if (wanted.empty()) return -1;
  for (int t = 0; t <= kMaxFieldType; ++t)
    if (strcasecmp(wanted.c_str(), squashed(kNames[t]).c_str()) == 0) return t;
  return -1;
}

}  // namespace corvane
