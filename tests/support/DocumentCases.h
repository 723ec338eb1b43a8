// One table of edits and opens that every front end must answer alike: the
// engine document, the command-line tool and the desktop app each run the
// cases and end with the same stored value or the same refusal. The files
// the cases act on are written here too, with the engine, so that every
// runner starts from the same bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "crypto/DatabaseCrypto.h"
#include "engine/Document.h"
#include "engine/FieldText.h"
#include "storage/RecordLayout.h"

namespace corvane::testing {

inline const std::string kCasePassword = "hunter2";

// The files a case starts from. Each holds the same fields; the first two
// records are the same in all of them.
enum class CaseFile {
  kPlain,
  kFieldsEnciphered,  // field Name enciphered in every record
  kWholeEnciphered,   // every record enciphered whole
  kDamaged,           // a third record with stray bytes after its last field
  kShortRecords,      // a third record that ends after its first field
};

enum class CaseAction {
  kSet,  // set one field of one record from text
  kAdd,  // add a record with one field given
};

struct DocumentCase {
  const char* name;
  CaseFile file;
  CaseAction action;
  int record;        // for kSet: the record, numbered from 1 as dump numbers them
  const char* field;  // the field's name
  std::string text;  // the value typed (Windows-1252; ASCII here)
  bool password;     // the encryption password is given
  // Stored: the field's text when the file is read back (with the
  // password). Refused: a part of the message, common to every front end;
  // the file is then left byte for byte as it was.
  const char* stored;
  const char* refusal;
};

// Fields: 0 Name (Text, 40), 1 Count (Integer), 2 Price (Float, 2 places),
// 3 When (Date), 4 At (Time), 5 Kind (Popup: Red, Green), 6 Notes (Note),
// 7 Serial (Unique), 8 Done (Checkbox).
inline std::vector<DocumentCase> DocumentCaseTable() {
  const std::string long40(40, 'x'), long41(41, 'x');
  const std::string note2001(2001, 'n'), note2002(2002, 'n');
  using F = CaseFile;
  using A = CaseAction;
  return {
      // Integer: the edges of the 32-bit range, both ways.
      {"IntegerLargest", F::kPlain, A::kSet, 1, "Count", "2147483647", false, "2147483647", nullptr},
      {"IntegerSmallest", F::kPlain, A::kSet, 1, "Count", "-2147483648", false, "-2147483648", nullptr},
      {"IntegerAboveRange", F::kPlain, A::kSet, 1, "Count", "2147483648", false, nullptr, "is not a whole number"},
      {"IntegerBelowRange", F::kPlain, A::kSet, 1, "Count", "-2147483649", false, nullptr, "is not a whole number"},
      {"IntegerFarBelowRange", F::kPlain, A::kSet, 1, "Count", "-3000000000", false, nullptr, "is not a whole number"},
      {"IntegerLetters", F::kPlain, A::kSet, 1, "Count", "12a", false, nullptr, "is not a whole number"},
      // Float.
      {"FloatNumber", F::kPlain, A::kSet, 1, "Price", "-3.25", false, "-3.25", nullptr},
      {"FloatLetters", F::kPlain, A::kSet, 1, "Price", "three", false, nullptr, "is not a number"},
      // Date and Time.
      {"DateLastDay", F::kPlain, A::kSet, 1, "When", "12/31/2026", false, "12/31/2026", nullptr},
      {"DateNoSuchDay", F::kPlain, A::kSet, 1, "When", "02/30/2026", false, nullptr, "is not a date"},
      {"TimeLastMinute", F::kPlain, A::kSet, 1, "At", "23:59", false, "11:59:00 pm", nullptr},
      {"TimeNoSuchHour", F::kPlain, A::kSet, 1, "At", "24:00", false, nullptr, "is not a time"},
      // Sizes: the limit is named, nothing is cut.
      {"TextFull", F::kPlain, A::kSet, 1, "Name", long40, false, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", nullptr},
      {"TextOversize", F::kPlain, A::kSet, 1, "Name", long41, false, nullptr, "holds at most 40 characters"},
      {"NoteOversize", F::kPlain, A::kSet, 1, "Notes", note2002, false, nullptr, "holds at most 2001 characters"},
      {"AddTextOversize", F::kPlain, A::kAdd, 0, "Name", long41, false, nullptr, "holds at most 40 characters"},
      // Popup: no choice is "No Value"; a listed item is chosen.
      {"PopupNoChoice", F::kPlain, A::kSet, 1, "Kind", "", false, "No Value", nullptr},
      {"PopupItem", F::kPlain, A::kSet, 1, "Kind", "Green", false, "Green", nullptr},
      // The database numbers Unique fields.
      {"Unique", F::kPlain, A::kSet, 1, "Serial", "5", false, nullptr, "is numbered by the database"},
      // Enciphered fields: refused without the password, stored with it.
      {"FieldEncipheredLocked", F::kFieldsEnciphered, A::kSet, 1, "Name", "Eve", false, nullptr,
       "is enciphered in this record"},
      {"FieldEncipheredPlainFieldLocked", F::kFieldsEnciphered, A::kSet, 1, "Count", "9", false, "9", nullptr},
      {"FieldEncipheredWithPassword", F::kFieldsEnciphered, A::kSet, 1, "Name", "Eve", true, "Eve", nullptr},
      // Whole records: no edit and no new record without the password.
      {"WholeEncipheredLocked", F::kWholeEnciphered, A::kSet, 1, "Count", "9", false, nullptr,
       "the record is enciphered"},
      {"WholeEncipheredWithPassword", F::kWholeEnciphered, A::kSet, 1, "Count", "9", true, "9", nullptr},
      {"WholeEncipheredAddLocked", F::kWholeEnciphered, A::kAdd, 0, "Name", "Mallory", false, nullptr,
       "enciphered whole"},
      {"WholeEncipheredAddWithPassword", F::kWholeEnciphered, A::kAdd, 0, "Name", "Mallory", true, "Mallory",
       nullptr},
      // A damaged file is never written; a file with short records is sound.
      {"DamagedSet", F::kDamaged, A::kSet, 1, "Count", "9", false, nullptr, "damaged"},
      {"DamagedAdd", F::kDamaged, A::kAdd, 0, "Name", "Zed", false, nullptr, "damaged"},
      {"ShortRecordSet", F::kShortRecords, A::kSet, 3, "Count", "5", false, "5", nullptr},
      {"ShortRecordAdd", F::kShortRecords, A::kAdd, 0, "Name", "Zed", false, "Zed", nullptr},
  };
}

// The case's name in test output, instead of its bytes.
inline void PrintTo(const DocumentCase& c, std::ostream* out) { *out << c.name; }

inline const char* CaseFileName(CaseFile file) {
  switch (file) {
    case CaseFile::kPlain: return "plain.pdb";
    case CaseFile::kFieldsEnciphered: return "fields.pdb";
    case CaseFile::kWholeEnciphered: return "whole.pdb";
    case CaseFile::kDamaged: return "damaged.pdb";
    default: return "short.pdb";
  }
}

inline std::vector<char> CaseFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline int CaseFieldIndex(const Database& db, const char* name) {
  for (int f = 0; f < kNumFields; ++f)
    if (FieldName(f, db.GetMasterRecord()) == name) return f;
  return -1;
}

// Writes the file a case starts from. True when written.
inline bool WriteCaseFile(EngineContext& context, const std::string& path, CaseFile file) {
  Database db(context);
  db.Store().SetDatabaseName("Cases");
  MasterRecord& m = db.GetMasterRecord();
  m.saveusername = 1;  // records carry headers (encryption marks them there)
  struct Def {
    int type;
    int size;
    const char* name;
  };
  const Def defs[] = {{kFieldText, 40, "Name"},   {kFieldInteger, 0, "Count"}, {kFieldFloat, 2, "Price"},
                      {kFieldDate, 0, "When"},    {kFieldTime, 0, "At"},       {kFieldPopup, 0, "Kind"},
                      {kFieldNote, 0, "Notes"},   {kFieldUnique, 0, "Serial"}, {kFieldCheckbox, 0, "Done"}};
  for (int f = 0; f < 9; ++f) {
    m.Fields[f].fieldtype = defs[f].type;
    m.Fields[f].sizealloc = defs[f].size;
    SetFixedText(m.Fields[f].fieldname, defs[f].name);
  }
  db.Store().AddPopupValue("Red", 5);
  db.Store().AddPopupValue("Green", 5);
  const char* rows[][3] = {{"Alice", "7", "Red"}, {"Bob", "8", "Green"}};
  for (const auto& row : rows) {
    WorkingRecord w = InitWorkingRecordHandle(m);
    SetFieldStr(db, 0, row[0], m, w);
    SetFieldStr(db, 1, row[1], m, w);
    SetFieldStr(db, 5, row[2], m, w);
    if (!db.AddRecord(w)) return false;
  }
  if (file == CaseFile::kFieldsEnciphered || file == CaseFile::kWholeEnciphered) {
    m.encryptionsetting = file == CaseFile::kWholeEnciphered ? 0 : 1;
    m.Fields[0].encrypt = 1;
    if (EncryptDatabase(db.Store(), kCasePassword) != 1) return false;
  }
  if (file == CaseFile::kDamaged || file == CaseFile::kShortRecords) {
    // Without a header: the length byte 0, then field 0 and the end marker.
    Bytes raw = {0, 6, 0, 'C', 'a', 'r', 'o', 'l', 0, 0xFF, 0xFF};
    if (file == CaseFile::kDamaged) raw.insert(raw.end(), {1, 2, 3});
    if (db.Store().AddRawRecord(raw, false, nullptr) == 99999) return false;
  }
  db.SetFileName(path);
  return static_cast<bool>(db.Save(db.GetFileName()));
}

// What the case's field reads as in the file, read back with the password
// (record: numbered from 1; 0 for the last record). Empty with `why` set
// when the file cannot be read.
inline std::string ReadCaseField(EngineContext& context, const std::string& path, int record, const char* field,
                                 std::string& why) {
  Document doc(context);
  DocumentQuestions questions;
  questions.passwords = [](PasswordKind kind, SecureString& password) {
    if (kind != PasswordKind::kEncryption) return false;
    password.Assign(kCasePassword);
    return true;
  };
  if (const Result opened = doc.Open(path, questions); !opened) {
    why = "cannot read " + path + " back: " + opened.message;
    return {};
  }
  const Database& db = doc.database();
  const int index = record > 0 ? record - 1 : db.GetNumRecords() - 1;
  const int f = CaseFieldIndex(db, field);
  std::string text;
  GetFieldOfPtrStr(db, db.GetRawRecord(index), f, text, kUnbounded, 0);
  return text;
}

// Whether every record of an enciphered case file is still enciphered as
// the file says (records enciphered whole or fields marked) on disk.
inline bool CaseRecordsEnciphered(EngineContext& context, const std::string& path, CaseFile file) {
  Database db(context);
  if (!db.OpenFile(path)) return false;
  const std::uint8_t flag = file == CaseFile::kWholeEnciphered ? kFlagRecordEnciphered : kFlagFieldsEnciphered;
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    RecordHeader header;
    if (!GetHeaderOfRecord(db.GetRawRecord(i), header) || !(header.flags & flag)) return false;
  }
  return db.GetNumRecords() > 0;
}

}  // namespace corvane::testing
