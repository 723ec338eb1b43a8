// The permissions of a document's operations: whether the database allows
// an operation, wants its permission password first, or refuses it (with
// the message to show), and asking for that password. The database has one
// permission password: once given, at the open or here, it counts for
// every operation.
#pragma once

#include <string>

#include "base/Result.h"
#include "engine/DocumentState.h"

namespace corvane {

class DocumentPermissions {
 public:
  explicit DocumentPermissions(DocumentState& state) : state_(&state) {}

  // Ok when the operation (kPermAdd, kPermEdit, ...) is allowed, or the
  // permission password was given; otherwise kDocumentNotOpen,
  // kOperationDenied, kOperationViewOnly or kOperationNeedsPassword.
  Result Permitted(int operation) const;
  // Permitted, asking the open's provider for the permission password when
  // the operation wants it (kPermissionPasswordMissing,
  // kPermissionPasswordWrong when it is not given or not the one).
  Result Ask(int operation);
  // Whether `entered` is the database's permission password.
  bool PasswordMatches(const std::string& entered) const;

 private:
  DocumentState* state_;
};

}  // namespace corvane
