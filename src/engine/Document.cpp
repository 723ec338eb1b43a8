// The document's life: opening with every question the file raises, and
// saving; its permissions, guards and record edits are handed to its parts.
#include "engine/Document.h"

#include <utility>

#include "crypto/Verifier.h"
#include "engine/EncipheredRecords.h"
#include "engine/WorkingRecordSave.h"

namespace corvane {

Document::Document(EngineContext& context) : context_(&context) {
  // A Document always holds a Database, even before Open.
  state_.db = std::make_unique<Database>(context);
}

Document::~Document() = default;

void Document::Reset() {
  auto db = std::make_unique<Database>(*context_);
  // state_ is replaced whole, which drops the old Database along with the path, problems and
  // flags.
  state_ = DocumentState{};
  state_.db = std::move(db);
}

Result Document::Open(const std::string& path, const DocumentQuestions& questions) {
  // Open starts from a reset document, so nothing of a previous file remains.
  Reset();
  Database& db = *state_.db;
  bool permissionAsked = false;
  bool encryptionAsked = false;
  bool given = false;  // the encryption password was given (and, once opened, accepted)
  SecureString encryption;
  OpenOptions options;
  DecipherCounts counts;
  // The open reports the values it failed to decipher through counts, and writes its problems
  // straight into state_.
  options.deciphered = &counts;
  options.problems = &state_.problems;
  // Called by the open when it needs a password. It answers whether one was put into `password`.
  options.passwords = [&](PasswordKind kind, SecureString& password) {
    if (kind == PasswordKind::kPermission) {
      permissionAsked = true;
      // The permission password goes straight to the caller. Asking is recorded even when no
      // password is given.
      return questions.passwords && questions.passwords(kind, password);
    }
    // Only where something is enciphered, or whole records will be.
    const EncipheredKinds found = FindEnciphered(db);
    if (!found.wholeRecords && !found.fields && !db.IsDatabaseEncrypted()) return false;
    // Recorded before the caller answers, so that a refused password can be told apart from one
    // never asked for.
    encryptionAsked = true;
    if (!questions.passwords || !questions.passwords(kind, password)) return false;
    // The password is copied out because it is needed after the callback returns, to encipher
    // again at save.
    encryption.Assign(password.str());
    given = true;
    return true;
  };
  // An inspect-only open passes no options, so no password callback runs and no counts are
  // gathered.
  Result opened = questions.inspectOnly ? db.OpenFile(path, &state_.problems) : db.Open(path, options);
  if (!opened) {
    // The problems are moved out before Reset, which would otherwise clear them.
    std::vector<std::string> problems = std::move(state_.problems);
    Reset();
    state_.problems = std::move(problems);  // what the check found stays for the caller to show
    return opened;
  }
  // A password was asked for and not given. The open fails unless the caller accepts a locked
  // document.
  if (encryptionAsked && !given && !questions.openLocked) {
    Reset();
    return Result::Fail(kEncryptionPasswordMissing,
                        "This Database holds enciphered values; its encryption password is needed to open it.");
  }
  state_.path = path;
  state_.passwords = questions.passwords;
  state_.inspectOnly = questions.inspectOnly;
  // Set when the permission password was asked for, whatever the answer.
  state_.permissionPasswordGiven = permissionAsked;
  state_.notDeciphered = counts.failed;
  if (given) {
    state_.deciphered = true;
    // Whole records are enciphered at save even when there were none to
    // decipher, so that a record added now is not written in clear.
    db.Store().ReencryptOnSave(encryption.str());
  }
  // What is still enciphered after the open decides the lock.
  const EncipheredKinds left = FindEnciphered(db);
  state_.wholeRecords = db.IsDatabaseEncrypted() || left.wholeRecords;
  // The document is locked while any values or records remain enciphered, or while the database is
  // whole-record encrypted and was not deciphered.
  state_.locked = left.wholeRecords || left.fields || (state_.wholeRecords && !state_.deciphered);
  state_.open = true;
  return Result::Ok();
}

bool Document::EncryptionPasswordMatches(const std::string& password) const {
  // An empty password never matches; a non-zero answer is a match.
  return !password.empty() && MatchesPreviousPassword(state_.db->GetMasterRecord(), password) != 0;
}

bool Document::FieldEnciphered(int record, int field) const {
  return FieldHeldEnciphered(*state_.db, record, field);
}

bool Document::RecordEnciphered(int record) const { return RecordHeldEnciphered(*state_.db, record); }

Result Document::AskPermission(int operation) { return permissions_.Ask(operation); }

bool Document::PermissionPasswordMatches(const std::string& entered) const {
  return permissions_.PasswordMatches(entered);
}

Result Document::MayAddRecord() const { return guards_.MayAddRecord(); }

Result Document::MayEdit(int record, int field) const { return guards_.MayEdit(record, field); }

Result Document::MayDelete(int record) const { return guards_.MayDelete(record); }

Result Document::FieldTakesText(int field) const { return guards_.FieldTakesText(field); }

Result Document::MayChangePopupList(int field) const { return guards_.MayChangePopupList(field); }

Result Document::SetFieldText(int* record, int field, std::string_view text, Fit fit, Edit* edit) {
  return editor_.SetFieldText(record, field, text, fit, edit);
}

Result Document::CheckFieldText(int field, std::string_view text, Fit fit, std::string& stored, bool* cut) const {
  return editor_.CheckFieldText(field, text, fit, stored, cut);
}

Result Document::AddRecord(std::span<const FieldText> values, int* record, const DBLinkInfoType* parent, Fit fit) {
  return editor_.AddRecord(values, record, parent, fit);
}

Result Document::DeleteRecord(int record, LinkedChanges* linked) { return editor_.DeleteRecord(record, linked); }

Result Document::SaveWorkingRecord(WorkingRecord& working, int* record, bool isNew) {
  // Working-record saves are checked by the guards against the document's state before they are
  // written.
  return SaveGuardedWorkingRecord(state_, guards_, working, record, isNew);
}

void Document::StartNew(const std::string& name) {
  Reset();
  state_.db->Store().SetDatabaseName(name);
  state_.open = true;
}

Result Document::Save() {
  // A damaged document is not saved, and the guard's failure is returned as it is.
  if (Result ok = guards_.NotDamaged(); !ok) return ok;
  if (state_.db->GetFileName().empty())
    return Result::Fail(kDocumentHasNoFile, "The database has no file yet: save it as a file first.");
  // Saves to the Database's own file name, not to state_.path.
  return state_.db->Save(state_.db->GetFileName());
}

Result Document::SaveAs(const std::string& path) {
  if (Result ok = guards_.NotDamaged(); !ok) return ok;
  Database& db = *state_.db;
  // The name and path change only after a successful save, so a failed SaveAs keeps the old file
  // as the target.
  Result saved = db.Save(path);
  if (!saved) return saved;
  db.SetFileName(path);
  state_.path = path;
  return saved;
}

}  // namespace corvane
