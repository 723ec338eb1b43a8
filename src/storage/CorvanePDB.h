// The in-memory database: a whole database file (schema, popup lists,
// deleted-record log and up to 65000 records), opened from and saved to disk.
// The popup lists, the deleted-record log and the records are each kept by a
// part of their own (PopupListStore, DeletedRecords, RecordTable) that this
// object composes; it keeps the schema, the header and the file itself.
//
// This is the storage layer's object: it reads, holds and writes the file and
// changes records as told, and never sorts, filters, calculates or enciphers.
// Those sequences belong to the engine's database object (engine/Database.h),
// which owns one of these and is what applications use.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "storage/DeletedLog.h"
#include "storage/DeletedRecords.h"
#include "storage/PdbHeader.h"
#include "storage/PopupList.h"
#include "storage/PopupListStore.h"
#include "storage/RecordBytes.h"
#include "storage/RecordLayout.h"
#include "storage/RecordTable.h"
#include "base/Result.h"
#include "storage/Schema.h"
#include "storage/SecureString.h"
#include "storage/UIDMap.h"

namespace corvane {

class CorvanePDB;
class RecordIO;
class WriteDevice;

// Results of the file operations.
enum FileResult : int {
  kFileOK = 1,
  kWriteFailed = 1000,
  kCouldNotInitialize = 1001,
  kCouldNotRead = 1002,
  kCannotOpen = 1003,
  kHeaderWrong = 3001,
};

// How a save writes the records that are held deciphered: the records held
// stay in clear, and the file gets the enciphered copies made here. The
// crypto library provides the real one; a save uses it once.
class RecordEncipher {
 public:
  virtual ~RecordEncipher() = default;
  // Before the first record: whether the records of `db` may be enciphered
  // with `password` at all.
  virtual Result Begin(const CorvanePDB& db, const std::string& password) = 0;
  // The stored form to write for record `index`, held as `clear`: put into
  // `out` (given empty), or `out` left empty when the record is written as
  // it is held. A failure stops the save.
  virtual Result Record(int index, ByteView clear, Bytes& out) = 0;
  // The schema to write, once every record went through Record().
  virtual void Schema(MasterRecord& written) = 0;
  // Once the file is written: what the schema held keeps of the one written
  // (the password's verifier).
  virtual void Saved(MasterRecord& held) = 0;
};

class CorvanePDB {
 public:
  // New identities and stamps come from `ids`, which the caller keeps alive
  // for this object's life; without one the object has its own (system
  // clock, randomly seeded).
  explicit CorvanePDB(IdentitySource* ids = nullptr);
  ~CorvanePDB();
  CorvanePDB(const CorvanePDB&) = delete;
  CorvanePDB& operator=(const CorvanePDB&) = delete;

  void Init();
  // The storage object itself (the engine's database object answers the
  // one it owns), so that storage-level code takes either.
  CorvanePDB& Store() { return *this; }
  const CorvanePDB& Store() const { return *this; }
  IdentitySource& Identities() const { return *ids_; }
  const Clock& GetClock() const { return ids_->clock(); }

  // ---- lifecycle -------------------------------------------------------
  // Reads the file (steps 1-5 of opening, and the record-list ID map)
  // without acting on the schema's pending re-sort or recalculation. 1 or
  // one of the FileResult codes.
  // With `problems`, the bytes read are also checked as CheckDatabaseFile
  // checks a file (without reading it again), and what the check finds is
  // put there: nothing when the file is sound or could not be read.
  int ReadFromFile(const std::string& path);
  int ReadFromFile(std::vector<std::string>* problems = nullptr);
  // ReadFromFile of `path` as a Result (the file code and why in words),
  // for a reader in another module that only needs the contents.
  Result Read(const std::string& path, std::vector<std::string>* problems = nullptr);
  // ReadFromFile, then what opening does without the engine: a pending
  // recalculation is dropped when there is nothing to calculate and a
  // pending re-sort stays requested.
  int OpenFile(const std::string& path, std::vector<std::string>* problems = nullptr);
  int OpenFile(std::vector<std::string>* problems = nullptr);
  int ReadFile(RecordIO& io, bool withRecords);
  int ReadRecords(RecordIO& io);
  void ReadDatabaseInfo();
  // Writes the whole file to `path` through a temporary file renamed over
  // it; the name the database goes by (GetFileName) stays as it is. On
  // failure the file at `path` is untouched and the result (and LastError)
  // says why. While a re-encryption password is held the file gets the
  // records as `encipher` enciphers them, the records held staying in clear;
  // without one the save is refused: what should be enciphered is never
  // written in clear.
  Result Save(const std::string& path, const WriteDevice* device = nullptr, RecordEncipher* encipher = nullptr);
  // The bytes a save writes, with every offset assigned; empty (and
  // LastError set) when a record is too large for the format, or while a
  // re-encryption password is held (the records are in clear).
  Bytes EncodeFile();
  void CloseFile();
  void FreeRecords();
  // Remembers the password the records are to be enciphered with at every
  // save from now on.
  void ReencryptOnSave(const std::string& password);
  const SecureString* ReencryptionPassword() const { return reencrypt_.get(); }
  void ClearReencryption() { reencrypt_.reset(); }

  // The last diagnostic; `Error` formats and records one.
  const std::string& LastError() const { return lastError_; }
  void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // ---- accessors -------------------------------------------------------
  const std::string& GetFileName() const { return fileName_; }
  // The whole path is kept: a shortened path would name another file.
  void SetFileName(const std::string& path) { fileName_ = path; }
  std::string GetDatabaseName() const { return header_.Name(); }
  void SetDatabaseName(const std::string& name) { header_.SetName(name); }
  int GetNumRecords() const { return records_.Count(); }
  bool FileOpen() const { return fileOpen_; }
  void MarkFileOpen() { fileOpen_ = true; }
  bool DBChanged() const { return changed_; }
  void SetDBChanged(bool v) { changed_ = v; }
  std::optional<std::string> GetPassword() const;
  bool IsDatabaseEncrypted() const;
  MasterRecord& GetMasterRecord(int real = 1) { (void)real; return master_; }
  const MasterRecord& GetMasterRecord(int real = 1) const { (void)real; return master_; }
  PDBHeader& Header() { return header_; }
  const PDBHeader& Header() const { return header_; }
  bool AnyCalcFields() const;
  bool AnyMoreUsedFields(int field) const { return AnyMoreFields(field, master_) != 0; }
  std::uint8_t& SchemaAttr() { return schemaAttr_; }
  std::array<std::uint8_t, 3>& SchemaUID() { return schemaUid_; }

  // ---- popup lists -----------------------------------------------------
  PopupField* GetPopupList(int field) { return popups_.GetPopupList(field); }
  const PopupField* GetPopupList(int field) const { return popups_.GetPopupList(field); }
  int ReadPopups(RecordIO& io);
  int WritePopup(int field, RecordIO& io) { return popups_.WritePopup(field, io); }
  std::string GetPopupValue(int field, const VeskGUID& identity) const {
    return popups_.GetPopupValue(field, identity);
  }
  int GetPopupVal(int field, const std::string& text, VeskGUID* identity) {
    return popups_.GetPopupVal(field, text, identity);
  }
  std::string SetPopupValue(const std::string& text, int field, int index, bool stampChange) {
    return popups_.SetPopupValue(text, field, index, stampChange);
  }
  int AddPopupValue(const std::string& text, int field) {
    return popups_.AddPopupValue(text, field);
  }
  void DeletePopupItem(int index, int field, bool keepSlot) {
    popups_.DeletePopupItem(index, field, keepSlot);
  }
  void DeleteMarkedPopups(int field) { popups_.DeleteMarkedPopups(field); }
  void FreeAllPopupsInField(int field) { popups_.FreeAllPopupsInField(field); }
  void FreePopups() { popups_.FreePopups(); }
  void SetPopupModified(int field) { popups_.SetPopupModified(field); }
  int IsPopupDeleted(const VeskGUID& identity, DeletedRecordGUID* found, int field) const {
    return popups_.IsPopupDeleted(identity, found, field);
  }
  int RemoveDeletedPopupHeader(const DeletedRecordGUID& entry, int field) {
    return popups_.RemoveDeletedPopupHeader(entry, field);
  }

  // ---- identities and the deleted-record log ----------------------------
  DeletedLog& Deleted() { return deleted_.Log(); }
  const DeletedLog& Deleted() const { return deleted_.Log(); }
  bool GetRecordHeader(int index, RecordHeader* header) const {
    return records_.GetRecordHeader(index, header);
  }
  void AddToDeletedRecordsHeader(int index);
  int IsDeleted(const RecordHeader& header, DeletedRecordGUID* found) const {
    return deleted_.IsDeleted(header, found);
  }
  int RemoveDeletedHeader(const DeletedRecordGUID& entry) { return deleted_.Remove(entry); }
  int ReadDeletedRecords(RecordIO& io);
  int WriteDeletedRecordsData(RecordIO& io) { return deleted_.Write(io); }
  void FreeDeletedRecordsInfo() { deleted_.Clear(); }
  void InitDeletedRecordsHeader(bool newHeader) { deleted_.Init(newHeader); }
  std::string RowHeaderToText(int index, bool idPart) const;
  void BuildUIDMap();
  int FindRecordByUID(std::uint32_t uid) { return uidMap_.FindRecord(uid); }
  const UIDMap& GetUIDMap() const { return uidMap_; }

  // ---- records ---------------------------------------------------------
  RecordItem* GetRecord(int index) { return records_.GetRecord(index); }
  const RecordItem* GetRecord(int index) const { return records_.GetRecord(index); }
  ByteView GetRawRecord(int index) const { return records_.GetRawRecord(index); }
  int GetRecordSize(int index) const { return records_.GetRecordSize(index); }
  int GetRecord(int index, WorkingRecord& working) const {
    return records_.GetRecord(index, working);
  }
  std::optional<WorkingRecord> ReadRecord(int index) const { return records_.ReadRecord(index); }
  int GetFieldOfRecordN(int index, int field, std::uint8_t* value, int* size) const {
    return records_.GetFieldOfRecordN(index, field, value, size);
  }

  // Stores the working record at *index (65000 appends) without moving
  // it; marks it modified (stamped when asked). 1, or 0 when it cannot be
  // stored.
  int SaveRecord(int* index, WorkingRecord& working, bool stamp);
  // Appends a record (a new identity when it carries a header and
  // newHeader is set), marked modified and stamped. Its index, or -1.
  int AppendRecord(WorkingRecord& working, bool newHeader = true);
  // Appends stored bytes; with isNew the record gets a new header when the
  // schema keeps them (its Unique and Link numbers are the engine's). Its
  // index, or kRecordNotAdded when the table is full or the bytes are too
  // many for a record.
  int AddRawRecord(ByteView bytes, bool isNew, const std::uint8_t* uid) {
    return records_.AddRawRecord(bytes, isNew, uid);
  }
  int SetRecord(int index, ByteView bytes);
  int UpdateRawDataRecord(int index, ByteView data);
  int SetFieldOfRecordN(int* index, int field, const std::uint8_t* value);

  int SetModified(int index, bool stamp) { return records_.SetModified(index, stamp); }
  int GetModified(bool withRecords) const;
  void ResetAllAttrs(bool schema, bool popups, bool records);

  void DmMoveRecord(int from, int to) { records_.DmMoveRecord(from, to); }
  void DmSwapRecords(int a, int b) { records_.DmSwapRecords(a, b); }
  // Puts records first ... first+order.size()-1 in a new order: position
  // first+p receives the record that was at first+order[p]. Moves no bytes
  // and marks nothing changed. false, with nothing moved, when the range
  // leaves the table or `order` is not a permutation of 0 ... size-1.
  bool ReorderRecords(int first, std::span<const int> order) {
    return records_.ReorderRecords(first, order);
  }
  // Replaces every record (null entries are slots kept empty by a
  // deletion) and rebuilds the record-list ID map; nothing is marked
  // changed. The items are taken over as they are, so that a caller keeping
  // their addresses finds them here.
  void ReplaceRecords(std::vector<std::unique_ptr<RecordItem>> records);

  void DeleteRecord(int index, bool keepSlot, bool log);
  void DeleteMarkedRecords() { records_.DeleteMarkedRecords(); }
  void DeleteAllRecordsNoSaveHeader() { records_.DeleteAllRecords(); }

  // What an import or another all-or-nothing change can be undone to:
  // records, popup lists, schema (with its unique counters), deleted log,
  // header and the database's changed flag.
  struct Snapshot;
  std::shared_ptr<const Snapshot> TakeSnapshot() const;
  void RestoreSnapshot(const Snapshot& snapshot);

 private:
  int FailOpen(int code);
  // The file as written, the records that `encipher` gives instead of the
  // ones held; empty (LastError set) on failure.
  Bytes EncodeRecords(RecordEncipher* encipher);
  // Starts the record-list ID map with the schema and the popup lists.
  void StartUIDMap();
  // Records `why` as the last diagnostic when there is one.
  void Diagnose(const std::string& why);

  std::unique_ptr<IdentitySource> ownIds_;
  IdentitySource* ids_;
  MasterRecord master_{};
  std::uint32_t schemaOffset_ = 0;
  std::array<std::uint8_t, 3> schemaUid_{};
  std::uint8_t schemaAttr_ = 0;
  bool changed_ = false;
  RecordTable records_{master_, *ids_, changed_};
  DeletedRecords deleted_{master_, *ids_};
  std::string fileName_;
  PDBHeader header_{};
  PopupListStore popups_{master_, *ids_, changed_};
  bool fileOpen_ = false;
  UIDMap uidMap_;
  std::unique_ptr<SecureString> reencrypt_;
  std::string lastError_;
};

// Loads record `index` of `db` against a given schema; with blankOnly the
// empty working record is returned without loading.
std::optional<WorkingRecord> LoadRecordForEdit(const CorvanePDB& db, int index,
                                               const MasterRecord& master, bool blankOnly);

}  // namespace corvane
