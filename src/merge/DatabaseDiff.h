// The differences between two copies of one database, matched as the merge
// matches them: records by identity (the first record with an identity
// wins, as in the merge), popup items by identity field by field, field
// definitions and views slot by slot. Nothing is changed in either copy.
//
// For every difference the answer says what a two-way merge of the two
// copies (FIRST receiving, SECOND too) would keep, by the merge's own
// rules: the newer stamp wins, equal stamps leave both copies as they are,
// a record missing from one copy is deleted from the other when that copy
// logged its deletion and the record was not changed afterwards, and is
// added there otherwise.
//
// The work is linear in the number of records and log entries: every
// counterpart is found through a hash index on the identity, and a
// record's fields are only looked at when its bytes differ.
//
// Texts are Windows-1252 engine text (field values as the database window
// shows them, names as stored).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/Result.h"
#include "engine/Database.h"
#include "engine/EngineContext.h"
#include "storage/Identity.h"

namespace corvane {

// Which copy of a record, popup item or schema the merge keeps.
enum class DiffTake : std::uint8_t {
  kFirst,    // the first's is newer: it replaces the second's
  kSecond,   // the second's is newer: it replaces the first's
  kNeither,  // the same stamp: both stay as they are (a same-minute conflict)
};

// What the merge does with a record (or popup item) found in one copy only.
enum class DiffFate : std::uint8_t {
  kAdded,     // not in the other's deleted log: copied into the other copy
  kRestored,  // logged deleted there but changed afterwards: put back there
  kDeleted,   // logged deleted there and unchanged since: deleted here too
};

// The words the command line's JSON (and the tests) use for them: "first",
// "second", "neither"; "added", "restored", "deleted".
const char* DiffTakeName(DiffTake take);
const char* DiffFateName(DiffFate fate);

// A field's value as text.
struct DiffFieldValue {
  int field = 0;
  std::string name;  // the field's name in the copy the value comes from
  std::string text;
};

// A field whose stored bytes differ between the two copies of a record.
struct DiffField {
  int field = 0;
  std::string name;    // the first's name of the field
  std::string first;   // the value as text in the first copy
  std::string second;  // ... in the second
};

// A record found in one copy only.
struct DiffOneSided {
  RecordHeader header{};  // identity and stamps of the record
  int index = 0;          // its position in the copy that holds it
  // The other copy's deleted-record log lists the identity.
  bool loggedDeletedInOther = false;
  DiffFate fate = DiffFate::kAdded;
  // Its used fields in display order (only with DiffOptions::withValues).
  std::vector<DiffFieldValue> values;
};

// A record held by both copies with different bytes.
struct DiffChanged {
  RecordHeader first{};   // the first's header (identity, stamps)
  RecordHeader second{};  // the second's
  int firstIndex = 0;
  int secondIndex = 0;
  DiffTake take = DiffTake::kNeither;
  // The fields whose bytes differ, in display order (the first's). Empty
  // when only the header differs (flags, alarm, stamps).
  std::vector<DiffField> fields;
};

// A field slot whose definition differs.
struct DiffFieldDefinition {
  int field = 0;
  std::string firstName, secondName;
  int firstType = 0, secondType = 0;  // field type codes (0: slot not used)
  bool typeDiffers = false;           // the merge refuses such copies (-2)
};

// A view whose name or contents differ (or that only one copy has).
struct DiffView {
  int view = 0;  // 0 for the first view
  bool inFirst = false, inSecond = false;
  std::string firstName, secondName;
};

// A popup item of one field that differs.
struct DiffPopupItem {
  int field = 0;
  VeskGUID identity{};
  bool inFirst = false, inSecond = false;
  std::string firstText, secondText;
  // Held by both: which version the merge keeps. One-sided: see fate.
  DiffTake take = DiffTake::kNeither;
  DiffFate fate = DiffFate::kAdded;
};

struct DatabaseDiff {
  // DatabasesCompatible: 1, or -1 (different databases) / -2 (different
  // field types), for which the merge keeps the newer copy whole. The
  // records are compared in every case.
  int compatible = 1;
  // The schema records differ (anything at all but the sync bookkeeping),
  // and which one the merge keeps.
  bool schemaDiffers = false;
  DiffTake schemaTake = DiffTake::kNeither;
  std::vector<DiffFieldDefinition> fields;
  std::vector<DiffView> views;
  std::vector<DiffPopupItem> popups;

  std::vector<DiffOneSided> onlyInFirst;   // in record order of the first
  std::vector<DiffOneSided> onlyInSecond;  // in record order of the second
  std::vector<DiffChanged> changed;        // different stamps, in the first's order
  // Same identity, same stamp, different bytes: edited on both sides within
  // one minute. The merge leaves both as they are.
  std::vector<DiffChanged> conflicts;
  std::size_t same = 0;  // records equal in both copies

  bool Empty() const {
    return !schemaDiffers && popups.empty() && onlyInFirst.empty() && onlyInSecond.empty() &&
           changed.empty() && conflicts.empty();
  }
};

struct DiffOptions {
  // Give the field values of records found in one copy only.
  bool withValues = true;
};

// The differences between two open databases (opened with or without
// their views; enciphered values are compared as stored).
DatabaseDiff DiffDatabases(const Database& first, const Database& second,
                           const DiffOptions& options = {});

// Opens both files (read only, without their views) in `context` and
// compares them. Fails with the file's open code and why, naming the file,
// when either cannot be read; a file the structural check calls damaged is
// refused (kDiffDamaged) with its first problem.
inline constexpr int kDiffDamaged = 6101;
Result DiffDatabaseFiles(const std::string& firstPath, const std::string& secondPath,
                         EngineContext& context, DatabaseDiff& diff,
                         const DiffOptions& options = {});

}  // namespace corvane
