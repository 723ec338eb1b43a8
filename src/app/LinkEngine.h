// Following links between databases from the record form: the child
// database of a Link or Relationship field with the filter that selects one
// parent record's children, and the parent record of a Linked field. The
// files are found as the engine finds them, next to the database's own
// file. The windows call only these functions.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "app/DocumentEngine.h"

namespace corvane::app {

// Which records of a child database belong to one parent record.
struct LinkFilter {
  std::uint32_t linkValue = 0;
  int field = -1;  // the child's Linked field
  std::array<std::uint8_t, 14> parent{};  // the parent record's identity
  QString parentText;  // what the window says it shows
};

struct LinkTarget {
  QString path;                     // the other database's file
  std::optional<LinkFilter> filter;  // the child records to show
  std::optional<std::array<std::uint8_t, 14>> record;  // the record to open
};

// Where the button of field `field` of record `record` leads: a Link or
// Relationship field to the children in the child database, a Linked field
// to the parent record, an External field to the database it names. None
// with the reason in `why`.
std::optional<LinkTarget> FollowLink(const DocumentEngine& engine, int record, int field, QString* why);

// Shows only the filter's records in the database's view (none: every
// record again).
void ApplyLinkFilter(DocumentEngine& engine, const std::optional<LinkFilter>& filter);

// The record with this identity, or -1.
int RecordWithIdentity(const DocumentEngine& engine, const std::array<std::uint8_t, 14>& identity);

}  // namespace corvane::app
