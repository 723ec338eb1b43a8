// The document: one database file as a person opens, reads, edits and
// saves it, with every guard in one place. The command-line tool and the
// desktop app open databases only through it.
//
// Opening asks every question the file raises: the open permission, the
// permission password and, where records or fields are enciphered, the
// encryption password (given: the records are deciphered in memory and
// enciphered again at every save). Without the encryption password the
// document either does not open or, when asked to, opens locked:
// enciphered values stay as stored, are shown marked and are never edited,
// and no record is added beside records enciphered whole. A file the
// structural check calls damaged opens read-only: it is never saved, over
// itself or to another file, because values the check cannot place would
// be lost.
//
// Every edit of a field from text goes through SetFieldText, which checks
// the text once against the field (type, formats, size, popup list, who
// fills it) and stores it with what follows a record's save.
//
// Result codes (Result::code; 1 is success). The open passes on the file
// codes of Database::Open (1000-1003, 3001) and its own:
//   kOpenDenied (2001), kPermissionPasswordMissing (2002),
//   kPermissionPasswordWrong (2003), kEncryptionPasswordWrong (2004).
// The document adds the kDocument... codes (engine/DocumentCodes.h);
// kFieldTextRefused (5003, engine/TypedText.h) is a text the field cannot
// take.
// Messages are Windows-1252 text for the person who asked.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Database.h"
#include "engine/DocumentCodes.h"
#include "engine/DocumentGuards.h"
#include "engine/DocumentPermissions.h"
#include "engine/DocumentState.h"
#include "engine/EngineContext.h"
#include "engine/RecordEdits.h"
#include "base/Result.h"

namespace corvane {

struct DocumentQuestions {
  PasswordProvider passwords;  // asked for kPermission and kEncryption (see engine/Database.h)
  bool openLocked = false;     // true: without the encryption password the document opens locked
  // The file only, as tools that show a file's structure or copy it read
  // it: no permission or password is asked for, nothing is deciphered, and
  // no record may be added, edited or deleted (the document may still be
  // saved to another file as it was read).
  bool inspectOnly = false;
};

class Document {
 public:
  explicit Document(EngineContext& context);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // ---- opening -------------------------------------------------------------
  // Reads the file (checking its bytes as read), then the open permission
  // and its password, then, where anything is enciphered, the encryption
  // password. A failed open leaves the document closed.
  Result Open(const std::string& path, const DocumentQuestions& questions);
  bool IsOpen() const { return state_.open; }
  // Starts a new, empty database named `name` (Windows-1252) with no file
  // yet, as a database made on the desktop starts: open, sound, every
  // operation permitted. Save is refused until SaveAs gives it a file.
  void StartNew(const std::string& name);
  // Enciphered values are present and were not deciphered: they are shown
  // marked and never edited.
  bool Locked() const { return state_.locked; }
  // The file check found problems: read-only, never saved.
  bool Damaged() const { return !state_.problems.empty(); }
  // The check's lines (empty when the file is sound).
  const std::vector<std::string>& Problems() const { return state_.problems; }
  // Records that stayed enciphered although the password was given (a wrong
  // password that passed the short verifier for them).
  int RecordsNotDeciphered() const { return state_.notDeciphered; }
  // Records are enciphered whole in this database (a new record would be
  // written in clear unless the password is held).
  bool WholeRecordsEnciphered() const { return state_.wholeRecords; }
  // The password deciphered the records and enciphers them at save.
  bool HoldsEncryptionPassword() const { return state_.deciphered; }
  // Whether a password (Windows-1252) is the one the file's values are
  // enciphered with, by the schema's check value; the empty text never is.
  bool EncryptionPasswordMatches(const std::string& password) const;
  // Whether the field of the record is held enciphered (the record
  // enciphered whole, or the field enciphered in it).
  bool FieldEnciphered(int record, int field) const;
  // Whether the record is held enciphered whole or has fields enciphered.
  bool RecordEnciphered(int record) const;

  // ---- permissions ---------------------------------------------------------
  // Asks the permission password (through the open's provider) for an
  // operation that wants it (kPermAdd, kPermEdit, kPermDelete, ...). The
  // database has one permission password: once given, here or at the open,
  // it counts for every operation. Ok when the operation is allowed or now
  // permitted; otherwise the refusal (kOperationDenied, kOperationViewOnly,
  // kPermissionPasswordMissing, kPermissionPasswordWrong).
  Result AskPermission(int operation);
  // Whether `entered` is the database's permission password.
  bool PermissionPasswordMatches(const std::string& entered) const;

  // ---- what may be done ----------------------------------------------------
  // Ok, or the refusal with the message to show.
  Result MayAddRecord() const;  // permissions, locked whole-record encryption, damage, record limit
  // Permissions, an enciphered record or field while locked, damage, a
  // field that takes no text. field < 0: the record as a whole.
  Result MayEdit(int record, int field) const;
  Result MayDelete(int record) const;
  // Whether the field is one set from text at all (kFieldTakesNoText for an
  // unused field, Calculated, Conditional, Link, Linked, Image, Heading,
  // Relationship, External).
  Result FieldTakesText(int field) const;
  // Whether the field's popup list may be changed (engine/DocumentPopups.h):
  // a sound document, the edit permission, a used field, and, while
  // enciphered values are locked, no record holding the field enciphered.
  Result MayChangePopupList(int field) const;

  // ---- editing -------------------------------------------------------------
  using Fit = TextFit;     // kRefuseLonger, kCutLonger
  using Edit = FieldEdit;  // changed: the record was stored; cut: the text was cut to the field's size
  // The one edit of a field from text (Windows-1252): checks the text and
  // stores it with the save-time values and calculations that follow, or
  // refuses with the message to show. A text that leaves the field as it is
  // is no edit (the record and its stamps stay). *record follows the record
  // when the sort moves it.
  Result SetFieldText(int* record, int field, std::string_view text, Fit fit = Fit::kRefuseLonger,
                      Edit* edit = nullptr);
  // What SetFieldText would store for the text, without storing it: the
  // text to hand to SetFieldStr, cut when fit allows (then *cut is set).
  Result CheckFieldText(int field, std::string_view text, Fit fit, std::string& stored,
                        bool* cut = nullptr) const;

  using FieldText = FieldTextValue;  // a field and its text (Windows-1252)
  // Adds a record as the record form makes one (initial values, then the
  // given texts, save-time values, calculations, sorted place); with
  // `parent`, as a child of that record. *record receives its index. Every
  // text is checked before anything is stored.
  Result AddRecord(std::span<const FieldText> values, int* record, const DBLinkInfoType* parent = nullptr,
                   Fit fit = Fit::kRefuseLonger);
  // Deletes a record as the record form does (with its linked records when
  // `linked` is given, see DeleteRecordFromForm).
  Result DeleteRecord(int record, LinkedChanges* linked = nullptr);
  // Stores the record form's working record (loaded with LoadRecordForForm)
  // as SaveRecordToPDB does: save-time values, recalculation, the save at
  // its sorted place, the previous-record calculations, the filter table.
  // An existing record is checked as MayEdit(*record, -1) checks it, and a
  // field still enciphered in it must hold its stored bytes; a new record
  // (isNew) as MayAddRecord checks it. Nothing is stored when refused.
  // *record receives where the record now is.
  Result SaveWorkingRecord(WorkingRecord& working, int* record, bool isNew);

  // ---- saving --------------------------------------------------------------
  // Writes the file it was opened from (enciphering again what was
  // deciphered). Refused when Damaged().
  Result Save();
  // Writes the database to another file, which it is then the document of.
  // Refused when Damaged().
  Result SaveAs(const std::string& path);

  Database& database() { return *state_.db; }
  const Database& database() const { return *state_.db; }
  const std::string& Path() const { return state_.path; }

 private:
  void Reset();

  EngineContext* context_;
  // The parts keep the address of the state: the document is never copied
  // or moved.
  DocumentState state_;
  DocumentPermissions permissions_{state_};
  DocumentGuards guards_{state_, permissions_};
  RecordEdits editor_{state_, guards_};
};

}  // namespace corvane
