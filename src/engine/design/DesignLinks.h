// The settings of the fields that refer to another database: a Link field
// names its child database and the child's Linked field; a Linked field its
// parent database and the parent's Link field; a DB Popup field the
// database and field whose values it offers; a Relationship field the Link
// field of its own database it goes through (and so the child database and
// its Linked field). Settings are checked against the other database when
// its file lies next to this one; when it does not, they are taken as given
// (the handheld may hold that database) with a warning.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Database.h"
#include "engine/design/DesignTypes.h"
#include "base/Result.h"

namespace corvane::design {

// The longest name of a database; a longer one names no database.
inline constexpr std::size_t kMaxReferredNameChars = 31;

// What a field refers to. A setting left out keeps its present value. A
// field of the other database (or of this one) is given by its number (from
// 1, as the field list shows it) or by its name; a name needs that database
// to be present.
struct FieldReference {
  // Link: the child database; Linked: the parent database; DB Popup: the
  // database whose values it offers.
  std::optional<std::string> database;
  // Linked: the parent's Link field; Relationship: the Link field of this
  // database it goes through.
  std::optional<std::string> linkField;
  // Link, Relationship: the child's Linked field (a Relationship takes its
  // Link field's unless told otherwise).
  std::optional<std::string> linkedField;
  // DB Popup: the field whose values it offers (a field holding text).
  std::optional<std::string> valueField;

  bool empty() const { return !database && !linkField && !linkedField && !valueField; }
};

// Link, Linked, DB Popup and Relationship fields take a reference.
bool TakesReference(int type);

// Puts `reference` into field `field` of `next`, a schema about to replace
// the database's (the field already has its new type), and checks it: the
// other database is looked for next to the database's file (a name equal
// to this database's own name is this database, as `next` describes it).
// Fails with the reason when a setting is missing or does not fit the other
// database; warnings (the other database is not present, the other half of
// a link names something else) are added to `warnings`.
Result PlaceFieldReference(const Database& db, MasterRecord& next, int field,
                           const FieldReference& reference, std::vector<std::string>& warnings);

// Changes what a Link, Linked, DB Popup or Relationship field refers to.
// A Relationship that goes through a Link field whose child database
// changes follows it.
Result SetFieldReference(Database& db, int field, const FieldReference& reference,
                         DesignReport& report);

// In words: "Linked field 2 of 'Customers'", "through 'Jobs' (field 4)";
// empty for a field that refers to nothing.
std::string FieldReferenceText(const MasterRecord& master, int field);

// The schema of database `name` as PlaceFieldReference finds it: this
// database's own for its own name (or its own file), otherwise read from
// the file next to this one. Null when no such database is present or its
// file cannot be read.
std::unique_ptr<MasterRecord> ReferredSchema(const Database& db, const std::string& name);

// The used fields of `other` that a field of type `type` can name there: a
// Link or Relationship field the child's Linked fields, a Linked field the
// parent's Link fields, a DB Popup the fields holding a text. In slot order.
std::vector<int> FieldsToName(const MasterRecord& other, int type);

// The Relationship fields that go through Link field `linkField`.
std::vector<int> RelationshipsThrough(const MasterRecord& master, int linkField);

// What is lost when a Link or Linked field that refers to a database stops
// being one (deleted or retyped): a warning, or empty.
std::string LinkLostWarning(const MasterRecord& master, int field);

}  // namespace corvane::design
