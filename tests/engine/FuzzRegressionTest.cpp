// Replays the inputs that made the engine's fuzz targets fail through the
// code the targets run (fuzz/*Driver.h), which also checks what the targets
// check. Each input must now be read without a crash or a failed check.
#include <gtest/gtest.h>

#include <string>

#include "FieldTextDriver.h"
#include "FuzzInputs.h"
#include "engine/FieldText.h"
#include "storage/CorvanePDB.h"

namespace corvane {
namespace {

using corvane::testing::FuzzInputs;

class EngineFuzzRegression : public ::testing::Test {
 protected:
  void TearDown() override { fuzz::EndInput(); }
};

TEST_F(EngineFuzzRegression, FieldTextInputs) {
  const auto inputs = FuzzInputs("field_text_fuzz");
  ASSERT_FALSE(inputs.empty());
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.name);
    fuzz::RunFieldText(input.bytes);
  }
}

// A date far past the dates the handheld shows is still written back as
// the date that was typed (these came back with a negative day).
TEST_F(EngineFuzzRegression, FarDateTextReadsBack) {
  fuzz::StartInput();  // dates as %m/%d/%Y
  const struct {
    const char* typed;
    const char* exported;
  } cases[] = {{"3/1/6026", "03/01/6026"},
               {"1/1/3369", "01/01/3369"},
               {"2/29/4000", "02/29/4000"},
               {"12/31/9999", "12/31/9999"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EngineContext context;
    Database db(context);
    MasterRecord& m = db.GetMasterRecord();
    m.Fields[0].fieldtype = kFieldDate;
    WorkingRecord working = InitWorkingRecordHandle(m);
    ASSERT_EQ(SetFieldStr(db, 0, c.typed, m, working), 1);
    const Bytes stored = WriteWorkingRecord(working, m);
    std::string out;
    ASSERT_EQ(GetFieldOfPtrStr(db, stored, 0, out, kUnbounded, 1), 1);
    EXPECT_EQ(out, c.exported);
  }
}

}  // namespace
}  // namespace corvane
