/*
 * Tests the text helpers for device traffic: cleaning device and folder names, escaping and
 * recognizing addresses, describing HTTP status codes, accepting version pages and taking a file
 * name from a device path. Each test passes literal inputs to one helper and compares the result,
 * so the tests share no state.
 */
#include "sync/WayfoldText.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(WayfoldText, FriendlyNames) {
  // The device form keeps spaces but drops the apostrophe and parentheses. The folder form below
  // also drops the spaces.
  EXPECT_EQ(GetFriendlyDeviceName("Lab's iPhone (2)"), "Labs iPhone 2");
  EXPECT_EQ(GetFriendlyFolderName("Lab's iPhone (2)"), "LabsiPhone2");
  // The explicit length 11 keeps every byte of the literal. Dots, the slash, control bytes and
  // bytes above 0x7F are all dropped, which leaves "t x".
  EXPECT_EQ(GetFriendlyDeviceName(std::string("../\x01\xE9t\xC3\xA9 x\n", 11)), "t x");
  EXPECT_EQ(GetFriendlyFolderName(""), "");
}

TEST(WayfoldText, AddressEscapingAndCheck) {
  EXPECT_EQ(MakeInternetFriendly("http://10.0.0.2:8080/My DB #1 100%.PDB"),
            "http://10.0.0.2:8080/My%20DB%20%231%20100%25.PDB");
  EXPECT_EQ(MakeInternetFriendly("a?b&c+d"), "a?b&c+d");  // nothing else changes
  // The scheme check ignores case and skips leading spaces.
  for (const char* good : {"http://192.168.1.20:8080", "HTTP://10.0.0.1:8080", " hTtP://x"})
    EXPECT_TRUE(IsWayfoldAddress(good)) << good;
  for (const char* bad : {"192.168.1.20:8080", "https://10.0.0.1", "http:/x", ""})
    EXPECT_FALSE(IsWayfoldAddress(bad)) << bad;
}

TEST(WayfoldText, StatusDescriptions) {
  EXPECT_EQ(StatusDescription(404),
            "Not Found:  The Page being requested does not currently exist on the Server");
  EXPECT_EQ(StatusDescription(302), "Error: Code 302");
  std::string text;
  for (long code : {400, 401, 403, 404, 405, 408, 500, 501, 503}) EXPECT_TRUE(GetResultCodeDescription(code, text));
  EXPECT_FALSE(GetResultCodeDescription(200, text));
  EXPECT_TRUE(StatusDescription(500).starts_with("Internal Server Error: "));
}

TEST(WayfoldText, VersionCheck) {
  struct Case {
    std::string page;
    bool accepted;
    std::string version;
  };
  // The version is compared by number, so 10.0.0 is accepted where a text comparison would refuse
  // it. 4.0.3b and lower are refused, and 4.0.4 and higher are accepted.
  const std::vector<Case> cases = {
      {"Corvane Version: 4.0.3b", false, "4.0.3b"},
      {"Version: 4.0.0\r\nmore", false, "4.0.0"},
      {"Version: 4.0.2", false, "4.0.2"},
      {"Version: 4.1", true, "4.1"},
      {"Version: 10.0.0", true, "10.0.0"},
      {"Version: 4.0.4", true, "4.0.4"},
      {"version: 4.0.0", false, ""},  // no "Version: "
      {"", false, ""},
      {"Version: ", true, ""},
  };
  for (const auto& c : cases) {
    std::string version;
    EXPECT_EQ(IsAcceptedVersionPage(c.page, &version), c.accepted) << c.page;
    EXPECT_EQ(version, c.version) << c.page;
  }
}

TEST(WayfoldText, DeviceFileNames) {
  const std::vector<std::pair<std::string, std::string>> kept = {
      {"/var/mobile/Documents/My DB.PDB", "My DB.PDB"},
      {"Contacts.PDB", "Contacts.PDB"},
      {"/x/../Caf\xE9.pdb", "Caf\xE9.pdb"},
  };
  // Only the last path component is kept, even after a "..", and bytes above 0x7F pass through.
  for (const auto& [path, name] : kept) EXPECT_EQ(DeviceFileName(path), name) << path;
  const std::vector<std::string> refused = {
      "", "/docs/", "..", "/docs/..", "/docs/.", ".hidden.PDB", "/docs/.profile",
      "a\\..\\b.PDB", std::string("a\0b.PDB", 7), "line\nbreak.PDB", "cr\r.PDB", "tab\t.PDB",
      "del\x7F.PDB",
  };
  for (const auto& path : refused) {
    std::string why;
    // Each refusal must also fill in a reason. PrintableName keeps control bytes out of the
    // failure output.
    EXPECT_FALSE(DeviceFileName(path, &why)) << PrintableName(path);
    EXPECT_FALSE(why.empty());
  }
  EXPECT_FALSE(IsUsableDeviceFileName("a/b"));
  EXPECT_EQ(PrintableName("a\nb"), "a?b");
}

}  // namespace
}  // namespace corvane
