// Following links between databases from the record form: the child
// database of a Link or Relationship field with the filter that selects one
// parent record's children, and the parent record of a Linked field. The
// files are found as the engine finds them, next to the database's own
// file. The windows call only these functions.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/document/DocumentDatabase.h"

namespace corvane {
struct LinkedChanges;
class Database;
}  // namespace corvane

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
std::optional<LinkTarget> FollowLink(const DocumentDatabase& engine, int record, int field, QString* why);

// Shows only the filter's records in the database's view (none: every
// record again).
void ApplyLinkFilter(DocumentDatabase& engine, const std::optional<LinkFilter>& filter);

// What deleting a record with its linked records changed in other
// databases: child databases opened for the deletion, changed in memory and
// saved only after the parent's file (so that a failure never leaves
// children deleted while their parent stays), and open documents that lost
// records.
class LinkedDeletion {
 public:
  LinkedDeletion();
  ~LinkedDeletion();
  LinkedDeletion(LinkedDeletion&&) noexcept;
  LinkedDeletion& operator=(LinkedDeletion&&) noexcept;

  corvane::LinkedChanges& Changes() { return *changes_; }
  int Deleted() const;
  bool AnyChildren() const;
  // The open databases that lost records.
  std::vector<const corvane::Database*> ChangedOpen() const;
  // Writes the children opened for the deletion; the reasons of those that
  // could not be written.
  QStringList SaveChildren();

 private:
  std::unique_ptr<corvane::LinkedChanges> changes_;
};

// The record with this identity, or -1.
int RecordWithIdentity(const DocumentDatabase& engine, const std::array<std::uint8_t, 14>& identity);

}  // namespace corvane::app
