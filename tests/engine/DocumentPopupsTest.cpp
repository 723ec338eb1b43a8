// Popup list changes through the document: refused wherever a record edit
// is refused (a damaged file, locked enciphered values, permissions, a
// file opened only to be read), and when allowed, the list and the
// records that name its items stay in step.
#include "engine/DocumentPopups.h"

#include <gtest/gtest.h>

#include <functional>

#include "DocumentCaseFixture.h"
#include "TempDir.h"
#include "crypto/Permissions.h"
#include "engine/FieldText.h"

namespace corvane::testing {
namespace {

// Both the popup list under test and the values read back through KindOf use this index, so the
// list edited and the record entries checked always belong to the same field.
constexpr int kKind = 5;  // the case files' Popup field

// Copies each record's bytes into owned vectors, so a snapshot taken before a change keeps its
// contents whatever the change later does to the database.
std::vector<Bytes> RecordBytes(const Database& db) {
  std::vector<Bytes> records;
  for (int r = 0; r < db.GetNumRecords(); ++r) {
    const ByteView bytes = db.GetRawRecord(r);
    records.emplace_back(bytes.begin(), bytes.end());
  }
  return records;
}

// Only the item texts, in list order, are compared through this; item levels are checked
// separately through Levels().
std::vector<std::string> Texts(const PopupListEdit& list) {
  std::vector<std::string> texts;
  for (const PopupListEdit::Item& item : list.Items()) texts.push_back(item.text);
  return texts;
}

// Reads the record's Kind entry as text with no length limit; for a record holding an item this is
// the item's text, such as "Red" for record 0 of the plain case file.
std::string KindOf(const Database& db, int record) {
  std::string text;
  GetFieldOfPtrStr(db, db.GetRawRecord(record), kKind, text, kUnbounded, 0);
  return text;
}

class DocumentPopupsTest : public DocumentCaseFixture {};

// Each case opens a file in which record edits are refused. MayChange must give that case's code,
// every kind of list change must return the same code, and the texts, levels and record bytes must
// stay exactly as they were before.
TEST_F(DocumentPopupsTest, EveryChangeIsRefusedWhereRecordEditsAreAndChangesNothing) {
  const struct {
    const char* name;
    CaseFile file;
    bool inspectOnly;
    int editPermission;  // -1: as written
    int code;
    const char* says;
  } cases[] = {
      {"damaged", CaseFile::kDamaged, false, -1, kDocumentDamaged, "The file is damaged"},
      {"whole records locked", CaseFile::kWholeEnciphered, false, -1, kDocumentLocked,
       "field 'Kind' is enciphered in records of this database"},
      {"edits denied", CaseFile::kPlain, false, kPermNotAllowed, kOperationDenied, "does not permit records being edited"},
      {"edits ask a password", CaseFile::kPlain, false, kPermPassword, kOperationNeedsPassword,
       "asks for its password before records are edited"},
      {"opened to be read", CaseFile::kPlain, true, -1, kOperationDenied, "opened for reading only"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.file);
    Document doc(context_);
    DocumentQuestions questions;
    // Without openLocked an enciphered file whose password is not given fails to open, so the
    // locked case could never reach the list.
    questions.openLocked = true;
    questions.inspectOnly = c.inspectOnly;
    ASSERT_TRUE(doc.Open(path, questions));
    // Permissions are changed only on the open document's master record, after Open, and nothing
    // is saved, so the file on disk keeps its own.
    if (c.editPermission >= 0) SetPermissions(doc.database().GetMasterRecord(), kPermEdit, c.editPermission);
    PopupListEdit list(doc, kKind);
    const std::vector<std::string> items = Texts(list);
    const std::vector<int> levels = list.Levels();
    const std::vector<Bytes> records = RecordBytes(doc.database());
    // Two items let index 1 serve Indent, Outdent and Move, and index 0 serve New, Rename and
    // Delete.
    ASSERT_EQ(items, (std::vector<std::string>{"Red", "Green"}));

    const Result allowed = list.MayChange();
    EXPECT_EQ(allowed.code, c.code);
    // The message only has to contain the case's text, so wording around it may differ.
    EXPECT_NE(allowed.message.find(c.says), std::string::npos) << allowed.message;
    // -7 starts outside any item position; New, Delete and Move all receive its address.
    int index = -7;
    // Each lambda captures the list and index by reference, so all seven run in turn against the
    // one list; since each must be refused, the list is still Red and Green for the next one.
    const std::pair<const char*, std::function<Result()>> changes[] = {
        {"new", [&] { return list.New(0, &index); }},
        {"rename", [&] { return list.Rename(0, "Blue"); }},
        {"delete", [&] { return list.Delete(0, &index); }},
        {"indent", [&] { return list.Indent(1); }},
        {"outdent", [&] { return list.Outdent(1); }},
        {"sort", [&] { return list.Sort(); }},
        {"move", [&] { return list.Move(1, 0, &index); }},
    };
    for (const auto& [what, change] : changes) {
      SCOPED_TRACE(what);
      const Result done = change();
      EXPECT_EQ(done.code, c.code) << done.message;
      EXPECT_EQ(Texts(list), items);
      EXPECT_EQ(list.Levels(), levels);
      EXPECT_EQ(RecordBytes(doc.database()), records) << "a refused change touched a record";
    }
    EXPECT_NE(index, -1) << "a refused change reported a place";
  }
}

// The Kind field itself is not enciphered in this file, so the document being locked alone must
// not stop a rename: Green at index 1 becomes Teal.
TEST_F(DocumentPopupsTest, LockedValuesOfOtherFieldsLeaveTheListFreeAndThePasswordUnlocksIt) {
  // Name is enciphered in every record, Kind is not: its list may change.
  const std::string fields = Write(CaseFile::kFieldsEnciphered);
  Document locked(context_);
  DocumentQuestions questions;
  questions.openLocked = true;
  ASSERT_TRUE(locked.Open(fields, questions));
  ASSERT_TRUE(locked.Locked());
  PopupListEdit list(locked, kKind);
  bool changed = false;
  ASSERT_TRUE(list.Rename(1, "Teal", &changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"Red", "Teal"}));

  // Records enciphered whole: refused locked, allowed with the password.
  const std::string whole = Write(CaseFile::kWholeEnciphered);
  // The answer assigns the case password for any question but says yes only to the encryption one,
  // so a permission question is still declined.
  questions.passwords = [](PasswordKind kind, SecureString& password) {
    password.Assign(kCasePassword);
    return kind == PasswordKind::kEncryption;
  };
  Document unlocked(context_);
  ASSERT_TRUE(unlocked.Open(whole, questions));
  // openLocked is still true from above, so not being locked here shows the password was taken
  // rather than the file opening locked.
  ASSERT_FALSE(unlocked.Locked());
  int cleared = -1;
  // Red is held by one record in the case file, so deleting item 0 reports one cleared record.
  ASSERT_TRUE(PopupListEdit(unlocked, kKind).Delete(0, &cleared));
  EXPECT_EQ(cleared, 1);
}

TEST_F(DocumentPopupsTest, DeletingAnItemClearsOnlyTheRecordsThatHeldItAndTheSaveKeepsThat) {
  const std::string path = Write(CaseFile::kPlain);
  Document doc(context_);
  ASSERT_TRUE(doc.Open(path, {}));
  ASSERT_EQ(KindOf(doc.database(), 0), "Red");
  // Record 1 holds Green, not Red; its bytes are kept to show that deleting Red leaves it
  // untouched.
  const Bytes bob(doc.database().GetRawRecord(1).begin(), doc.database().GetRawRecord(1).end());
  PopupListEdit list(doc, kKind);
  int cleared = -1;
  ASSERT_TRUE(list.Delete(0, &cleared));
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(Texts(list), std::vector<std::string>{"Green"});
  EXPECT_NE(KindOf(doc.database(), 0), "Red");
  const ByteView after = doc.database().GetRawRecord(1);
  EXPECT_TRUE(std::equal(bob.begin(), bob.end(), after.begin(), after.end())) << "a record without the item changed";
  // With one item left, index 5 names no item and the delete is refused with kNoSuchRecord.
  EXPECT_EQ(list.Delete(5).code, kNoSuchRecord);
  ASSERT_TRUE(doc.Save());

  Document again(context_);
  ASSERT_TRUE(again.Open(path, {}));
  EXPECT_EQ(Texts(PopupListEdit(again, kKind)), std::vector<std::string>{"Green"});
  // The cleared value is compared with the one before the save rather than with a literal: the
  // test fixes only that it is no longer Red and that the save keeps it.
  EXPECT_EQ(KindOf(again.database(), 0), KindOf(doc.database(), 0));
  EXPECT_EQ(KindOf(again.database(), 1), "Green");
}

// What the editor asks before deleting: how many records hold the item.
TEST_F(DocumentPopupsTest, RecordsUsingCountsTheRecordsThatHoldTheItemAndChangesNothing) {
  const std::string path = Write(CaseFile::kPlain);
  Document doc(context_);
  ASSERT_TRUE(doc.Open(path, {}));
  const std::vector<Bytes> before = RecordBytes(doc.database());
  PopupListEdit list(doc, kKind);
  EXPECT_EQ(list.RecordsUsing(0), 1);  // Red: record 0
  EXPECT_EQ(list.RecordsUsing(1), 1);  // Green: record 1
  EXPECT_EQ(list.RecordsUsing(2), 0);  // no such item
  // Indexes outside the list, negative or past the end, count zero rather than failing.
  EXPECT_EQ(list.RecordsUsing(-1), 0);
  EXPECT_EQ(RecordBytes(doc.database()), before);
  int cleared = -1;
  ASSERT_TRUE(list.Delete(0, &cleared));
  EXPECT_EQ(cleared, 1);
  // Indexes follow the list: after Red goes, index 0 names Green, which record 1 still holds.
  EXPECT_EQ(list.RecordsUsing(0), 1);  // Green, now first, still held by record 1
}

TEST_F(DocumentPopupsTest, AFullListTakesNoNewItemAndTextsAreCutTo80) {
  const std::string path = Write(CaseFile::kPlain);
  Document doc(context_);
  ASSERT_TRUE(doc.Open(path, {}));
  PopupListEdit list(doc, kKind);
  int index = -1;
  // After the selected item, at its level.
  ASSERT_TRUE(list.New(0, &index));
  // New(0) inserts right after item 0, so the new item takes index 1 and Green moves to 2.
  EXPECT_EQ(index, 1);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"Red", kNewPopupItemText, "Green"}));
  while (list.Count() < kMaxPopupListItems) ASSERT_TRUE(list.New(-1, &index));
  // New(-1) adds at the end, so the last one lands at the final index, one below the maximum.
  EXPECT_EQ(index, kMaxPopupListItems - 1);
  const Result full = list.New(-1, &index);
  EXPECT_EQ(full.code, kRecordLimit);
  EXPECT_NE(full.message.find("already holds the most items it can (60)"), std::string::npos) << full.message;
  // The refused New leaves the count at the maximum.
  EXPECT_EQ(list.Count(), kMaxPopupListItems);

  ASSERT_TRUE(list.Rename(0, std::string(100, 'x')));
  EXPECT_EQ(list.Items()[0].text, std::string(80, 'x'));
  // changed starts true so that false afterwards shows Rename itself wrote it: 90 characters cut
  // to 80 equal the 80 already stored.
  bool changed = true;
  ASSERT_TRUE(list.Rename(0, std::string(90, 'x'), &changed));
  EXPECT_FALSE(changed) << "the same text after cutting is no change";
}

}  // namespace
}  // namespace corvane::testing
