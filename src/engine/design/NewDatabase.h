// A new, empty database from a description of its fields: a list of
// NAME:TYPE[:SIZE] texts, or the same in a structure (which the command
// line reads from a small JSON file).
#pragma once

#include <string>
#include <vector>

#include "engine/Database.h"
#include "engine/design/DesignLinks.h"
#include "engine/design/DesignTypes.h"
#include "base/Result.h"

namespace corvane::design {

struct FieldDescription {
  std::string name;
  int type = kFieldText;
  int size = -1;                    // Text, DB Popup: characters; Float: decimal places;
                                    // External: bytes; -1 default
  int width = -1;                   // list column width; -1 default
  std::vector<std::string> items;   // popup list items
  std::string defaultValue;         // as text; empty for none
  std::string formula;              // Calculated: infix form; Conditional: the rule
  int resultKind = -1;              // Calculated: CalcResultKind; -1 default
  bool hidden = false;              // not shown on the record form
  FieldReference reference;         // Link, Linked, DB Popup, Relationship
};

struct DatabaseDescription {
  std::string name;                 // at most 31 characters
  std::vector<FieldDescription> fields;
  std::string quickSearchField;     // a field name; empty for none
};

// "Name:Text:40", "Qty:Integer", "Price:Float:2": false with `why` when the
// text is not of that form or names no type. A field that refers to
// another database names it after an "@", and the field there after a "#":
// "Customer:Linked@Customers#2" (the parent's Link field), "Jobs:Link@Jobs#3"
// (the child's Linked field), "Supplier:DB Popup:30@Suppliers#Name" (the
// field whose values it offers); a Relationship names the Link field it goes
// through: "Parts:Relationship@Parts used" (and may add "#" and the child's
// Linked field).
bool ParseFieldDescription(const std::string& text, FieldDescription& field, std::string& why);

// Fills an empty database (a new schema) with the described fields, in
// order, their popup items, defaults, formulas and references (checked
// against the databases next to the database's file name, which is set
// first, as is its name). The database is left empty again on failure.
// Warnings go to `report` when one is given.
Result BuildNewDatabase(Database& db, const DatabaseDescription& description,
                        DesignReport* report = nullptr);

}  // namespace corvane::design
