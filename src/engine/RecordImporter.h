// Builds stored records from parsed delimited records, one per line, and
// appends them to a database: the per-type value rules, the unique counter,
// and the record identities carried by Link values.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/DelimitedSplitter.h"
#include "engine/Database.h"
#include "engine/DelimitedSettings.h"
#include "engine/ImportReport.h"
#include "base/Result.h"

namespace corvane {

// Characters kept of a Text, DB Popup, Conditional or popup value, of a
// Note, and of a Float or Calculated value.
inline constexpr std::size_t kImportTextChars = 254;
inline constexpr std::size_t kImportNoteChars = 1999;
inline constexpr std::size_t kImportNumberChars = 9;

class RecordImporter {
 public:
  // Columns follow the display order of the exported fields (used, valid
  // and exportable), or, with columnsInFieldNumberOrder, the field numbers.
  // The schema must not change while the importer is used.
  RecordImporter(Database& db, bool columnsInFieldNumberOrder);

  // Text values of this field are kept up to the length of a Note (for a
  // schema that is being derived from the text as it is read).
  void KeepLongText(int field);

  // Counts, into `report`, every value not kept as the text had it.
  void SetReport(ImportReport* report);

  // Builds the record for one line and appends it; a failure names the
  // line and why (too many records, record too large).
  Result Import(const DelimitedRecord& line);

 private:
  struct IdentityKey {
    std::uint64_t user = 0;
    std::uint64_t rest = 0;  // created and unique
    bool operator==(const IdentityKey&) const = default;
  };
  struct IdentityHash {
    std::size_t operator()(const IdentityKey& k) const {
      return std::hash<std::uint64_t>()(k.user * 0x9E3779B97F4A7C15ull ^ k.rest);
    }
  };
  static IdentityKey KeyOf(const RecordHeader& header);

  void CollectExisting();
  RecordHeader MakeHeader(const DelimitedRecord& line);
  std::uint32_t AssignUnique(int field, std::uint32_t value);
  void PutLength(std::uint16_t length);
  void PutBytes(const void* bytes, std::size_t n);
  void PutText(std::string_view text);
  void PutField(int field, std::string_view value);
  void PutCutText(int field, std::string_view text, std::size_t limit);
  void Note(int field, ImportIssue kind);

  Database& db_;
  MasterRecord& master_;
  std::array<int, kNumFields> column_{};  // -1: the field has no column
  std::array<std::size_t, kNumFields> textLimit_{};
  int lastUsed_ = -1;
  std::vector<int> linkFields_;
  bool trackIdentities_ = false;
  std::unordered_set<IdentityKey, IdentityHash> identities_;
  std::array<std::unordered_set<std::uint32_t>, kNumFields> usedValues_;
  Bytes record_;
  ImportReport* report_ = nullptr;
  int columns_ = 0;
  long line_ = 0;
};

}  // namespace corvane
