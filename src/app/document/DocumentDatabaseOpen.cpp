// The document behind a window: opening with every question the file asks,
// what the engine's document refuses (damaged files, enciphered values
// without their password, permissions), the one checked edit of a cell,
// adding and deleting records, and saving. Every decision is the engine
// document's; this file only converts text and passwords.
#include "app/document/DocumentDatabase.h"

#include "app/common/TextConvert.h"
#include "engine/Database.h"
#include "engine/Document.h"
#include "engine/EngineContext.h"

namespace corvane::app {

// The passwords given while the file was opened: a reading again answers
// with them, and an operation's permission password is added once checked.
// `asking` is set only while an open may ask the user.
struct DocumentDatabase::HeldPasswords {
  SecureString permission;
  SecureString encryption;
  bool hasPermission = false;
  bool hasEncryption = false;
  const OpenQuestions* asking = nullptr;
  const Document* opening = nullptr;
  bool cancelled = false;
};

namespace {

// Why a file could not be read, in the window's words.
QString UnreadableText(const Result& opened) {
  switch (opened.code) {
    case kCannotOpen:
      return QStringLiteral("The file cannot be opened for reading.");
    case kHeaderWrong:
      return QStringLiteral("The selected file is not a Corvane database file.");
    default:
      return opened.message.empty() ? QStringLiteral("The file cannot be read (error %1).").arg(opened.code)
                                    : FromEngineText(opened.message).trimmed();
  }
}

// An engine refusal as a sentence for an alert; empty when there is none.
QString Refusal(const Result& r) {
  if (r) return {};
  QString text = FromEngineText(r.message).trimmed();
  if (text.isEmpty()) return QStringLiteral("This cannot be done here.");
  text[0] = text[0].toUpper();
  if (!text.endsWith(QLatin1Char('.')) && !text.endsWith(QLatin1Char('!'))) text += QLatin1Char('.');
  return text;
}

// Answers the document's questions from the held passwords, and asks the
// user (while an open asks) for what is not held.
PasswordProvider ProviderFor(std::shared_ptr<DocumentDatabase::HeldPasswords> held) {
  return [held](PasswordKind kind, SecureString& password) {
    const bool permission = kind == PasswordKind::kPermission;
    SecureString& kept = permission ? held->permission : held->encryption;
    bool& has = permission ? held->hasPermission : held->hasEncryption;
    if (has) {
      password.Assign(kept.str());
      return true;
    }
    const DocumentDatabase::OpenQuestions* ask = held->asking;
    if (!ask) return false;
    std::optional<QString> entered;
    if (permission) {
      if (ask->permissionPassword) entered = ask->permissionPassword();
    } else if (ask->encryptionPassword && held->opening) {
      const Document& opening = *held->opening;
      const auto choice = ask->encryptionPassword([&opening](const QString& candidate) {
        const auto text = ToEngineText(candidate);
        return text && opening.EncryptionPasswordMatches(*text);
      });
      held->cancelled = choice.cancelled;
      entered = choice.password;
    }
    if (!entered) return false;
    const auto text = ToEngineText(*entered);
    if (!text) return false;
    kept.Assign(*text);
    has = true;
    password.Assign(*text);
    return true;
  };
}

}  // namespace

DocumentDatabase::DocumentDatabase()
    : context_(std::make_unique<EngineContext>()), held_(std::make_shared<HeldPasswords>()),
      document_(std::make_unique<Document>(*context_)), db_(&document_->database()) {
  SetFormats(formats_);
}
DocumentDatabase::~DocumentDatabase() = default;

void DocumentDatabase::Adopt(std::unique_ptr<Document> document) {
  document_ = std::move(document);
  db_ = &document_->database();
}

void DocumentDatabase::TakeOver(DocumentDatabase& other) {
  if (&other == this) return;
  // The document keeps its context: both move together, and the other
  // engine starts again with a fresh pair.
  context_ = std::move(other.context_);
  held_ = std::move(other.held_);
  Adopt(std::move(other.document_));
  formats_ = other.formats_;
  other.context_ = std::make_unique<EngineContext>();
  other.held_ = std::make_shared<HeldPasswords>();
  other.Adopt(std::make_unique<Document>(*other.context_));
  other.SetFormats(other.formats_);
}

DocumentDatabase::OpenOutcome DocumentDatabase::OpenDocument(const QString& path, const OpenQuestions* questions,
                                                         QString* why) {
  auto document = std::make_unique<Document>(*context_);
  // A new file starts without passwords; a reading again keeps them.
  auto held = questions ? std::make_shared<HeldPasswords>() : held_;
  held->asking = questions;
  held->opening = document.get();
  held->cancelled = false;
  DocumentQuestions asked;
  asked.passwords = ProviderFor(held);
  // Without the encryption password the records are kept as they are.
  asked.openLocked = true;
  const Result opened = document->Open(PathToEngine(path), asked);
  held->asking = nullptr;
  held->opening = nullptr;
  if (held->cancelled) return OpenOutcome::kCancelled;
  switch (opened.code) {
    case kResultOK:
      held_ = std::move(held);
      Adopt(std::move(document));
      return OpenOutcome::kOpened;
    case kOpenDenied:
      if (why) *why = QStringLiteral("This Database does not permit being opened directly.");
      return OpenOutcome::kDenied;
    case kPermissionPasswordMissing:
      return OpenOutcome::kCancelled;
    case kPermissionPasswordWrong:
    case kEncryptionPasswordWrong:
      if (why) *why = QStringLiteral("You must enter the correct password to continue.");
      return OpenOutcome::kWrongPassword;
    default:
      if (why) *why = UnreadableText(opened);
      return OpenOutcome::kUnreadable;
  }
}

bool DocumentDatabase::Open(const QString& path, QString* why) {
  return OpenDocument(path, nullptr, why) == OpenOutcome::kOpened;
}

DocumentDatabase::OpenOutcome DocumentDatabase::OpenAsUser(const QString& path,
                                                      const std::function<std::optional<QString>()>& askPassword,
                                                      QString* why) {
  OpenQuestions questions;
  questions.permissionPassword = askPassword;
  return OpenAsUser(path, questions, why);
}

DocumentDatabase::OpenOutcome DocumentDatabase::OpenAsUser(const QString& path, const OpenQuestions& questions,
                                                      QString* why) {
  return OpenDocument(path, &questions, why);
}

bool DocumentDatabase::Locked() const { return document_->Locked(); }
bool DocumentDatabase::Damaged() const { return document_->Damaged(); }

QStringList DocumentDatabase::Problems() const {
  QStringList lines;
  for (const std::string& p : document_->Problems()) lines << FromEngineText(p).trimmed();
  return lines;
}

QString DocumentDatabase::SaveRefusal() const {
  if (!Damaged()) return {};
  return QStringLiteral("This database file is damaged, so it was opened read-only; it is never saved over.");
}

QString DocumentDatabase::ImportRefusal() const {
  if (Damaged()) return SaveRefusal();
  if (document_->WholeRecordsEnciphered() && !document_->HoldsEncryptionPassword())
    return QStringLiteral("The records of this database are enciphered whole; records are imported only with the "
                          "encryption password, so that none is stored in clear beside them.");
  return {};
}

QString DocumentDatabase::AddRefusal() const { return Refusal(document_->MayAddRecord()); }

QString DocumentDatabase::EditRefusal(int record, int field) const {
  return Refusal(document_->MayEdit(record, field));
}

QString DocumentDatabase::DeleteRefusal(int record) const { return Refusal(document_->MayDelete(record)); }

bool DocumentDatabase::UnlockOperation(RecordOperation op, const QString& entered) {
  if (!PermissionPasswordMatches(entered)) return false;
  const auto text = ToEngineText(entered);
  held_->permission.Assign(*text);
  held_->hasPermission = true;
  return document_->AskPermission(PermissionCode(op)).ok();
}

bool DocumentDatabase::Save(QString* why) {
  // A database made here (an import into a new database) has no file it
  // was read from to guard: it is written as it is.
  const Result saved = document_->IsOpen() ? document_->Save() : db_->Save(db_->GetFileName());
  return SaveAnswer(saved, why);
}

bool DocumentDatabase::SaveAs(const QString& path, QString* why) {
  const std::string target = PathToEngine(path);
  if (document_->IsOpen()) return SaveAnswer(document_->SaveAs(target), why);
  const Result saved = db_->Save(target);
  if (saved) db_->SetFileName(target);
  return SaveAnswer(saved, why);
}

bool DocumentDatabase::SaveAnswer(const Result& saved, QString* why) const {
  if (saved) return true;
  if (why) {
    if (Damaged())
      *why = SaveRefusal();
    else
      *why = saved.message.empty() ? QStringLiteral("The file could not be written.") : Refusal(saved);
  }
  return false;
}

DocumentDatabase::CellWrite DocumentDatabase::SetCellText(int* record, int field, const QString& text, QString* why) {
  const auto refuse = [why](const QString& reason) {
    if (why) *why = reason;
    return CellWrite::kRefused;
  };
  const auto engineText = ToEngineText(text);
  if (!engineText) return refuse(QStringLiteral("The text holds characters that a database cannot store."));
  Document::Edit edit;
  const Result set = document_->SetFieldText(record, field, *engineText, Document::Fit::kRefuseLonger, &edit);
  if (!set) return refuse(Refusal(set));
  return edit.changed ? CellWrite::kWritten : CellWrite::kUnchanged;
}

int DocumentDatabase::AddNewRecord(QString* why) {
  // In a view of one parent's linked records, the new record is its child.
  int number = -1;
  const Result added = document_->AddRecord({}, &number, db_->LinkContext());
  if (!added) {
    if (why) *why = Refusal(added);
    return -1;
  }
  return number;
}

bool DocumentDatabase::DeleteRecord(int record, QString* why) { return DeleteRecord(record, nullptr, why); }

bool DocumentDatabase::DeleteRecord(int record, corvane::LinkedChanges* linked, QString* why) {
  const Result deleted = document_->DeleteRecord(record, linked);
  if (!deleted && why) *why = Refusal(deleted);
  return deleted.ok();
}

bool DocumentDatabase::SaveFormRecord(std::vector<std::uint8_t>& working, int* record, bool isNew, QString* why) {
  const Result saved = document_->SaveWorkingRecord(working, record, isNew);
  if (!saved && why) *why = Refusal(saved);
  return saved.ok();
}

}  // namespace corvane::app
