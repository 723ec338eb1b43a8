// What a person's view of an open database holds besides the file's
// contents: the rows shown, in order (the filter table), the quick search
// text, the database's place in the table of open databases, and which
// fields the record being stored has changed. The engine's Database owns
// one (engine/Database.h) and rebuilds its rows; the storage object never
// sees any of it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "storage/FieldTypes.h"

namespace corvane {

inline constexpr int kNotShown = 65536;  // FindFilteredRow of a record not shown

class DatabaseView {
 public:
  using FieldFlags = std::array<bool, kNumFields>;

  // ---- rows shown, in order --------------------------------------------
  // The record numbers shown, row by row. Database::CreateFilterTable
  // builds them; a database opened without its view keeps none.
  const std::vector<std::int32_t>& FilterTable() const { return rows_; }
  int NumFilteredRows() const { return static_cast<int>(rows_.size()); }
  // The row showing a record, or kNotShown.
  int FindFilteredRow(int record) const;

  // ---- quick search ------------------------------------------------------
  // At most 399 characters are kept. The rows follow at the next
  // Database::CreateFilterTable.
  void SetQuickSearchText(const std::string& text) { quickSearch_ = text.substr(0, 399); }
  const std::string& QuickSearchText() const { return quickSearch_; }

  // ---- place in the table of open databases -----------------------------
  void SetCurrentDBVars(int current, int previous) { currentSlot_ = current, previousSlot_ = previous; }
  int CurrentSlot() const { return currentSlot_; }
  int PreviousSlot() const { return previousSlot_; }

  // ---- fields changed since the record was last stored ------------------
  // Fields outside 0 ... kNumFields-1 are never changed.
  void SetFieldChanged(int field);
  void ClearFieldChanged(int field);
  void ClearAllFieldsChanged() { fieldChanged_.fill(false); }
  bool FieldChanged(int field) const;
  bool AnyFieldsChanged() const;
  const FieldFlags& ChangedFields() const { return fieldChanged_; }
  void SetChangedFields(const FieldFlags& changed) { fieldChanged_ = changed; }

 private:
  friend class Database;  // the only one that sets the rows

  void SetRows(std::vector<std::int32_t> rows) { rows_ = std::move(rows); }
  void ClearRows() { rows_.clear(); }

  std::vector<std::int32_t> rows_;
  std::string quickSearch_;
  int currentSlot_ = 0;
  int previousSlot_ = 0;
  FieldFlags fieldChanged_{};
};

}  // namespace corvane
