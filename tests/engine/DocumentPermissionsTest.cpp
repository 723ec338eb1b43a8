// The document's permission answers on a schema held in memory: each
// operation under each setting, and the one permission password that,
// once given, counts for every guarded operation.
#include "engine/DocumentPermissions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/DocumentCodes.h"

namespace corvane::testing {
namespace {

// Checks DocumentPermissions against a DocumentState. OpenState gives that state an initialised
// in-memory database and marks it open. A parameterised table sets one operation's permission in
// the master record and expects Permitted to give an exact code and message. Further tests cover
// closed or inspect-only states, the single permission password and Ask without a password
// provider. The DocumentPermissions object is built on the state before the state changes, and its
// answers follow those changes.
DocumentState OpenState(EngineContext& context) {
  DocumentState state;
  state.db = std::make_unique<Database>(context);
  state.db->Init();
  state.open = true;
  return state;
}

// One row of the table: the operation, its setting, and the code and message expected.
struct PermissionCase {
  int operation;
  int setting;
  int code;  // 1: permitted
  const char* message;
};

class PermissionAnswers : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(PermissionAnswers, GiveTheCodeAndMessage) {
  const PermissionCase& c = GetParam();
  EngineContext context;
  DocumentState state = OpenState(context);
  // Only this operation's setting changes; every other operation keeps what Init gave it.
  SetPermissions(state.db->GetMasterRecord(), c.operation, c.setting);
  const DocumentPermissions permissions(state);
  const Result answer = permissions.Permitted(c.operation);
  EXPECT_EQ(answer.code, c.code);
  EXPECT_EQ(answer.message, c.message);
}

// Allowed gives code 1 with an empty message. Not allowed and password settings each have wording
// for the operation, and view only gets its own code only for editing.
INSTANTIATE_TEST_SUITE_P(
    EveryOperation, PermissionAnswers,
    ::testing::Values(
        PermissionCase{kPermAdd, kPermAllowed, 1, ""},
        PermissionCase{kPermAdd, kPermNotAllowed, kOperationDenied,
                       "Access Denied: This Database does not permit records being added."},
        PermissionCase{kPermEdit, kPermNotAllowed, kOperationDenied,
                       "Access Denied: This Database does not permit records being edited."},
        PermissionCase{kPermDelete, kPermNotAllowed, kOperationDenied,
                       "Access Denied: This Database does not permit records being deleted."},
        PermissionCase{kPermProperties, kPermNotAllowed, kOperationDenied,
                       "Access Denied: This Database does not permit its properties being changed."},
        PermissionCase{kPermOpen, kPermNotAllowed, kOperationDenied,
                       "Access Denied: This Database does not permit being opened directly."},
        PermissionCase{kPermDeleteDatabase, kPermNotAllowed, kOperationDenied,
                       "Access Denied: This Database does not permit being deleted."},
        // View only is its own refusal for editing, a plain denial elsewhere.
        PermissionCase{kPermEdit, kPermViewOnly, kOperationViewOnly,
                       "Access Temporarily Denied: View Only Support still in Development.."},
        PermissionCase{kPermAdd, kPermViewOnly, kOperationDenied,
                       "Access Denied: This Database does not permit records being added."},
        PermissionCase{kPermAdd, kPermPassword, kOperationNeedsPassword,
                       "Access Denied: This Database asks for its password before records are added."},
        PermissionCase{kPermEdit, kPermPassword, kOperationNeedsPassword,
                       "Access Denied: This Database asks for its password before records are edited."},
        PermissionCase{kPermDelete, kPermPassword, kOperationNeedsPassword,
                       "Access Denied: This Database asks for its password before records are deleted."},
        PermissionCase{kPermProperties, kPermPassword, kOperationNeedsPassword,
                       "Access Denied: This Database asks for its password before its properties are changed."},
        PermissionCase{kPermOpen, kPermPassword, kOperationNeedsPassword,
                       "Access Denied: This Database asks for its password before it is opened."},
        PermissionCase{kPermDeleteDatabase, kPermPassword, kOperationNeedsPassword,
                       "Access Denied: This Database asks for its password before it is deleted."}));

TEST(DocumentPermissions, NothingIsPermittedWhenClosedOrOnlyInspected) {
  EngineContext context;
  DocumentState state = OpenState(context);
  const DocumentPermissions permissions(state);
  state.inspectOnly = true;
  // The state is open, but inspect-only still denies.
  EXPECT_EQ(permissions.Permitted(kPermAdd).code, kOperationDenied);
  state.open = false;
  // Once the state is also closed, not-open is reported instead of the inspect-only denial.
  EXPECT_EQ(permissions.Permitted(kPermAdd).code, kDocumentNotOpen);
}

TEST(DocumentPermissions, OnePasswordGivenOnceCountsForEveryOperation) {
  EngineContext context;
  DocumentState state = OpenState(context);
  MasterRecord& m = state.db->GetMasterRecord();
  SetPermissions(m, kPermAdd, kPermPassword);
  SetPermissions(m, kPermDelete, kPermPassword);
  SetFixedText(m.Password, "Tiger");
  int asked = 0;
  // Answers only permission prompts, giving the wrong case first, and counts how often it is
  // asked.
  state.passwords = [&asked](PasswordKind kind, SecureString& password) {
    if (kind != PasswordKind::kPermission) return false;
    password.Assign(asked++ == 0 ? "tiger" : "Tiger");  // wrong case first
    return true;
  };
  DocumentPermissions permissions(state);

  // PasswordMatches compares case-sensitively, and a match does not mark the password as given.
  EXPECT_FALSE(permissions.PasswordMatches("tiger"));
  EXPECT_TRUE(permissions.PasswordMatches("Tiger"));
  // The first Ask gets the wrong case, so it fails and nothing is recorded.
  EXPECT_EQ(permissions.Ask(kPermAdd).code, kPermissionPasswordWrong);
  EXPECT_FALSE(state.permissionPasswordGiven);
  EXPECT_TRUE(permissions.Ask(kPermAdd));
  EXPECT_TRUE(state.permissionPasswordGiven);
  // Once given, the password also admits delete, without asking again.
  EXPECT_TRUE(permissions.Permitted(kPermDelete)) << "the same password guards every operation";
  EXPECT_TRUE(permissions.Ask(kPermDelete));
  EXPECT_EQ(asked, 2) << "asked no more once given";
}

TEST(DocumentPermissions, AskingWithoutAProviderKeepsTheRefusalsMessage) {
  EngineContext context;
  DocumentState state = OpenState(context);
  SetPermissions(state.db->GetMasterRecord(), kPermEdit, kPermPassword);
  DocumentPermissions permissions(state);
  // No provider is set, so Ask reports the password missing and keeps the refusal's message.
  const Result asked = permissions.Ask(kPermEdit);
  EXPECT_EQ(asked.code, kPermissionPasswordMissing);
  EXPECT_EQ(asked.message, "Access Denied: This Database asks for its password before records are edited.");
}

}  // namespace
}  // namespace corvane::testing
