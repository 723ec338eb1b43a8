// Opening a database as a user opens a document: the file, its open
// permission and permission password, and deciphering with the encryption
// password.
#include "engine/DatabaseOpen.h"

#include <utility>

#include "crypto/DatabaseCrypto.h"
#include "crypto/Permissions.h"

namespace corvane {
namespace {

// Clears the buffer before asking, so a provider that declines leaves no earlier text behind; a
// missing provider counts as declining.
bool Ask(const OpenOptions& options, PasswordKind kind, SecureString& password) {
  password.Clear();
  return options.passwords && options.passwords(kind, password);
}

}  // namespace

// Resets the deciphered counts first, so a caller sees zeros when the open fails before
// deciphering. Each refusal closes the file, records the message as the database's last error and
// returns it with its code.
Result OpenWithPasswords(Database& db, const std::string& path, const OpenOptions& options) {
  if (options.deciphered) *options.deciphered = DecipherCounts{};
  Result opened = db.OpenFile(path, options.problems);
  if (!opened) return opened;
  auto refuse = [&](int code, std::string why) {
    db.CloseFile();
    db.Error("%s", why.c_str());
    return Result::Fail(code, std::move(why));
  };

  // Any permission answer other than allowed or allowed with a password refuses the open.
  switch (OperationAllowed(db.GetMasterRecord(), kPermOpen)) {
    case kPermissionAllowed:
      break;
    case kPermissionWithPassword: {
      SecureString entered;
      if (!Ask(options, PasswordKind::kPermission, entered))
        return refuse(kPermissionPasswordMissing,
                      "Access Denied: This Database asks for its password before it is opened.");
      if (!PermissionPasswordMatches(db.GetMasterRecord(), entered.str()))
        return refuse(kPermissionPasswordWrong,
                      "Password Value Incorrect: You must enter the correct password to continue.");
      break;
    }
    default:
      return refuse(kOpenDenied, "Access Denied: This Database does not permit being opened directly.");
  }

  SecureString password;
  // A provider giving no encryption password is not an error: the database stays open with nothing
  // deciphered.
  if (!Ask(options, PasswordKind::kEncryption, password)) return Result::Ok();
  DecipherCounts counts;
  const int result = DecryptDatabase(db.Store(), password.str(), true, &counts);
  // The counts are handed back before the check below, so a caller sees them even when the
  // password is refused.
  if (options.deciphered) *options.deciphered = counts;
  // Nothing deciphered and something refused: the password is wrong even
  // though it got past the short verifier.
  if (result < 0 || (result == 0 && counts.deciphered == 0 && counts.failed > 0))
    return refuse(kEncryptionPasswordWrong,
                  "Password Value Incorrect: You must enter the correct password to continue.");
  // Re-enciphering on save and rebuilding the filter table happen only when at least one record
  // was deciphered.
  if (options.reencipherOnSave && counts.deciphered > 0) db.Store().ReencryptOnSave(password.str());
  if (counts.deciphered > 0) db.CreateFilterTable();
  return Result::Ok();
}

}  // namespace corvane
