// The document's life: opening with every question the file raises, the
// permissions of its operations, and saving.
#include "engine/Document.h"

#include "crypto/Permissions.h"
#include "crypto/Verifier.h"
#include "storage/RecordLayout.h"

namespace corvane {
namespace {

// Which kinds of encryption the records show as they are held.
struct Enciphered {
  bool wholeRecords = false;
  bool fields = false;
};

Enciphered FindEnciphered(const Database& db) {
  Enciphered found;
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    RecordHeader header;
    if (!GetHeaderOfRecord(db.GetRawRecord(i), header)) continue;
    found.wholeRecords = found.wholeRecords || (header.flags & kFlagRecordEnciphered) != 0;
    found.fields = found.fields || (header.flags & kFlagFieldsEnciphered) != 0;
    if (found.wholeRecords && found.fields) break;
  }
  return found;
}

std::string OperationWords(int operation) {
  switch (operation) {
    case kPermOpen: return "it is opened";
    case kPermAdd: return "records are added";
    case kPermEdit: return "records are edited";
    case kPermDelete: return "records are deleted";
    case kPermProperties: return "its properties are changed";
    default: return "it is deleted";
  }
}

std::string DeniedText(int operation) {
  switch (operation) {
    case kPermAdd: return "Access Denied: This Database does not permit records being added.";
    case kPermEdit: return "Access Denied: This Database does not permit records being edited.";
    case kPermDelete: return "Access Denied: This Database does not permit records being deleted.";
    case kPermProperties: return "Access Denied: This Database does not permit its properties being changed.";
    case kPermOpen: return "Access Denied: This Database does not permit being opened directly.";
    default: return "Access Denied: This Database does not permit being deleted.";
  }
}

}  // namespace

Document::Document(EngineContext& context)
    : context_(&context), db_(std::make_unique<Database>(context)) {}

Document::~Document() = default;

void Document::Reset() {
  db_ = std::make_unique<Database>(*context_);
  passwords_ = nullptr;
  path_.clear();
  problems_.clear();
  open_ = deciphered_ = locked_ = wholeRecords_ = permissionPasswordGiven_ = inspectOnly_ = false;
  notDeciphered_ = 0;
}

Result Document::Open(const std::string& path, const DocumentQuestions& questions) {
  Reset();
  bool permissionAsked = false;
  bool encryptionAsked = false;
  bool given = false;  // the encryption password was given (and, once opened, accepted)
  SecureString encryption;
  OpenOptions options;
  DecipherCounts counts;
  options.deciphered = &counts;
  options.problems = &problems_;
  options.passwords = [&](PasswordKind kind, SecureString& password) {
    if (kind == PasswordKind::kPermission) {
      permissionAsked = true;
      return questions.passwords && questions.passwords(kind, password);
    }
    // Only where something is enciphered, or whole records will be.
    const Enciphered found = FindEnciphered(*db_);
    if (!found.wholeRecords && !found.fields && !db_->IsDatabaseEncrypted()) return false;
    encryptionAsked = true;
    if (!questions.passwords || !questions.passwords(kind, password)) return false;
    encryption.Assign(password.str());
    given = true;
    return true;
  };
  Result opened = questions.inspectOnly ? db_->OpenFile(path, &problems_) : db_->Open(path, options);
  if (!opened) {
    std::vector<std::string> problems = std::move(problems_);
    Reset();
    problems_ = std::move(problems);  // what the check found stays for the caller to show
    return opened;
  }
  if (encryptionAsked && !given && !questions.openLocked) {
    Reset();
    return Result::Fail(kEncryptionPasswordMissing,
                        "This Database holds enciphered values; its encryption password is needed to open it.");
  }
  path_ = path;
  passwords_ = questions.passwords;
  inspectOnly_ = questions.inspectOnly;
  permissionPasswordGiven_ = permissionAsked;
  notDeciphered_ = counts.failed;
  if (given) {
    deciphered_ = true;
    // Whole records are enciphered at save even when there were none to
    // decipher, so that a record added now is not written in clear.
    db_->Store().ReencryptOnSave(encryption.str());
  }
  const Enciphered left = FindEnciphered(*db_);
  wholeRecords_ = db_->IsDatabaseEncrypted() || left.wholeRecords;
  locked_ = left.wholeRecords || left.fields || (wholeRecords_ && !deciphered_);
  open_ = true;
  return Result::Ok();
}

Result Document::Permitted(int operation) const {
  if (!open_) return Result::Fail(kDocumentNotOpen, "No database is open.");
  if (inspectOnly_)
    return Result::Fail(kOperationDenied, "the database was opened for reading only; it cannot be changed here");
  switch (CheckPermissions(db_->GetMasterRecord(), operation)) {
    case kPermAllowed:
      return Result::Ok();
    case kPermPassword:
      // The password given at the open is the same one.
      if (permissionPasswordGiven_) return Result::Ok();
      return Result::Fail(kOperationNeedsPassword,
                          "Access Denied: This Database asks for its password before " + OperationWords(operation) + ".");
    case kPermViewOnly:
      if (operation == kPermEdit)
        return Result::Fail(kOperationViewOnly, "Access Temporarily Denied: View Only Support still in Development..");
      [[fallthrough]];
    default:
      return Result::Fail(kOperationDenied, DeniedText(operation));
  }
}

Result Document::AskPermission(int operation) {
  Result permitted = Permitted(operation);
  if (permitted || permitted.code != kOperationNeedsPassword) return permitted;
  SecureString entered;
  if (!passwords_ || !passwords_(PasswordKind::kPermission, entered))
    return Result::Fail(kPermissionPasswordMissing, permitted.message);
  if (!corvane::PermissionPasswordMatches(db_->GetMasterRecord(), entered.str()))
    return Result::Fail(kPermissionPasswordWrong,
                        "Password Value Incorrect: You must enter the correct password to continue.");
  permissionPasswordGiven_ = true;
  return Result::Ok();
}

Result Document::NotDamaged() const {
  if (!open_) return Result::Fail(kDocumentNotOpen, "No database is open.");
  if (problems_.empty()) return Result::Ok();
  std::string text = "The file is damaged (" + problems_.front();
  if (problems_.size() > 1) text += ", and " + std::to_string(problems_.size() - 1) + " more";
  return Result::Fail(kDocumentDamaged, text + "); it is opened read-only and never saved.");
}

Result Document::Save() {
  if (Result ok = NotDamaged(); !ok) return ok;
  return db_->Save(db_->GetFileName());
}

Result Document::SaveAs(const std::string& path) {
  if (Result ok = NotDamaged(); !ok) return ok;
  Result saved = db_->Save(path);
  if (!saved) return saved;
  db_->SetFileName(path);
  path_ = path;
  return saved;
}

bool Document::EncryptionPasswordMatches(const std::string& password) const {
  return !password.empty() && MatchesPreviousPassword(db_->GetMasterRecord(), password) != 0;
}

}  // namespace corvane
