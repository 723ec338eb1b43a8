// Reading and writing whole forms files: byte-for-byte round trips, the
// short format, the version upgrade, hostile files and atomic saves.
#include <gtest/gtest.h>

#include "FixedClock.h"
#include "FormsFixture.h"
#include "forms/FormPDB.h"
#include "forms/FormRecordIO.h"

namespace corvane {
namespace {

using testing::EntryOffset;
using testing::FixtureRecord;
using testing::FormsFileBytes;
using testing::FormsTempDir;
using testing::FullRecordBytes;
using testing::ReadBytes;
using testing::ScopedFixedClock;
using testing::ShortRecordBytes;
using testing::WriteBytes;
namespace fx = testing;

// Each fixture record holds its bytes, its attribute byte and its uid. The first argument of
// FullRecordBytes is the control count, and the third record has 100 controls, which is the most a
// form may hold.
std::vector<FixtureRecord> ThreeForms() {
  return {{FullRecordBytes(0, 1, 1000), 0x00, 0x000001},
          {FullRecordBytes(3, 2, 1100), 0x40, 0x123456},
          {FullRecordBytes(100, 3, 1200), 0x83, 0xABCDEF}};
}

// Every header field is set away from its default, and the fixed clock supplies the fixture's own
// modification time. A byte-identical copy therefore shows that Save writes back each header field
// it read.
TEST(FormFile, FileFromAnotherWriterIsSavedByteForByte) {
  ScopedFixedClock clock;  // the fixture's modification time
  FormsTempDir dir;
  fx::FixtureHeader header;
  header.name = "Orders";
  header.flags = 0x0009;
  header.backupTime = 77;
  header.modificationNumber = 4242;
  header.sortInfoOffset = 9;
  header.uniqueID = 0x01020304;
  header.nextRecordID = 5;
  const Bytes original = FormsFileBytes(ThreeForms(), header);
  WriteBytes(dir.File("a.PDB"), original);

  FormPDB forms;
  ASSERT_EQ(forms.OpenFile(dir.File("a.PDB")), 1) << forms.LastError();
  EXPECT_EQ(forms.GetNumRecords(), 3);
  EXPECT_FALSE(forms.FileModified());
  EXPECT_EQ(forms.GetRecord(2)->controls.size(), 100u);
  // The uid 0x123456 comes back as the array 56 34 12, low byte first.
  EXPECT_EQ(forms.GetEntry(1)->uid, (std::array<std::uint8_t, 3>{0x56, 0x34, 0x12}));
  forms.SetFileName(dir.File("b.PDB"));
  ASSERT_EQ(forms.Save(forms.GetFileName(), clock.clock()), 1) << forms.LastError();
  EXPECT_EQ(ReadBytes(dir.File("b.PDB")), original);
}

TEST(FormFile, EngineWrittenFileReadsBackEqual) {
  ScopedFixedClock clock;
  FormsTempDir dir;
  FormPDB forms(dir.File("new.PDB"));
  forms.SetDatabaseName("Contacts");
  for (int i = 0; i < 4; ++i) {
    CVRecordType form;
    ASSERT_EQ(DecodeFormRecord(FullRecordBytes(i * 7, 50 + i, 1000 + 100 * i), form, nullptr), 1);
    // AddRecord returns the index of the new form, which here runs 0 to 3.
    EXPECT_EQ(forms.AddRecord(form), i);
  }
  ASSERT_EQ(forms.Save(forms.GetFileName(), clock.clock()), 1) << forms.LastError();
  EXPECT_FALSE(forms.FileModified());
  const Bytes written = ReadBytes(dir.File("new.PDB"));

  PDBHeader header;
  ASSERT_EQ(ReadFormHeader(dir.File("new.PDB"), header), 1);
  EXPECT_EQ(header.Name(), "Contacts");
  EXPECT_EQ(header.pdbversion, 1);
  EXPECT_EQ(header.creationTime, 893970430u);
  EXPECT_EQ(header.modificationTime, 946684800u);
  EXPECT_EQ(header.appInfoOffset, 0u);
  EXPECT_EQ(header.numRecords, 4);
  // The first record starts right after the 80-byte header and four 8-byte list entries: 80 + 32 =
  // 112.
  EXPECT_EQ(LoadBE32(written.data() + EntryOffset(0)), 80u + 8 * 4);
  EXPECT_EQ(written[EntryOffset(0) + 4], kFormDirty);  // added forms are marked modified

  FormPDB again;
  ASSERT_EQ(again.OpenFile(dir.File("new.PDB")), 1) << again.LastError();
  ASSERT_EQ(again.GetNumRecords(), 4);
  // Reopening gives equal forms, and saving the reopened copy gives the same bytes, so reading and
  // writing undo each other.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(*again.GetRecord(i), *forms.GetRecord(i)) << i;
  again.SetFileName(dir.File("copy.PDB"));
  ASSERT_EQ(again.Save(again.GetFileName(), clock.clock()), 1);
  EXPECT_EQ(ReadBytes(dir.File("copy.PDB")), written);
}

// A file with no forms is only the 80-byte header. With no forms present, GetHighestFormID reports
// 1000.
TEST(FormFile, EmptyFormsFileRoundTrips) {
  ScopedFixedClock clock;
  FormsTempDir dir;
  FormPDB forms(dir.File("empty.PDB"));
  ASSERT_EQ(forms.Save(forms.GetFileName(), clock.clock()), 1);
  const Bytes bytes = ReadBytes(dir.File("empty.PDB"));
  EXPECT_EQ(bytes.size(), 80u);
  FormPDB again;
  ASSERT_EQ(again.OpenFile(dir.File("empty.PDB")), 1) << again.LastError();
  EXPECT_EQ(again.GetNumRecords(), 0);
  EXPECT_EQ(again.GetHighestFormID(), 1000);
}

TEST(FormFile, ShortRecordIsCompletedAndWrittenInFullFormat) {
  ScopedFixedClock clock;
  const Bytes shortForm = ShortRecordBytes(2, 9, 1300);
  // The record is a 198-byte short head plus two controls of 330 bytes each: 198 + 660 = 858.
  ASSERT_EQ(shortForm.size(), 198u + 660u);

  // As read, before any upgrade.
  CVRecordType form;
  std::string why;
  ASSERT_EQ(DecodeFormRecord(shortForm, form, &why), 1) << why;
  EXPECT_EQ(form.version, 1);
  EXPECT_EQ(form.byte199, 0);
  EXPECT_EQ(ScaleFactorText(form.scaleFactors[0]), "1.5");
  EXPECT_EQ(ScaleFactorText(form.scaleFactors[1]), "1");
  EXPECT_EQ(ScaleFactorText(form.scaleFactors[2]), "1.5");
  EXPECT_EQ(ScaleFactorText(form.scaleFactors[3]), "2");
  EXPECT_EQ(form.bytes222, (std::array<std::uint8_t, 200>{}));

  // Through the file: upgraded on open, written at 422 + 330 n bytes.
  FormsTempDir dir;
  WriteBytes(dir.File("s.PDB"), FormsFileBytes({{shortForm, 0, 7}}));
  FormPDB forms;
  ASSERT_EQ(forms.OpenFile(dir.File("s.PDB")), 1) << forms.LastError();
  ASSERT_EQ(forms.Save(forms.GetFileName(), clock.clock()), 1) << forms.LastError();
  const Bytes saved = ReadBytes(dir.File("s.PDB"));
  // After the upgrade the head grows to 422 bytes. 80 header + 8 list entry + 422 + 660 controls =
  // 1170.
  ASSERT_EQ(saved.size(), 80u + 8 + 422 + 660);
  // The one record begins after the 80-byte header and its 8-byte entry.
  const std::uint8_t* record = saved.data() + 88;
  EXPECT_TRUE(std::equal(shortForm.begin(), shortForm.begin() + 198, record));
  const std::uint8_t tail[] = {5, 0, 0, 0, '1', '.', '5', 0, 0, '1', 0, 0, 0, 0,
                               '2', '.', '0', 0, 0, '2', 0, 0, 0, 0};
  EXPECT_TRUE(std::equal(std::begin(tail), std::end(tail), record + 198));
  // The record keeps its first 198 bytes, gains a 24-byte block and 200 zero bytes up to offset
  // 422, and then carries its controls unchanged.
  EXPECT_TRUE(std::all_of(record + 222, record + 422, [](std::uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::equal(shortForm.begin() + 198, shortForm.end(), record + 422));
}

// Upgrade on open. Each case: the forms' versions, which have a PPC start
// form of kind 0 / kind 1, which already have a fourth-platform start form,
// and the expected fourth-platform flags afterwards.
struct UpgradeCase {
  // Every list below holds form indices, matched against the positions in versions.
  const char* name;
  std::vector<int> versions;
  std::vector<int> ppcKind0, ppcKind1, fourthKind0;
  std::vector<int> expectFourth0, expectFourth1;
  bool upgrades;
};

class FormUpgrade : public ::testing::TestWithParam<UpgradeCase> {};

// In these cases an open upgrades whenever some form is below version 5. Versions then rise to at
// least 5 and the third scale factor becomes "2.0". PPC start flags are copied to the fourth
// platform unless some form already has a fourth-platform start form, as in
// FourthPlatformAlreadySet. The PPC flags themselves stay as they were.
TEST_P(FormUpgrade, RunsOnceOnOpen) {
  ScopedFixedClock clock;
  const UpgradeCase& c = GetParam();
  std::vector<FixtureRecord> records;
  for (std::size_t i = 0; i < c.versions.size(); ++i) {
    Bytes r = FullRecordBytes(1, 100 + static_cast<std::uint32_t>(i));
    r[fx::kOffVersion] = static_cast<std::uint8_t>(c.versions[i]);
    // Copying two characters writes '9' and its NUL into the third 5-byte scale-factor block,
    // since offset 10 / 5 = 2. That leaves a value an upgrade visibly replaces.
    std::copy_n("9", 2, r.begin() + fx::kOffScale + 10);  // scale factor 2
    records.push_back({r, 0, static_cast<std::uint32_t>(i)});
  }
  // Sets the chosen flag byte to 1 in each listed form.
  auto set = [&](const std::vector<int>& which, std::size_t offset) {
    for (int i : which) records[i].bytes[offset] = 1;
  };
  set(c.ppcKind0, fx::kOffPPCStart0);
  set(c.ppcKind1, fx::kOffPPCStart1);
  set(c.fourthKind0, fx::kOffFourthStart0);

  FormsTempDir dir;
  WriteBytes(dir.File("u.PDB"), FormsFileBytes(records));
  FormPDB forms;
  ASSERT_EQ(forms.OpenFile(dir.File("u.PDB")), 1) << forms.LastError();
  EXPECT_EQ(forms.FileModified(), c.upgrades);
  for (int i = 0; i < forms.GetNumRecords(); ++i) {
    const CVRecordType& form = *forms.GetRecord(i);
    const bool in0 = std::count(c.expectFourth0.begin(), c.expectFourth0.end(), i) > 0;
    const bool in1 = std::count(c.expectFourth1.begin(), c.expectFourth1.end(), i) > 0;
    EXPECT_EQ(form.startForm[kPlatformFourth][0] != 0, in0) << "form " << i;
    EXPECT_EQ(form.startForm[kPlatformFourth][1] != 0, in1) << "form " << i;
    EXPECT_EQ(form.version, c.upgrades ? std::max(5, c.versions[i]) : c.versions[i]);
    EXPECT_EQ(ScaleFactorText(form.scaleFactors[2]), c.upgrades ? "2.0" : "9");
    EXPECT_EQ(form.startForm[kPlatformPPC][0] != 0,
              std::count(c.ppcKind0.begin(), c.ppcKind0.end(), i) > 0);
  }

  // Saved and opened again, nothing changes any more.
  ASSERT_EQ(forms.Save(forms.GetFileName(), clock.clock()), 1);
  const Bytes first = ReadBytes(dir.File("u.PDB"));
  FormPDB again;
  ASSERT_EQ(again.OpenFile(dir.File("u.PDB")), 1) << again.LastError();
  // After the saved upgrade every form is at least version 5, so the second open changes nothing
  // and its save reproduces the same bytes.
  EXPECT_FALSE(again.FileModified());
  for (int i = 0; i < again.GetNumRecords(); ++i) EXPECT_EQ(*again.GetRecord(i), *forms.GetRecord(i));
  ASSERT_EQ(again.Save(again.GetFileName(), clock.clock()), 1);
  EXPECT_EQ(ReadBytes(dir.File("u.PDB")), first);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormUpgrade,
    ::testing::Values(
        UpgradeCase{"PPCStartFormsCarriedOver", {4, 4, 4}, {1}, {2}, {}, {1}, {2}, true},
        UpgradeCase{"OnlyOldFormsUpgraded", {5, 3}, {0}, {}, {}, {0}, {}, true},
        UpgradeCase{"FourthPlatformAlreadySet", {4, 4}, {0}, {0}, {1}, {1}, {}, true},
        UpgradeCase{"NoPPCStartForm", {2, 4}, {}, {}, {}, {}, {}, true},
        UpgradeCase{"CurrentFormsUntouched", {5, 9}, {0}, {1}, {}, {}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Hostile files: every one is refused with the read failure and a message,
// leaving no forms in memory.
struct HostileCase {
  const char* name;
  Bytes bytes;
  const char* message;  // expected part of LastError()
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const UpgradeCase& c, std::ostream* os) { *os << c.name; }

Bytes WithCount(Bytes record, int count) {
  // The count is stored big-endian in 16 bits. -1 lands as 0xFFFF and is reported back as -1, so
  // the reader treats the count as signed.
  StoreBE16(record.data() + fx::kOffCount, static_cast<std::uint16_t>(count));
  return record;
}

// 101 controls is one past the limit. The good record is 422 + 330 = 752 bytes, so 751 fits no
// whole number of controls. 300 is below 422 and 102 past 198 is no multiple of 330. The list
// entries point past the end, 10 bytes behind the previous record, or to offset 20 inside the
// 80-byte header. A 40-byte file is shorter than the header itself.
std::vector<HostileCase> HostileCases() {
  const Bytes good = FullRecordBytes(1, 5);
  std::vector<HostileCase> cases;
  cases.push_back({"CountMinusOne", FormsFileBytes({{good}, {WithCount(good, -1)}}),
                   "ERROR:Reading Record: 1 (the form has a control count of -1"});
  Bytes big = FullRecordBytes(100, 6);
  cases.push_back({"Count101", FormsFileBytes({{WithCount(big, 101)}}),
                   "ERROR:Reading Record: 0 (the form has a control count of 101"});
  Bytes oneShort = good;
  oneShort.pop_back();
  cases.push_back({"LengthFitsNeither", FormsFileBytes({{oneShort}, {good}}),
                   "ERROR:Reading Record: 0 (the record is 751 bytes long, which fits neither"});
  cases.push_back({"BetweenShortAndFull", FormsFileBytes({{Bytes(300, 0)}}),
                   "fits neither 198 (short) nor 422 (full)"});
  cases.push_back({"ShorterThanAForm", FormsFileBytes({{Bytes(100, 0)}}),
                   "the record is 100 bytes long, shorter than the 198 bytes"});
  Bytes cutRecord = FormsFileBytes({{good}, {good}});
  cutRecord.resize(cutRecord.size() - 200);
  cases.push_back({"TruncatedInLastRecord", cutRecord, "ERROR:Reading Record: 1"});
  Bytes cutList = FormsFileBytes({{good}, {good}, {good}});
  cutList.resize(EntryOffset(1) + 3);
  cases.push_back({"TruncatedInRecordList", cutList,
                   "Could not initialize file: the record list runs past the end"});
  Bytes pastEnd = FormsFileBytes({{good}, {good}});
  StoreBE32(pastEnd.data() + EntryOffset(1), 0x00FFFFFF);
  cases.push_back({"ListPointsPastEnd", pastEnd, "starts past the end of the file"});
  Bytes backwards = FormsFileBytes({{good}, {good}, {good}});
  StoreBE32(backwards.data() + EntryOffset(2), LoadBE32(backwards.data() + EntryOffset(1)) - 10);
  cases.push_back({"ListPointsBackwards", backwards, "points backwards"});
  Bytes intoHeader = FormsFileBytes({{good}});
  StoreBE32(intoHeader.data() + EntryOffset(0), 20);
  cases.push_back({"ListPointsIntoHeader", intoHeader, "inside the header or the record list"});
  fx::FixtureHeader wrongCreator;
  wrongCreator.creator = kCorvCreator;
  cases.push_back({"DatabaseCreator", FormsFileBytes({{good}}, wrongCreator),
                   "ERROR: Reading header!\nMake sure you are read a Corvane forms data file!"});
  cases.push_back({"ShorterThanHeader", Bytes(40, 'C'), "ERROR: Reading header!"});
  return cases;
}

class HostileFormsFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFormsFile, IsRefusedWithMessage) {
  FormsTempDir dir;
  WriteBytes(dir.File("h.PDB"), GetParam().bytes);
  FormPDB forms;
  // Every refusal returns 0 and leaves no forms in memory, even when earlier records had read
  // cleanly.
  EXPECT_EQ(forms.OpenFile(dir.File("h.PDB")), 0);
  EXPECT_EQ(forms.GetNumRecords(), 0);
  EXPECT_NE(forms.LastError().find(GetParam().message), std::string::npos) << forms.LastError();
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFormsFile, ::testing::ValuesIn(HostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormFile, MissingFileIsReported) {
  FormsTempDir dir;
  FormPDB forms;
  EXPECT_EQ(forms.OpenFile(dir.File("none.PDB")), 0);
  EXPECT_EQ(forms.LastError(), "ERROR: Cannot Open File: " + dir.File("none.PDB") + " for reading");
}

// Returns 1 when the creator matches whatever the type is, -1 when the creator differs, and 0 when
// the file cannot be opened.
TEST(FormFile, ReadFormHeaderTestsOnlyTheCreator) {
  FormsTempDir dir;
  PDBHeader header;
  fx::FixtureHeader h;
  h.type = kCorvType;  // creator CVFM, type Corv: still a forms file
  WriteBytes(dir.File("a"), FormsFileBytes({}, h));
  EXPECT_EQ(ReadFormHeader(dir.File("a"), header), 1);
  h = fx::FixtureHeader{};
  h.creator = FourCC("Corx");  // type CVFM, creator something else
  WriteBytes(dir.File("b"), FormsFileBytes({}, h));
  EXPECT_EQ(ReadFormHeader(dir.File("b"), header), -1);
  EXPECT_EQ(ReadFormHeader(dir.File("missing"), header), 0);
}

class FailingDevice : public WriteDevice {
 public:
  // Writes only half of each block and reports that shorter count, so Save sees a short write.
  std::size_t Write(std::FILE* file, const std::uint8_t* bytes, std::size_t n) const override {
    return WriteDevice::Write(file, bytes, n / 2);
  }
};

// The failed save returns 0, sets an error and keeps the modified flag. It leaves the original
// bytes and no other entry in the folder, so the new file is written apart and only replaces the
// old one on success.
TEST(FormFile, FailedSaveLeavesTheFileUntouched) {
  FormsTempDir dir;
  const Bytes original = FormsFileBytes({{FullRecordBytes(2, 8)}});
  WriteBytes(dir.File("f.PDB"), original);
  FormPDB forms;
  ASSERT_EQ(forms.OpenFile(dir.File("f.PDB")), 1);
  forms.GetRecord(0)->formID = 4321;
  forms.SetModified(0);
  FailingDevice device;
  EXPECT_EQ(forms.Save(forms.GetFileName(), &device), 0);
  EXPECT_FALSE(forms.LastError().empty());
  EXPECT_TRUE(forms.FileModified());
  EXPECT_EQ(ReadBytes(dir.File("f.PDB")), original);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"f.PDB"});  // no temporary left behind
}

TEST(FormFile, FormWithTooManyControlsIsNotSaved) {
  FormsTempDir dir;
  FormPDB forms(dir.File("x.PDB"));
  CVRecordType form;
  form.controls.resize(100);
  ASSERT_EQ(forms.AddRecord(form), 0);
  // Editing through the returned pointer gets past the limit that AddRecord accepted at 100
  // controls. The check at save time refuses the form and writes no file at all.
  forms.GetRecord(0)->controls.resize(101);  // edited in place past the limit
  EXPECT_EQ(forms.Save(forms.GetFileName()), 0);
  EXPECT_NE(forms.LastError().find("101 controls"), std::string::npos) << forms.LastError();
  EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
}  // namespace corvane
