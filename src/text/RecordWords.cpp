#include "text/RecordWords.h"

#include "engine/FieldText.h"

namespace corvane::text {

std::vector<int> ShownFields(const Database& db) {
  const MasterRecord& m = db.GetMasterRecord();
  std::vector<int> fields;
  for (int pos = 0; pos < kNumFields; ++pos) {
    const int f = m.fieldorder[pos];
    if (f < kNumFields && m.Fields[f].fieldtype != kFieldUnused) fields.push_back(f);
  }
  return fields;
}

std::vector<std::string> ShownFieldNames(const Database& db) {
  std::vector<std::string> names;
  for (int f : ShownFields(db)) names.push_back(FieldName(f, db.GetMasterRecord()));
  return names;
}

std::vector<std::string> RecordTexts(const Database& db, int record) {
  std::vector<std::string> row;
  const ByteView bytes = db.GetRawRecord(record);
  for (int f : ShownFields(db)) {
    std::string text;
    GetFieldOfPtrStr(db, bytes, f, text, kUnbounded, 1);
    row.push_back(std::move(text));
  }
  return row;
}

std::string QuoteDelimited(const std::string& value, char delimiter) {
  if (value.find_first_of(std::string("\"\r\n") + delimiter) == std::string::npos) return value;
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace corvane::text
