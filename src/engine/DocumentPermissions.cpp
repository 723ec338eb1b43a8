// The document's permission answers and their messages.
#include "engine/DocumentPermissions.h"

#include "crypto/Permissions.h"
#include "engine/DocumentCodes.h"

namespace corvane {
namespace {

// These words complete the password prompt; any unlisted operation reads as deleting the database.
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

// Like OperationWords, any unlisted operation gets the text about deleting the database.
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

// The checks run in order: open, inspect-only (which refuses every operation, opening included),
// then the database's own answer.
Result DocumentPermissions::Permitted(int operation) const {
  if (!state_->open) return Result::Fail(kDocumentNotOpen, "No database is open.");
  if (state_->inspectOnly)
    return Result::Fail(kOperationDenied, "the database was opened for reading only; it cannot be changed here");
  switch (CheckPermissions(state_->db->GetMasterRecord(), operation)) {
    case kPermAllowed:
      return Result::Ok();
    case kPermPassword:
      // The password given at the open is the same one.
      if (state_->permissionPasswordGiven) return Result::Ok();
      return Result::Fail(kOperationNeedsPassword,
                          "Access Denied: This Database asks for its password before " + OperationWords(operation) + ".");
    // View-only refuses editing with its own code; every other operation falls through to the
    // plain refusal.
    case kPermViewOnly:
      if (operation == kPermEdit)
        return Result::Fail(kOperationViewOnly, "Access Temporarily Denied: View Only Support still in Development..");
      [[fallthrough]];
    // This also covers any answer from CheckPermissions not listed above.
    default:
      return Result::Fail(kOperationDenied, DeniedText(operation));
  }
}

// Only a kOperationNeedsPassword refusal leads to a prompt; Ok and every other refusal are
// returned unchanged.
Result DocumentPermissions::Ask(int operation) {
  Result permitted = Permitted(operation);
  if (permitted || permitted.code != kOperationNeedsPassword) return permitted;
  SecureString entered;
  // With no provider, or a provider that returns false, the refusal keeps the original prompt text
  // under the missing-password code.
  if (!state_->passwords || !state_->passwords(PasswordKind::kPermission, entered))
    return Result::Fail(kPermissionPasswordMissing, permitted.message);
  if (!PermissionPasswordMatches(state_->db->GetMasterRecord(), entered.str()))
    return Result::Fail(kPermissionPasswordWrong,
                        "Password Value Incorrect: You must enter the correct password to continue.");
  // Stored in the shared state, so later Permitted calls for any operation pass without asking
  // again.
  state_->permissionPasswordGiven = true;
  return Result::Ok();
}

// Only compares; unlike Ask it does not record the password as given.
bool DocumentPermissions::PasswordMatches(const std::string& entered) const {
  return PermissionPasswordMatches(state_->db->GetMasterRecord(), entered);
}

}  // namespace corvane
