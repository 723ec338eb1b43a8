// corvane-fuzz-seeds SAMPLES OUT: writes the seed inputs of every fuzz
// target into OUT/<target>/, from the sample databases in SAMPLES (as
// corvane-make-samples writes them) and from files built here through the
// engine: a database with a field of every type, plain and enciphered, an
// empty database and forms files; and the seeds of synchronisation
// (SyncSeeds.h).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CsvImportDriver.h"
#include "DatabaseFileDriver.h"
#include "RecordLayoutDriver.h"
#include "SyncSeeds.h"
#include "crypto/DatabaseCrypto.h"
#include "engine/Cp1252.h"
#include "engine/DelimitedExport.h"
#include "engine/Database.h"
#include "engine/FieldText.h"
#include "forms/FormPDB.h"
#include "base/AtomicFile.h"
#include "storage/CorvanePDB.h"
#include "storage/PopupList.h"

namespace {

using namespace corvane;
namespace fs = std::filesystem;

// Writes each seed to OUT/<target>/<name>, creating the target's folder when needed. A second seed
// with the same name in the same target replaces the first but is still counted.
class SeedWriter {
 public:
  explicit SeedWriter(fs::path root) : root_(std::move(root)) {}

  void Write(std::string_view target, const std::string& name, std::string_view bytes) {
    const fs::path dir = root_ / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed write throws; main catches the exception and exits with 1.
    if (!out) throw std::runtime_error("cannot write " + (dir / name).string());
    ++count_;
  }
  void Write(std::string_view target, const std::string& name, const Bytes& bytes) {
    Write(target, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  // The seed keeps the file's own name, for example EveryType.pdb.
  void Copy(std::string_view target, const fs::path& file) {
    Bytes bytes;
    if (!ReadWholeFile(file.string(), bytes)) throw std::runtime_error("cannot read " + file.string());
    Write(target, file.filename().string(), bytes);
  }
  // The number of writes that succeeded, overwrites included.
  int Count() const { return count_; }

 private:
  fs::path root_;
  int count_ = 0;
};

// The record-layout input of one record: its schema's used fields, then the
// record.
Bytes RecordLayoutInput(const MasterRecord& m, ByteView record) {
  // Byte 0 counts the used fields and byte 1 stays 0. Each used field then adds 8 bytes: its
  // index, its type and size (each little-endian), encrypt, the dbname byte at
  // kCalcResultKindByte, and popupmode's low 7 bits with saveusername in bit 7. For example, two
  // used fields and a 30-byte record make 2 + 16 + 30 = 48 bytes, with byte 0 equal to 2.
  Bytes out{0, 0};
  for (int f = 0; f < kNumFields; ++f) {
    const FieldDefType& d = m.Fields[f];
    if (d.fieldtype == kFieldUnused) continue;
    ++out[0];
    const auto type = static_cast<std::uint16_t>(d.fieldtype);
    const auto size = static_cast<std::uint16_t>(d.sizealloc);
    out.insert(out.end(), {static_cast<std::uint8_t>(f), static_cast<std::uint8_t>(type),
                           static_cast<std::uint8_t>(type >> 8), static_cast<std::uint8_t>(size),
                           static_cast<std::uint8_t>(size >> 8), d.encrypt,
                           static_cast<std::uint8_t>(d.dbname[kCalcResultKindByte]),
                           static_cast<std::uint8_t>((d.popupmode & 0x7F) |
                                                     (m.saveusername ? 0x80 : 0))});
  }
  out.insert(out.end(), record.begin(), record.end());
  return out;
}

// Seeds taken from one database: its file, its popup and log records, its
// records with their schema, their identity texts and its delimited text.
void SeedsFromDatabase(SeedWriter& seeds, const std::string& name, Database& db,
                       const fs::path& file) {
  // The database file is copied as it is on disk.
  seeds.Copy("database_file_fuzz", file);
  for (int f = 0; f < kNumFields; ++f) {
    // Only popup lists that have items become seeds.
    PopupField* list = db.Store().GetPopupList(f);
    if (list && list->numpopups() > 0)
      seeds.Write("popup_record_fuzz", name + "-popups-" + std::to_string(f), EncodePopupRecord(*list));
  }
  // The deleted-record log is written even when it holds no entries.
  seeds.Write("popup_record_fuzz", name + "-deleted", db.Store().Deleted().Encode());
  // At most the first four records are used.
  for (int i = 0; i < db.GetNumRecords() && i < 4; ++i) {
    const ByteView record = db.GetRawRecord(i);
    seeds.Write("record_layout_fuzz", name + "-" + std::to_string(i),
                RecordLayoutInput(db.GetMasterRecord(), record));
    // Each record gives two row-header texts, one made with the flag true and one with it false.
    seeds.Write("row_header_fuzz", name + "-id-" + std::to_string(i), db.RowHeaderToText(i, true));
    seeds.Write("row_header_fuzz", name + "-info-" + std::to_string(i), db.RowHeaderToText(i, false));
    // Each value's export text, with its field's type and size.
    const MasterRecord& m = db.GetMasterRecord();
    for (int f = 0; f < kNumFields; ++f) {
      const FieldDefType& d = m.Fields[f];
      if (d.fieldtype == kFieldUnused) continue;
      std::string text;
      GetFieldOfPtrStr(db, record, f, text, kUnbounded, 1);
      // The field text is preceded by three bytes: the type, the size clamped to 0–255 and a zero
      // byte. For example, a sizealloc of 300 is written as 255.
      const std::string input = std::string{static_cast<char>(d.fieldtype),
                                            static_cast<char>(std::clamp(d.sizealloc, 0, 255)), 0} +
                                text;
      seeds.Write("field_text_fuzz", name + "-" + std::to_string(i) + "-" + std::to_string(f), input);
    }
  }
  // Delimited text as export writes it, with the option bytes of each target.
  struct Variant {
    const char* delimiter;
    std::uint8_t readerIndex, importIndex;
  };
  // Comma, semicolon and tab map to option index 0, 1 and 2 in both the reader and the import
  // input.
  for (const Variant& v : {Variant{",", 0, 0}, Variant{";", 1, 1}, Variant{"\t", 2, 2}}) {
    for (const bool names : {false, true}) {
      std::string text;
      (void)ExportRecordsToText(db, names, names, v.delimiter, text);
      const std::string tag = name + "-" + std::to_string(v.readerIndex) + (names ? "-names" : "");
      // The export text is Cp1252; a UTF-8 copy is kept for the UTF-8 seeds.
      std::string utf8 = Cp1252ToUtf8(text);
      const auto readerByte = [&](bool isUtf8) {
        // The option byte is built as follows: bits 0–2 hold the delimiter index, 2<<3 gives 0x10,
        // 0x40 marks UTF-8 and 0x80 marks names. For example, semicolon with names in UTF-8 gives
        // 1 | 0x10 | 0x40 | 0x80 = 0xD1.
        return static_cast<char>(v.readerIndex | (2 << 3) | (isUtf8 ? 0x40 : 0) | (names ? 0x80 : 0));
      };
      seeds.Write("delimited_reader_fuzz", tag, std::string(1, readerByte(false)) + text);
      seeds.Write("delimited_reader_fuzz", tag + "-utf8", std::string(1, readerByte(true)) + utf8);
      for (int mode = 0; mode < 4; ++mode) {
        // The import byte holds the mode in bits 0–1, names in bit 2 and the delimiter index from
        // bit 4, and a zero byte follows it. For example, tab with names in mode 3 gives 3 | 4 |
        // 0x20 = 0x27.
        const auto importByte = static_cast<char>(mode | (names ? 4 : 0) | (v.importIndex << 4));
        seeds.Write("csv_import_fuzz", tag + "-mode" + std::to_string(mode),
                    std::string{importByte, 0} + text);
      }
      // The UTF-8 import seed sets bit 3 with mode 0.
      const auto utf8Byte = static_cast<char>((names ? 4 : 0) | 8 | (v.importIndex << 4));
      seeds.Write("csv_import_fuzz", tag + "-utf8", std::string{utf8Byte, 0} + utf8);
    }
  }
}

// Returns 1 on success. On failure it reports to stderr and returns 0, so the caller skips that
// database rather than stopping.
int Save(Database& db, const fs::path& path) {
  db.SetFileName(path.string());
  if (const Result saved = db.Save(db.GetFileName()); !saved) {
    std::cerr << "corvane-fuzz-seeds: " << path.string() << ": " << saved.message << "\n";
    return 0;
  }
  return 1;
}

// Databases built here; each is saved into `work` and seeded from.
void BuiltDatabases(SeedWriter& seeds, const fs::path& work) {
  {
    // A database that has only a name, with no fields or records.
    Database db(fuzz::FuzzContext());
    db.Store().SetDatabaseName("Empty");
    if (Save(db, work / "Empty.pdb")) SeedsFromDatabase(seeds, "Empty", db, work / "Empty.pdb");
  }
  {
    Database db(fuzz::FuzzContext());
    fuzz::BuildEveryTypeDatabase(db);
    db.Store().DeleteRecord(1, false, true);  // one entry in the deleted-record log
    if (Save(db, work / "EveryType.pdb")) SeedsFromDatabase(seeds, "EveryType", db, work / "EveryType.pdb");
  }
  // Enciphered: marked fields (setting 1) and whole records (setting 0).
  for (const int setting : {1, 0}) {
    Database db(fuzz::FuzzContext());
    fuzz::BuildEveryTypeDatabase(db);
    MasterRecord& m = db.GetMasterRecord();
    // The loop marks fields 0 to kMaxFieldType - 1 for enciphering.
    for (int f = 0; f < kMaxFieldType; ++f) m.Fields[f].encrypt = 1;
    m.encryptionsetting = static_cast<std::uint8_t>(setting);
    // When enciphering fails, only that setting is skipped.
    if (EncryptDatabase(db.Store(), fuzz::kSeedPassword) != 1) {
      std::cerr << "corvane-fuzz-seeds: cannot encipher: " << db.LastError() << "\n";
      continue;
    }
    // These become Enciphered1 and Enciphered0, in loop order.
    const std::string name = "Enciphered" + std::to_string(setting);
    if (Save(db, work / (name + ".pdb"))) SeedsFromDatabase(seeds, name, db, work / (name + ".pdb"));
  }
}

// Seeds at the size limits of the readers: a value longer than a field
// can hold, more fields than a record keeps, slots and popup lists that
// fill a record.
void SizeLimitSeeds(SeedWriter& seeds) {
  std::string wide;
  // This builds a header of 1100 comma-separated "f" names followed by one row of two values.
  for (int i = 0; i < 1100; ++i) wide += i ? ",f" : "f";
  wide += "\n1,2\n";
  // The quoted value is 70000 characters long, more than a 16-bit length can count, and a short
  // row follows it.
  const std::string longValue = "\"" + std::string(70000, 'x') + "\",2\nshort,3\n";
  for (const auto& [name, text] : {std::pair{"wide", wide}, std::pair{"long", longValue}}) {
    // 0x10 means delimiter index 0 (comma) with the 2<<3 bits, as in readerByte, and no UTF-8 or
    // names flags.
    seeds.Write("delimited_reader_fuzz", std::string(name), std::string(1, '\x10') + text);
    // Import byte 0 selects mode 0 and byte 2 selects mode 2, both with a comma and no names.
    seeds.Write("csv_import_fuzz", std::string(name) + "-new", std::string{'\x00', 0} + text);
    seeds.Write("csv_import_fuzz", std::string(name) + "-append", std::string{'\x02', 0} + text);
  }

  // A record whose Text and Note slots are as long as a schema allows.
  Database db(fuzz::FuzzContext());
  MasterRecord& m = db.GetMasterRecord();
  m.Fields[0].fieldtype = kFieldText;
  // 32767 is the largest value of a signed 16-bit integer.
  m.Fields[0].sizealloc = 32767;
  m.Fields[1].fieldtype = kFieldNote;
  m.Fields[1].sizealloc = 32767;
  m.Fields[2].fieldtype = kFieldPopup;
  WorkingRecord working = InitWorkingRecordHandle(m);
  // The Text slot is filled to its full 32767 characters, and the Note slot gets 2000.
  SetFieldStr(db, 0, std::string(32767, 't'), m, working);
  SetFieldStr(db, 1, std::string(2000, 'n'), m, working);
  // The working record is written out as a stored record and wrapped with its schema, as the
  // record-layout target reads it.
  seeds.Write("record_layout_fuzz", "longest-slots", RecordLayoutInput(m, WriteWorkingRecord(working, m)));

  // A popup list of 60 items whose record is nearly full.
  for (int i = 0; i < kMaxPopups; ++i)
    db.Store().AddPopupValue(std::to_string(i) + std::string(1000, 'p'), 2);
  // Field 2 is the Popup field declared above, so its list exists.
  seeds.Write("popup_record_fuzz", "full-list", EncodePopupRecord(*db.Store().GetPopupList(2)));
}

// The caption is cut so that at least the last element of text1.text is never written. The x
// position is id % 100, so id 30 gives 30 and id 110 gives 10.
CVResourceType Control(int type, std::uint16_t id, int field, std::string_view caption) {
  CVResourceType c;
  c.resourceID = id;
  c.text1.values[0] = static_cast<std::int16_t>(type);
  for (std::size_t i = 0; i < caption.size() && i + 1 < c.text1.text.size(); ++i)
    c.text1.text[i] = caption[i];
  c.text2.values[2] = static_cast<std::int16_t>(field);
  c.bounds = {{static_cast<std::int16_t>(id % 100), 10}, {60, 12}};
  return c;
}

void FormsFiles(SeedWriter& seeds, const fs::path& work) {
  // The first control list is empty, so file 0 holds no forms.
  const std::vector<std::vector<int>> files = {
      {},
      {kControlLabel, kControlTextEntry, kControlButton},
      {kControlPopup, kControlCheckbox, kControlList, kControlShape, kControlTab,
       kControlSignature, kControlPictureButton, 7, 12},
  };
  for (std::size_t n = 0; n < files.size(); ++n) {
    FormPDB forms;
    forms.SetDatabaseName("Forms " + std::to_string(n));
    // File n gets n + 1 forms, so file 1 has two and file 2 has three.
    for (int k = 0; k < static_cast<int>(n) + 1 && !files[n].empty(); ++k) {
      CVRecordType form;
      form.formID = forms.GetHighestFormID();
      form.version = 5;
      SetScaleFactorText(form.scaleFactors[0], "1.0");
      std::uint16_t id = 10;
      for (const int type : files[n]) {
        // Field numbers cycle through 0–5: ids 10, 20 and 30 give fields 1, 2 and 3, and id 60
        // gives 0.
        form.controls.push_back(Control(type, id, (id / 10) % 6, "Caption"));
        id = static_cast<std::uint16_t>(id + 10);
      }
      form.startForm[k % kNumPlatforms][k % 2] = 1;
      forms.AddRecord(form);
    }
    const fs::path path = work / ("Forms" + std::to_string(n) + ".pdb");
    forms.SetFileName(path.string());
    // A file that fails to save is reported and left out of the seeds.
    if (forms.Save(forms.GetFileName()) != 1) {
      std::cerr << "corvane-fuzz-seeds: " << path.string() << ": " << forms.LastError() << "\n";
      continue;
    }
    // Forms1.pdb is also passed to WriteSyncSeeds later, so it must be saved before that call.
    seeds.Copy("forms_file_fuzz", path);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly two arguments are required; otherwise the program prints its usage and exits with 2.
  if (argc != 3) {
    std::cerr << "usage: corvane-fuzz-seeds SAMPLES OUT\n"
                 "Writes the seed inputs of the fuzz targets into OUT/<target>/.\n";
    return 2;
  }
  try {
    fuzz::StartInput();
    const fs::path samples = argv[1];
    SeedWriter seeds(argv[2]);
    // Built files go under OUT/built and are removed once every seed has been written.
    const fs::path work = fs::path(argv[2]) / "built";
    fs::create_directories(work);
    for (const auto& entry : fs::directory_iterator(samples)) {
      // Only .pdb files are read; any other file in SAMPLES is ignored.
      if (entry.path().extension() != ".pdb") continue;
      Database db(fuzz::FuzzContext());
      // Unlike a built file, a sample that fails to open stops the run with exit status 1.
      if (db.OpenFile(entry.path().string()) != kFileOK) {
        std::cerr << "corvane-fuzz-seeds: " << entry.path().string() << ": " << db.LastError() << "\n";
        return 1;
      }
      SeedsFromDatabase(seeds, entry.path().stem().string(), db, entry.path());
    }
    BuiltDatabases(seeds, work);
    SizeLimitSeeds(seeds);
    FormsFiles(seeds, work);
    // This must come before remove_all, because it reads work/Forms1.pdb and writes into
    // work/sync.
    fuzz::WriteSyncSeeds(
        [&seeds](std::string_view target, const std::string& name, std::string_view bytes) {
          seeds.Write(target, name, bytes);
        },
        samples, work / "Forms1.pdb", work / "sync");
    // A failure here throws, and the catch below turns it into exit status 1.
    fs::remove_all(work);
    fuzz::EndInput();
    std::cout << "wrote " << seeds.Count() << " seeds into " << argv[2] << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "corvane-fuzz-seeds: " << e.what() << "\n";
    return 1;
  }
}
