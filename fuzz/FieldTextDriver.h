// One fuzz input as the text of a field value: the text is stored into a
// field of the chosen type and size, and the value is read back as text.
// Text the engine wrote for a value reads back as the same value.
//
// Input: the field type, its size, a byte choosing the display formats,
// then the text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzSetup.h"
#include "engine/FieldText.h"
#include "engine/Formats.h"
#include "engine/Database.h"
#include "storage/CorvanePDB.h"
#include "storage/RecordLayout.h"

namespace corvane::fuzz {

// The export text of field 0 after storing `text` into a fresh record.
inline std::string StoreAndRead(Database& db, std::string_view text) {
  MasterRecord& m = db.GetMasterRecord();
  WorkingRecord working = InitWorkingRecordHandle(m);
  CORVANE_FUZZ_CHECK(SetFieldStr(db, 0, text, m, working) == 1, "the field has no slot");
  const Bytes stored = WriteWorkingRecord(working, m);
  std::string exported, shown;
  GetFieldOfPtrStr(db, stored, 0, exported, kUnbounded, 1);
  GetFieldOfPtrStr(db, stored, 0, shown, kUnbounded, 0);
  (void)GetFieldValueStr(db, m, stored, 0);
  GetFieldOfPtrStr(db, working, 0, shown, kUnbounded, 1);
  return exported;
}

// Types whose export text names the value exactly (dates only in formats
// with four-digit years).
inline bool ReadsBackExactly(int type) {
  switch (type) {
    case kFieldText:
    case kFieldInteger:
    case kFieldFloat:
    case kFieldPopup:
    case kFieldCheckbox:
    case kFieldUnique:
    case kFieldTime:
    case kFieldLinked:
    case kFieldNote:
    case kFieldDBPopup:
      return true;
    case kFieldDate:
      return FuzzContext().formats.dateformat <= 6;
    default:
      return false;
  }
}

inline void RunFieldText(std::span<const std::uint8_t> data) {
  StartInput();
  if (data.size() < 3) return;
  Database db(FuzzContext());
  MasterRecord& m = db.GetMasterRecord();
  const int type = data[0] % (kMaxFieldType + 1);
  m.Fields[0].fieldtype = type == kFieldUnused ? kFieldText : type;
  m.Fields[0].sizealloc = data[1];
  ChooseFormats(data[2]);
  const std::string_view text(reinterpret_cast<const char*>(data.data()) + 3, data.size() - 3);

  const std::string first = StoreAndRead(db, text);
  const std::string second = StoreAndRead(db, first);
  if (ReadsBackExactly(m.Fields[0].fieldtype))
    CORVANE_FUZZ_CHECK(first == second, "\"" + first + "\" reads back as \"" + second + "\"");
}

}  // namespace corvane::fuzz
