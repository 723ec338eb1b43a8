#include "WayfoldSimulator.h"

#include <gtest/gtest.h>

#include "DeviceFiles.h"
#include "TempFolder.h"
#include "platform/HttpClient.h"
#include "storage/PdbHeader.h"
#include "sync/WayfoldClient.h"

namespace corvane {
namespace {

using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

class WayfoldSimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteDatabase(device_ / "Contacts.PDB", "Contacts");
    testing::WriteDatabase(device_ / "stock.pdb", "Stock \"Q\", 2");
    testing::WriteFormsFile(device_ / "ContactsForms.PDB", "Contacts Forms");
    WriteText(device_ / "notes.txt", "not a database");
    std::filesystem::create_directory(device_ / "images");
    WriteText(device_ / "images" / "cat.jpg", "cat");
    WriteText(device_ / "images" / "dog 1.jpg", "dog");
    WriteText(outside_ / "secret.txt", "secret");
    WayfoldSimulatorOptions options;
    options.folder = device_.path();
    options.deviceName = "Lab's Sim";
    options.version = "4.2.0";
    options.port = 0;
    simulator_ = std::make_unique<WayfoldSimulator>(options);
    std::string error;
    ASSERT_TRUE(simulator_->Start(&error)) << error;
  }

  HttpResponse Get(const std::string& path) {
    HttpRequest request;
    request.url = simulator_->Address() + path;
    return http_.Send(request);
  }

  TempFolder device_;
  TempFolder outside_;
  CurlHttpClient http_;
  std::unique_ptr<WayfoldSimulator> simulator_;
};

TEST_F(WayfoldSimulatorTest, ServesTheFolderOverTheProtocol) {
  EXPECT_GT(simulator_->Port(), 0);
  EXPECT_TRUE(simulator_->Address().starts_with("http://127.0.0.1:"));
  std::vector<std::string> log;
  WayfoldClient client(http_, simulator_->Address(), [&](const std::string& l) { log.push_back(l); });
  EXPECT_EQ(client.GetDevicePin(), "Labs Sim");
  std::string version;
  EXPECT_TRUE(client.CheckVersion(&version));
  EXPECT_EQ(version, "4.2.0");

  PDBFileList list;
  ASSERT_TRUE(client.ReadiPhoneFiles(list, {}));
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.entries[0].name, "Contacts");
  EXPECT_EQ(list.entries[0].file, "Contacts.PDB");
  EXPECT_EQ(list.entries[1].name, "Stock \"Q\", 2");  // quoted on the list, read back whole
  EXPECT_EQ(list.entries[1].file, "stock.pdb");

  auto forms = client.ReadFormsList();
  ASSERT_TRUE(forms);
  ASSERT_EQ(forms->size(), 1u);
  EXPECT_EQ((*forms)[0].name, "Contacts Forms");
  EXPECT_EQ((*forms)[0].file, "ContactsForms.PDB");
  EXPECT_EQ(client.ReadImageList(), (std::vector<std::string>{"cat.jpg", "dog 1.jpg"}));

  TempFolder desk;
  ASSERT_TRUE(client.GetDatabaseFromiPhone(list, "Contacts", desk / "Contacts.PDB"));
  EXPECT_EQ(ReadText(desk / "Contacts.PDB"), ReadText(device_ / "Contacts.PDB"));

  // Images: only those not there yet are fetched.
  std::filesystem::create_directory(desk / "Images");
  WriteText(desk / "Images" / "cat.jpg", "my own cat");
  bool errors = false;
  EXPECT_EQ(client.BackupImages(desk / "Images", &errors), 1);
  EXPECT_FALSE(errors);
  EXPECT_EQ(ReadText(desk / "Images" / "cat.jpg"), "my own cat");
  EXPECT_EQ(ReadText(desk / "Images" / "dog 1.jpg"), "dog");

  // Forms: an existing copy is backed up first, then replaced.
  WriteText(desk / "ContactsForms.PDB", "old forms");
  std::vector<std::filesystem::path> backedUp;
  EXPECT_EQ(client.BackupForms(desk.path(), [&](const auto& p) { backedUp.push_back(p); }, &errors), 1);
  EXPECT_EQ(backedUp, (std::vector<std::filesystem::path>{desk / "ContactsForms.PDB"}));
  EXPECT_EQ(ReadText(desk / "ContactsForms.PDB"), ReadText(device_ / "ContactsForms.PDB"));
  EXPECT_FALSE(errors);
}

TEST_F(WayfoldSimulatorTest, UploadsReplaceTheFileOfTheSameNameAtomically) {
  WayfoldClient client(http_, simulator_->Address(), nullptr);
  TempFolder desk;
  // A newer copy of a database the device has: replaces its file in place.
  testing::WriteDatabase(desk / "anything.pdb", "Contacts");
  CorvanePDB db;
  ASSERT_EQ(db.OpenFile((desk / "anything.pdb").string()), kFileOK);
  db.GetMasterRecord().BackupDatabase = 0;
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  ASSERT_TRUE(client.InstallDatabaseToiPhone(desk / "anything.pdb"));
  EXPECT_EQ(ReadText(device_ / "Contacts.PDB"), ReadText(desk / "anything.pdb"));
  // A database it does not have yet, and a forms file: new files.
  testing::WriteDatabase(desk / "n.pdb", "New: list/one");
  ASSERT_TRUE(client.InstallDatabaseToiPhone(desk / "n.pdb"));
  EXPECT_EQ(ReadText(device_ / "New__list_one.PDB"), ReadText(desk / "n.pdb"));
  testing::WriteFormsFile(desk / "f.pdb", "New Forms");
  ASSERT_TRUE(client.InstallDatabaseToiPhone(desk / "f.pdb"));
  EXPECT_EQ(ReadText(device_ / "New_Forms.PDB"), ReadText(desk / "f.pdb"));
  // Anything else is refused and changes nothing: neither a file that is
  // no database nor one that says it is and cannot be read (refused once
  // its bytes were written to a temporary file, which is removed).
  WriteText(desk / "junk.pdb", std::string(100, 'x'));
  EXPECT_FALSE(client.InstallDatabaseToiPhone(desk / "junk.pdb"));
  WriteText(desk / "cut.pdb", ReadText(desk / "anything.pdb").substr(0, 2000));
  EXPECT_FALSE(client.InstallDatabaseToiPhone(desk / "cut.pdb"));
  EXPECT_EQ(ReadText(device_ / "Contacts.PDB"), ReadText(desk / "anything.pdb"));

  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(device_.path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Contacts.PDB", "ContactsForms.PDB", "New_Forms.PDB",
                                             "New__list_one.PDB", "images", "notes.txt", "stock.pdb"}));
}

TEST_F(WayfoldSimulatorTest, NeverServesAnythingOutsideItsFolder) {
  std::filesystem::create_symlink(outside_ / "secret.txt", device_ / "link.PDB");
  const auto relative = std::filesystem::relative(outside_ / "secret.txt", device_.path()).string();
  for (const std::string& path : std::vector<std::string>{"/..%2F" + outside_.path().filename().string() + "%2Fsecret.txt",
                                 "/" + relative, "/%2E%2E/secret.txt", "/link.PDB", "/images%2F..%2Fnotes.txt",
                                 "/.", "/missing.PDB"}) {
    const HttpResponse response = Get(path);
    ASSERT_TRUE(response.ok) << path << ": " << response.error;
    EXPECT_EQ(response.status, 404) << path;
    EXPECT_EQ(response.body.find("secret"), std::string::npos) << path;
  }
  EXPECT_EQ(Get("/notes.txt").body, "not a database");
  EXPECT_EQ(Get("/dog%201.jpg").body, "dog");
}

}  // namespace
}  // namespace corvane
