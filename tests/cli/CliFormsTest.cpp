// corvane-cli on forms files: the forms listing, and info and check
// recognising a forms file by its header.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../forms/FormsFixture.h"
#include "CliRunner.h"

namespace corvane::testing {
namespace {

TEST(CliForms, ListsFormsAndControls) {
  TempDir dir;
  const std::string path = dir / "Contacts_Forms.pdb";
  // The listing below expects this first record to be form 1000 with two controls.
  Bytes first = FullRecordBytes(2, 11, 1000);
  // Setting the desktop start byte makes form 1000 the start form, shown as "Desktop kind 0".
  first[kOffDesktopStart0] = 1;
  WriteBytes(path, FormsFileBytes({{first}, {FullRecordBytes(0, 12, 1001)}}));

  const auto text = RunCli({"forms", path});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("2 form(s)"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Form 1000  start form: Desktop kind 0  controls: 2"), std::string::npos)
      << text.out;

  const auto json = RunCli({"forms", path, "--format", "json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const auto j = nlohmann::json::parse(json.out);
  ASSERT_EQ(j["forms"].size(), 2u);
  EXPECT_EQ(j["forms"][0]["id"], 1000);
  EXPECT_EQ(j["forms"][0]["controls"].size(), 2u);
  // The second form has no controls.
  EXPECT_EQ(j["forms"][1]["controlCount"], 0);

  // Both commands treat the file as a forms file, the kind named in the header.
  const auto info = RunCli({"info", path});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  EXPECT_NE(info.out.find("forms file"), std::string::npos) << info.out;
  EXPECT_EQ(RunCli({"check", path}).exitCode, 0);
}

TEST(CliForms, CheckAndListRefuseADamagedForm) {
  TempDir dir;
  const std::string path = dir / "Bad_Forms.pdb";
  Bytes record = FullRecordBytes(1, 5);
  // The count is stored big-endian at kOffCount.
  StoreBE16(record.data() + kOffCount, 101);  // more controls than a form holds
  WriteBytes(path, FormsFileBytes({{record}}));
  const auto check = RunCli({"check", path});
  EXPECT_EQ(check.exitCode, 1);
  // check reports problems on stdout, each prefixed by the file's path, and exits 1.
  EXPECT_NE(check.out.find(path + ": "), std::string::npos);
  const auto list = RunCli({"forms", path});
  EXPECT_EQ(list.exitCode, 1);
  // rfind at position 0 returning 0 means the error begins with the program name and then the
  // path.
  EXPECT_EQ(list.err.rfind("corvane-cli: " + path + ": ", 0), 0u) << list.err;
}

}  // namespace
}  // namespace corvane::testing
