// The engine document: the shared table of edits and opens, and what the
// document itself promises (no edit without a change, cutting only when
// asked, the questions of the open, damaged files never saved).
#include "engine/Document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "DocumentCaseFixture.h"
#include "TempDir.h"
#include "crypto/Permissions.h"
#include "engine/FieldText.h"
#include "engine/RecordEdit.h"
#include "engine/TypedText.h"
#include "engine/design/DesignFields.h"

namespace corvane::testing {
namespace {

// Builds the password answer: for the encryption question it gives the case password and says yes
// only when encryption is true; for any other question it says yes with the given permission text,
// and declines when that text is empty, as it is by default.
PasswordProvider Giving(bool encryption, std::string permission = {}) {
  return [encryption, permission](PasswordKind kind, SecureString& password) {
    if (kind == PasswordKind::kEncryption) {
      if (encryption) password.Assign(kCasePassword);
      return encryption;
    }
    if (permission.empty()) return false;
    password.Assign(permission);
    return true;
  };
}

// This suite does not derive from DocumentCaseFixture, so it keeps its own temporary directory for
// the case files each parameter writes.
class DocumentCases : public ::testing::TestWithParam<DocumentCase> {
 protected:
  TempDir dir_;
};

// Every table row follows one path: write the case file, keep its bytes, open with openLocked so
// locked files still open, set or add the value, save only if that worked, then expect either the
// row's refusal with the file unchanged or the row's stored value read back from disk.
TEST_P(DocumentCases, EndWithTheStoredValueOrTheRefusal) {
  const DocumentCase& c = GetParam();
  EngineContext context;
  const std::string path = dir_ / CaseFileName(c.file);
  ASSERT_TRUE(WriteCaseFile(context, path, c.file));
  const auto before = CaseFileBytes(path);

  Document doc(context);
  DocumentQuestions questions;
  // No permission password is given, so any permission question is declined.
  questions.passwords = Giving(c.password);
  questions.openLocked = true;
  ASSERT_TRUE(doc.Open(path, questions));
  const int field = CaseFieldIndex(doc.database(), c.field);
  ASSERT_GE(field, 0);
  // Table records count from 1, while SetFieldText takes a 0-based index; for AddRecord the
  // variable only receives the new record's index.
  int record = c.record - 1;
  Result done;
  if (c.action == CaseAction::kSet) {
    done = doc.SetFieldText(&record, field, c.text);
  } else {
    const Document::FieldText values[] = {{field, c.text}};
    done = doc.AddRecord(values, &record);
  }
  // Save runs only after a successful edit, so a refusal at either step leaves done false with
  // that step's message.
  if (done) done = doc.Save();

  if (c.refusal) {
    EXPECT_FALSE(done) << "stored although it should be refused";
    EXPECT_NE(done.message.find(c.refusal), std::string::npos) << done.message;
    // Comparing the whole file against its first bytes also covers a refusal at Save: nothing may
    // have been written.
    EXPECT_EQ(CaseFileBytes(path), before) << "a refused edit changed the file";
    return;
  }
  ASSERT_TRUE(done) << done.message;
  std::string why;
  EXPECT_EQ(ReadCaseField(context, path, c.action == CaseAction::kSet ? c.record : 0, c.field, why), c.stored)
      << why;
  // For the enciphered files the saved records are checked on disk as well, not only the value
  // read back.
  if (c.file == CaseFile::kFieldsEnciphered || c.file == CaseFile::kWholeEnciphered) {
    EXPECT_TRUE(CaseRecordsEnciphered(context, path, c.file)) << "a record was written in clear";
  }
}

// Each instance is named by its row's name, so a failure points at the row.
INSTANTIATE_TEST_SUITE_P(Table, DocumentCases, ::testing::ValuesIn(DocumentCaseTable()),
                         [](const ::testing::TestParamInfo<DocumentCase>& info) { return info.param.name; });

class DocumentTest : public DocumentCaseFixture {};

// Each pair holds the text record 0 already has, so SetFieldText must report no change and leave
// the record's bytes, stamps included, exactly as before.
TEST_F(DocumentTest, TheSameTextIsNoEditAndKeepsTheStamps) {
  const std::string path = Write(CaseFile::kPlain);
  Document doc(context_);
  ASSERT_TRUE(doc.Open(path, {}));
  const int count = CaseFieldIndex(doc.database(), "Count");
  const Bytes before(doc.database().GetRawRecord(0).begin(), doc.database().GetRawRecord(0).end());
  // " +7 " reads as the same number as the stored 7, so it counts as no change either; equality is
  // judged on the value, not the text.
  const std::pair<int, const char*> same[] = {{count, "7"}, {count, " +7 "}, {0, "Alice"},
                                              {CaseFieldIndex(doc.database(), "Kind"), "Red"}};
  for (const auto& [field, text] : same) {
    SCOPED_TRACE(text);
    int record = 0;
    Document::Edit edit;
    // Starting true shows that SetFieldText itself clears the flag when nothing changes.
    edit.changed = true;
    ASSERT_TRUE(doc.SetFieldText(&record, field, text, Document::Fit::kRefuseLonger, &edit));
    EXPECT_FALSE(edit.changed);
    const ByteView after = doc.database().GetRawRecord(0);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin(), after.end()))
        << "the record was stored again";
  }
  // A real change is an edit.
  int record = 0;
  Document::Edit edit;
  ASSERT_TRUE(doc.SetFieldText(&record, count, "8", Document::Fit::kRefuseLonger, &edit));
  EXPECT_TRUE(edit.changed);
}

TEST_F(DocumentTest, LongerTextIsCutOnlyWhenAskedAndThenSaid) {
  const std::string path = Write(CaseFile::kPlain);
  Document doc(context_);
  ASSERT_TRUE(doc.Open(path, {}));
  const std::string text(45, 'y');
  int record = 0;
  Document::Edit edit;
  // 45 characters against the Name field's 40: with kRefuseLonger the refusal gives both lengths
  // and nothing changes.
  const Result refused = doc.SetFieldText(&record, 0, text, Document::Fit::kRefuseLonger, &edit);
  EXPECT_EQ(refused.code, kFieldTextRefused);
  EXPECT_NE(refused.message.find("the value is 45 characters long; field 'Name' holds at most 40 characters"),
            std::string::npos)
      << refused.message;
  EXPECT_FALSE(edit.changed);
  ASSERT_TRUE(doc.SetFieldText(&record, 0, text, Document::Fit::kCutLonger, &edit));
  EXPECT_TRUE(edit.changed);
  // With kCutLonger the first 40 characters are stored and the edit reports that it cut.
  EXPECT_TRUE(edit.cut);
  std::string stored;
  GetFieldOfPtrStr(doc.database(), doc.database().GetRawRecord(record), 0, stored, kUnbounded, 0);
  EXPECT_EQ(stored, std::string(40, 'y'));
  // A number is never cut: cutting would change its value.
  const Result number = doc.SetFieldText(&record, 1, "123456789012345678901", Document::Fit::kCutLonger, &edit);
  EXPECT_FALSE(number);
  // The same Edit is reused from the cut above, so a false cut shows the refused call reset the
  // flag.
  EXPECT_FALSE(edit.cut);
}

TEST_F(DocumentTest, FieldsTheDatabaseFillsOrThatTakeNoTextAreRefusedBeforeAnything) {
  const std::string path = Write(CaseFile::kPlain);
  Document doc(context_);
  ASSERT_TRUE(doc.Open(path, {}));
  // Field 9 is made calculated and named only in the in-memory master record; nothing is saved.
  MasterRecord& m = doc.database().GetMasterRecord();
  m.Fields[9].fieldtype = kFieldCalculated;
  SetFixedText(m.Fields[9].fieldname, "Total");
  const struct {
    int field;
    int code;
    const char* says;
  } cases[] = {{9, kFieldTakesNoText, "field 'Total' is calculated from other fields; it cannot be set"},
               {20, kFieldTakesNoText, "field 21 is not used"},
               {7, kFieldTextRefused, "field 'Serial' is numbered by the database; it cannot be set"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    int record = 0;
    const Result r = doc.SetFieldText(&record, c.field, "1");
    EXPECT_EQ(r.code, c.code);
    // Messages are compared whole, so any change of wording fails here; an unused field is named
    // by its number counted from 1, so index 20 reads "field 21".
    EXPECT_EQ(r.message, c.says);
  }
}

TEST_F(DocumentTest, EncipheredFileWithoutPasswordOpensOnlyWhenLockedIsAccepted) {
  for (CaseFile file : {CaseFile::kFieldsEnciphered, CaseFile::kWholeEnciphered}) {
    SCOPED_TRACE(CaseFileName(file));
    const std::string path = Write(file);
    int asked = 0;
    DocumentQuestions questions;
    questions.passwords = [&](PasswordKind kind, SecureString&) {
      // Only encryption questions are counted; exactly one is expected before the open is refused.
      asked += kind == PasswordKind::kEncryption;
      return false;
    };
    Document refused(context_);
    EXPECT_EQ(refused.Open(path, questions).code, kEncryptionPasswordMissing);
    EXPECT_FALSE(refused.IsOpen());
    EXPECT_EQ(asked, 1);

    questions.openLocked = true;
    Document locked(context_);
    ASSERT_TRUE(locked.Open(path, questions));
    EXPECT_TRUE(locked.Locked());
    EXPECT_EQ(locked.MayEdit(0, 0).code, kDocumentLocked);
    // Locked refuses every edit of record 0, but refuses adding records only when records are
    // enciphered whole.
    EXPECT_EQ(locked.MayAddRecord().code == kDocumentLocked, file == CaseFile::kWholeEnciphered);

    Document unlocked(context_);
    questions.passwords = Giving(true);
    ASSERT_TRUE(unlocked.Open(path, questions));
    EXPECT_FALSE(unlocked.Locked());
    EXPECT_TRUE(unlocked.HoldsEncryptionPassword());
    EXPECT_TRUE(unlocked.MayEdit(0, 0));
    EXPECT_TRUE(unlocked.MayAddRecord());

    questions.passwords = [](PasswordKind kind, SecureString& password) {
      password.Assign("hunter3");
      return kind == PasswordKind::kEncryption;
    };
    Document wrong(context_);
    // A wrong password is refused even with openLocked still true: it is not turned into a locked
    // open.
    EXPECT_EQ(wrong.Open(path, questions).code, kEncryptionPasswordWrong);
  }
}

TEST_F(DocumentTest, PlainFileIsNeverAskedForTheEncryptionPassword) {
  const std::string path = Write(CaseFile::kPlain);
  DocumentQuestions questions;
  int asked = 0;
  // Any question is counted here, so zero shows the plain file asks for no password of any kind.
  questions.passwords = [&](PasswordKind, SecureString&) {
    ++asked;
    return false;
  };
  Document doc(context_);
  ASSERT_TRUE(doc.Open(path, questions));
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(doc.Locked());
  EXPECT_FALSE(doc.Damaged());
}

TEST_F(DocumentTest, DamagedFileOpensWithItsProblemsAndIsNeverSaved) {
  const std::string path = Write(CaseFile::kDamaged);
  const auto before = CaseFileBytes(path);
  Document doc(context_);
  ASSERT_TRUE(doc.Open(path, {}));
  EXPECT_TRUE(doc.Damaged());
  // Exactly one problem is expected, and its text is checked whole.
  ASSERT_EQ(doc.Problems().size(), 1u);
  EXPECT_EQ(doc.Problems().front(), "record 3: 3 stray bytes after the last field");
  EXPECT_EQ(doc.MayEdit(0, 1).code, kDocumentDamaged);
  EXPECT_EQ(doc.MayAddRecord().code, kDocumentDamaged);
  EXPECT_EQ(doc.MayDelete(0).code, kDocumentDamaged);
  EXPECT_EQ(doc.Save().code, kDocumentDamaged);
  const std::string other = dir_ / "other.pdb";
  EXPECT_EQ(doc.SaveAs(other).code, kDocumentDamaged);
  EXPECT_EQ(CaseFileBytes(path), before);
  // SaveAs is refused before anything is written, so the other file never comes into being.
  EXPECT_FALSE(std::filesystem::exists(other));
}

TEST_F(DocumentTest, ShortRecordsAreSoundAndReadAsEmptyFields) {
  const std::string path = Write(CaseFile::kShortRecords);
  Document doc(context_);
  ASSERT_TRUE(doc.Open(path, {}));
  // The message reading the first problem is built only when the check fails, so an empty problem
  // list is not read when the file is sound.
  EXPECT_FALSE(doc.Damaged()) << doc.Problems().front();
  std::string text;
  GetFieldOfPtrStr(doc.database(), doc.database().GetRawRecord(2), 0, text, kUnbounded, 0);
  EXPECT_EQ(text, "Carol");
  // Fields after the record's end hold nothing.
  for (int field : {1, 5, 6}) {
    // Starting from "?" shows that the read replaces the text with the empty value and does not
    // just leave it as it was.
    text = "?";
    GetFieldOfPtrStr(doc.database(), doc.database().GetRawRecord(2), field, text, kUnbounded, 0);
    EXPECT_EQ(text, "") << "field " << field;
  }
  const std::string copy = dir_ / "copy.pdb";
  ASSERT_TRUE(doc.SaveAs(copy));
  // A sound file may be saved elsewhere, and the document then takes the new path.
  EXPECT_EQ(doc.Path(), copy);
}

// Save As takes the new path only once the file is written there: after a
// failed one the document still is, and saves to, the file it was opened
// from.
TEST_F(DocumentTest, SaveAsAdoptsThePathOnlyWhenTheFileIsWritten) {
  const std::string path = Write(CaseFile::kPlain);
  Document doc(context_);
  ASSERT_TRUE(doc.Open(path, {}));
  const auto before = CaseFileBytes(path);

  const std::string nowhere = dir_ / "missing/copy.pdb";
  // The folder named in the path does not exist, so the write fails and the document must keep its
  // path and the database its file name.
  const Result failed = doc.SaveAs(nowhere);
  EXPECT_FALSE(failed);
  EXPECT_FALSE(failed.message.empty());
  EXPECT_EQ(doc.Path(), path);
  EXPECT_EQ(doc.database().GetFileName(), path);
  EXPECT_FALSE(std::filesystem::exists(nowhere));

  const std::string copy = dir_ / "copy.pdb";
  ASSERT_TRUE(doc.SaveAs(copy));
  EXPECT_EQ(doc.Path(), copy);
  EXPECT_EQ(doc.database().GetFileName(), copy);
  EXPECT_EQ(CaseFileBytes(path), before) << "the file the document was opened from";
  // After the SaveAs the document saves to the copy, so the original's bytes stay as they were.
  ASSERT_TRUE(doc.Save());
  EXPECT_EQ(CaseFileBytes(path), before);
}

// A database started new has no file: it takes fields and records at
// once, Save is refused until SaveAs gives it a file, and the file written
// opens as any other.
TEST_F(DocumentTest, ANewDatabaseTakesRecordsAndIsSavedOnlyAsAFile) {
  Document doc(context_);
  doc.StartNew("Books");
  EXPECT_TRUE(doc.IsOpen());
  EXPECT_FALSE(doc.Damaged());
  EXPECT_EQ(doc.database().GetDatabaseName(), "Books");
  design::DesignReport report;
  int slot = -1;
  // The new database has no fields; AddField reports the slot it used, and that slot is the one
  // AddRecord fills and the reread checks.
  ASSERT_TRUE(design::AddField(doc.database(), {"Title", kFieldText}, &slot, report));
  int record = -1;
  const Document::FieldText values[] = {{slot, "Dune"}};
  ASSERT_TRUE(doc.AddRecord(values, &record));

  const Result refused = doc.Save();
  EXPECT_FALSE(refused);
  // A new database has no file yet, so Save is refused with its own code and a message until
  // SaveAs gives it one.
  EXPECT_EQ(refused.code, kDocumentHasNoFile);
  EXPECT_FALSE(refused.message.empty());

  const std::string path = dir_ / "Books.pdb";
  ASSERT_TRUE(doc.SaveAs(path));
  EXPECT_EQ(doc.Path(), path);
  ASSERT_TRUE(doc.Save());
  Document reread(context_);
  ASSERT_TRUE(reread.Open(path, {}));
  EXPECT_EQ(reread.database().GetDatabaseName(), "Books");
  EXPECT_EQ(reread.database().GetNumRecords(), 1);
  std::string title;
  GetFieldOfRecordNStr(reread.database(), 0, slot, title);
  EXPECT_EQ(title, "Dune");
}

TEST_F(DocumentTest, PermissionsOfEachOperation) {
  const std::string path = dir_ / "guarded.pdb";
  {
    Database db(context_);
    ASSERT_TRUE(WriteCaseFile(context_, path, CaseFile::kPlain));
    ASSERT_TRUE(db.OpenFile(path));
    MasterRecord& m = db.GetMasterRecord();
    SetPermissions(m, kPermAdd, kPermNotAllowed);
    SetPermissions(m, kPermEdit, kPermViewOnly);
    SetPermissions(m, kPermDelete, kPermPassword);
    // The stored password is "Tiger"; the answer below gives "tiger" first, so a difference only
    // in letter case must be refused.
    SetFixedText(m.Password, "Tiger");
    ASSERT_TRUE(db.Save(db.GetFileName()));
  }
  Document doc(context_);
  int asked = 0;
  DocumentQuestions questions;
  questions.passwords = [&](PasswordKind kind, SecureString& password) {
    if (kind != PasswordKind::kPermission) return false;
    // The post-increment gives the lower-case password on the first question and the right one on
    // every later question.
    password.Assign(asked++ == 0 ? "tiger" : "Tiger");
    return true;
  };
  ASSERT_TRUE(doc.Open(path, questions));
  EXPECT_EQ(asked, 0) << "opening is allowed: no password asked";
  EXPECT_EQ(doc.MayAddRecord().message, "Access Denied: This Database does not permit records being added.");
  EXPECT_EQ(doc.MayEdit(0, 1).message, "Access Temporarily Denied: View Only Support still in Development..");
  EXPECT_EQ(doc.MayDelete(0).message, "Access Denied: This Database asks for its password before records are deleted.");
  // The first question gets the wrong password; the next call asks again, gets "Tiger", and from
  // then on deleting is allowed.
  EXPECT_EQ(doc.AskPermission(kPermDelete).code, kPermissionPasswordWrong);
  EXPECT_TRUE(doc.AskPermission(kPermDelete));
  EXPECT_TRUE(doc.MayDelete(0));
  // Add is not allowed at all, so asking for its permission is denied outright with
  // kOperationDenied.
  EXPECT_EQ(doc.AskPermission(kPermAdd).code, kOperationDenied);
}

// The record form's save: a working record is stored only where an edit
// (or an addition, for a new record) is allowed, never over a value the
// document could not decipher; otherwise the value reaches the file.
TEST_F(DocumentTest, FormSaveStoresOnlyWhatTheGuardsAllow) {
  struct Case {
    const char* name;
    CaseFile file;
    bool isNew;
    const char* field;  // set to "42" for Count, "Zed" for Name
    int refused;        // 0: stored
  };
  const Case cases[] = {
      {"plain record", CaseFile::kPlain, false, "Count", 0},
      {"plain new record", CaseFile::kPlain, true, "Name", 0},
      {"damaged record", CaseFile::kDamaged, false, "Count", kDocumentDamaged},
      {"damaged new record", CaseFile::kDamaged, true, "Count", kDocumentDamaged},
      {"locked enciphered field", CaseFile::kFieldsEnciphered, false, "Name", kDocumentLocked},
      {"locked plain field beside one", CaseFile::kFieldsEnciphered, false, "Count", 0},
      {"locked whole record", CaseFile::kWholeEnciphered, false, "Count", kDocumentLocked},
      {"locked whole, new record", CaseFile::kWholeEnciphered, true, "Count", kDocumentLocked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.file);
    DocumentQuestions questions;
    questions.openLocked = true;
    Document doc(context_);
    ASSERT_TRUE(doc.Open(path, questions));
    Database& db = doc.database();
    const int records = db.GetNumRecords();
    const Bytes before(db.GetRawRecord(0).begin(), db.GetRawRecord(0).end());
    // kNewRecord with isNew loads an empty working record for a new entry; otherwise record 0 is
    // loaded for editing.
    auto working = LoadRecordForForm(db, c.isNew ? kNewRecord : 0, c.isNew);
    ASSERT_TRUE(working);
    const int field = CaseFieldIndex(db, c.field);
    // Field 0 is Name and takes "Zed"; Count takes "42", as the case's comment says.
    const std::string text = field == 0 ? "Zed" : "42";
    ASSERT_TRUE(SetFieldStr(db, field, text, db.GetMasterRecord(), *working));
    int record = c.isNew ? kNewRecord : 0;
    const Result saved = doc.SaveWorkingRecord(*working, &record, c.isNew);
    if (c.refused) {
      EXPECT_EQ(saved.code, c.refused) << saved.message;
      // A refused save leaves the record index as it was, the record count the same and the bytes
      // of record 0 unchanged.
      EXPECT_EQ(record, c.isNew ? kNewRecord : 0);
      EXPECT_EQ(db.GetNumRecords(), records);
      const ByteView after = db.GetRawRecord(0);
      EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin(), after.end())) << "record 0 was changed";
      continue;
    }
    ASSERT_TRUE(saved) << saved.message;
    EXPECT_EQ(db.GetNumRecords(), records + (c.isNew ? 1 : 0));
    ASSERT_TRUE(record >= 0 && record < db.GetNumRecords());
    ASSERT_TRUE(doc.Save());
    std::string why;
    // The saved index counts from 0 and ReadCaseField counts from 1, hence the + 1.
    EXPECT_EQ(ReadCaseField(context_, path, record + 1, c.field, why), text) << why;
    // For an edited record, Name must still read "Alice": storing the working record changed only
    // the field that was set.
    if (!c.isNew) {
      EXPECT_EQ(ReadCaseField(context_, path, record + 1, "Name", why), "Alice") << why;
    }
  }
}

}  // namespace
}  // namespace corvane::testing
