/*
 * Turns a database's records and encryption settings into display text. ShownFields walks the
 * master record's field order and keeps the used fields. ShownFieldNames and RecordTexts follow
 * that same order, and RecordTexts puts kEncipheredMarker wherever IsValueEnciphered reports an
 * enciphered value instead of reading it. EncipheredRecordCount judges records by their header
 * flags only, and QuoteDelimited prepares one value for a delimited line.
 */
#include "text/RecordWords.h"

#include "engine/FieldText.h"
#include "storage/Identity.h"
#include "storage/RecordLayout.h"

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

bool IsValueEnciphered(const Database& db, ByteView record, int field) {
  RecordHeader header;
  if (GetHeaderOfRecord(record, header) && (header.flags & kFlagRecordEnciphered)) return true;
  return IsFieldEncryptedByPtr(record, field, db.GetMasterRecord());
}

int EncipheredRecordCount(const Database& db) {
  const std::vector<int> marked = EncipheredFields(db.GetMasterRecord());
  int count = 0;
  for (int r = 0; r < db.GetNumRecords(); ++r) {
    RecordHeader header;
    if (!GetHeaderOfRecord(db.GetRawRecord(r), header)) continue;
    if ((header.flags & kFlagRecordEnciphered) ||
        ((header.flags & kFlagFieldsEnciphered) && !marked.empty()))
      ++count;
  }
  return count;
}

std::vector<int> EncipheredFields(const MasterRecord& master) {
  std::vector<int> fields;
  for (int pos = 0; pos < kNumFields; ++pos) {
    const int f = master.fieldorder[pos];
    if (f < kNumFields && master.Fields[f].fieldtype != kFieldUnused && master.Fields[f].encrypt)
      fields.push_back(f);
  }
  return fields;
}

std::string EncryptionSettingWords(int setting) {
  switch (setting) {
    case 0: return "whole records";
    case 1: return "marked fields, deciphered for the whole database at once";
    case 2: return "marked fields, deciphered record by record when read";
    case 3: return "none";
    default: return "unknown (" + std::to_string(setting) + ")";
  }
}

std::vector<std::string> RecordTexts(const Database& db, int record) {
  std::vector<std::string> row;
  const ByteView bytes = db.GetRawRecord(record);
  for (int f : ShownFields(db)) {
    std::string text;
    if (IsValueEnciphered(db, bytes, f))
      text = kEncipheredMarker;
    else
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
