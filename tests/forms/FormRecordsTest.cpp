// Editing forms in memory: saving, deleting, moving, IDs, start forms,
// scale factors, renaming the file.
#include <gtest/gtest.h>

#include "FixedClock.h"
#include "FormsFixture.h"
#include "forms/FormPDB.h"

namespace corvane {
namespace {

using testing::FixtureRecord;
using testing::FormsFileBytes;
using testing::FormsTempDir;
using testing::FullRecordBytes;
using testing::ReadBytes;
using testing::ScopedFixedClock;
using testing::WriteBytes;

// Builds a version-5 form with one bare control per ID, so each test sets only the fields it
// checks.
CVRecordType Form(std::uint16_t id, std::vector<std::uint16_t> controlIDs = {}) {
  CVRecordType form;
  form.formID = id;
  form.version = 5;
  for (std::uint16_t c : controlIDs) {
    CVResourceType control;
    control.resourceID = c;
    form.controls.push_back(control);
  }
  return form;
}

// Lists each slot's form ID and writes -1 for an empty slot, so a deletion that keeps its slot
// shows as -1 instead of shortening the list.
std::vector<int> FormIDs(const FormPDB& forms) {
  std::vector<int> ids;
  for (int i = 0; i < forms.GetNumRecords(); ++i)
    ids.push_back(forms.GetRecord(i) ? forms.GetRecord(i)->formID : -1);
  return ids;
}

// Five forms whose IDs equal their indexes, 0 through 4, so moves and deletes can be read straight
// off FormIDs.
FormPDB FiveForms() {
  FormPDB forms;
  for (int i = 0; i < 5; ++i) forms.AddRecord(Form(static_cast<std::uint16_t>(i)));
  return forms;
}

TEST(FormRecords, SaveRecordAppendsReplacesAndMarks) {
  FormPDB forms;
  EXPECT_EQ(forms.GetModified(), 0);
  // kNewForm makes SaveRecord append; it writes the new index back, which is 0 for the first form.
  int index = kNewForm;
  EXPECT_EQ(forms.SaveRecord(index, Form(1000)), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(forms.AddRecord(Form(1100)), 1);
  // A form that is added or saved is marked dirty in its list entry and counted by GetModified.
  EXPECT_EQ(forms.GetEntry(1)->attr & kFormDirty, kFormDirty);
  EXPECT_EQ(forms.GetModified(), 1);
  EXPECT_TRUE(forms.FileModified());

  index = 1;
  CVRecordType changed = Form(1150, {10, 20});
  EXPECT_EQ(forms.SaveRecord(index, changed), 1);
  CVRecordType copy;
  ASSERT_EQ(forms.ReadRecord(1, copy), 1);
  EXPECT_EQ(copy, changed);
  // 422 is the full-format form header and 660 is two controls of 330 bytes each. The one-control
  // record in the size checks is 752 = 422 + 330.
  EXPECT_EQ(forms.GetEntry(1)->size, 422u + 660u);

  index = 7;
  // Index 7 names no form, and 101 controls exceed the 100 a form may hold. Both calls return -1
  // and leave the count at 2.
  EXPECT_EQ(forms.SaveRecord(index, changed), -1);
  CVRecordType tooMany = Form(1);
  tooMany.controls.resize(101);
  EXPECT_EQ(forms.AddRecord(tooMany), -1);
  EXPECT_EQ(forms.GetNumRecords(), 2);
  EXPECT_EQ(forms.GetRecord(5), nullptr);
  // Out-of-range reads: the pointer form gives nullptr and the copying form returns 0.
  EXPECT_EQ(forms.GetRecord(-1, copy), 0);
}

TEST(FormRecords, SetModifiedMarksOneForm) {
  ScopedFixedClock clock;
  FormsTempDir dir;
  WriteBytes(dir.File("m.PDB"), FormsFileBytes({{FullRecordBytes(0, 1)}, {FullRecordBytes(0, 2)}}));
  FormPDB forms;
  ASSERT_EQ(forms.OpenFile(dir.File("m.PDB")), 1);
  EXPECT_EQ(forms.GetModified(), 0);
  // The argument is a record index, so only the second form is marked and entry 0's attribute
  // stays clear.
  forms.SetModified(1);
  EXPECT_EQ(forms.GetModified(), 1);
  EXPECT_EQ(forms.GetEntry(0)->attr, 0);
  ASSERT_EQ(forms.Save(forms.GetFileName(), clock.clock()), 1);
  // kPdbHeaderSize + 8 is the second 8-byte list entry (a 4-byte offset, an attribute byte and a
  // 3-byte ID). The + 4 is its attribute byte, which the save writes as kFormDirty.
  EXPECT_EQ(ReadBytes(dir.File("m.PDB"))[kPdbHeaderSize + 8 + 4], kFormDirty);
}

TEST(FormRecords, DeleteWithAndWithoutKeepingTheSlot) {
  FormPDB forms = FiveForms();
  // false removes the slot and shifts later forms down. true empties the slot in place.
  forms.DeleteRecord(1, false);
  EXPECT_EQ(FormIDs(forms), (std::vector<int>{0, 2, 3, 4}));
  // After the first delete, index 2 holds the form with ID 3, so emptying it gives -1 there.
  forms.DeleteRecord(0, true);
  forms.DeleteRecord(2, true);
  EXPECT_EQ(FormIDs(forms), (std::vector<int>{-1, 2, -1, 4}));
  // The last slot holds ID 4, and the result is that ID plus 100.
  EXPECT_EQ(forms.GetHighestFormID(), 104);
  // Drops only the emptied slots and keeps the rest in order.
  forms.DeleteMarkedRecords();
  EXPECT_EQ(FormIDs(forms), (std::vector<int>{2, 4}));
}

TEST(FormRecords, SaveSkipsSlotsLeftByDelete) {
  ScopedFixedClock clock;
  FormsTempDir dir;
  FormPDB forms = FiveForms();
  forms.SetFileName(dir.File("d.PDB"));
  forms.DeleteRecord(3, true);
  // The emptied slot is not written, so the file reopens with four forms.
  ASSERT_EQ(forms.Save(forms.GetFileName(), clock.clock()), 1);
  FormPDB again;
  ASSERT_EQ(again.OpenFile(dir.File("d.PDB")), 1) << again.LastError();
  EXPECT_EQ(FormIDs(again), (std::vector<int>{0, 1, 2, 4}));
}

TEST(FormRecords, MoveRecord) {
  struct Case {
    int from, to;
    std::vector<int> expect;
  };
  // The form leaves from and is then put before whatever was at to. Tracing {4, 1}: removing 4
  // gives 0 1 2 3, and putting it before the old entry 1 gives 0 4 1 2 3.
  const Case cases[] = {
      {0, 3, {1, 2, 0, 3, 4}},  // lands before the entry that was at 3
      {0, 9, {1, 2, 3, 4, 0}},  // past the end: to the end
      {0, 5, {1, 2, 3, 4, 0}},
      {4, 1, {0, 4, 1, 2, 3}},
      {3, 0, {3, 0, 1, 2, 4}},
      {2, 3, {0, 1, 2, 3, 4}},  // before the next one: stays
      {2, 2, {0, 1, 2, 3, 4}},
      {7, 0, {0, 1, 2, 3, 4}},  // no such entry
  };
  for (const Case& c : cases) {
    FormPDB forms = FiveForms();
    forms.DmMoveRecord(c.from, c.to);
    EXPECT_EQ(FormIDs(forms), c.expect) << c.from << " -> " << c.to;
  }
}

TEST(FormRecords, NewFormAndControlIDs) {
  FormPDB forms;
  // With no forms the next form ID is 1000; otherwise it is the last form's ID plus 100, so 1200
  // gives 1300.
  EXPECT_EQ(forms.GetHighestFormID(), 1000);
  forms.AddRecord(Form(1000, {}));
  forms.AddRecord(Form(1500, {10, 70, 30}));
  forms.AddRecord(Form(1200, {65530}));
  EXPECT_EQ(forms.GetHighestFormID(), 1300);  // the last form's ID, not the largest
  // A form's next control ID is its largest control ID plus 10, or 10 if it has none. So 70 gives
  // 80, and 65530 + 10 wraps in 16 bits to 4. An index with no form also gives 10.
  EXPECT_EQ(forms.GetHighestResourceID(0), 10);
  EXPECT_EQ(forms.GetHighestResourceID(1), 80);
  EXPECT_EQ(forms.GetHighestResourceID(2), 4);  // 16-bit
  EXPECT_EQ(forms.GetHighestResourceID(9), 10);
}

TEST(FormRecords, StartForms) {
  FormPDB forms = FiveForms();
  // The second argument picks the [1] or [0] column of startForm. With no form flagged,
  // SetStartForm copies nothing and returns 0.
  EXPECT_EQ(forms.HasStartForm(kPlatformPalm, 1), 0);
  EXPECT_EQ(forms.SetStartForm(kPlatformPalm, 1, kPlatformDesktop), 0);

  forms.SetStartFormForRecord(2, kPlatformPalm, 1);
  forms.SetStartFormForRecord(4, kPlatformPalm, 1);
  forms.SetStartFormForRecord(3, kPlatformPalm, 0);
  EXPECT_EQ(forms.HasStartForm(kPlatformPalm, 1), 1);
  EXPECT_EQ(forms.HasStartForm(kPlatformPPC, 1), 0);

  // Copies the Palm kind-1 flag to the desktop column of the first flagged form only: record 2,
  // not record 4.
  EXPECT_EQ(forms.SetStartForm(kPlatformPalm, 1, kPlatformDesktop), 1);
  EXPECT_EQ(forms.GetRecord(2)->startForm[kPlatformDesktop][1], 1);  // the first one only
  EXPECT_EQ(forms.GetRecord(4)->startForm[kPlatformDesktop][1], 0);
  EXPECT_EQ(forms.GetRecord(3)->startForm[kPlatformDesktop][0], 0);

  // Clears Palm kind 1 on every form except record 4.
  forms.UncheckOtherPalmStartForms(1, 4);
  EXPECT_EQ(forms.GetRecord(2)->startForm[kPlatformPalm][1], 0);
  EXPECT_EQ(forms.GetRecord(4)->startForm[kPlatformPalm][1], 1);
  EXPECT_EQ(forms.GetRecord(3)->startForm[kPlatformPalm][0], 1);  // other kind untouched
  // Record 0 was never flagged for the desktop, so clearing the others removes record 2's copied
  // flag and leaves none.
  forms.UncheckOtherDesktopStartForms(1, 0);
  EXPECT_EQ(forms.HasStartForm(kPlatformDesktop, 1), 0);

  forms.SetStartFormForRecord(1, 9, 0);  // no such platform: ignored
  // Kind 2 lies outside the two columns, and the check shows nothing reaches PPC kind 0.
  forms.SetStartFormForRecord(1, kPlatformPPC, 2);
  EXPECT_EQ(forms.HasStartForm(kPlatformPPC, 0), 0);
}

TEST(FormRecords, ScaleFactorsOfEveryForm) {
  FormPDB forms = FiveForms();
  // A scale factor set by slot is written into that slot of every form.
  forms.SetScaleFactors(1, "1.25");
  forms.SetScaleFactors(3, "123456");
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ScaleFactorText(forms.GetRecord(i)->scaleFactors[1]), "1.25");
    // Each slot holds four characters and a NUL, so "123456" is cut to "1234".
    EXPECT_EQ(ScaleFactorText(forms.GetRecord(i)->scaleFactors[3]), "1234");  // room for 4 + NUL
  }
}

TEST(FormRecords, BackupFlag) {
  FormPDB forms;
  // A new file starts with the backup flag set in its header.
  EXPECT_EQ(forms.Header().pdbflags, kBackupFlag);
  forms.SetBackupDatabase(false);
  EXPECT_EQ(forms.Header().pdbflags, 0);
  forms.SetBackupDatabase(true);
  EXPECT_EQ(forms.Header().pdbflags, kBackupFlag);
}

TEST(FormRename, MovesTheFileUnderASafeName) {
  ScopedFixedClock clock;
  FormsTempDir dir;
  WriteBytes(dir.File("Old.PDB"), FormsFileBytes({{FullRecordBytes(1, 3)}}));
  FormPDB forms;
  // The file name replaces each '.', '/', ':' and space with '_', giving ___My_forms__v2.PDB. The
  // header's database name keeps the text as given.
  ASSERT_EQ(forms.RenameFormsFile(dir.File("Old.PDB"), "../My forms: v2"), 1) << forms.LastError();
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"___My_forms__v2.PDB"});
  EXPECT_EQ(forms.GetFileName(), dir.File("___My_forms__v2.PDB"));
  PDBHeader header;
  ASSERT_EQ(ReadFormHeader(dir.File("___My_forms__v2.PDB"), header), 1);
  EXPECT_EQ(header.Name(), "../My forms: v2");
}

TEST(FormRename, SameNameKeepsTheFile) {
  FormsTempDir dir;
  WriteBytes(dir.File("Same.PDB"), FormsFileBytes({{FullRecordBytes(1, 3)}}));
  FormPDB forms;
  // When the built file name equals the current one, the file stays in place and still opens.
  ASSERT_EQ(forms.RenameFormsFile(dir.File("Same.PDB"), "Same"), 1) << forms.LastError();
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Same.PDB"});
  FormPDB again;
  EXPECT_EQ(again.OpenFile(dir.File("Same.PDB")), 1);
}

TEST(FormRename, RefusesToReplaceAnotherFileOrAnEmptyName) {
  FormsTempDir dir;
  const Bytes mine = FormsFileBytes({{FullRecordBytes(1, 3)}});
  WriteBytes(dir.File("A.PDB"), mine);
  WriteBytes(dir.File("B.PDB"), Bytes{1, 2, 3});
  FormPDB forms;
  // Three refusals: the target B.PDB already exists, the name is empty, and the source is missing.
  // The later checks show that neither file changed and no new file appeared.
  EXPECT_EQ(forms.RenameFormsFile(dir.File("A.PDB"), "B"), 0);
  EXPECT_NE(forms.LastError().find("already exists"), std::string::npos);
  EXPECT_EQ(forms.RenameFormsFile(dir.File("A.PDB"), ""), 0);
  EXPECT_EQ(forms.RenameFormsFile(dir.File("missing.PDB"), "C"), 0);
  EXPECT_EQ(ReadBytes(dir.File("A.PDB")), mine);
  EXPECT_EQ(ReadBytes(dir.File("B.PDB")), (Bytes{1, 2, 3}));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"A.PDB", "B.PDB"}));
}

TEST(FormRename, BaseNameNeverLeavesTheFolder) {
  // Each listed punctuation character becomes '_'.
  EXPECT_EQ(FormsFileBaseName("a b\"c&d*e.f/g:h<i>j?k\\l|m"), "a_b_c_d_e_f_g_h_i_j_k_l_m");
  // ".." becomes "__", so the base name cannot point at the parent folder.
  EXPECT_EQ(FormsFileBaseName(".."), "__");
  // Control bytes, both newline and an embedded NUL, become '_'. The string is built with its
  // length so that the NUL is kept.
  EXPECT_EQ(FormsFileBaseName(std::string("x\ny\0z", 5)), "x_y_z");
  // A byte above 0x7F passes through unchanged.
  EXPECT_EQ(FormsFileBaseName("Caf\xE9"), "Caf\xE9");
}

}  // namespace
}  // namespace corvane
