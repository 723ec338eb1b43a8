/*
 * Tests WayfoldSimulator, a local HTTP server that serves a folder in the device protocol, by
 * driving it with the real WayfoldClient. The fixture fills a device folder with two databases, a
 * forms file, a text file and an images subfolder, puts a secret file in a separate folder, and
 * then starts the simulator on a port the system picks. The tests check that the lists and
 * downloads match the folder, that uploads are stored under a file name built from the database's
 * name and replace whole files, that bad uploads change nothing, and that no request reaches
 * anything outside the folder.
 */
#include "WayfoldSimulator.h"

#include <gtest/gtest.h>

#include "DeviceFiles.h"
#include "FileText.h"
#include "TempDir.h"
#include "platform/HttpClient.h"
#include "storage/PdbHeader.h"
#include "sync/WayfoldClient.h"

namespace corvane {
namespace {

using testing::ReadText;
using testing::TempDir;
using testing::WriteText;

class WayfoldSimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteDatabase(device_.path() / "Contacts.PDB", "Contacts");
    // A name with quotes and a comma exercises the list's quoting, and its file name is lower
    // case.
    testing::WriteDatabase(device_.path() / "stock.pdb", "Stock \"Q\", 2");
    testing::WriteFormsFile(device_.path() / "ContactsForms.PDB", "Contacts Forms");
    // This file is no database, so it must stay off the database list, yet it is still served by
    // name.
    WriteText(device_.path() / "notes.txt", "not a database");
    std::filesystem::create_directory(device_.path() / "images");
    WriteText(device_.path() / "images" / "cat.jpg", "cat");
    WriteText(device_.path() / "images" / "dog 1.jpg", "dog");
    WriteText(outside_.path() / "secret.txt", "secret");
    WayfoldSimulatorOptions options;
    options.folder = device_.path();
    options.deviceName = "Lab's Sim";
    options.version = "4.2.0";
    // Port 0 lets the system choose, and Port() reports the choice.
    options.port = 0;
    simulator_ = std::make_unique<WayfoldSimulator>(options);
    std::string error;
    // ASSERT in SetUp stops the test when the server did not start.
    ASSERT_TRUE(simulator_->Start(&error)) << error;
  }

  HttpResponse Get(const std::string& path) {
    HttpRequest request;
    request.url = simulator_->Address() + path;
    return http_.Send(request);
  }

  TempDir device_;
  TempDir outside_;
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
  // Only the two database files are listed; the forms file and the text file are not.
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
  // The images are listed by bare file name, without their subfolder.
  EXPECT_EQ(client.ReadImageList(), (std::vector<std::string>{"cat.jpg", "dog 1.jpg"}));

  TempDir desk;
  ASSERT_TRUE(client.GetDatabaseFromiPhone(list, "Contacts", desk.path() / "Contacts.PDB"));
  EXPECT_EQ(ReadText(desk.path() / "Contacts.PDB"), ReadText(device_.path() / "Contacts.PDB"));

  // Images: only those not there yet are fetched.
  std::filesystem::create_directory(desk.path() / "Images");
  WriteText(desk.path() / "Images" / "cat.jpg", "my own cat");
  bool errors = false;
  // cat.jpg already exists, so only dog 1.jpg is fetched, the count is 1 and the existing file is
  // not overwritten.
  EXPECT_EQ(client.BackupImages(desk.path() / "Images", &errors), 1);
  EXPECT_FALSE(errors);
  EXPECT_EQ(ReadText(desk.path() / "Images" / "cat.jpg"), "my own cat");
  EXPECT_EQ(ReadText(desk.path() / "Images" / "dog 1.jpg"), "dog");

  // Forms: an existing copy is backed up first, then replaced.
  WriteText(desk.path() / "ContactsForms.PDB", "old forms");
  std::vector<std::filesystem::path> backedUp;
  // The callback receives each existing file before it is replaced.
  EXPECT_EQ(client.BackupForms(desk.path(), [&](const auto& p) { backedUp.push_back(p); }, &errors), 1);
  EXPECT_EQ(backedUp, (std::vector<std::filesystem::path>{desk.path() / "ContactsForms.PDB"}));
  EXPECT_EQ(ReadText(desk.path() / "ContactsForms.PDB"), ReadText(device_.path() / "ContactsForms.PDB"));
  EXPECT_FALSE(errors);
}

TEST_F(WayfoldSimulatorTest, UploadsReplaceTheFileOfTheSameNameAtomically) {
  WayfoldClient client(http_, simulator_->Address(), nullptr);
  TempDir desk;
  // A newer copy of a database the device has: replaces its file in place.
  testing::WriteDatabase(desk.path() / "anything.pdb", "Contacts");
  CorvanePDB db;
  ASSERT_EQ(db.OpenFile((desk.path() / "anything.pdb").string()), kFileOK);
  db.GetMasterRecord().BackupDatabase = 0;
  ASSERT_EQ(db.Save(db.GetFileName()), kFileOK);
  // The uploaded database is named Contacts, so it replaces Contacts.PDB even though its own file
  // name differs.
  ASSERT_TRUE(client.InstallDatabaseToiPhone(desk.path() / "anything.pdb"));
  EXPECT_EQ(ReadText(device_.path() / "Contacts.PDB"), ReadText(desk.path() / "anything.pdb"));
  // A database it does not have yet, and a forms file: new files.
  testing::WriteDatabase(desk.path() / "n.pdb", "New: list/one");
  ASSERT_TRUE(client.InstallDatabaseToiPhone(desk.path() / "n.pdb"));
  // The colon, the space and the slash each become an underscore: "New: list/one" becomes
  // New__list_one.PDB.
  EXPECT_EQ(ReadText(device_.path() / "New__list_one.PDB"), ReadText(desk.path() / "n.pdb"));
  testing::WriteFormsFile(desk.path() / "f.pdb", "New Forms");
  ASSERT_TRUE(client.InstallDatabaseToiPhone(desk.path() / "f.pdb"));
  EXPECT_EQ(ReadText(device_.path() / "New_Forms.PDB"), ReadText(desk.path() / "f.pdb"));
  // Anything else is refused and changes nothing: neither a file that is
  // no database nor one that says it is and cannot be read (refused once
  // its bytes were written to a temporary file, which is removed).
  WriteText(desk.path() / "junk.pdb", std::string(100, 'x'));
  EXPECT_FALSE(client.InstallDatabaseToiPhone(desk.path() / "junk.pdb"));
  // The first 2000 bytes of a real database keep its start but lose its end.
  WriteText(desk.path() / "cut.pdb", ReadText(desk.path() / "anything.pdb").substr(0, 2000));
  EXPECT_FALSE(client.InstallDatabaseToiPhone(desk.path() / "cut.pdb"));
  // Contacts.PDB still holds the earlier good upload.
  EXPECT_EQ(ReadText(device_.path() / "Contacts.PDB"), ReadText(desk.path() / "anything.pdb"));

  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(device_.path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  // No temporary file remains, and only the two new files were added.
  EXPECT_EQ(names, (std::vector<std::string>{"Contacts.PDB", "ContactsForms.PDB", "New_Forms.PDB",
                                             "New__list_one.PDB", "images", "notes.txt", "stock.pdb"}));
}

TEST_F(WayfoldSimulatorTest, NeverServesAnythingOutsideItsFolder) {
  // A link inside the folder that points at the secret file must not be followed.
  std::filesystem::create_symlink(outside_.path() / "secret.txt", device_.path() / "link.PDB");
  const auto relative = std::filesystem::relative(outside_.path() / "secret.txt", device_.path()).string();
  // The paths are encoded and plain parent references, the link, a walk out of the subfolder, the
  // folder itself and a missing file; each must get a normal 404 with no secret in the body.
  for (const std::string& path : std::vector<std::string>{"/..%2F" + outside_.path().filename().string() + "%2Fsecret.txt",
                                 "/" + relative, "/%2E%2E/secret.txt", "/link.PDB", "/images%2F..%2Fnotes.txt",
                                 "/.", "/missing.PDB"}) {
    const HttpResponse response = Get(path);
    ASSERT_TRUE(response.ok) << path << ": " << response.error;
    EXPECT_EQ(response.status, 404) << path;
    EXPECT_EQ(response.body.find("secret"), std::string::npos) << path;
  }
  // Plain files and encoded spaces still work, so the 404s above are not a blanket refusal; images
  // are served from the top level although they live in the subfolder.
  EXPECT_EQ(Get("/notes.txt").body, "not a database");
  EXPECT_EQ(Get("/dog%201.jpg").body, "dog");
}

}  // namespace
}  // namespace corvane
