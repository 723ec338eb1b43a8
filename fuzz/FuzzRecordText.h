// Reading the records of a database as text, as the fuzz targets do after
// a file was opened or text imported.
#pragma once

#include <algorithm>
#include <string>

#include "engine/FieldText.h"
#include "engine/Database.h"
#include "storage/CorvanePDB.h"

namespace corvane::fuzz {

// Fields past the last used one (and one more) hold nothing to read.
inline int FieldsToRead(const MasterRecord& m) {
  int last = -1;
  for (int field = 0; field < kNumFields; ++field)
    if (m.Fields[field].fieldtype != kFieldUnused) last = field;
  return std::min(last + 2, kNumFields);
}

// The fields of a stored or working record as text, in the export form, cut
// short, and in the display form.
inline void ReadFieldsAsText(const Database& db, ByteView record) {
  std::string text;
  const MasterRecord& master = db.GetMasterRecord();
  const int fields = FieldsToRead(master);
  for (int field = 0; field < fields; ++field) {
    GetFieldOfPtrStr(db, record, field, text, kUnbounded, 1);
    GetFieldOfPtrStr(db, record, field, text, 5, 0);
    (void)GetFieldValueStr(db, master, record, field);
  }
}

// The first `limit` records as text, as their identity texts and loaded
// for editing.
inline void ReadRecordsAsText(const Database& db, int limit = kMaxRecords) {
  for (int i = 0; i < db.GetNumRecords() && i < limit; ++i) {
    ReadFieldsAsText(db, db.GetRawRecord(i));
    (void)db.ReadRecord(i);
    (void)db.RowHeaderToText(i, true);
    (void)db.RowHeaderToText(i, false);
  }
}

}  // namespace corvane::fuzz
