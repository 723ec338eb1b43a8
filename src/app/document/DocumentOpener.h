// Opening a database file into an engine document as the user opens it:
// the permission password of a guarded open and the encryption password
// of records held enciphered are asked of the caller's questions, a file
// that cannot be read or may not be opened is told in the window's words,
// and a damaged file opens read-only (the document keeps what the check
// found). The passwords given are held for the document's later
// questions: a reading again of the same file answers with them, and an
// operation's permission password is added once it was checked.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace corvane {
class Document;
class EngineContext;
}

namespace corvane::app {

enum class OpenOutcome { kOpened, kUnreadable, kDenied, kCancelled, kWrongPassword };

// What the user answers when a file's records are held enciphered.
struct EncryptionChoice {
  bool cancelled = false;           // the file is not opened
  std::optional<QString> password;  // none: open it locked
};
using PasswordCheck = std::function<bool(const QString& entered)>;

struct OpenQuestions {
  // The permission password of a guarded open; none: cancelled.
  std::function<std::optional<QString>()> permissionPassword;
  // Asked only when records are held enciphered; `matches` tells a right
  // encryption password from a wrong one. Not set: opened locked.
  std::function<EncryptionChoice(const PasswordCheck& matches)> encryptionPassword;
};

class DocumentOpener {
  Q_DECLARE_TR_FUNCTIONS(DocumentOpener)

 public:
  DocumentOpener();
  ~DocumentOpener();
  DocumentOpener(DocumentOpener&&) noexcept;
  DocumentOpener& operator=(DocumentOpener&&) noexcept;

  // Opens `path` into a new document on `context`, put in `opened` only
  // when the open succeeds (the reason otherwise in `why`). With
  // `questions` the file is a new one: it starts without passwords and
  // asks for what it needs; without, the file is read again answering
  // with the passwords held, asking nothing. The passwords of a
  // successful open are the ones held from then on.
  OpenOutcome Open(EngineContext& context, const QString& path, const OpenQuestions* questions,
                   std::unique_ptr<Document>* opened, QString* why);
  // Holds a permission password (engine text) that was checked for an
  // operation: the document's later questions are answered with it.
  void HoldPermissionPassword(std::string_view password);

  // The passwords given, shared with the question provider of the
  // document they opened (DocumentOpener.cpp).
  struct HeldPasswords;

 private:
  std::shared_ptr<HeldPasswords> held_;
};

}  // namespace corvane::app
