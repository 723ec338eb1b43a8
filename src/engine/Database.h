// The engine's database object: what applications, the command-line tool,
// the merge and synchronisation work with. It owns the storage object (the
// file's contents, storage/CorvanePDB.h) and runs what must follow each
// change: a record save re-sorts, recalculates and rebuilds the filter
// table; adding assigns unique numbers; opening checks permissions and
// passwords and applies a pending re-sort; saving enciphers what must be
// enciphered. It also owns the view (engine/DatabaseView.h): the rows
// shown, the quick search, the fields an edit changed.
//
// Every database is given the engine context it works in (formats,
// delimited-text settings, clock, identities; engine/EngineContext.h). The
// caller keeps the context alive for the database's life. A database and
// its context are used by one thread at a time; databases with different
// contexts are independent.
//
// The reading accessors callers need most are offered here under the
// storage object's names. Everything else the storage object does (raw
// record edits and moves, popup list edits, the deleted-record log, record
// and schema attributes, the ID map, re-encryption bookkeeping) is reached
// through Store(), by code that does storage- or cipher-level work and
// takes care of what must follow (a re-sort, the filter table).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crypto/DatabaseCrypto.h"
#include "engine/DatabaseView.h"
#include "engine/EngineContext.h"
#include "engine/LinkContext.h"
#include "storage/CorvanePDB.h"
#include "base/Result.h"
#include "storage/SecureString.h"

namespace corvane {

class OpenDatabaseTable;
struct LinkedChanges;

// Codes of Database::Open beyond the file codes (1000-1003, 3001).
enum OpenResult : int {
  kOpenDenied = 2001,               // the database does not permit being opened
  kPermissionPasswordMissing = 2002,  // it asks for its password and none was given
  kPermissionPasswordWrong = 2003,
  kEncryptionPasswordWrong = 2004,
};

// What an open prepares besides the file's contents.
enum class OpenView {
  kWithView,     // the filter table (filters, quick search), as a window shows it
  // None: for work that nobody looks at, such as a merge or a sync. The
  // filter table stays empty, and no later change of this database
  // rebuilds it, until it is opened again with its view.
  kWithoutView,
};

// The passwords a database may ask for while it is opened.
enum class PasswordKind {
  kPermission,  // the permission password guarding the open
  kEncryption,  // the password the records are enciphered with
};

// Asked for a password when the open needs it: true with the password
// filled in, false when the caller has none (or the user cancelled). For
// the encryption password, false means "do not decipher".
using PasswordProvider = std::function<bool(PasswordKind kind, SecureString& password)>;

struct OpenOptions {
  PasswordProvider passwords;  // none: no password is ever given
  // Once the records are deciphered, every save enciphers them again with
  // the same password.
  bool reencipherOnSave = true;
  DecipherCounts* deciphered = nullptr;  // receives what deciphering did
  // Receives what the structural check of the file's bytes, as read, finds
  // (CheckDatabaseFile's lines; empty when the file is sound).
  std::vector<std::string>* problems = nullptr;
};

class Database {
 public:
  explicit Database(EngineContext& context);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  EngineContext& Context() const { return *context_; }
  const DisplayFormats& Formats() const { return context_->formats; }
  // The file's contents, for storage- and cipher-level work.
  CorvanePDB& Store() { return store_; }
  const CorvanePDB& Store() const { return store_; }
  // The rows shown, the quick search, the fields changed.
  DatabaseView& View() { return view_; }
  const DatabaseView& View() const { return view_; }
  // Empties the database and its view: no records, a default schema.
  void Init();

  // ---- opening and saving ------------------------------------------------
  // Opens a file as the user opens a document: reads it (the file codes),
  // refuses it when its open permission is denied (kOpenDenied), asks the
  // provider for the permission password when the open is guarded
  // (kPermissionPasswordMissing, kPermissionPasswordWrong) and, when the
  // provider gives an encryption password, deciphers the records with it
  // (kEncryptionPasswordWrong when it is refused; nothing is deciphered
  // then). After a failure the database holds no records. The work is
  // OpenWithPasswords (engine/DatabaseOpen.h).
  Result Open(const std::string& path, const OpenOptions& options = {});
  // Reads the file and applies the schema's pending re-sort (a pending
  // recalculation is left for the handheld); no permission check. With
  // `problems`, the bytes read are checked as CheckDatabaseFile checks a
  // file, and what it finds is put there. `view` says whether the filter
  // table is built, now and after later changes.
  Result OpenFile(const std::string& path, std::vector<std::string>* problems = nullptr,
                  OpenView view = OpenView::kWithView);
  Result OpenFile(std::vector<std::string>* problems = nullptr, OpenView view = OpenView::kWithView);
  // Whether this database keeps a filter table (it was not opened without
  // its view).
  bool KeepsView() const { return openView_ == OpenView::kWithView; }
  // Acts on the schema's pending re-sort (a pending recalculation is left
  // in the schema, and a re-sort waits with it); rebuilds the filter table
  // when anything was done or afterOpen is set. Never changes a record.
  void ReCheckFlags(bool afterOpen);
  // Writes the whole file to `path` (CorvanePDB::Save); while a
  // re-encryption password is held the file gets the records enciphered,
  // the records held staying in clear. The name the database goes by stays
  // as it is: a Save As adopts the new path once this succeeded.
  Result Save(const std::string& path, const WriteDevice* device = nullptr);
  // Drops the records and popup lists, and the rows shown.
  void CloseFile();

  // What an import or another all-or-nothing change can be undone to: the
  // storage object's snapshot, with the fields changed, the quick search
  // and the rows shown.
  struct Snapshot;
  std::shared_ptr<const Snapshot> TakeSnapshot() const;
  void RestoreSnapshot(const Snapshot& snapshot);

  // ---- records (the record operations with their consequences) -----------
  // Stores a working record at *index (65000 appends); with resort it moves
  // to its sorted place and *index follows it. 1, or 0.
  int SaveRecord(int* index, WorkingRecord& working, bool resort, bool stamp);
  // Appends a record (a new identity when it carries a header and
  // newHeader is set) at its sorted place. 1, or 0.
  int AddRecord(WorkingRecord& working, bool newHeader = true);
  // The add permission must not be denied; with assignUniques the record's
  // Unique fields get their next values first. -1 without a record, else 0.
  int AddNewRecord(WorkingRecord* working, bool assignUniques);
  // Appends stored bytes without sorting; with isNew the record gets a new
  // header (when the schema keeps them) and its Unique and Link numbers.
  // The new index, or kRecordNotAdded.
  int AddRawRecord(ByteView bytes, bool isNew, const std::uint8_t* uid);
  // Field data with room for a header before it, added as new.
  int AddRawDataRecord(ByteView data);
  // Deletes the records in view (mode 0), not in view (1) or all (2);
  // in view means passing the filters when filteredOnly is set. With
  // deleteLinked, each record's linked records are deleted first; the child
  // databases changed that way are handed to `linked` (required then) for
  // the caller to save after this one.
  int DeleteRecords(int mode, bool deleteLinked, bool filteredOnly,
                    LinkedChanges* linked = nullptr);
  // Rebuilds the filter table from the filters, quick search and link
  // context; nothing for a database opened without its view.
  void CreateFilterTable();

  // ---- link context --------------------------------------------------------
  // The parent record whose children are in view when this database was
  // reached through a Link field; none for a database opened on its own.
  const DBLinkInfoType* LinkContext() const { return link_ ? &*link_ : nullptr; }
  void SetLinkContext(std::optional<DBLinkInfoType> link) { link_ = std::move(link); }
  // The caller's table of open databases this one is registered in (null
  // when none); links reach other open databases through it.
  OpenDatabaseTable* OpenDatabases() const { return openDatabases_; }

  // ---- reading (the storage object's answers) -------------------------------
  const std::string& GetFileName() const { return store_.GetFileName(); }
  // The file the database is called by (a Save As adopts its new path).
  void SetFileName(const std::string& path) { store_.SetFileName(path); }
  std::string GetDatabaseName() const { return store_.GetDatabaseName(); }
  bool FileOpen() const { return store_.FileOpen(); }
  bool DBChanged() const { return store_.DBChanged(); }
  // The schema; design operations change it in place.
  MasterRecord& GetMasterRecord(int real = 1) { return store_.GetMasterRecord(real); }
  const MasterRecord& GetMasterRecord(int real = 1) const { return store_.GetMasterRecord(real); }
  const PDBHeader& Header() const { return store_.Header(); }
  bool IsDatabaseEncrypted() const { return store_.IsDatabaseEncrypted(); }
  std::optional<std::string> GetPassword() const { return store_.GetPassword(); }
  bool AnyCalcFields() const { return store_.AnyCalcFields(); }
  int GetNumRecords() const { return store_.GetNumRecords(); }
  const RecordItem* GetRecord(int index) const { return store_.GetRecord(index); }
  ByteView GetRawRecord(int index) const { return store_.GetRawRecord(index); }
  int GetRecordSize(int index) const { return store_.GetRecordSize(index); }
  std::optional<WorkingRecord> ReadRecord(int index) const { return store_.ReadRecord(index); }
  bool GetRecordHeader(int index, RecordHeader* header) const { return store_.GetRecordHeader(index, header); }
  std::string RowHeaderToText(int index, bool idPart) const { return store_.RowHeaderToText(index, idPart); }
  int FindRecordByUID(std::uint32_t uid) { return store_.FindRecordByUID(uid); }
  const PopupField* GetPopupList(int field) const { return store_.GetPopupList(field); }
  std::string GetPopupValue(int field, const VeskGUID& identity) const {
    return store_.GetPopupValue(field, identity);
  }
  const Clock& GetClock() const { return store_.GetClock(); }
  IdentitySource& Identities() const { return store_.Identities(); }
  // The last diagnostic; `Error` formats and records one.
  const std::string& LastError() const { return store_.LastError(); }
  void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  friend class OpenDatabaseTable;

  EngineContext* context_;
  CorvanePDB store_;
  DatabaseView view_;
  std::optional<DBLinkInfoType> link_;
  OpenDatabaseTable* openDatabases_ = nullptr;
  OpenView openView_ = OpenView::kWithView;
};

// LoadRecordForEdit (storage/CorvanePDB.h) on an engine database.
inline std::optional<WorkingRecord> LoadRecordForEdit(const Database& db, int index,
                                                      const MasterRecord& master, bool blankOnly) {
  return LoadRecordForEdit(db.Store(), index, master, blankOnly);
}

// Copies a record of one database into another with the same schema: the
// add permission of `to` must not be denied; the copy gets the next Unique
// values of `to`. 1.
int CopyRecord(int index, const Database& from, Database& to);

}  // namespace corvane
