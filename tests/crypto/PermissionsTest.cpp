// Permissions of the six database operations and the password verifier.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>

#include "CryptoTestDb.h"
#include "crypto/Permissions.h"
#include "crypto/Verifier.h"

namespace corvane {
namespace {

using namespace cryptotest;

// One row per permission value, with the expected answers of the three kinds of query.
struct ValueCase {
  int value;
  int permissible;       // Permissible
  int requiresPassword;  // Open/DBProperties/DeleteDBRequiresPassword
  int allowed;           // OpenAllowed, DBPropertiesAllowed, DeleteDBAllowed
};
// Both denying values share kPermissionDenied and a requiresPassword of -1; only kPermPassword
// answers 1.
constexpr ValueCase kValues[] = {
    {kPermAllowed, 1, 0, kPermissionAllowed},
    {kPermPassword, 3, 1, kPermissionWithPassword},
    {kPermNotAllowed, 0, -1, kPermissionDenied},
    {kPermViewOnly, 2, -1, kPermissionDenied},
};

TEST(Permissions, EveryValueOfEveryOperation) {
  // Each operation occupies two bits of m.permissions at bit 2 * op, as the mask check below reads
  // it.
  for (int op = kPermOpen; op <= kPermDeleteDatabase; ++op)
    for (const ValueCase& c : kValues) {
      SCOPED_TRACE(::testing::Message() << "operation " << op << " value " << c.value);
      MasterRecord m{};
      // The other operations hold a pattern that must survive.
      for (int other = 0; other < 6; ++other) SetPermissions(m, other, (other + 2) % 4);
      EXPECT_EQ(SetPermissions(m, op, c.value), 1);
      EXPECT_EQ(CheckPermissions(m, op), c.value);
      EXPECT_EQ((m.permissions >> (2 * op)) & 3, c.value);
      for (int other = 0; other < 6; ++other)
        if (other != op) {
          EXPECT_EQ(CheckPermissions(m, other), (other + 2) % 4);
        }
      EXPECT_EQ(Permissible(m, op), c.permissible);
      EXPECT_EQ(OperationAllowed(m, op), c.allowed);
      // Only three operations have a RequiresPassword query; for the rest question stays null and
      // the check is skipped.
      int (*question)(const MasterRecord&) = nullptr;
      if (op == kPermOpen) question = &OpenRequiresPassword;
      if (op == kPermProperties) question = &DBPropertiesRequiresPassword;
      if (op == kPermDeleteDatabase) question = &DeleteDBRequiresPassword;
      if (question) {
        EXPECT_EQ(question(m), c.requiresPassword);
      }
    }
}

TEST(Permissions, FileQuestionsReadOnlyTheHeaderAndSchema) {
  TempDir dir;
  for (const ValueCase& c : kValues) {
    SCOPED_TRACE(c.value);
    CorvanePDB db;
    // All six operations get the same value, so each query on the saved file has one expected
    // answer.
    for (int op = 0; op < 6; ++op) SetPermissions(db.GetMasterRecord(), op, c.value);
    SetFixedText(db.GetMasterRecord().Password, "Tiger");
    const std::string path = dir.File("perm" + std::to_string(c.value) + ".pdb");
    db.SetFileName(path);
    ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
    EXPECT_EQ(OpenAllowed(path), c.allowed);
    EXPECT_EQ(DBPropertiesAllowed(path), c.allowed);
    EXPECT_EQ(DeleteDBAllowed(path), c.allowed);
    SecureString password;
    EXPECT_EQ(GetDBPassword(path, password), 1);
    EXPECT_EQ(password.str(), "Tiger");
    // The password is only reported when the permission value asks for one.
    EXPECT_EQ(db.GetPassword().has_value(), c.value == kPermPassword);
  }
}

TEST(Permissions, UnreadableFilesAreNotAllowedAndHaveNoPassword) {
  TempDir dir;
  const std::string missing = dir.File("missing.pdb");
  const std::string junk = dir.File("junk.pdb");
  // Too short to hold a header, so it fails like a missing file.
  std::ofstream(junk) << "not a database at all, far too short";
  for (const std::string& path : {missing, junk}) {
    EXPECT_EQ(OpenAllowed(path), kPermissionDenied);
    EXPECT_EQ(DBPropertiesAllowed(path), kPermissionDenied);
    EXPECT_EQ(DeleteDBAllowed(path), kPermissionDenied);
    // It starts non-empty to show that a failed read clears it.
    SecureString password("left over");
    EXPECT_EQ(GetDBPassword(path, password), 0);
    EXPECT_TRUE(password.empty());
  }
}

TEST(Permissions, PasswordMatchIsExactAndCaseSensitive) {
  MasterRecord m{};
  SetFixedText(m.Password, "Tiger");
  EXPECT_TRUE(PermissionPasswordMatches(m, "Tiger"));
  EXPECT_FALSE(PermissionPasswordMatches(m, "tiger"));
  EXPECT_FALSE(PermissionPasswordMatches(m, "Tige"));
  EXPECT_FALSE(PermissionPasswordMatches(m, "Tiger "));
  // The embedded zero makes this a seven-byte string, so it must not match "Tiger" even though its
  // first five bytes do.
  EXPECT_FALSE(PermissionPasswordMatches(m, std::string("Tiger\0x", 7)));
  SetFixedText(m.Password, "");
  EXPECT_TRUE(PermissionPasswordMatches(m, ""));
  EXPECT_FALSE(PermissionPasswordMatches(m, "x"));
}

TEST(Verifier, AcceptsEverythingUntilOneIsStored) {
  MasterRecord m{};
  // A fresh record with nothing stored accepts any password, the empty one included.
  EXPECT_EQ(MatchesPreviousPassword(m, ""), 1);
  EXPECT_EQ(MatchesPreviousPassword(m, "anything"), 1);
  SetPreviousPassword(m, "right");
  EXPECT_EQ(m.anyencryptedrecords, 1);
  EXPECT_EQ(MatchesPreviousPassword(m, "right"), 1);
  EXPECT_EQ(m.encryptionteststr[9], 0) << "the tenth byte is not part of the verifier";
  // An 8-bit check: most wrong passwords are refused, about 1 in 256 passes.
  int passed = 0;
  // At 1 in 256, 512 wrong passwords pass about twice on average; the bound of 16 leaves room for
  // chance.
  for (int i = 0; i < 512; ++i) passed += MatchesPreviousPassword(m, "wrong" + std::to_string(i));
  EXPECT_LT(passed, 16);
}

TEST(Verifier, ReadsAVerifierWrittenBefore) {
  // Nine random bytes enciphered with "pw" and their sum, as a file keeps
  // them: a known answer, not the verifier's own computation again.
  MasterRecord m{};
  m.anyencryptedrecords = 1;
  const std::array<std::uint8_t, 9> stored{0x64, 0x8f, 0xe0, 0x5e, 0xf2, 0x63, 0x50, 0x41, 0x9a};
  std::copy(stored.begin(), stored.end(), m.encryptionteststr.begin());
  m.encryptiontestchecksum = 0x35;
  EXPECT_EQ(MatchesPreviousPassword(m, "pw"), 1);
  EXPECT_EQ(MatchesPreviousPassword(m, "pW"), 0);
  EXPECT_EQ(MatchesPreviousPassword(m, ""), 0);
  // A new verifier for the same password holds other bytes each time.
  MasterRecord a{}, b{};
  SetPreviousPassword(a, "pw");
  SetPreviousPassword(b, "pw");
  EXPECT_EQ(MatchesPreviousPassword(a, "pw"), 1);
  EXPECT_EQ(MatchesPreviousPassword(b, "pw"), 1);
  // Two verifiers made for the same password must differ in their nine bytes.
  EXPECT_FALSE(std::equal(a.encryptionteststr.begin(), a.encryptionteststr.begin() + 9,
                          b.encryptionteststr.begin()));
}

}  // namespace
}  // namespace corvane
