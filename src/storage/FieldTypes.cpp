#include "storage/FieldTypes.h"

#include <strings.h>

namespace corvane {
namespace {
constexpr const char* kNames[] = {"Unused", "Text",     "Integer",    "Float",        "Popup",
                                  "Checkbox", "Unique", "Image",      "Date",         "Time",
                                  "Link",   "Linked",   "Note",       "Heading",      "DB Popup",
                                  "Calculated", "Relationship", "Conditional", "External"};
}

const char* FieldTypeName(int type) { return IsValidFieldType(type) ? kNames[type] : "Invalid"; }

int FieldTypeFromName(const char* name) {
  for (int t = 0; t <= kMaxFieldType; ++t)
    if (strcasecmp(name, kNames[t]) == 0) return t;
  return -1;
}

}  // namespace corvane
