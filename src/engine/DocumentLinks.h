// Following links between databases from a document: where a Link,
// Relationship, Linked or External field of a record leads (the child
// database with the filter that selects one parent record's children, or
// the parent record), showing only such children, finding a record by its
// identity, and the children a linked deletion changed. Texts are
// Windows-1252.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Document.h"
#include "base/Result.h"

namespace corvane {

class OpenDatabaseTable;
class OpenDatabaseEntry;

using RecordIdentity = std::array<std::uint8_t, 14>;

// Which records of a child database belong to one parent record.
struct ChildFilter {
  std::uint32_t linkValue = 0;
  int field = -1;           // the child's Linked field
  RecordIdentity parent{};  // the parent record's identity
  std::string parentText;   // what a window says it shows
};

struct LinkDestination {
  std::string path;                   // the other database's file
  std::optional<ChildFilter> filter;  // the child records to show
  std::optional<RecordIdentity> record;  // the record to open
};

// Where the button of field `field` of record `record` leads: a Link or
// Relationship field to the children in the child database, a Linked field
// to the parent record, an External field to the database it names. The
// failure's message says why not.
Result FollowLink(const Document& document, int record, int field, LinkDestination& destination);

// Shows only the filter's records in the document's view (none: every
// record again); records made in that view become the parent's children.
void ApplyChildFilter(Document& document, const std::optional<ChildFilter>& filter);

// The record with this identity, or -1.
int RecordWithIdentity(const Document& document, const RecordIdentity& identity);

// Writes the child databases a linked deletion opened (and forgets them);
// the file and the reason of each one that could not be written.
std::vector<std::pair<std::string, std::string>> SaveLinkedChildren(LinkedChanges& changes);

// The document and the other open documents in one table of open
// databases, for as long as this lives: a linked deletion reaches these
// first, as they are, instead of opening their files again.
class OpenDocuments {
 public:
  OpenDocuments(Document& document, std::span<Document* const> others);
  ~OpenDocuments();
  OpenDocuments(const OpenDocuments&) = delete;
  OpenDocuments& operator=(const OpenDocuments&) = delete;

 private:
  std::unique_ptr<OpenDatabaseTable> table_;
  std::vector<std::unique_ptr<OpenDatabaseEntry>> entries_;
};

}  // namespace corvane
