// The one place where a document talks to the database engine: opening and
// saving, the fields, each cell's text, the filter table, views, sort keys,
// find, quick search, permissions and record add and delete. The windows
// and models use only this class (and DatabaseFiles, DocumentTransfer), so
// a change of the engine's interface stays in these files. The other
// adapters hand EngineDocument() to the engine's operations; only this
// class's own file reaches the database object itself.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/document/DocumentOpener.h"

namespace corvane {
class Database;
class Document;
class EngineContext;
struct LinkedChanges;
struct Result;
}

namespace corvane::app {

// The display formats of a document, as the preferences store them.
struct FormatSettings {
  std::string dateFormat = "%m/%d/%Y";
  std::string timeFormat = "%H:%M:%S";
  std::string decimal = ".";
  bool operator==(const FormatSettings&) const = default;
};

// Field type codes the windows decide on.
enum class CellKind {
  kText,       // shown and written as text
  kInteger,
  kFloat,
  kCheckbox,
  kTime,
  kPopup,
  kReadOnly,   // shown, never written from a cell (calculated, unique, ...)
  kHidden,     // shows nothing (link, image, ...)
};

struct FieldInfo {
  int number = -1;
  int type = 0;
  QString name;
  int sizealloc = 0;
  int pixelsShown = 0;
  bool encrypted = false;  // marked for encryption
  CellKind kind = CellKind::kHidden;
};

struct SortKey {
  int field = -1;  // -1: no field
  bool forward = true;
};

struct FindRequest {
  QString text;
  bool allFields = true;
  int field = 0;
  bool caseSensitive = false;
  bool beginsWith = false;
};

// Permission answers for the record operations.
enum class Permission {
  kAllowed,
  kDenied,
  kViewOnly,
  kPasswordRequired,
};
enum class RecordOperation { kAdd, kEdit, kDelete };

// How many records a database holds at most.
inline constexpr int kMaximumRecords = 65000;
// Characters of a find text that are searched.
inline constexpr int kMaxFindText = 34;
// Characters of a database name.
inline constexpr int kMaxDatabaseName = 20;

class DocumentDatabase {
  Q_DECLARE_TR_FUNCTIONS(DocumentDatabase)

 public:
  DocumentDatabase();
  ~DocumentDatabase();
  DocumentDatabase(const DocumentDatabase&) = delete;
  DocumentDatabase& operator=(const DocumentDatabase&) = delete;

  // ---- file ------------------------------------------------------------
  // Opens the file as the user opens a document: the file, its open
  // permission and, when the open is guarded, the permission password,
  // asked of `askPassword` (none: the user cancelled). The new database
  // object replaces the one held only when the open succeeds.
  using OpenOutcome = app::OpenOutcome;
  using EncryptionChoice = app::EncryptionChoice;
  using PasswordCheck = app::PasswordCheck;
  using OpenQuestions = app::OpenQuestions;
  OpenOutcome OpenAsUser(const QString& path, const std::function<std::optional<QString>()>& askPassword,
                         QString* why);
  // The same, asking every question the file needs (DocumentOpener).
  // Records deciphered with the password are enciphered again at every
  // save; opened locked, they stay enciphered and cannot be changed. A
  // damaged file opens read-only with what the check found in Problems().
  OpenOutcome OpenAsUser(const QString& path, const OpenQuestions& questions, QString* why);
  // Reads the file again into a new database object, without the open
  // checks (the document passed them already); the object held is
  // replaced only when the file was read and the check finds it whole;
  // false with the reason in `why`.
  bool Open(const QString& path, QString* why);
  // Starts a new, empty database named `name` (cut to 20 characters)
  // with no file yet; Save refuses until SaveAs has given it one.
  void StartNew(const QString& name);
  // Writes the whole file atomically; false with the reason in `why`.
  bool Save(QString* why);
  // Saves to `path`, which becomes the file path once the file is written;
  // on failure the path stays as it was.
  bool SaveAs(const QString& path, QString* why);
  QString FilePath() const;
  QString DatabaseName() const;
  // Cut to its first 20 characters.
  void SetDatabaseName(const QString& name);
  bool IsOpen() const;
  int RecordCount() const;

  // ---- guards ------------------------------------------------------------
  // Whether records are held enciphered (the file was opened without its
  // encryption password): their enciphered values are shown marked and
  // are never changed.
  bool Locked() const;
  // Whether the file check found the file damaged; then the document is
  // read-only and never written.
  bool Damaged() const;
  QStringList Problems() const;
  // Why an operation is refused, in words for the user; empty when it may
  // go on.
  QString EditRefusal(int record, int field) const;
  QString AddRefusal() const;
  QString DeleteRefusal(int record) const;
  QString SaveRefusal() const;
  // Importing records: refused for a damaged file and for records
  // enciphered whole without their password.
  QString ImportRefusal() const;
  // Whether a new file written from this document (Save As, export) would
  // hold everything the document holds.
  bool CopyLosesNothing() const { return !Damaged(); }

  // ---- formats ----------------------------------------------------------
  void SetFormats(const FormatSettings& formats);
  const FormatSettings& Formats() const { return formats_; }
  bool DecimalComma() const;

  // ---- fields -----------------------------------------------------------
  FieldInfo Field(int field) const;
  // Field numbers shown as table columns: display order, width not 0.
  std::vector<int> ColumnFields() const;
  // Used fields (type not 0) in field-number order.
  std::vector<int> UsedFields() const;
  // The fields that take the columns of an imported text: the used fields
  // in display order.
  std::vector<int> ImportColumnFields() const;
  // Every field slot's name, by field number.
  QStringList AllFieldNames() const;
  // Whether the field may be a sort key; `why` gets the engine's message
  // for a field that is refused with one (an encrypted field).
  bool Sortable(int field, QString* why) const;
  QStringList PopupItems(int field) const;

  // ---- rows and cells ---------------------------------------------------
  int RowCount() const;
  int RecordForRow(int row) const;
  // The row showing the record, or -1.
  int RowForRecord(int record) const;
  // The field's text form, as the engine shows it.
  QString CellText(int record, int field) const;
  // The number the engine reads from a Float or Integer field's text.
  double CellNumber(int record, int field) const;
  // The stored time bytes (second, minute, hour, 0); none when missing.
  std::optional<std::array<std::uint8_t, 4>> CellTime(int record, int field) const;
  // Whether the field of this record is held enciphered (the record
  // enciphered whole, or the field enciphered in it).
  bool CellEnciphered(int record, int field) const;
  // Whether the record is held enciphered whole or has fields enciphered.
  bool RecordEnciphered(int record) const;
  // Sets a field from text as a cell edit does (save-time values,
  // recalculation, save in place, previous-record calculations, filter
  // table). `record` follows the record. A text equal to the field's own
  // is not written: the record keeps its stamps. Refused, with the reason
  // in `why`: a guarded record or field (EditRefusal), and text the field
  // cannot hold as it is (CheckTypedText: its type, its length).
  enum class CellWrite { kRefused, kUnchanged, kWritten };
  CellWrite SetCellText(int* record, int field, const QString& text, QString* why = nullptr);
  // Checks what a person typed for a field as the engine does before
  // storing it (CheckTypedFieldText): true with the text to store in
  // `stored` (a number written plainly, a date or time in the current
  // format), or false with the engine's message in `why` ("'lots' is not a
  // whole number; field 'Count' takes ...").
  bool CheckTypedText(int field, const QString& text, QString* stored, QString* why) const;

  // ---- views, sorting, finding -------------------------------------------
  QStringList ViewNames() const;
  // The active view, or -1 when it is not one of the listed views.
  int ActiveView() const;
  // Chooses a view as the views popup does (a view that runs an action is
  // not made active). True when the view became active.
  bool SelectView(int tag);
  std::array<SortKey, 3> SortKeys() const;
  void Sort(const std::array<SortKey, 3>& keys);
  // Whether there are Calculated or Conditional fields to recalculate.
  bool HasCalculations() const;
  // Whether the file asks for a recalculation or a re-sort it has not had.
  bool RecalculationPending() const;
  // The whole-database recalculation a person asks for (Records >
  // Recalculate All Records): the records it changes are stamped as
  // edited. The number of records changed.
  int RecalculateAll();
  // The row of the first match at or after startRow, or -1.
  int Find(const FindRequest& request, int startRow);
  bool HasQuickSearchField() const;
  void SetQuickSearch(const QString& text);
  QString QuickSearchText() const;

  // ---- permissions and records ------------------------------------------
  Permission PermissionFor(RecordOperation op) const;
  bool PermissionPasswordMatches(const QString& entered) const;
  // Checks a permission password entered for an operation that asks for
  // it; when it matches, the operation is permitted from now on.
  bool UnlockOperation(RecordOperation op, const QString& entered);
  bool AtRecordLimit() const;
  // A new record with its initial values, saved at its sorted place; its
  // record number, or -1 with the reason in `why`.
  int AddNewRecord(QString* why = nullptr);
  // Deletes the record (logged for synchronisation) and rebuilds the
  // filter table. False, with the reason in `why`, when it was refused or
  // there is no such record.
  bool DeleteRecord(int record, QString* why = nullptr);
  // The same, as the record form deletes: with `linked`, the record's
  // linked records in the child databases too (see LinkedDeletion).
  bool DeleteRecord(int record, corvane::LinkedChanges* linked, QString* why);
  // Stores the record form's working record as the form saves it (save-time
  // values, recalculation, the save at its sorted place, previous-record
  // calculations, filter table), after the guards of an edit of the record
  // (EditRefusal) or, when isNew, of an addition (AddRefusal). `record`
  // follows the record. False, with the reason in `why`, when refused or
  // not stored.
  bool SaveFormRecord(std::vector<std::uint8_t>& working, int* record, bool isNew, QString* why = nullptr);

  // The engine document, for the adapters that hand it to the engine's
  // operations (links, popup lists, the record form, undo states).
  corvane::Document& EngineDocument() { return *document_; }
  const corvane::Document& EngineDocument() const { return *document_; }
  // The database as the design pages read it: read only (design changes
  // go through engine/DocumentDesign.h on EngineDocument()).
  const corvane::Database& DesignView() const { return *db_; }
  // Whether this is the database the document holds (a linked deletion
  // names the open databases it changed).
  bool HoldsDatabase(const corvane::Database* db) const { return db != nullptr && db == db_; }
  // The document's own engine context: its formats, delimited-text
  // settings, clock and identities.
  EngineContext& Context() { return *context_; }
  // Takes the other engine's document and context, leaving it an empty
  // pair.
  void TakeOver(DocumentDatabase& other);

 private:
  // The engine's code of a record operation, as its permission checks take it.
  static int PermissionCode(RecordOperation op);
  // Opens the file into a new document (DocumentOpener::Open); the
  // document held is replaced only when the open succeeds.
  OpenOutcome OpenDocument(const QString& path, const OpenQuestions* questions, QString* why);
  void Adopt(std::unique_ptr<corvane::Document> document);
  // A save's answer: true, or false with why in `why`.
  bool SaveAnswer(const corvane::Result& saved, QString* why) const;

  FormatSettings formats_;
  // Declared before the document, which refers to it: destroyed after it.
  std::unique_ptr<EngineContext> context_;
  // Holds the passwords given at the open, for a reading again and the
  // operations that ask for the permission password.
  DocumentOpener opener_;
  std::unique_ptr<corvane::Document> document_;
  corvane::Database* db_ = nullptr;  // the document's database
};

}  // namespace corvane::app
