// Lifecycle of the database object: construction, open, save, close.
#include "storage/CorvanePDB.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>

#include "base/AtomicFile.h"
#include "storage/Clock.h"
#include "storage/FileCheck.h"
#include "storage/FileImage.h"
#include "storage/RecordIO.h"

namespace corvane {

// When no IdentitySource is passed, the object creates and owns one in ownIds_. Every later use
// goes through ids_, which points at whichever source is in use.
CorvanePDB::CorvanePDB(IdentitySource* ids)
    : ownIds_(ids ? nullptr : std::make_unique<IdentitySource>()), ids_(ids ? ids : ownIds_.get()) {
  Init();
}

CorvanePDB::~CorvanePDB() = default;

// Resets to an empty database: no records, popups or deleted entries, a default schema record, a
// zero schema UID and attribute, and a header with an empty name stamped by the ids_ clock.
void CorvanePDB::Init() {
  records_.Clear();
  popups_.Reset();
  SetDefaultRecordInfo(master_, *ids_);
  schemaUid_ = {0, 0, 0};
  schemaAttr_ = 0;
  deleted_.Reset();
  InitPDBHeader("", header_, ids_->clock());
}

// vsnprintf truncates messages past the 2048-byte buffer, and the text replaces lastError_ rather
// than adding to it.
void CorvanePDB::Error(const char* format, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  lastError_ = buffer;
}

void CorvanePDB::Diagnose(const std::string& why) {
  // An empty reason leaves lastError_ as it was, so a delegated call that reports nothing does not
  // wipe an earlier message.
  if (!why.empty()) Error("%s", why.c_str());
}

int CorvanePDB::ReadFromFile(const std::string& path) {
  SetFileName(path);
  return ReadFromFile();
}

Result CorvanePDB::Read(const std::string& path, std::vector<std::string>* problems) {
  SetFileName(path);
  const int code = ReadFromFile(problems);
  if (code == kFileOK) return Result::Ok();
  return Result::Fail(code, lastError_);
}

int CorvanePDB::OpenFile(const std::string& path, std::vector<std::string>* problems) {
  SetFileName(path);
  return OpenFile(problems);
}

// A stale recalc flag is cleared when no field is calculated or conditional. The file is marked
// open only after a successful read.
int CorvanePDB::OpenFile(std::vector<std::string>* problems) {
  const int result = ReadFromFile(problems);
  if (result != kFileOK) return result;
  if (master_.recalc && !AnyCalcFields()) master_.recalc = 0;
  fileOpen_ = true;
  return kFileOK;
}

// Emptying the table means a failed read leaves no partly read records behind.
int CorvanePDB::FailOpen(int code) {
  records_.Clear();
  return code;
}

int CorvanePDB::ReadFromFile(std::vector<std::string>* problems) {
  // All state is cleared first, so every failure below returns with no records or popups and
  // fileOpen_ false.
  if (problems) problems->clear();
  FreeRecords();
  FreePopups();
  changed_ = false;
  fileOpen_ = false;
  lastError_.clear();
  struct stat st {};
  if (::stat(fileName_.c_str(), &st) != 0) {
    Error("ERROR: Cannot Open File: %s for reading", fileName_.c_str());
    return FailOpen(kCannotOpen);
  }
  PDBHeader header;
  const int headerResult = ReadHeader(fileName_, header);
  // A header read is kept whenever ReadHeader answers nonzero. Only 1 counts as a good header, so
  // another nonzero answer keeps what was read and still fails.
  if (headerResult != 0) header_ = header;
  if (headerResult != 1) {
    Error("ERROR: Reading header!\nMake sure you are converting a Corvane data file!\n");
    // The record table is already empty here, so the map holds only the schema and popup UIDs.
    BuildUIDMap();
    return FailOpen(kHeaderWrong);
  }
  RecordIOFile io;
  if (!io.InitReadWhole(fileName_, header_.numRecords, kPdbHeaderSize)) {
    Error("Could not initialize file: %s", io.LastError().c_str());
    return FailOpen(kCouldNotInitialize);
  }
  if (!ReadFile(io, true)) {
    // A more specific message set by ReadFile is kept. Only without one is io's error or the
    // generic reason used.
    if (lastError_.empty()) {
      const std::string why = io.LastError().empty() ? "the schema or a record is damaged"
                                                     : io.LastError();
      Error("Could not read file: %s", why.c_str());
    }
    return FailOpen(kCouldNotRead);
  }
  // Problems found by CheckDatabaseBytes do not fail the open; they reach the caller alongside
  // kFileOK.
  if (problems) *problems = CheckDatabaseBytes(io.Image());
  return kFileOK;
}

int CorvanePDB::ReadFile(RecordIO& io, bool withRecords) {
  // The first 102 list entries are not data records; e.g. 150 entries mean 48 records.
  if (header_.numRecords < 102) {
    Error("Could not read file: the record list has %u entries, fewer than a database holds",
          unsigned{header_.numRecords});
    return 0;
  }
  // The largest count accepted is kMaxRecords data records plus the 102 fixed entries.
  if (header_.numRecords > kMaxRecords + 102) {
    Error("Could not read file: the file holds %u records, more than the 65000 a database can hold",
          unsigned{header_.numRecords} - 102);
    return 0;
  }
  // The schema, popup lists, deleted log and records are read in that order, the same order
  // EncodeRecords writes them.
  if (!ReadRecordInfo(master_, io, &schemaAttr_, schemaUid_.data())) {
    // The cast serves only to fetch a file reader's error text; other RecordIO kinds get a fixed
    // reason.
    auto* file = dynamic_cast<RecordIOFile*>(&io);
    Error("Could not read file: the schema record is unreadable (%s)",
          file && !file->LastError().empty() ? file->LastError().c_str()
                                             : "it is shorter than a schema");
    return 0;
  }
  ReadDatabaseInfo();
  if (!ReadPopups(io)) return 0;
  if (ReadDeletedRecords(io) < 0) return 0;
  // With withRecords false, records_ is left as it was.
  if (withRecords && !ReadRecords(io)) return 0;
  return 1;
}

void CorvanePDB::ReadDatabaseInfo() {
  // The count is set by ReadRecords; nothing else is kept from the header.
}

int CorvanePDB::ReadRecords(RecordIO& io) {
  RecordTable::Items& records = records_.All();
  records.clear();
  // Called directly with 101 or fewer entries, it answers 0 with an empty table.
  if (header_.numRecords <= 101) return 0;
  const int count = header_.numRecords - 102;
  records.reserve(static_cast<std::size_t>(count));
  // Each record goes into the ID map as it arrives, while it is in the
  // cache: the map BuildUIDMap gives.
  StartUIDMap();
  // Data records take UID-map positions from 101, after the schema at 0 and the popups from 1.
  // Only a record with bytes takes a number, as in BuildUIDMap; e.g. records holding data,
  // nothing, data get positions 101 and 102.
  int position = 101;
  for (int i = 0; i < count; ++i) {
    auto item = std::make_unique<RecordItem>();
    std::uint8_t uid[3];
    if (!io.ReadRecordBytes(item->data, &item->attr, uid)) {
      auto* file = dynamic_cast<RecordIOFile*>(&io);
      Error("ERROR:Reading Record: %d (%s)", i,
            file ? file->LastError().c_str() : "the record cannot be read");
      // On an unreadable record, the table is emptied and the map rebuilt so no partial set
      // remains.
      records.clear();
      BuildUIDMap();
      return 0;
    }
    item->uidLow = uid[0];
    item->uidMid = uid[1];
    item->uidHigh = uid[2];
    if (!item->data.empty()) uidMap_.AddUID(item->uid(), position++);
    records.push_back(std::move(item));
  }
  return 1;
}

int CorvanePDB::ReadPopups(RecordIO& io) {
  std::string why;
  const int r = popups_.ReadPopups(io, &why);
  if (!r) Diagnose(why);
  return r;
}

int CorvanePDB::ReadDeletedRecords(RecordIO& io) {
  std::string why;
  const int r = deleted_.Read(io, &why);
  if (r < 0) Diagnose(why);
  return r;
}

void CorvanePDB::ReencryptOnSave(const std::string& password) {
  // A held password marks the records as held deciphered. EncodeFile then refuses, and Save
  // requires a RecordEncipher.
  reencrypt_ = std::make_unique<SecureString>(password);
}

Bytes CorvanePDB::EncodeFile() {
  if (reencrypt_) {
    Error("The records are held deciphered and must be enciphered before they are written");
    return {};
  }
  return EncodeRecords(nullptr);
}

// Purges records marked for deletion and enciphers them when asked. It then lays out the schema,
// popup lists, deleted log and data records in a FileImage and returns the bytes. An empty result
// means failure, with lastError_ set.
Bytes CorvanePDB::EncodeRecords(RecordEncipher* encipher) {
  DeleteMarkedRecords();
  const RecordTable::Items& records = records_.All();
  PopupListStore::Lists& popups = popups_.All();
  DeletedLog& deleted = deleted_.Log();
  const std::size_t n = records.size();
  // Enciphered copies are made before anything is written, as the schema
  // written says whether any record was enciphered. An empty copy: the
  // record is written as held.
  std::vector<Bytes> enciphered;
  MasterRecord encipheredSchema;
  const MasterRecord* schema = &master_;
  if (encipher) {
    enciphered.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const Result done = encipher->Record(static_cast<int>(i), records[i]->data, enciphered[i]);
      if (!done) {
        Error("Could not encipher the records for saving: %s", done.message.c_str());
        return {};
      }
    }
    encipheredSchema = master_;
    encipher->Schema(encipheredSchema);
    schema = &encipheredSchema;
  }
  auto written = [&](std::size_t i) -> ByteView {
    if (i < enciphered.size() && !enciphered[i].empty()) return enciphered[i];
    return records[i]->data;
  };
  // Both values grow by 8 bytes per data record, one list entry each; e.g. n = 10 gives
  // appInfoOffset 976 and base 1016.
  header_.numRecords = static_cast<std::uint16_t>(n + 102);
  header_.appInfoOffset = static_cast<std::uint32_t>(896 + 8 * n);
  if (master_.BackupDatabase)
    header_.pdbflags |= kBackupFlag;
  else
    header_.pdbflags &= static_cast<std::uint16_t>(~kBackupFlag);
  ClampHeaderTimes(header_);

  // The header, the record list and the gap after it take the first bytes.
  const std::size_t base = 936 + 8 * n;
  std::size_t recordBytes = 0;
  for (std::size_t i = 0; i < n; ++i) recordBytes += written(i).size();
  FileImage image(base, n + 102, base + kMasterRecordSize + 65536 + recordBytes);
  RecordIO& io = image.Stream();
  // A changed database writes the schema attribute with kAttrDirty set, without changing
  // schemaAttr_ itself.
  const std::uint8_t schemaAttr = changed_ ? (schemaAttr_ | kAttrDirty) : schemaAttr_;
  // The offset each Place answers is kept: here in schemaOffset_, and below in each popup's
  // offset, deleted.offset and each record's fileOffset.
  schemaOffset_ = image.Place(schemaAttr, schemaUid_);
  // When enciphering, the written schema is the enciphered copy, while master_ stays as held.
  WriteRecordInfo(*schema, io);
  io.WriteRecord(schemaAttr, schemaUid_.data());
  // A record the format cannot hold fails the whole encoding: writing the
  // rest would leave every later offset wrong.
  for (int f = 0; f < kNumFields; ++f) {
    popups[f].offset = image.Place(popups[f].attr, popups[f].uid);
    if (!WritePopup(f, io)) {
      Error("Could not save: the popup list of field %d needs %zu bytes, more than the 65535 "
            "a record can hold",
            f + 1, PopupRecordSize(popups[f]));
      return {};
    }
  }
  deleted.offset = image.Place(deleted.attr, deleted.uid);
  if (!WriteDeletedRecordsData(io)) {
    Error("Could not save: the deleted-record log needs more than the 65535 bytes a record "
          "can hold");
    return {};
  }
  for (std::size_t i = 0; i < n; ++i) {
    const auto& item = records[i];
    const ByteView bytes = written(i);
    // The size is checked before Place, so an oversize record fails before its list entry is made.
    if (bytes.size() > kMaxRecordSize) {
      Error("Could not save: record %zu has %zu bytes, more than the 65535 a record can hold",
            i + 1, bytes.size());
      return {};
    }
    item->fileOffset = image.Place(item->attr, {item->uidLow, item->uidMid, item->uidHigh});
    image.Append(bytes);
  }
  return std::move(image).Finish(header_);
}

Result CorvanePDB::Save(const std::string& path, const WriteDevice* device, RecordEncipher* encipher) {
  auto fail = [&]() { return Result::Fail(kWriteFailed, lastError_); };
  // Deciphered records are never written without an encipher; this check returns before any state
  // is touched.
  if (reencrypt_ && !encipher) {
    Error("Could not save: the records are held deciphered and nothing was given to encipher "
          "them; nothing was written");
    return fail();
  }
  // A creation time later than the new modification time is pulled back 5 seconds before it; e.g.
  // modification 1000 and creation 2000 give creation 995.
  header_.modificationTime = AdjustedTime(ids_->clock());
  if (header_.creationTime > header_.modificationTime)
    header_.creationTime = header_.modificationTime - 5;
  if (reencrypt_) {
    // Marked records are purged before Begin so the encipher sees the final record set; the purge
    // in EncodeRecords then finds nothing more.
    DeleteMarkedRecords();
    const Result begun = encipher->Begin(*this, reencrypt_->str());
    if (!begun) {
      Error("Could not encipher the records for saving: %s", begun.message.c_str());
      return fail();
    }
  }
  const Bytes bytes = EncodeRecords(reencrypt_ ? encipher : nullptr);
  if (bytes.empty()) return fail();  // EncodeRecords said why
  std::string why;
  if (!WriteFileAtomically(path, bytes, device ? *device : WriteDevice::Default(), &why)) {
    Error("%s", why.c_str());
    return fail();
  }
  // Saved receives master_ only once the file has replaced the old one.
  if (reencrypt_) encipher->Saved(master_);
  // Only success clears changed_; every failure above leaves it as it was.
  changed_ = false;
  return Result::Ok();
}

// A full copy of the database state for RestoreSnapshot; `present` runs parallel to `records`,
// index by index.
struct CorvanePDB::Snapshot {
  MasterRecord master;
  std::array<std::uint8_t, 3> schemaUid;
  std::uint8_t schemaAttr;
  std::vector<RecordItem> records;
  std::vector<bool> present;  // false for a slot kept empty by a deletion
  DeletedLog deleted;
  PDBHeader header;
  std::array<PopupField, kNumFields> popups;
  bool fileOpen;
  bool changed;
};

std::shared_ptr<const CorvanePDB::Snapshot> CorvanePDB::TakeSnapshot() const {
  auto s = std::make_shared<Snapshot>();
  s->master = master_;
  s->schemaUid = schemaUid_;
  s->schemaAttr = schemaAttr_;
  // Records read from a file share its image: copying them copies no bytes.
  s->records.reserve(records_.All().size());
  s->present.reserve(records_.All().size());
  for (const auto& item : records_.All()) {
    // A null slot is copied as a default RecordItem with present false, so RestoreSnapshot can put
    // the null back.
    s->present.push_back(item != nullptr);
    s->records.push_back(item ? *item : RecordItem{});
  }
  s->deleted = deleted_.Log();
  s->header = header_;
  s->popups = popups_.All();
  s->fileOpen = fileOpen_;
  s->changed = changed_;
  return s;
}

void CorvanePDB::RestoreSnapshot(const Snapshot& s) {
  master_ = s.master;
  schemaUid_ = s.schemaUid;
  schemaAttr_ = s.schemaAttr;
  RecordTable::Items& records = records_.All();
  records.clear();
  records.reserve(s.records.size());
  for (std::size_t i = 0; i < s.records.size(); ++i)
    records.push_back(s.present[i] ? std::make_unique<RecordItem>(s.records[i]) : nullptr);
  deleted_.Log() = s.deleted;
  header_ = s.header;
  popups_.All() = s.popups;
  fileOpen_ = s.fileOpen;
  changed_ = s.changed;
  // The snapshot holds no UID map, so it is rebuilt from the restored records.
  BuildUIDMap();
}

// Drops records and popups but leaves the schema, header and deleted log in place.
void CorvanePDB::CloseFile() {
  FreeRecords();
  FreePopups();
  fileOpen_ = false;
}

void CorvanePDB::FreeRecords() { records_.Clear(); }

std::optional<std::string> CorvanePDB::GetPassword() const {
  // The password is given only when OpenRequiresPassword answers 1; any other answer gives
  // nullopt.
  if (OpenRequiresPassword(master_) != 1) return std::nullopt;
  return FixedText(master_.Password);
}

bool CorvanePDB::IsDatabaseEncrypted() const {
  return (master_.masterrecordheader.flags & kFlagRecordEnciphered) != 0;
}

bool CorvanePDB::AnyCalcFields() const {
  for (const auto& f : master_.Fields)
    if (f.fieldtype == kFieldCalculated || f.fieldtype == kFieldConditional) return true;
  return false;
}

void CorvanePDB::StartUIDMap() {
  uidMap_.Init();
  uidMap_.AddUID(schemaUid_.data(), 0);
  const PopupListStore::Lists& popups = popups_.All();
  for (int f = 0; f < kNumFields; ++f) uidMap_.AddUID(popups[f].uid.data(), f + 1);
}

// Positions from 101 go to non-null records with data, in table order, the same numbering
// ReadRecords gives.
void CorvanePDB::BuildUIDMap() {
  StartUIDMap();
  int position = 101;
  for (const auto& item : records_.All()) {
    if (!item || item->data.empty()) continue;
    uidMap_.AddUID(item->uid(), position++);
  }
}

// ---- what the parts do together --------------------------------------------

void CorvanePDB::AddToDeletedRecordsHeader(int index) {
  RecordHeader header;
  // An index whose header cannot be read is not logged.
  if (!records_.GetRecordHeader(index, &header)) return;
  deleted_.Add(header);
}

std::string CorvanePDB::RowHeaderToText(int index, bool idPart) const {
  RecordHeader header;
  records_.GetRecordHeader(index, &header);
  return corvane::RowHeaderToText(header, idPart);
}

int CorvanePDB::SaveRecord(int* index, WorkingRecord& working, bool stamp) {
  std::string why;
  const int r = records_.SaveRecord(index, working, stamp, &why);
  // The table's reason reaches lastError_ only when it gave one; the same holds for the wrappers
  // below.
  Diagnose(why);
  return r;
}

int CorvanePDB::AppendRecord(WorkingRecord& working, bool newHeader) {
  std::string why;
  const int r = records_.AppendRecord(working, newHeader, &why);
  Diagnose(why);
  return r;
}

int CorvanePDB::SetRecord(int index, ByteView bytes) {
  std::string why;
  const int r = records_.SetRecord(index, bytes, &why);
  Diagnose(why);
  return r;
}

int CorvanePDB::UpdateRawDataRecord(int index, ByteView data) {
  std::string why;
  const int r = records_.UpdateRawDataRecord(index, data, &why);
  Diagnose(why);
  return r;
}

int CorvanePDB::SetFieldOfRecordN(int* index, int field, const std::uint8_t* value) {
  std::string why;
  const int r = records_.SetFieldOfRecordN(index, field, value, &why);
  Diagnose(why);
  return r;
}

int CorvanePDB::GetModified(bool withRecords) const {
  // changed_ is not consulted here; only the schema's dirty bit and the popup and record tables'
  // own flags count.
  if (schemaAttr_ & kAttrDirty) return 1;
  if (popups_.AnyModified()) return 1;
  if (withRecords && records_.AnyModified()) return 1;
  return 0;
}

void CorvanePDB::ResetAllAttrs(bool schema, bool popups, bool records) {
  if (schema) schemaAttr_ = 0;
  if (popups) popups_.ResetAttrs();
  if (records) records_.ResetAttrs();
}

void CorvanePDB::ReplaceRecords(std::vector<std::unique_ptr<RecordItem>> records) {
  records_.ReplaceRecords(std::move(records));
  // Replacing the records changes their positions, so the map is rebuilt.
  BuildUIDMap();
}

void CorvanePDB::DeleteRecord(int index, bool keepSlot, bool log) {
  // An index with no record is neither logged nor deleted.
  if (!records_.GetRecord(index)) return;
  // The log entry is taken before deletion, while the record's header can still be read.
  if (log) AddToDeletedRecordsHeader(index);
  records_.DeleteRecord(index, keepSlot);
}

std::optional<WorkingRecord> LoadRecordForEdit(const CorvanePDB& db, int index,
                                               const MasterRecord& master, bool blankOnly) {
  WorkingRecord working = InitWorkingRecordHandle(master);
  // With blankOnly, the fresh working record is returned without reading db. Otherwise a missing
  // or empty record gives nullopt.
  if (blankOnly) return working;
  const RecordItem* item = db.GetRecord(index);
  if (!item || item->data.empty()) return std::nullopt;
  LoadWorkingRecord(item->data, working, master);
  return working;
}

}  // namespace corvane
