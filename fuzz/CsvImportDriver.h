// One fuzz input as delimited text imported into a database: as a new
// database whose schema comes from the text, replacing or appending to the
// records of a database with a field of every type, or line by line in
// field-number order. The first byte chooses the mode, the header line,
// UTF-8 and the delimiter; the second the date, time and number formats.
// The records imported are read as text (the first 16) and exported, and
// must fit in a file.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzRecordText.h"
#include "FuzzSetup.h"
#include "engine/DelimitedExport.h"
#include "engine/DelimitedImport.h"
#include "engine/DelimitedReader.h"
#include "engine/Database.h"
#include "engine/FieldText.h"
#include "engine/TextSource.h"
#include "storage/CorvanePDB.h"
#include "storage/PopupList.h"
#include "storage/RecordIO.h"

namespace corvane::fuzz {

// A database with a field of every type (field n - 1 has type n) and two
// records.
inline void BuildEveryTypeDatabase(Database& db) {
  db.Store().SetDatabaseName("Every type");
  MasterRecord& m = db.GetMasterRecord();
  for (int type = 1; type <= kMaxFieldType; ++type) {
    FieldDefType& f = m.Fields[type - 1];
    f.fieldtype = type;
    f.sizealloc = type == kFieldFloat ? 2 : type == kFieldExternal ? 8 : 24;
    SetFixedText(f.fieldname, FieldTypeName(type));
  }
  m.Fields[kFieldCalculated - 1].dbname[kCalcResultKindByte] = 0;
  for (const char* item : {"Red", "Green", "Blue"}) db.Store().AddPopupValue(item, kFieldPopup - 1);
  const std::array<std::array<const char*, 6>, 2> rows = {{
      {"First", "12", "3.25", "Green", "1", ""},
      {"Second", "-7", "0.5", "No Value", "0", ""},
  }};
  for (const auto& row : rows) {
    WorkingRecord working = InitWorkingRecordHandle(m);
    for (int f = 0; f < 6; ++f) SetFieldStr(db, f, row[f], m, working);
    SetFieldStr(db, kFieldDate - 1, "02/29/2024", m, working);
    SetFieldStr(db, kFieldTime - 1, "12:30:00", m, working);
    SetFieldStr(db, kFieldNote - 1, "A note\rwith two lines", m, working);
    db.AddNewRecord(&working, true);
  }
}

struct ImportOptions {
  int mode = kImportNewDatabase;  // 3: line by line in field-number order
  bool fieldNames = false;
  bool utf8 = false;
  std::string_view delimiter = ",";
};

inline ImportOptions DecodeImportOptions(std::uint8_t b) {
  static constexpr std::array<std::string_view, 8> kDelimiters = {
      ",", ";", "\t", "|", "", "\"", ";,", "\x93"};
  ImportOptions o;
  o.mode = b & 3;
  o.fieldNames = (b & 4) != 0;
  o.utf8 = (b & 8) != 0;
  o.delimiter = kDelimiters[(b >> 4) & 7];
  return o;
}

inline void RunCsvImport(std::span<const std::uint8_t> data) {
  StartInput();
  if (data.size() < 2) return;
  const ImportOptions o = DecodeImportOptions(data[0]);
  ChooseFormats(data[1]);
  const std::string_view text(reinterpret_cast<const char*>(data.data()) + 2, data.size() - 2);

  Database db(FuzzContext());
  if (o.mode != kImportNewDatabase) BuildEveryTypeDatabase(db);
  if (o.mode == 3) {
    std::size_t position = 0;
    DelimitedRecord line;
    int fieldCount = 0;
    const char d = DelimiterChar(o.delimiter);
    if (!IsUnusableDelimiter(d))
      while (ReadNextBufferLine(text, position, line, fieldCount, d))
        if (!ImportCSVToRecord(db, line, true)) break;
  } else {
    int added = 0;
    MemoryTextSource memory(text);
    Utf8TextSource utf8(memory);
    TextSource& source = o.utf8 ? static_cast<TextSource&>(utf8) : memory;
    const Bytes before = db.Store().EncodeFile();
    if (!CSVToPDB(source, db, o.fieldNames, &added, o.mode, o.delimiter))
      CORVANE_FUZZ_CHECK(db.Store().EncodeFile() == before, "a failed import changed the database");
  }
  ReadRecordsAsText(db, 16);
  std::string exported;
  (void)ExportRecordsToText(db, (data[0] & 0x80) != 0, o.fieldNames, o.delimiter, exported);
  // What a save refuses: a record or popup list past the size of a record.
  for (int i = 0; i < db.GetNumRecords(); ++i)
    CORVANE_FUZZ_CHECK(db.GetRecordSize(i) <= static_cast<int>(kMaxRecordSize),
                       "an imported record is too large to be saved");
  for (int field = 0; field < kNumFields; ++field)
    CORVANE_FUZZ_CHECK(PopupRecordSize(*db.GetPopupList(field)) <= kMaxRecordSize,
                       "an imported popup list is too large to be saved");
}

}  // namespace corvane::fuzz
