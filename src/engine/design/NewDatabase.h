// A new, empty database from a description of its fields: a list of
// NAME:TYPE[:SIZE] texts, or the same in a structure (which the command
// line reads from a small JSON file).
#pragma once

#include <string>
#include <vector>

#include "engine/Database.h"
#include "storage/Result.h"

namespace corvane::design {

struct FieldDescription {
  std::string name;
  int type = kFieldText;
  int size = -1;                    // Text: characters; Float: decimal places; -1 default
  int width = -1;                   // list column width; -1 default
  std::vector<std::string> items;   // popup list items
  std::string defaultValue;         // as text; empty for none
  std::string formula;              // Calculated: infix form; Conditional: the rule
  int resultKind = -1;              // Calculated: CalcResultKind; -1 default
  bool hidden = false;              // not shown on the record form
};

struct DatabaseDescription {
  std::string name;                 // at most 31 characters
  std::vector<FieldDescription> fields;
  std::string quickSearchField;     // a field name; empty for none
};

// "Name:Text:40", "Qty:Integer", "Price:Float:2": false with `why` when the
// text is not of that form or names no type.
bool ParseFieldDescription(const std::string& text, FieldDescription& field, std::string& why);

// Fills an empty database (a new schema) with the described fields, in
// order, their popup items, defaults and formulas. The database is left
// empty again on failure.
Result BuildNewDatabase(Database& db, const DatabaseDescription& description);

}  // namespace corvane::design
