// Creating and deleting sync users, finding a new Android device, the two
// partnership wizards, and Palm install folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "MergeTestSupport.h"
#include "platform/MemorySettingsStore.h"
#include "sync/PalmInstall.h"
#include "sync/Partnerships.h"
#include "sync/SyncSettings.h"

namespace corvane::synctest {
namespace {

namespace fs = std::filesystem;
using mergetest::TempDir;

// Each test gets a fresh temporary folder and an in-memory settings store; `users` reads and
// writes that store, so it must stay declared after `store`. All user folders sit under the
// temporary "home".
class Partnerships : public ::testing::Test {
 protected:
  TempDir dir;
  MemorySettingsStore store;
  SyncUsers users{store};
  FixedFolders folders{dir.Path("home"), dir.Path("home/Documents")};

  // Builds a fake mounted volume whose Corvane/Info/deviceid.txt holds `identity` exactly as
  // given. The file is written in binary so a trailing "\n" survives and must match the identity
  // stored for a partnership byte for byte.
  fs::path Volume(const std::string& name, const std::string& identity) {
    const fs::path volume = dir.Path(name);
    fs::create_directories(volume / "Corvane" / "Info");
    std::ofstream(volume / "Corvane" / "Info" / "deviceid.txt", std::ios::binary) << identity;
    return volume;
  }
};

TEST_F(Partnerships, AnIPhoneCannotBePartneredTwice) {
  // A new iPhone user is created with no warning, and its folder gets the three subfolders checked
  // below.
  CreateUserOutcome first = CreateIPhoneUser(users, folders, "Labs iPhone 2");
  EXPECT_TRUE(first.created);
  EXPECT_FALSE(first.warning);
  for (const char* sub : {"Archive", "Backup", "Install"})
    EXPECT_TRUE(fs::is_directory(folders.UserFolder("Labs iPhone 2") / sub)) << sub;
  // Creating the same name again is refused with an error alert, and the stored list still holds
  // the name once.
  const CreateUserOutcome again = CreateIPhoneUser(users, folders, "Labs iPhone 2");
  EXPECT_FALSE(again.created);
  EXPECT_EQ(again.error, (PartnershipAlert{"Error: New User Can't be Created",
                                           "Could not create this user as it is already configured for syncing."}));
  EXPECT_EQ(users.IPhoneUsers(), std::vector<std::string>{"Labs iPhone 2"});
}

TEST_F(Partnerships, ANameLongerThanAFolderNameCanBeIsRefusedBeforeAnythingIsStored) {
  // The limit sits at 255 bytes: 255 is accepted, while 256 and far longer names are refused with
  // the byte count in the message.
  const struct {
    std::size_t bytes;
    bool accepted;
  } cases[] = {{255, true}, {256, false}, {5000, false}};
  // The fixture is not reset between iterations, so each case uses a distinct name: 'a' or 'i'
  // repeated, with an Android identity such as "ID-256". This keeps earlier accepted users from
  // colliding with later ones.
  for (const bool android : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(c.bytes) + (android ? " android" : " iphone"));
      const std::string name(c.bytes, android ? 'a' : 'i');
      const CreateUserOutcome out =
          android ? CreateAndroidUser(users, folders, name, "ID-" + std::to_string(c.bytes), dir.Path("v"))
                  : CreateIPhoneUser(users, folders, name);
      EXPECT_EQ(out.created, c.accepted);
      EXPECT_FALSE(out.warning);  // its folder could be made
      // Only the stored list of the kind just created is searched. A refused name must appear in
      // neither list, which proves nothing was stored before the length check.
      const auto names = android ? std::vector<std::string>() : users.IPhoneUsers();
      const auto androids = users.AndroidUsers();
      const bool stored = android ? std::any_of(androids.begin(), androids.end(),
                                                [&](const AndroidUser& u) { return u.name == name; })
                                  : std::find(names.begin(), names.end(), name) != names.end();
      EXPECT_EQ(stored, c.accepted);
      if (!c.accepted) {
        ASSERT_TRUE(out.error);
        EXPECT_EQ(out.error->message,
                  "The name is too long to be the name of this user's folder (at most 255 bytes, this one has " +
                      std::to_string(c.bytes) + ").  Please use a shorter name.");
      } else {
        EXPECT_TRUE(fs::is_directory(folders.UserFolder(name) / "Backup"));
      }
    }
  }
}

// Deleting a partnership leaves the user's folder on disk. Creating the same name again still
// succeeds, but the existing folder turns into a warning rather than an error.
TEST_F(Partnerships, DeletingKeepsTheFolderAndRecreatingWarns) {
  ASSERT_TRUE(CreateIPhoneUser(users, folders, "Pad").created);
  ASSERT_TRUE(users.DeleteIPhoneUser("Pad"));
  EXPECT_TRUE(fs::is_directory(folders.UserFolder("Pad")));
  const CreateUserOutcome again = CreateIPhoneUser(users, folders, "Pad");
  EXPECT_TRUE(again.created);
  EXPECT_EQ(again.warning, (PartnershipAlert{"Warning: Does Folder Exist?",
                                             "Could not create this user's folder.  Perhaps the folder already exists?  "}));
  EXPECT_EQ(DeleteUserQuestion("Pad").title, "Delete Partnership between this Mac and Pad");
}

// Three candidates are given in order: a folder that does not exist, a volume already partnered as
// "Old", and a fresh one. The search passes over the first two and reports the third with its
// identity and path.
TEST_F(Partnerships, FindsTheFirstVolumeWithADeviceThatHasNoPartnership) {
  const fs::path known = Volume("a", "KNOWN\n"), fresh = Volume("b", "FRESH\n");
  ASSERT_TRUE(CreateAndroidUser(users, folders, "Old", "KNOWN\n", known.string()).created);
  NewAndroidDevice found = FindNewAndroidDevice(users, {dir.Path("none"), known, fresh});
  EXPECT_EQ(found.result, NewDeviceSearch::kFound);
  EXPECT_EQ(found.identity, "FRESH\n");
  EXPECT_EQ(found.volume, fresh);
  // When every device found is already partnered, the result is kOnlyPartnered. When no volume
  // holds a device at all, it is kNone.
  EXPECT_EQ(FindNewAndroidDevice(users, {known}).result, NewDeviceSearch::kOnlyPartnered);
  EXPECT_EQ(FindNewAndroidDevice(users, {dir.Path("none")}).result, NewDeviceSearch::kNone);
}

// The wizard is driven only through its four callbacks: find a device, check a name, create the
// user and run the first sync. An existing iPhone user "Taken" lets the name check fail.
TEST_F(Partnerships, AndroidWizardChecksTheDeviceAndTheName) {
  ASSERT_TRUE(CreateIPhoneUser(users, folders, "Taken").created);
  const fs::path volume = Volume("card", "NEW-1\n");
  std::vector<fs::path> volumes;
  std::string synced;
  AndroidPartnershipWizard wizard({
      [&] { return FindNewAndroidDevice(users, volumes); },
      [&](const std::string& name) { return users.IsDeviceNameInUse(name); },
      [&](const std::string& name, const std::string& identity, const std::string& vol) {
        return CreateAndroidUser(users, folders, name, identity, vol);
      },
      [&](const std::string& user) { synced = user; },
  });
  EXPECT_EQ(wizard.Screen().title, "Step 1 - Instructions");
  // `volumes` is still empty, so the search finds nothing; the wizard shows an alert and stays on
  // step 0.
  WizardAnswer a = wizard.Continue();  // no volume yet
  ASSERT_TRUE(a.alert);
  EXPECT_NE(a.alert->message.find("Could not locate any connected drive letters"), std::string::npos);
  EXPECT_EQ(wizard.Step(), 0);
  // The lambda captures `volumes` by reference, so filling it here changes what the next Continue
  // finds.
  volumes = {volume};
  EXPECT_FALSE(wizard.Continue().alert);
  ASSERT_EQ(wizard.Step(), 1);
  EXPECT_TRUE(wizard.Screen().fieldShown);
  const struct {
    const char* typed;
    const char* alertTitle;
  } names[] = {{"", "Incorrect Format for User Name"}, {"!?", "Incorrect Format for User Name"}, {"Taken!", "Error"}};
  for (const auto& n : names) {
    a = wizard.Continue(n.typed);
    ASSERT_TRUE(a.alert) << n.typed;
    EXPECT_EQ(a.alert->title, n.alertTitle) << n.typed;
    EXPECT_EQ(wizard.Step(), 1);
  }
  EXPECT_FALSE(wizard.Continue("Kim's Phone").alert);
  EXPECT_TRUE(wizard.GotIt());
  // The apostrophe is dropped from the typed name, and the cleaned name is what gets stored with
  // the device's identity and volume.
  EXPECT_EQ(wizard.UserName(), "Kims Phone");
  EXPECT_EQ(users.AndroidUsers(), (std::vector<AndroidUser>{{"Kims Phone", "NEW-1\n", volume.string()}}));
  // Continuing after creation calls the sync callback with the new user's name and moves to the
  // first-sync screen; one more Continue closes the wizard.
  wizard.Continue();
  EXPECT_EQ(synced, "Kims Phone");
  EXPECT_EQ(wizard.Screen().title, "Step 4 - Perform First Sync");
  EXPECT_TRUE(wizard.Continue().closed);
}

TEST_F(Partnerships, IPhoneWizardConnectsCreatesAndSyncs) {
  std::optional<std::string> deviceAnswer;
  std::vector<std::string> asked;
  std::string syncedUser, syncedAddress;
  bool rescanned = false;
  // Each call builds a fresh wizard that shares the same captured state. `deviceAnswer` is what
  // the device "replies" with: empty means it does not respond, otherwise it holds the device's
  // name.
  auto make = [&] {
    return IPhonePartnershipWizard({
        [&](const std::string& address) {
          asked.push_back(address);
          return deviceAnswer;
        },
        [&](const std::string& name) { return CreateIPhoneUser(users, folders, name); },
        [&](const std::string& user, const std::string& address) {
          syncedUser = user;
          syncedAddress = address;
        },
        [&] { rescanned = true; },
    });
  };
  // A device that does not answer: the wizard closes at step 3.
  IPhonePartnershipWizard silent = make();
  silent.Continue();
  // An address without an http scheme fails the format check before any request is made.
  WizardAnswer a = silent.Continue("192.168.1.20:8080");
  ASSERT_TRUE(a.alert);
  EXPECT_EQ(a.alert->title, "Incorrect Format for Wayfold");
  EXPECT_TRUE(asked.empty());  // refused before any request
  silent.Continue("HTTP://127.0.0.1:8080");
  EXPECT_EQ(silent.Screen().text,
            "A New Partnership could not be created because the iPhone/iPad/iPod touch did not respond at "
            "the address given.");
  EXPECT_TRUE(silent.Continue().closed);

  deviceAnswer = "Labs iPhone";
  IPhonePartnershipWizard wizard = make();
  wizard.Continue();
  // The device answers "Labs iPhone", which becomes the new user's name. The sync receives the
  // address exactly as typed, and closing the wizard triggers the rescan callback.
  wizard.Continue("http://127.0.0.1:8080");
  EXPECT_TRUE(wizard.GotIt());
  EXPECT_NE(wizard.Screen().text.find("Now we will Synchronize"), std::string::npos);
  wizard.Continue();
  EXPECT_EQ(syncedUser, "Labs iPhone");
  EXPECT_EQ(syncedAddress, "http://127.0.0.1:8080");
  EXPECT_TRUE(wizard.Continue().closed);
  EXPECT_TRUE(rescanned);

  // The same device again: no second partnership.
  IPhonePartnershipWizard twice = make();
  twice.Continue();
  a = twice.Continue("http://127.0.0.1:8080");
  EXPECT_FALSE(twice.GotIt());
  EXPECT_EQ(twice.Screen().text, "A New Partnership could not be created.");
  ASSERT_TRUE(a.alert);
  EXPECT_EQ(a.alert->title, "Error: New User Can't be Created");
}

TEST(PalmInstall, UsersFolderFromTheSettingOrTheDataHome) {
  MemorySettingsStore store;
  // Builds an environment lookup from a map; a variable missing from the map reads as nullopt.
  auto env = [](std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
      auto it = vars.find(name);
      if (it == vars.end()) return std::nullopt;
      return it->second;
    };
  };
  // With only HOME set, the folder falls back to HOME/.local/share. XDG_DATA_HOME replaces that
  // base when present, and a stored setting overrides both.
  EXPECT_EQ(PalmUsersFolder(store, env({{"HOME", "/home/kim"}})), "/home/kim/.local/share/corvane/palm");
  EXPECT_EQ(PalmUsersFolder(store, env({{"HOME", "/home/kim"}, {"XDG_DATA_HOME", "/data"}})),
            "/data/corvane/palm");
  store.SetString(kPalmUsersFolderKey, "/palm");
  EXPECT_EQ(PalmUsersFolder(store, env({{"HOME", "/home/kim"}})), "/palm");
}

TEST(PalmInstall, UsersBecomeDevicesAndFilesReplaceTheirNamesakes) {
  TempDir dir;
  const fs::path palm = dir.Path("palm");
  // Two users get an Install folder. ".hidden" is also created, but the final size of 2 shows it
  // never becomes a device.
  for (const char* user : {"Kim", "Alex"}) fs::create_directories(palm / user / "Install");
  fs::create_directories(palm / ".hidden");
  std::map<std::string, HandheldDevice> devices;
  // An entry already in the map under a user's key keeps its own folders; only users not yet
  // listed are added, keyed "<name> : (Palm OS)".
  devices["Kim : (Palm OS)"] = {"Kim", "Palm OS", dir.Path("kept"), dir.Path("kept/Install")};
  std::vector<std::string> logged;
  LoadPalmDevicesToList(palm, devices, [&](const std::string& l) { logged.push_back(l); });
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices["Alex : (Palm OS)"].installFolder, palm / "Alex" / "Install");
  EXPECT_EQ(devices["Kim : (Palm OS)"].rootDirectory, dir.Path("kept"));  // the first keeps its folders
  EXPECT_TRUE(logged.empty());
  // A users folder that does not exist adds nothing and logs a single line.
  LoadPalmDevicesToList(dir.Path("nowhere"), devices, [&](const std::string& l) { logged.push_back(l); });
  EXPECT_EQ(logged, std::vector<std::string>{"Cannot find Palm Hotsync Libraries"});

  const fs::path file = dir.Path("Stock.PDB");
  std::ofstream(file) << "new";
  // A file of the same name already waiting in Alex's install folder is replaced by the new copy.
  std::ofstream(palm / "Alex" / "Install" / "Stock.PDB") << "old";
  EXPECT_TRUE(InstallPDBFileToPalmDevice(file, devices["Alex : (Palm OS)"]));
  std::ifstream in(palm / "Alex" / "Install" / "Stock.PDB");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "new");

  // Choosing nobody installs nothing; a file that cannot be removed stops.
  EXPECT_TRUE(InstallToUsers(file, {}, devices).finished);
  const fs::path blocked = palm / "Kim" / "Install" / "Stock.PDB";
  // Kim's entry still points at the "kept" folders, so it is redirected to the real install folder
  // before the blocked case.
  devices["Kim : (Palm OS)"].installFolder = palm / "Kim" / "Install";
  fs::create_directories(blocked / "inside");  // a folder in its place cannot be removed as a file
  // Users are taken in the order given. Alex's copy is installed, Kim's cannot replace the folder
  // in its place, and installing stops there, reporting Kim and listing only Alex's file.
  const InstallToUsersOutcome out = InstallToUsers(file, {"Alex : (Palm OS)", "Kim : (Palm OS)"}, devices);
  EXPECT_FALSE(out.finished);
  EXPECT_EQ(out.stoppedAt, "Kim : (Palm OS)");
  EXPECT_EQ(out.installed, std::vector<fs::path>{palm / "Alex" / "Install" / "Stock.PDB"});
}

}  // namespace
}  // namespace corvane::synctest
