// Designing fields: adding, renaming, deleting, moving them in the display
// order, their size, column width, visibility and export flag, changing
// their type, popup list items, default values and automatic dates and
// times. Every operation leaves a database that the file checks accept and
// leaves it unchanged when it fails.
#pragma once

#include <string>
#include <vector>

#include "engine/Database.h"
#include "engine/design/DesignLinks.h"
#include "engine/design/DesignTypes.h"
#include "base/Result.h"

namespace corvane::design {

inline constexpr int kMaxFieldNameChars = 19;
inline constexpr int kMaxTextSize = 244;  // characters of a Text field; longer texts are Notes
inline constexpr int kMaxFloatPlaces = 4;
inline constexpr int kMaxExternalSize = 4096;  // bytes of an External field

struct NewField {
  std::string name;  // 1-19 characters, unlike every other field's name
  int type = kFieldText;
  int size = -1;     // Text/DB Popup: characters (default 40); Float: decimal places
                     // (default 2); External: bytes (default 40)
  int slot = -1;     // a free slot, or -1 for the first free one
  // Link, Linked, DB Popup, Relationship: what it refers to (DesignLinks.h).
  FieldReference reference{};
  // The reference is set right after (SetFieldReference), once the fields
  // it may name exist; the field refers to nothing until then.
  bool referenceLater = false;
};

// Where a display setting or the display order is changed: the schema's
// current settings and the active view's (kCurrentView), or view v only
// (and the schema's when v is the active view).
inline constexpr int kCurrentView = -1;

// The field slot of a name (exactly, then ignoring case) among used fields; -1.
int FindFieldByName(const MasterRecord& master, const std::string& name);

// Adds a field at the end of the display order of the schema and every
// view. A Unique or Link field numbers the existing records; a Linked field
// starts without a parent in every record. `slot` receives the field's
// slot.
Result AddField(Database& db, const NewField& field, int* slot, DesignReport& report);
Result RenameField(Database& db, int field, const std::string& name, DesignReport& report);
// Deletes a field and its values: refused while a Calculated or Conditional
// field reads it or a Relationship field goes through it. Filters, sort keys, the quick search and the find field
// naming it are cleared; its popup items are deleted (logged, so that a
// merge deletes them too).
Result DeleteField(Database& db, int field, const DesignOptions& options, DesignReport& report);
// Moves a used field to `position` (1 = first) among the used fields of
// the display order.
Result MoveField(Database& db, int field, int position, int view, DesignReport& report);
// Text and DB Popup: the maximum characters (values longer are cut: refused
// without options.force). Float: the decimal places (values are written
// again with them). External: the bytes (values that would lose bytes that
// are not zero: refused without options.force).
Result SetFieldSize(Database& db, int field, int size, const DesignOptions& options,
                    DesignReport& report);
Result SetFieldWidth(Database& db, int field, int pixels, int view, DesignReport& report);
Result SetFieldVisible(Database& db, int field, bool visible, int view, DesignReport& report);
Result SetFieldExportable(Database& db, int field, bool exportable, int view, DesignReport& report);
// Date: 0 none, 1 today when created, 2 also at every save, 3 also when
// opened. Time: 0 none, 1 now when created, 2 also at every save.
Result SetFieldAutoValue(Database& db, int field, int behavior, DesignReport& report);
// Changes the type (and size) of a field; every value goes through its
// text form (a Link's its number, a Linked field's its display text).
// Values that do not convert are listed in the report; they make the change
// refused unless options.force (they become empty). A Link field that
// receives no number from its old value is given the next one. The
// reference is that of a Link, Linked, DB Popup or Relationship field.
Result RetypeField(Database& db, int field, int type, int size, const DesignOptions& options,
                   DesignReport& report);
Result RetypeField(Database& db, int field, int type, int size, const FieldReference& reference,
                   const DesignOptions& options, DesignReport& report);

// Adds the texts that the popup list lacks, in order (at most 60 items).
Result AddPopupItems(Database& db, int field, const std::vector<std::string>& items,
                     DesignReport& report);
// Deletes popup items by text; refused for an item a record or the field's
// default uses, unless options.force (those values become No Value).
Result RemovePopupItems(Database& db, int field, const std::vector<std::string>& items,
                        const DesignOptions& options, DesignReport& report);

// The default of a new record: a constant in the field's text form (empty:
// none), or the value of field `fromField` in the previous record.
Result SetFieldDefault(Database& db, int field, const std::string& text, DesignReport& report);
Result SetFieldDefaultFromPrevious(Database& db, int field, int fromField, DesignReport& report);

// The popup list offered on the record form: 0 none, 1 list, others as the
// handheld knows them (kept 0-255).
Result SetFieldPopupMode(Database& db, int field, int mode, DesignReport& report);

}  // namespace corvane::design
