#include "app/document/DocumentOpener.h"

#include "app/common/TextConvert.h"
#include "engine/Document.h"
#include "engine/EngineContext.h"

#include <QCoreApplication>

namespace corvane::app {

// The passwords given while the file was opened: a reading again answers
// with them, and an operation's permission password is added once checked.
// `asking` is set only while an open may ask the user.
struct DocumentOpener::HeldPasswords {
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
      return QCoreApplication::translate("DocumentOpener", "The file cannot be opened for reading.");
    case kHeaderWrong:
      return QCoreApplication::translate("DocumentOpener", "The selected file is not a Corvane database file.");
    default:
      return opened.message.empty()
                 ? QCoreApplication::translate("DocumentOpener", "The file cannot be read (error %1).").arg(opened.code)
                 : FromEngineText(opened.message).trimmed();
  }
}

// Answers the document's questions from the held passwords, and asks the
// user (while an open asks) for what is not held.
PasswordProvider ProviderFor(std::shared_ptr<DocumentOpener::HeldPasswords> held) {
  return [held](PasswordKind kind, SecureString& password) {
    const bool permission = kind == PasswordKind::kPermission;
    SecureString& kept = permission ? held->permission : held->encryption;
    bool& has = permission ? held->hasPermission : held->hasEncryption;
    if (has) {
      password.Assign(kept.str());
      return true;
    }
    const OpenQuestions* ask = held->asking;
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

DocumentOpener::DocumentOpener() : held_(std::make_shared<HeldPasswords>()) {}
DocumentOpener::~DocumentOpener() = default;
DocumentOpener::DocumentOpener(DocumentOpener&&) noexcept = default;
DocumentOpener& DocumentOpener::operator=(DocumentOpener&&) noexcept = default;

OpenOutcome DocumentOpener::Open(EngineContext& context, const QString& path, const OpenQuestions* questions,
                                 std::unique_ptr<Document>* opened, QString* why) {
  auto document = std::make_unique<Document>(context);
  // A new file starts without passwords; a reading again keeps them.
  auto held = questions || !held_ ? std::make_shared<HeldPasswords>() : held_;
  held->asking = questions;
  held->opening = document.get();
  held->cancelled = false;
  DocumentQuestions asked;
  asked.passwords = ProviderFor(held);
  // Without the encryption password the records are kept as they are.
  asked.openLocked = true;
  const Result result = document->Open(PathToEngine(path), asked);
  held->asking = nullptr;
  held->opening = nullptr;
  if (held->cancelled) return OpenOutcome::kCancelled;
  switch (result.code) {
    case kResultOK:
      held_ = std::move(held);
      if (opened) *opened = std::move(document);
      return OpenOutcome::kOpened;
    case kOpenDenied:
      if (why) *why = tr("This Database does not permit being opened directly.");
      return OpenOutcome::kDenied;
    case kPermissionPasswordMissing:
      return OpenOutcome::kCancelled;
    case kPermissionPasswordWrong:
    case kEncryptionPasswordWrong:
      if (why) *why = tr("You must enter the correct password to continue.");
      return OpenOutcome::kWrongPassword;
    default:
      if (why) *why = UnreadableText(result);
      return OpenOutcome::kUnreadable;
  }
}

void DocumentOpener::HoldPermissionPassword(std::string_view password) {
  if (!held_) held_ = std::make_shared<HeldPasswords>();
  held_->permission.Assign(password);
  held_->hasPermission = true;
}

}  // namespace corvane::app
