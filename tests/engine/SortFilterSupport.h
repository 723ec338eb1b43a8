// A small database builder for the sorting, filter, search and view tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Database.h"
#include "engine/FieldText.h"
#include "storage/ByteOrder.h"
#include "storage/CorvanePDB.h"

namespace corvane::test {

using FieldTexts = std::vector<std::pair<int, std::string>>;

// A database in the test's own context (whose formats and clock it reads).
class SortFilterDb {
 public:
  explicit SortFilterDb(EngineContext& context) : db(context) {
    context.identities.Seed(11);
    db.Init();
  }

  MasterRecord& Master() { return db.GetMasterRecord(); }

  // A new record from field texts, appended (repositioned when keys are set).
  int Add(const FieldTexts& texts) {
    WorkingRecord working = InitWorkingRecordHandle(Master());
    for (const auto& [field, text] : texts) EXPECT_EQ(SetFieldStr(db, field, text, Master(), working), 1);
    int index = kNewRecord;
    EXPECT_EQ(db.SaveRecord(&index, working, false, false), 1);
    return index;
  }

  // A stored record appended as given, without any field conversion.
  int AddRaw(const Bytes& bytes) { return db.AddRawRecord(bytes, false, nullptr); }

  std::string Text(int record, int field) {
    std::string out;
    GetFieldOfPtrStr(db, db.GetRawRecord(record), field, out, kUnbounded, 1);
    return out;
  }
  // The texts of one field over the records, in record order.
  std::vector<std::string> Column(int field) {
    std::vector<std::string> out;
    for (int i = 0; i < db.GetNumRecords(); ++i) out.push_back(Text(i, field));
    return out;
  }
  // The texts of one field over the filter table's rows.
  std::vector<std::string> Shown(int field) {
    std::vector<std::string> out;
    for (int r : db.View().FilterTable()) out.push_back(Text(r, field));
    return out;
  }

  void SetSort(int key, int field, int direction = 1) {
    Master().Sorts[key].whichfield = static_cast<std::uint8_t>(field);
    Master().Sorts[key].direction = static_cast<std::uint8_t>(direction);
  }

  FilterType& Filter(int i, int field) {
    FilterType& f = Master().Filters[i];
    ClearFilter(f);
    f.enabled = 1;
    f.whichfield = field;
    return f;
  }

  Database db;
};

// Stored record bytes: no header, the given slots in field order, then the
// end marker.
inline Bytes RawRecord(const std::vector<Bytes>& slots, bool endMarker = true) {
  Bytes out{0};
  for (const Bytes& s : slots) {
    out.push_back(static_cast<std::uint8_t>(s.size() & 0xFF));
    out.push_back(static_cast<std::uint8_t>(s.size() >> 8));
    out.insert(out.end(), s.begin(), s.end());
  }
  if (endMarker) out.insert(out.end(), {0xFF, 0xFF});
  return out;
}

inline Bytes TextBytes(const std::string& text) {
  Bytes b(text.begin(), text.end());
  b.push_back(0);
  return b;
}

inline Bytes LE32Bytes(std::uint32_t v) {
  Bytes b(4);
  StoreLE32(b.data(), v);
  return b;
}

inline void SetExpression(FilterType& f, int i, const std::string& text) {
  SetFixedText(f.expressions[i], text);
}

inline void SetExpressionBytes(FilterType& f, int i, const Bytes& bytes) {
  f.expressions[i].fill('\0');
  for (std::size_t k = 0; k < bytes.size() && k < 40; ++k) f.expressions[i][k] = static_cast<char>(bytes[k]);
}

}  // namespace corvane::test
