// Settling records edited in both copies within the same minute: with the
// merge's preference for one copy, and in an open document, whole or field
// by field. Once settled, the next merge finds the copies agreeing.
#include <gtest/gtest.h>

#include <cstring>

#include "FileMergeFixture.h"
#include "engine/Document.h"
#include "merge/Conflicts.h"
#include "merge/DatabaseDiff.h"
#include "merge/FileMerge.h"

namespace corvane::mergetest {
namespace {

class Conflicts : public FileMerge {
 protected:
  // Each case starts from the base copies made at the base minute.
  void SetUp() override {
    clock_.SetMinute(kBaseMinute);
    FileMerge::SetUp();
  }

  // The Kind of a record: the text of the popup item it names.
  static std::string KindOf(const CorvanePDB& db, const std::string& name) {
    const int index = FindNamed(db, name);
    if (index < 0) return "<no record " + name + ">";
    const ByteView slot = RecordSlot(kKindField, db.GetRawRecord(index));
    if (slot.size() < kGuidSize) return "";
    VeskGUID item;
    ReadPopupValueIntoStruct(slot.data(), item);
    return db.GetPopupValue(kKindField, item);
  }
  // Sets the Kind of a record, stamped at the clock's minute.
  static void SetKind(CorvanePDB& db, const std::string& name, const std::string& kind) {
    int index = FindNamed(db, name);
    ASSERT_GE(index, 0) << name;
    const PopupField* list = db.GetPopupList(kKindField);
    const int item = FindItem(db, kind);
    ASSERT_GE(item, 0) << kind;
    auto working = db.ReadRecord(index);
    ASSERT_TRUE(working.has_value());
    auto slot = WorkingSlot(kKindField, *working);
    ASSERT_GE(slot.size(), kGuidSize);
    ReadPopupValueIntoMemory(PopupIdentity(list->items[static_cast<std::size_t>(item)].header), slot.data());
    ASSERT_TRUE(db.SaveRecord(&index, *working, true));
  }

  // B edited on both sides in the same minute: its name on each side, and
  // its Kind green on the handheld and blue on the desktop.
  void EditBothInOneMinute(std::uint32_t minute) {
    clock_.SetMinute(minute);
    ActAs(clock_.ids(), handheld_);
    Rename(*handheld, "B", "B-hh");
    SetKind(*handheld, "B-hh", "green");
    ActAs(clock_.ids(), desktop_);
    Rename(*desktop, "B", "B-dt");
    SetKind(*desktop, "B-dt", "blue");
    SaveBoth({});
  }

  FileMergeOutcome Merge(ConflictPreference prefer = ConflictPreference::kNone) {
    FileMergeRequest request;
    request.firstPath = hhPath;
    request.secondPath = dtPath;
    request.context = &context_;
    request.prefer = prefer;
    return MergeDatabaseFiles(request);
  }

  std::string StateOf(const std::string& path) {
    CorvanePDB db(&clock_.ids());
    if (db.OpenFile(path) != kFileOK) return "<cannot open>";
    const int b = FindNamed(db, "B-hh") >= 0 ? FindNamed(db, "B-hh") : FindNamed(db, "B-dt");
    if (b < 0) return "<no B>";
    RecordHeader header;
    db.GetRecordHeader(b, &header);
    const std::string name = NameOf(db, b);
    return name + "/" + KindOf(db, name) + "@" + std::to_string(StampValue(header.modified));
  }
};

TEST_F(Conflicts, LeftAsTheyAreWithoutAPreference) {
  EditBothInOneMinute(2000);
  const FileMergeOutcome out = Merge();
  ASSERT_EQ(out.conflicts.size(), 1u);
  EXPECT_EQ(out.settled, 0u);
  EXPECT_EQ(StateOf(hhPath), "B-hh/green@2000");
  EXPECT_EQ(StateOf(dtPath), "B-dt/blue@2000");
}

// The preferred copy's version is stamped now and written into both files;
// a conflict made in the merge's own minute gets the minute after it, so
// that it is settled rather than made again.
TEST_F(Conflicts, APreferenceSettlesThemInBothFilesForGood) {
  struct Case {
    const char* title;
    std::uint32_t editMinute;
    ConflictPreference prefer;
    const char* both;
  };
  const Case cases[] = {
      {"the first copy", 2000, ConflictPreference::kFirst, "B-hh/green@5000"},
      {"the second copy", 2000, ConflictPreference::kSecond, "B-dt/blue@5000"},
      {"edited in the merge's minute", kMergeMinute, ConflictPreference::kSecond, "B-dt/blue@5001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SetUp();
    EditBothInOneMinute(c.editMinute);
    const FileMergeOutcome out = Merge(c.prefer);
    EXPECT_EQ(out.status, FileMergeStatus::Merged);
    ASSERT_EQ(out.conflicts.size(), 1u);
    EXPECT_EQ(out.settled, 1u);
    EXPECT_EQ(StateOf(hhPath), c.both);
    EXPECT_EQ(StateOf(dtPath), c.both);
    // The next merge finds nothing left to settle.
    const FileMergeOutcome again = Merge();
    EXPECT_TRUE(again.conflicts.empty());
    EXPECT_EQ(again.result, kMergeUnchanged);
    DatabaseDiff diff;
    ASSERT_TRUE(DiffDatabaseFiles(hhPath, dtPath, context_, diff).ok());
    EXPECT_EQ(diff.same, 3u);
    EXPECT_TRUE(diff.conflicts.empty() && diff.changed.empty());
  }
}

// In the open desktop document: the version taken becomes an edit stamped
// now, which the next merge carries to the handheld copy.
TEST_F(Conflicts, SettledInADocumentTheNextMergeCarriesIt) {
  using Take = ConflictChoice::Take;
  struct Case {
    const char* title;
    Take take;
    std::vector<int> fields;
    const char* both;
  };
  const Case cases[] = {
      {"the document's version", Take::kDocument, {}, "B-dt/blue@5000"},
      {"the other copy's version", Take::kOther, {}, "B-hh/green@5000"},
      {"the name from the other copy", Take::kFields, {kNameField}, "B-hh/blue@5000"},
      {"the kind from the other copy", Take::kFields, {kKindField}, "B-dt/green@5000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    SetUp();
    EditBothInOneMinute(2000);
    {
      Document doc(context_);
      ASSERT_TRUE(doc.Open(dtPath, {}).ok());
      Database other(context_);
      ASSERT_TRUE(other.OpenFile(hhPath, nullptr, OpenView::kWithoutView).ok());
      ConflictChoice choice;
      ConvertHeaderToGUID(HeaderOf(*desktop, "B-dt"), choice.identity);
      choice.take = c.take;
      choice.fieldsFromOther = c.fields;
      const Result settled = SettleConflicts(doc, other, std::span(&choice, 1));
      ASSERT_TRUE(settled.ok()) << settled.message;
      EXPECT_TRUE(doc.database().DBChanged());
      ASSERT_TRUE(doc.Save().ok());
    }
    const FileMergeOutcome out = Merge();
    EXPECT_TRUE(out.conflicts.empty());
    EXPECT_EQ(StateOf(hhPath), c.both);
    EXPECT_EQ(StateOf(dtPath), c.both);
  }
}

// A refused settlement leaves the document exactly as it was, also when
// other choices made with it were fine.
TEST_F(Conflicts, ARefusedSettlementChangesNothing) {
  using Take = ConflictChoice::Take;
  EditBothInOneMinute(2000);
  VeskGUID b, stranger;
  ConvertHeaderToGUID(HeaderOf(*desktop, "B-dt"), b);
  stranger = b;
  stranger.unique ^= 0x7777;
  struct Case {
    const char* title;
    ConflictChoice bad;
    int code;
  };
  const Case cases[] = {
      {"a record the document does not hold", {stranger, Take::kDocument, {}}, kNoSuchRecord},
      {"a field that does not exist", {b, Take::kFields, {100}}, kSettleRefused},
      {"a negative field", {b, Take::kFields, {-1}}, kSettleRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Document doc(context_);
    ASSERT_TRUE(doc.Open(dtPath, {}).ok());
    Database other(context_);
    ASSERT_TRUE(other.OpenFile(hhPath, nullptr, OpenView::kWithoutView).ok());
    const Bytes before(doc.database().GetRawRecord(FindNamed(doc.database().Store(), "B-dt")).begin(),
                       doc.database().GetRawRecord(FindNamed(doc.database().Store(), "B-dt")).end());
    const ConflictChoice choices[] = {{b, Take::kOther, {}}, c.bad};
    const Result r = SettleConflicts(doc, other, choices);
    EXPECT_EQ(r.code, c.code) << r.message;
    EXPECT_FALSE(r.message.empty());
    const ByteView after = doc.database().GetRawRecord(FindNamed(doc.database().Store(), "B-dt"));
    EXPECT_EQ(Bytes(after.begin(), after.end()), before);
    EXPECT_FALSE(doc.database().DBChanged());
  }
}

TEST_F(Conflicts, RefusesACopyOfAnotherDatabase) {
  desktop->GetMasterRecord(1).masterrecordheader.unique ^= 0x5555;
  EditBothInOneMinute(2000);
  Document doc(context_);
  ASSERT_TRUE(doc.Open(dtPath, {}).ok());
  Database other(context_);
  ASSERT_TRUE(other.OpenFile(hhPath, nullptr, OpenView::kWithoutView).ok());
  ConflictChoice choice;
  ConvertHeaderToGUID(HeaderOf(*desktop, "B-dt"), choice.identity);
  choice.take = ConflictChoice::Take::kOther;
  const Result r = SettleConflicts(doc, other, std::span(&choice, 1));
  EXPECT_EQ(r.code, kSettleRefused);
  EXPECT_EQ(Names(doc.database().Store()), "A B-dt C");
}

TEST(StampAfter, IsNowOrTheMinuteAfterTheLatestStamp) {
  PinnedClock clock(5000);
  struct Case {
    std::vector<std::uint32_t> after;
    std::uint32_t stamp;
  };
  const Case cases[] = {{{}, 5000}, {{2000, 4999}, 5000}, {{5000}, 5001}, {{2000, 6000}, 6001}};
  for (const Case& c : cases) EXPECT_EQ(StampAfter(clock, c.after), c.stamp);
}

}  // namespace
}  // namespace corvane::mergetest
