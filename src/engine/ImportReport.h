// What an import could not keep as the text had it: values cut to what a
// field holds, values the field's type cannot read, numbers the database
// gave anew, values of fields that take none, and values past the last
// column. Counted per field with the first line of each kind, so that an
// import never loses data in silence.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Formats.h"
#include "storage/Schema.h"

namespace corvane {

enum ImportIssue : int {
  kValueCut = 0,       // longer than the field keeps: cut
  kValueUnreadable,    // the field's type cannot read it: stored by the lenient rule
  kValueRenumbered,    // a Unique or Link number replaced by the database's counter
  kValueNotStored,     // the field takes no value from text
  kImportIssueKinds,
};

struct ImportIssueCount {
  long count = 0;
  long firstLine = 0;  // line of the text (from 1) of the first one
};

struct ImportReport {
  std::array<std::array<ImportIssueCount, kImportIssueKinds>, kNumFields> fields{};
  std::array<std::size_t, kNumFields> cutTo{};  // characters kept of a cut value
  ImportIssueCount extraValues;                 // lines with values past the last column
  ImportIssueCount unterminatedQuote;           // a quoted value still open at the end of the text
  int columns = 0;                              // columns the import matched to fields

  void Note(int field, ImportIssue kind, long line);
  void NoteExtra(long line);
  void NoteUnterminatedQuote(long line);
  bool Any() const;
};

// One line per field and kind (and one for the extra values), in field
// display order, e.g. "field 'Notes': 3 values cut to 1999 characters
// (first on line 4)". Engine text (Windows-1252).
std::vector<std::string> DescribeImportReport(const ImportReport& report, const MasterRecord& master,
                                              const DisplayFormats& formats);

// What the caller of an import asks for and hears back: with `strict` an
// import that could not keep every value as written is refused whole (the
// database stays as it was); `report` receives the counts either way.
struct ImportChecks {
  bool strict = false;
  ImportReport report;
};

}  // namespace corvane
