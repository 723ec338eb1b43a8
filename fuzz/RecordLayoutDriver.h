// One fuzz input as a schema and a stored record: the record is loaded into
// a working record, read as text in both forms, converted back to its
// stored form, and every field is set again from its export text.
//
// Input: a count byte n, a byte choosing the display formats, n field
// entries of 8 bytes (field number; type and size as 16-bit little-endian
// signed words, as a schema record holds them; encipher flag; Calculated
// result kind; popup mode and, in the top bit, whether records carry a
// header), then the stored record: the rest of the input.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "FuzzRecordText.h"
#include "FuzzSetup.h"
#include "engine/FieldText.h"
#include "engine/Database.h"
#include "storage/CorvanePDB.h"
#include "storage/RecordLayout.h"
#include "storage/Schema.h"

namespace corvane::fuzz {

inline constexpr std::size_t kFieldEntrySize = 8;

// The schema and formats of the input; `rest` receives the bytes after the entries.
inline void DecodeSchema(std::span<const std::uint8_t> data, MasterRecord& m,
                         std::span<const std::uint8_t>& rest) {
  SetDefaultRecordInfo(m, FuzzContext().identities);
  rest = {};
  if (data.size() < 2) return;
  std::size_t n = data[0];
  ChooseFormats(data[1]);
  std::size_t pos = 2;
  for (; n > 0 && pos + kFieldEntrySize <= data.size(); --n, pos += kFieldEntrySize) {
    const std::uint8_t* e = data.data() + pos;
    FieldDefType& f = m.Fields[e[0] % kNumFields];
    f.fieldtype = static_cast<std::int16_t>(e[1] | (e[2] << 8));
    f.sizealloc = static_cast<std::int16_t>(e[3] | (e[4] << 8));
    f.encrypt = e[5] & 1;
    f.dbname[kCalcResultKindByte] = static_cast<char>(e[6]);
    f.popupmode = e[7] & 0x7F;
    m.saveusername = e[7] >> 7;
  }
  rest = data.subspan(pos);
}

inline void RunRecordLayout(std::span<const std::uint8_t> data) {
  StartInput();
  Database db(FuzzContext());
  MasterRecord& m = db.GetMasterRecord();
  std::span<const std::uint8_t> stored;
  DecodeSchema(data, m, stored);
  for (const char* item : {"One", "Two"})
    for (int field = 0; field < kNumFields; ++field)
      if (m.Fields[field].fieldtype == kFieldPopup) db.Store().AddPopupValue(item, field);
  const ByteView record(stored.data(), stored.size());

  (void)ParseSlots(record);
  ReadFieldsAsText(db, record);
  WorkingRecord working = InitWorkingRecordHandle(m);
  LoadWorkingRecord(record, working, m);
  ReadFieldsAsText(db, working);
  const Bytes again = WriteWorkingRecord(working, m);

  // Every field set again from its export text.
  WorkingRecord reset = InitWorkingRecordHandle(m);
  LoadWorkingRecord(again, reset, m);
  std::string text;
  for (int field = 0; field < kNumFields; ++field) {
    if (m.Fields[field].fieldtype == kFieldUnused) continue;
    GetFieldOfPtrStr(db, again, field, text, kUnbounded, 1);
    SetFieldStr(db, field, text, m, reset);
  }
  const Bytes last = WriteWorkingRecord(reset, m);
  ReadFieldsAsText(db, last);
}

}  // namespace corvane::fuzz
