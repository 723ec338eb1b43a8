// The value of one record on one sort key, taken out of the stored record
// once so that a sort compares values instead of re-reading record bytes.
// Comparing two extracted values gives exactly the result of comparing
// the two records on that field.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Database.h"

namespace corvane {

// How the values of a field compare, by field type.
enum class SortKeyKind : std::uint8_t {
  kEqual,   // never ordered: unused, Image, Link, Heading, Relationship, External
  kText,    // the text, ignoring case
  kNumber,  // an integer value
  kReal,    // a number read from text
  kPopup,   // the item's text, ignoring case
  kLinked,  // the display text, ignoring case; entries without one first
};

SortKeyKind SortKeyKindOf(const MasterRecord& master, int field);

struct SortKeyValue {
  enum State : std::uint8_t {
    kPresent,
    kNoEntry,  // the record has no entry for the field
    kSpecial,  // a Linked entry without display text, or an unreadable Popup entry
  };
  State state = kNoEntry;
  std::int64_t number = 0;
  double real = 0;
  std::string text;  // lowered (ASCII) for the text kinds
};

// The value of `field` in a stored record. Reads the Float texts in the
// current decimal style.
SortKeyValue ExtractSortKey(const Database& db, SortKeyKind kind, int field, ByteView record);

// Negative, 0 or positive: A against B ascending. A record without an entry
// comes first in both directions, so `ascending` only swaps present values.
int CompareSortKeys(SortKeyKind kind, const SortKeyValue& a, const SortKeyValue& b,
                    bool ascending);

}  // namespace corvane
