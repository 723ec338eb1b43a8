// The forms listing, the structural check and the header summary.
#include <gtest/gtest.h>

#include "FixedClock.h"
#include "FormsFixture.h"
#include "forms/FormsReport.h"
#include "storage/CorvanePDB.h"

namespace corvane {
namespace {

using testing::EntryOffset;
using testing::FixtureRecord;
using testing::FormsFileBytes;
using testing::FormsTempDir;
using testing::FullRecordBytes;
using testing::ShortRecordBytes;
using testing::WriteBytes;
namespace fx = testing;

// A form with two controls: a text entry bound to field 3 and a button with
// a literal caption.
Bytes ListedForm() {
  // Two controls, seed 11 and form ID 1100. The builder clears every start flag, and only two are
  // set here.
  Bytes r = FullRecordBytes(2, 11, 1100);
  r[fx::kOffPalmStart1] = 1;
  r[fx::kOffFourthStart0] = 1;
  // Four scale factors, each in a 5-byte slot of four characters and a NUL, laid end to end from
  // kOffScale.
  std::copy_n("1.5\0\0" "1\0\0\0\0" "2.0\0\0" "2\0\0\0\0", 20, r.begin() + fx::kOffScale);
  std::uint8_t* entry = r.data() + kFormHeaderSize;
  StoreBE16(entry + fx::kCtlID, 10);
  StoreBE16(entry + fx::kCtlType, kControlTextEntry);
  StoreBE16(entry + fx::kCtlField, 3);
  // Stored as left, top, width and height; the listing reads them back as {{5, 20}, {150, 12}}.
  const std::int16_t rect[] = {5, 20, 150, 12};
  for (int k = 0; k < 4; ++k) StoreBE16(entry + fx::kCtlRect + 2 * k, static_cast<std::uint16_t>(rect[k]));
  // The second control starts kControlSize bytes after the first.
  std::uint8_t* button = entry + kControlSize;
  StoreBE16(button + fx::kCtlID, 20);
  StoreBE16(button + fx::kCtlType, kControlButton);
  StoreBE16(button + fx::kCtlCaptionSource, 2);
  // Copying five bytes writes "Done" together with its NUL.
  std::copy_n("Done", 5, button + fx::kCtlText);
  return r;
}

// Saves a database whose field 3 is a text field named "Customer", so a listing can turn the text
// entry's field number into a name.
std::string MakeDatabase(const FormsTempDir& dir) {
  CorvanePDB db;
  MasterRecord& master = db.GetMasterRecord();
  master.Fields[3].fieldtype = kFieldText;
  master.Fields[3].sizealloc = 20;
  SetFixedText(master.Fields[3].fieldname, "Customer");
  db.SetFileName(dir.File("db.PDB"));
  EXPECT_EQ(db.Save(db.GetFileName()), kFileOK) << db.LastError();
  return dir.File("db.PDB");
}

TEST(ListForms, FormsAndControls) {
  FormsTempDir dir;
  // The second record's attribute byte is 0x40, and the listing must report it as stored.
  WriteBytes(dir.File("f.PDB"), FormsFileBytes({{FullRecordBytes(0, 4, 1000)}, {ListedForm(), 0x40}}));
  FormListing listing;
  // A null database path lists the forms without field names and leaves databasePath empty.
  const Result listed = ListForms(dir.File("f.PDB"), nullptr, listing);
  ASSERT_TRUE(listed.ok()) << listed.message;
  EXPECT_EQ(listing.name, "Inventory");
  EXPECT_TRUE(listing.databasePath.empty());
  ASSERT_EQ(listing.forms.size(), 2u);
  const FormListingEntry& form = listing.forms[1];
  EXPECT_EQ(form.index, 1);
  EXPECT_EQ(form.formID, 1100);
  EXPECT_EQ(form.attr, 0x40);
  EXPECT_TRUE(form.startForm[kPlatformPalm][1]);
  EXPECT_TRUE(form.startForm[kPlatformFourth][0]);
  EXPECT_FALSE(form.startForm[kPlatformPalm][0]);
  EXPECT_FALSE(form.startForm[kPlatformPPC][1]);
  EXPECT_EQ(form.controlCount, 2);
  EXPECT_EQ(form.scaleFactors, (std::array<std::string, 4>{"1.5", "1", "2.0", "2"}));
  ASSERT_EQ(form.controls.size(), 2u);
  const ControlListing& entry = form.controls[0];
  EXPECT_EQ(entry.id, 10);
  EXPECT_EQ(entry.type, kControlTextEntry);
  EXPECT_EQ(entry.bounds, (RectangleType{{5, 20}, {150, 12}}));
  EXPECT_EQ(entry.field, 3);
  // Without a database the field name stays empty, and the description ends at "Field:".
  EXPECT_EQ(entry.fieldName, "");
  EXPECT_EQ(entry.description, "Text Entry, Field:");
  // A control bound to no field reports -1.
  EXPECT_EQ(form.controls[1].field, -1);
  EXPECT_EQ(form.controls[1].description, "Button, Caption:Done");
}

TEST(ListForms, FieldNamesFromTheDatabase) {
  FormsTempDir dir;
  WriteBytes(dir.File("f.PDB"), FormsFileBytes({{ListedForm()}}));
  const std::string db = MakeDatabase(dir);
  FormListing listing;
  // With a database, field 3 resolves through the saved field name.
  const Result listed = ListForms(dir.File("f.PDB"), &db, listing);
  ASSERT_TRUE(listed.ok()) << listed.message;
  EXPECT_EQ(listing.databasePath, db);
  const ControlListing& entry = listing.forms.at(0).controls.at(0);
  EXPECT_EQ(entry.fieldName, "Customer");
  EXPECT_EQ(entry.description, "Text Entry, Field:Customer");
}

TEST(ListForms, UnreadableInputsAreErrors) {
  FormsTempDir dir;
  WriteBytes(dir.File("f.PDB"), FormsFileBytes({{ListedForm()}}));
  FormListing listing;
  const std::string missing = dir.File("nodb.PDB");
  const std::string db = MakeDatabase(dir);
  const struct {
    const char* label;
    std::string forms;
    const std::string* database;
    const char* why;  // the start of the reason
  } cases[] = {
      {"a database that can't be read", dir.File("f.PDB"), &missing, "Cannot read the database "},
      {"a database file is not a forms file", db, nullptr, "ERROR: Reading header!"},
      {"no file at all", dir.File("none.PDB"), nullptr, ""},
  };
  // Each failure must return kFormsNotListed with a message that starts with why. An empty why, as
  // for the missing file, accepts any non-empty message.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Result listed = ListForms(c.forms, c.database, listing);
    EXPECT_EQ(listed.code, kFormsNotListed);
    EXPECT_FALSE(listed.message.empty());
    // rfind from position 0 can only match at the start, so this checks a prefix.
    EXPECT_EQ(listed.message.rfind(c.why, 0), 0u) << listed.message;
    // The same listing is reused in every case, and a failed call must not add forms to it.
    EXPECT_TRUE(listing.forms.empty());
  }
}

// Full and short records, with and without controls, pass together in one file.
TEST(CheckFormsFile, SoundFileHasNoProblems) {
  FormsTempDir dir;
  WriteBytes(dir.File("f.PDB"),
             FormsFileBytes({{FullRecordBytes(3, 1)}, {ShortRecordBytes(2, 2)}, {FullRecordBytes(0, 3)}}));
  std::vector<std::string> problems;
  EXPECT_EQ(CheckFormsFile(dir.File("f.PDB"), problems), 1);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

struct CheckCase {
  const char* name;
  Bytes bytes;
  std::vector<const char*> expect;  // one part of each expected problem, in order
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

std::vector<CheckCase> CheckCases() {
  // One control makes 422 + 330 = 752 bytes with form ID 1234; most cases start from this record.
  const Bytes good = FullRecordBytes(1, 5, 1234);
  // Rewrites only the control count and leaves the record's size unchanged.
  auto withCount = [](Bytes r, int n) {
    StoreBE16(r.data() + fx::kOffCount, static_cast<std::uint16_t>(n));
    return r;
  };
  std::vector<CheckCase> cases;
  // -1 is stored as 0xFFFF and reported as signed, and 101 is one over the limit. The good record
  // between them adds nothing, and checking goes on past the first fault.
  cases.push_back({"BadCountsAllReported",
                   FormsFileBytes({{withCount(good, -1)}, {good}, {withCount(good, 101)}}),
                   {"record 0 (form ID 1234) has a control count of -1",
                    "record 2 (form ID 1234) has a control count of 101"}});
  Bytes longer = good;
  longer.resize(good.size() + 7);
  Bytes cut = good;
  cut.pop_back();
  // 751 bytes is one short of the full 752 and fits neither layout. 50 bytes is below the 198-byte
  // short header and is reported without a form ID. The longer record carries 7 bytes past its one
  // control.
  cases.push_back({"Sizes", FormsFileBytes({{cut}, {Bytes(50, 0)}, {longer}}),
                   {"record 0 (form ID 1234) is 751 bytes long, which fits neither the short (528) "
                    "nor the full (752)",
                    "record 1 is 50 bytes long, shorter than the 198 bytes",
                    "record 2 (form ID 1234) has 7 bytes after its controls"}});
  // Four entries end the list at 78 + 4 × 8 = 110, so an offset of 12 points into the header.
  Bytes offsets = FormsFileBytes({{good}, {good}, {good}, {good}});
  StoreBE32(offsets.data() + EntryOffset(0), 12);
  StoreBE32(offsets.data() + EntryOffset(2), 0x7FFFFFFF);
  cases.push_back({"Offsets", offsets,
                   {"record 0 starts at 12, inside the header or the record list (which ends at 110)",
                    "record 2 starts at 2147483647, past the end of the file"}});
  Bytes backwards = FormsFileBytes({{good}, {good}, {good}});
  // Records start at 104 (78 + 3 × 8 + 2 zero bytes) and 856 (104 + 752). Record 2 is pointed one
  // byte before record 1, at 855.
  StoreBE32(backwards.data() + EntryOffset(2), LoadBE32(backwards.data() + EntryOffset(1)) - 1);
  cases.push_back({"Backwards", backwards,
                   {"record 2 starts at 855, before record 1 at 856",
                    "record 2 (form ID"}});  // read from where it claims to start
  Bytes list = FormsFileBytes({{good}, {good}});
  // Cutting the file at the second entry, byte 86, leaves a list that should end at 78 + 2 × 8 =
  // 94.
  list.resize(EntryOffset(1));
  cases.push_back({"ListCut", list, {"the record list of 2 entries ends at 94, past the end"}});
  fx::FixtureHeader db;
  db.creator = kCorvCreator;
  db.type = kCorvType;
  // A file with the database creator and type is reported by its creator.
  cases.push_back({"NotAFormsFile", FormsFileBytes({{good}}, db), {"the creator is 'Corv'"}});
  fx::FixtureHeader type;
  // The 0x01 byte cannot be shown, so it prints as '?'.
  type.type = FourCC("XY\x01Z");
  cases.push_back({"WrongType", FormsFileBytes({{good}}, type), {"the type is 'XY?Z'"}});
  // Ten bytes cannot hold a file header, and that is the only problem reported.
  cases.push_back({"Tiny", Bytes(10, 0), {"the file is 10 bytes long"}});
  return cases;
}

class CheckFormsFileCases : public ::testing::TestWithParam<CheckCase> {};

// Every case must fail and give exactly the expected problems, in order, each matched as a
// substring.
TEST_P(CheckFormsFileCases, ReportsEveryProblem) {
  FormsTempDir dir;
  WriteBytes(dir.File("c.PDB"), GetParam().bytes);
  std::vector<std::string> problems;
  EXPECT_EQ(CheckFormsFile(dir.File("c.PDB"), problems), 0);
  ASSERT_EQ(problems.size(), GetParam().expect.size()) << ::testing::PrintToString(problems);
  for (std::size_t i = 0; i < problems.size(); ++i)
    EXPECT_NE(problems[i].find(GetParam().expect[i]), std::string::npos) << problems[i];
}

// Each instance is named after its case, and PrintTo prints that name on failure.
INSTANTIATE_TEST_SUITE_P(Cases, CheckFormsFileCases, ::testing::ValuesIn(CheckCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckFormsFile, MissingFile) {
  std::vector<std::string> problems;
  // A file that cannot be opened gives a result of 0 and a single problem.
  EXPECT_EQ(CheckFormsFile("/nonexistent/forms.PDB", problems), 0);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("cannot open"), std::string::npos);
}

TEST(DescribeFormsHeader, FormsFileDatabaseAndMissing) {
  FormsTempDir dir;
  fx::FixtureHeader h;
  // The flags 0x0009 include the backup bit, which the Attributes line shows as "(backup)".
  h.flags = 0x0009;
  h.modificationNumber = 12;
  const Bytes bytes = FormsFileBytes({{FullRecordBytes(0, 1)}, {FullRecordBytes(0, 2)}}, h);
  WriteBytes(dir.File("f.PDB"), bytes);
  FormsHeaderSummary summary;
  std::string error;
  ASSERT_EQ(DescribeFormsHeader(dir.File("f.PDB"), summary, error), 1) << error;
  EXPECT_EQ(summary.name, "Inventory");
  EXPECT_EQ(summary.type, "CVFM");
  EXPECT_EQ(summary.creator, "CVFM");
  EXPECT_TRUE(summary.backup);
  EXPECT_EQ(summary.formCount, 2);
  EXPECT_EQ(summary.fileSize, bytes.size());
  // Fifteen label/value pairs; the test checks the name, attributes, modification number and form
  // count rows.
  const auto lines = FormsHeaderLines(summary);
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], (std::pair<std::string, std::string>{"Name", "Inventory"}));
  EXPECT_EQ(lines[3], (std::pair<std::string, std::string>{"Attributes", "0x0009 (backup)"}));
  EXPECT_EQ(lines[8], (std::pair<std::string, std::string>{"Modification number", "12"}));
  EXPECT_EQ(lines[13], (std::pair<std::string, std::string>{"Forms", "2"}));

  fx::FixtureHeader db;
  db.creator = kCorvCreator;
  // A readable file with the database creator returns -1, still fills in the creator, and explains
  // that it is not a forms file.
  WriteBytes(dir.File("db.PDB"), FormsFileBytes({}, db));
  EXPECT_EQ(DescribeFormsHeader(dir.File("db.PDB"), summary, error), -1);
  EXPECT_EQ(summary.creator, "Corv");
  EXPECT_NE(error.find("not a forms file"), std::string::npos);

  // A missing file and a file shorter than a header both return 0.
  EXPECT_EQ(DescribeFormsHeader(dir.File("none.PDB"), summary, error), 0);
  EXPECT_NE(error.find("Cannot open"), std::string::npos);
  WriteBytes(dir.File("tiny"), Bytes(5, 0));
  EXPECT_EQ(DescribeFormsHeader(dir.File("tiny"), summary, error), 0);
  EXPECT_NE(error.find("shorter than a file header"), std::string::npos);
}

}  // namespace
}  // namespace corvane
