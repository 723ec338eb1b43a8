/*
 * Checks the sync settings layer over an in-memory settings store. It covers the exact labels of
 * sync and sharing modes, the conversion between SyncSettingsParams and a string dictionary, the
 * lookup of a database's settings with its defaults, and each user's database list. It also covers
 * sharing databases with users, changes that touch settings and sharing together, and conversion
 * of names between store text and engine text. Keys follow patterns the tests rely on:
 * "User@@Database" for settings, "User::Databases" for a user's list, and "SharedDatabases@@Entry"
 * and "SharedDatabasesUsers@@Entry" for sharing. Most cases build a fresh MemorySettingsStore, so
 * keys from one case cannot reach another.
 */
#include "sync/SyncSettings.h"

#include <gtest/gtest.h>

#include "platform/MemorySettingsStore.h"
#include "sync/PDBFileList.h"

namespace corvane {
namespace {

TEST(SyncSettingsLabels, ModesAreComparedExactly) {
  // Labels map to codes only on an exact byte match; anything else gives 3 ("Do Nothing"). The
  // real label for 5 has a lower-case "to".
  const std::vector<std::pair<std::string, int>> syncModes = {
      {"Sync Database", 0},
      {"Desktop Overwrites Handheld", 1},
      {"Handheld Overwrites Desktop", 2},
      {"Do Nothing", 3},
      {"One Way Desktop To Handheld", 4},
      {"One Way Handheld to Desktop", 5},
      {"One Way Handheld To Desktop", 3},  // capital T: not a label
      {"sync database", 3},
      {"", 3},
  };
  for (const auto& [label, code] : syncModes) EXPECT_EQ(WhatIsSyncMode(label), code) << label;
  // Each label round-trips for 0 to 5, while codes outside that range give the "Do Nothing" label.
  for (int code = 0; code <= 5; ++code) EXPECT_EQ(WhatIsSyncMode(SyncModeLabel(code)), code);
  EXPECT_EQ(SyncModeLabel(6), "Do Nothing");
  EXPECT_EQ(SyncModeLabel(-1), "Do Nothing");

  // Sharing labels fall back to 0 ("No Sharing") on any mismatch, including a change of case only.
  const std::vector<std::pair<std::string, int>> shareModes = {
      {"No Sharing", 0}, {"Share With All Users", 1}, {"Share With Selected Users", 2},
      {"Share with all users", 0}, {"", 0}};
  for (const auto& [label, code] : shareModes) EXPECT_EQ(WhatIsSharingMode(label), code) << label;
  EXPECT_EQ(SharingModeLabel(3), "No Sharing");
}

TEST(SyncSettingsRecord, DictionaryFormAndPartialReads) {
  SyncSettingsParams s;
  s.DBOwner = "Lab";
  s.SyncMode = kOneWayHandheldToDesktop;
  s.DeleteDesktopRecords = 1;
  s.ShareMode = kShareWithSelectedUsers;
  s.NumberOfBackups = 4;
  s.DBFilePath = "/data/Contacts.PDB";
  s.DBName = "Contacts";
  s.UseDefaultSettings = 0;
  // Every field appears as text, DeleteHandheldRecords with its default "0"; the transient fields
  // do not appear at all.
  const SettingsDictionary d = SettingsToDictionary(s);
  EXPECT_EQ(d, (SettingsDictionary{{"DBOwner", "Lab"},
                                   {"DBName", "Contacts"},
                                   {"DBFilePath", "/data/Contacts.PDB"},
                                   {"SyncMode", "One Way Handheld to Desktop"},
                                   {"DeleteHandheldRecords", "0"},
                                   {"DeleteDesktopRecords", "1"},
                                   {"ShareMode", "Share With Selected Users"},
                                   {"NumberOfBackups", "4"},
                                   {"UseDefaultSettings", "0"}}));
  SyncSettingsParams back;
  // Set to 1 so the reset to 0 shows, as the partial case below checks.
  back.transientFlag = 1;
  ApplySettingsDictionary(d, back);
  // Cleared so the equality below does not depend on what ApplySettingsDictionary leaves in
  // transientText.
  back.transientText.clear();
  EXPECT_EQ(back, s);

  // Values absent from the dictionary leave the fields as they were.
  SyncSettingsParams partial;
  partial.DBOwner = "kept";
  partial.NumberOfBackups = 7;
  partial.transientFlag = 1;
  // "12abc" is read from its leading digits as 12; fields missing from the dictionary stay as they
  // were.
  ApplySettingsDictionary({{"SyncMode", "Do Nothing"}, {"NumberOfBackups", "12abc"}}, partial);
  EXPECT_EQ(partial.DBOwner, "kept");
  EXPECT_EQ(partial.SyncMode, kDoNothing);
  EXPECT_EQ(partial.NumberOfBackups, 12);
  EXPECT_EQ(partial.transientFlag, 0);

  SyncSettingsParams defaults;
  defaults.transientFlag = 1;
  defaults.transientText = "x";
  // SetDefaultKey sets the owner and the default values: name "[DEFAULT]", 10 backups,
  // UseDefaultSettings 0, and both transient fields cleared.
  SetDefaultKey(defaults, "Lab");
  EXPECT_EQ(defaults.DBOwner, "Lab");
  EXPECT_EQ(defaults.DBName, "[DEFAULT]");
  EXPECT_EQ(defaults.NumberOfBackups, 10);
  EXPECT_EQ(defaults.UseDefaultSettings, 0);
  EXPECT_EQ(defaults.transientFlag, 0);
  EXPECT_TRUE(defaults.transientText.empty());

  // A leading space and a sign are accepted, a non-digit start gives 0, and a value beyond int
  // range is clamped to 2147483647.
  for (const auto& [text, value] : std::vector<std::pair<std::string, int>>{
           {"10", 10}, {" -3", -3}, {"", 0}, {"x1", 0}, {"99999999999", 2147483647}})
    EXPECT_EQ(DecimalValue(text), value) << text;
}

TEST(SyncSettingsLookup, TheFourSteps) {
  SyncSettingsParams own;
  own.DBOwner = "Lab";
  own.DBName = "Contacts";
  own.SyncMode = kDesktopOverwritesHandheld;
  own.NumberOfBackups = 3;
  own.DBFilePath = "/elsewhere/Contacts.PDB";
  SyncSettingsParams defaults;
  SetDefaultKey(defaults, "Lab");
  // The defaults get a different mode from `own`, so each case shows which record the lookup
  // chose.
  defaults.SyncMode = kHandheldOverwritesDesktop;

  struct Case {
    const char* what;
    bool storeOwn;
    int ownUsesDefaults;
    bool storeDefaults;
    int expectedMode;
    const char* expectedName;
  };
  // Own settings win unless they follow the defaults; then, or with no own settings,
  // "Lab@@[DEFAULT]" is used, and when that is missing too, new defaults with "Sync Database" are
  // made.
  const std::vector<Case> cases = {
      {"own settings", true, 0, true, kDesktopOverwritesHandheld, "Contacts"},
      {"own settings follow the defaults", true, 1, true, kHandheldOverwritesDesktop, "[DEFAULT]"},
      {"follows missing defaults: made", true, 1, false, kSyncDatabase, "[DEFAULT]"},
      {"no own settings", false, 0, true, kHandheldOverwritesDesktop, "[DEFAULT]"},
      {"nothing stored: defaults made", false, 0, false, kSyncDatabase, "[DEFAULT]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemorySettingsStore store;
    SyncSettings sync(store);
    // `own` is reused across cases; only UseDefaultSettings differs between them.
    own.UseDefaultSettings = c.ownUsesDefaults;
    if (c.storeOwn) sync.SaveDatabaseSettingsKey("Lab@@Contacts", own);
    if (c.storeDefaults) sync.SaveDatabaseSettingsKey("Lab@@[DEFAULT]", defaults);
    SyncSettingsParams found;
    // The lookup succeeds in every case, even when nothing at all was stored.
    ASSERT_TRUE(sync.GetSettingsForDatabase("Lab", "Contacts", found));
    EXPECT_EQ(found.SyncMode, c.expectedMode);
    EXPECT_EQ(found.DBName, c.expectedName);
    // Only a database with its own settings names its own file.
    EXPECT_EQ(SyncSettings::DesktopFileFromSettings(found),
              c.storeOwn && c.ownUsesDefaults == 0 ? own.DBFilePath : "");
    // The defaults always exist afterwards.
    auto stored = store.GetDictionary("Lab@@[DEFAULT]");
    ASSERT_TRUE(stored);
    // When no defaults were stored, the lookup wrote freshly made ones under the defaults key.
    if (!c.storeDefaults) {
      EXPECT_EQ(stored->at("DBOwner"), "Lab");
      EXPECT_EQ(stored->at("SyncMode"), "Sync Database");
      EXPECT_EQ(stored->at("NumberOfBackups"), "10");
    }
  }
}

TEST(SyncSettingsRegistry, AFirstSyncListsWithDefaultsAndNeverOverwritesLaterEdits) {
  MemorySettingsStore store;
  SyncSettings sync(store);
  // The first add lists the database and stores settings that follow the defaults
  // (UseDefaultSettings 1, 10 backups) with the given file path.
  EXPECT_TRUE(sync.CheckAddToRegistry("Lab", "Contacts", "/docs/Corvane/Lab/Contacts.PDB"));
  EXPECT_EQ(sync.UserDatabases("Lab"), (std::vector<std::string>{"Contacts"}));
  SyncSettingsParams s;
  ASSERT_TRUE(sync.ReadDatabaseSettingsKey("Lab@@Contacts", s));
  EXPECT_EQ(s.UseDefaultSettings, 1);
  EXPECT_EQ(s.NumberOfBackups, 10);
  EXPECT_EQ(s.DBOwner, "Lab");
  EXPECT_EQ(s.DBFilePath, "/docs/Corvane/Lab/Contacts.PDB");

  s.UseDefaultSettings = 0;
  s.SyncMode = kDoNothing;
  ASSERT_TRUE(sync.SaveDatabaseSettingsKey("Lab@@Contacts", s));
  // A second add returns false and touches nothing: the edited mode and the first path stay, and
  // the list holds one entry.
  EXPECT_FALSE(sync.CheckAddToRegistry("Lab", "Contacts", "/other"));
  SyncSettingsParams again;
  ASSERT_TRUE(sync.ReadDatabaseSettingsKey("Lab@@Contacts", again));
  EXPECT_EQ(again.SyncMode, kDoNothing);
  EXPECT_EQ(again.DBFilePath, "/docs/Corvane/Lab/Contacts.PDB");
  EXPECT_EQ(sync.UserDatabases("Lab").size(), 1u);

  // Overwrite replaces the settings of a listed database.
  s.NumberOfBackups = 2;
  // With the last argument true, the settings of a database already listed are replaced.
  EXPECT_TRUE(sync.CheckAddWithSettingsToRegistry("Lab", "Contacts", "", s, true));
  ASSERT_TRUE(sync.ReadDatabaseSettingsKey("Lab@@Contacts", again));
  EXPECT_EQ(again.NumberOfBackups, 2);

  EXPECT_TRUE(sync.RemoveFromRegistry("Lab", "Contacts"));
  EXPECT_FALSE(store.Contains("Lab@@Contacts"));
  EXPECT_TRUE(sync.UserDatabases("Lab").empty());
  // Removing again returns false, as does an empty user name.
  EXPECT_FALSE(sync.RemoveFromRegistry("Lab", "Contacts"));
  EXPECT_FALSE(sync.RemoveFromRegistry("", "Contacts"));
}

TEST(SyncSettingsSharing, SelectedUsersOnlyAndSharedDatabasesAreNotListed) {
  MemorySettingsStore store;
  SyncSettings sync(store);
  SyncSettingsParams shared;
  // An empty owner: the shared database belongs to no user.
  SetDefaultKey(shared, "");
  shared.DBName = "Stock";
  shared.ShareMode = kShareWithSelectedUsers;
  // The third argument lists the users for the selected-users mode.
  ASSERT_TRUE(sync.ShareDatabase("Stock", shared, {"Ann"}));
  EXPECT_EQ(sync.SharedDatabases(), (std::vector<std::string>{"Stock"}));

  EXPECT_TRUE(sync.IsUserSubscribed("Ann", "Stock"));
  EXPECT_FALSE(sync.IsUserSubscribed("Bob", "Stock"));
  EXPECT_TRUE(sync.IsDatabaseSharedWithUser("Ann", "Stock"));
  EXPECT_FALSE(sync.IsDatabaseSharedWithUser("Bob", "Stock"));
  // An empty user name matches no selected user.
  EXPECT_FALSE(sync.IsDatabaseSharedWithUser("", "Stock"));
  EXPECT_FALSE(sync.IsUserSubscribed("Ann", "Unknown"));

  // A database shared with the user is not added to the user's own list.
  EXPECT_FALSE(sync.CheckAddToRegistry("Ann", "Stock", "/x/Stock.PDB"));
  // Ann's list key is not even created.
  EXPECT_FALSE(store.Contains("Ann::Databases"));
  // Bob is not among the selected users, so Stock goes into his own list.
  EXPECT_TRUE(sync.CheckAddToRegistry("Bob", "Stock", "/x/Stock.PDB"));

  // Everybody once the mode is "all users".
  shared.ShareMode = kShareWithAllUsers;
  // Sharing under the same name again replaces the entry rather than adding a second one.
  ASSERT_TRUE(sync.ShareDatabase("Stock", shared, {}));
  EXPECT_TRUE(sync.IsDatabaseSharedWithUser("Bob", "Stock"));
  EXPECT_EQ(sync.SharedDatabases().size(), 1u);  // listed once

  // A user's database shared with others is listed under its owner.
  SyncSettingsParams owned = shared;
  owned.DBOwner = "Cy";
  owned.DBName = "Prices";
  owned.ShareMode = kShareWithSelectedUsers;
  const std::string entry = SharedEntryName("Prices", "Cy");
  EXPECT_EQ(entry, "Prices (Shared By: Cy)");
  ASSERT_TRUE(sync.ShareDatabase(entry, owned, {"Ann"}));
  auto groups = sync.GroupSharedDatabases("Cy");
  EXPECT_EQ(groups.shared, (std::vector<std::string>{"Stock", entry}));  // all users; owner
  // For Dee, who is neither owner nor among the selected users, the entry is expected under
  // available.
  groups = sync.GroupSharedDatabases("Dee");
  EXPECT_EQ(groups.available, (std::vector<std::string>{entry}));

  ASSERT_TRUE(sync.CheckAddToRegistry("Cy", "Prices", ""));
  // Deleting removes both shared keys and Cy's own list entry in one call.
  ASSERT_TRUE(sync.DeleteDatabaseSyncSettings("Cy", "Prices", entry));
  EXPECT_EQ(sync.SharedDatabases(), (std::vector<std::string>{"Stock"}));
  EXPECT_FALSE(store.Contains("SharedDatabases@@" + entry));
  EXPECT_FALSE(store.Contains("SharedDatabasesUsers@@" + entry));
  EXPECT_TRUE(sync.UserDatabases("Cy").empty());
}

TEST(SyncSettingsSharing, SharedOnlyDatabaseStartsFromTheDefaultsWithoutOwner) {
  MemorySettingsStore store;
  SyncSettings sync(store);
  // All users, so the user list is empty.
  ASSERT_TRUE(sync.AddSharedOnlyDatabase("Stock", "/data/Stock.PDB", kShareWithAllUsers, {}));
  SyncSettingsParams s;
  ASSERT_TRUE(sync.ReadDatabaseSettingsKey("SharedDatabases@@Stock", s));
  EXPECT_EQ(s.DBOwner, "");
  EXPECT_EQ(s.DBName, "Stock");
  EXPECT_EQ(s.DBFilePath, "/data/Stock.PDB");
  EXPECT_EQ(s.UseDefaultSettings, 1);
  EXPECT_EQ(s.ShareMode, kShareWithAllUsers);
  // Settings already there are kept (a second add only changes the sharing).
  s.SyncMode = kDoNothing;
  sync.SaveDatabaseSettingsKey("SharedDatabases@@Stock", s);
  // A second add with another path and mode only changes the sharing; the stored path stays
  // "/data/Stock.PDB".
  ASSERT_TRUE(sync.AddSharedOnlyDatabase("Stock", "/new/Stock.PDB", kShareWithSelectedUsers, {"Ann"}));
  ASSERT_TRUE(sync.ReadDatabaseSettingsKey("SharedDatabases@@Stock", s));
  EXPECT_EQ(s.SyncMode, kDoNothing);
  EXPECT_EQ(s.DBFilePath, "/data/Stock.PDB");
  EXPECT_EQ(sync.SharedDatabaseUsers("Stock"), (std::vector<std::string>{"Ann"}));
  // Unsharing also removes the settings key of the shared-only database.
  ASSERT_TRUE(sync.UnshareDatabase("Stock"));
  EXPECT_TRUE(sync.SharedDatabases().empty());
  EXPECT_FALSE(store.Contains("SharedDatabases@@Stock"));
}

// A store that refuses every change, saying why.
class RefusingStore : public MemorySettingsStore {
 public:
  // Only Update is overridden; the last check of the next test expects no keys, which holds only
  // if the change writes through Update alone.
  Result Update(const std::function<bool(SettingsSnapshot&)>&) override {
    return Result::Fail(kSettingsNotStored, "the disk is full");
  }
};

TEST(SyncSettingsChange, ADatabaseOrTheDefaultsWithTheirSharingInOneChange) {
  using Users = std::vector<std::string>;
  const std::string entry = SharedEntryName("Stock", "Ann");
  const struct {
    const char* name;
    std::string_view database;
    int shareMode;
    std::optional<Users> shareWith;
    // The last three fields record the expected outcome of each case.
    const char* storedUnder;  // the key that holds the settings afterwards
    bool listed;              // in Ann's database list
    std::optional<Users> sharedWith;  // nullopt: the entry is not shared
  } cases[] = {
      // The defaults leave the databases' sharing alone.
      {"the defaults", kDefaultSettingsName, kNoSharing, std::nullopt, "Ann@@[DEFAULT]", false, Users{"Ann", "Bob"}},
      {"a database, sharing left alone", "Stock", kNoSharing, std::nullopt, "Ann@@Stock", true, Users{"Ann", "Bob"}},
      {"a database no longer shared", "Stock", kNoSharing, Users{}, "Ann@@Stock", true, std::nullopt},
      {"shared with the users it has", "Stock", kShareWithSelectedUsers, std::nullopt, "Ann@@Stock", true,
       Users{"Ann", "Bob"}},
      {"shared with others", "Stock", kShareWithSelectedUsers, Users{"Ann", "Cy"}, "Ann@@Stock", true,
       Users{"Ann", "Cy"}},
      {"shared with all", "Stock", kShareWithAllUsers, Users{}, "Ann@@Stock", true, Users{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySettingsStore store;
    SyncSettings sync(store);
    // Before: Stock is shared by Ann with Bob.
    SyncSettingsParams before;
    SetDefaultKey(before, "Ann");
    before.DBName = "Stock";
    before.ShareMode = kShareWithSelectedUsers;
    // Every case starts with Stock shared by Ann with Ann and Bob.
    ASSERT_TRUE(sync.ShareDatabase(entry, before, {"Ann", "Bob"}));

    SyncSettingsParams changed = before;
    changed.ShareMode = c.shareMode;
    changed.NumberOfBackups = 7;
    // A nullopt user list leaves the sharing users as they were; an empty list with "No Sharing"
    // ends the sharing; with "all users" it stays empty.
    const Result stored = sync.ChangeDatabaseSettings("Ann", c.database, changed, c.shareWith);
    ASSERT_TRUE(stored.ok()) << stored.message;
    SyncSettingsParams read;
    ASSERT_TRUE(sync.ReadDatabaseSettingsKey(c.storedUnder, read));
    EXPECT_EQ(read.NumberOfBackups, 7);
    EXPECT_EQ(sync.UserDatabases("Ann"), c.listed ? Users{"Stock"} : Users{});
    // Each case has at most one shared entry, so a non-empty list means the entry is still shared.
    const bool shared = !sync.SharedDatabases().empty();
    EXPECT_EQ(shared, c.sharedWith.has_value());
    if (c.sharedWith) {
      EXPECT_EQ(sync.SharedDatabaseUsers(entry), *c.sharedWith);
      ASSERT_TRUE(sync.ReadDatabaseSettingsKey("SharedDatabases@@" + entry, read));
      // Sharing left alone keeps the shared settings as they were.
      const bool leftAlone = c.database == kDefaultSettingsName || (c.shareMode == kNoSharing && !c.shareWith);
      EXPECT_EQ(read.ShareMode, leftAlone ? before.ShareMode : c.shareMode);
    }
  }

  // A store that can't be written: the change says why, and nothing is half made.
  RefusingStore refusing;
  SyncSettings sync(refusing);
  SyncSettingsParams s;
  SetDefaultKey(s, "Ann");
  // The store's code and message are passed through unchanged.
  const Result refused = sync.ChangeDatabaseSettings("Ann", "Stock", s, Users{"Ann"});
  EXPECT_EQ(refused.code, kSettingsNotStored);
  EXPECT_EQ(refused.message, "the disk is full");
  EXPECT_TRUE(refusing.Keys().empty());
}

TEST(SyncSettingsDefaults, DefaultDeviceDatabasesAndHasUserFiles) {
  MemorySettingsStore store;
  SyncSettings sync(store);
  // Seven built-in names are used while the store holds no list of its own.
  EXPECT_EQ(sync.DefaultDeviceDatabases().size(), 7u);
  PDBFileList list;
  for (const auto& name : SyncSettings::BuiltInDefaultDeviceDatabases()) list.Add(name + ".PDB", name);
  // A list made only of built-in names, or an empty list, has no user files.
  EXPECT_FALSE(sync.HasUserFiles(list));
  EXPECT_FALSE(sync.HasUserFiles(PDBFileList{}));
  // A name outside the defaults counts as a user file.
  list.Add("Caf\xE9.PDB", "Caf\xE9");  // engine text
  EXPECT_TRUE(sync.HasUserFiles(list));

  // A test or a user can set the names (store text, UTF-8).
  store.SetArray("DefaultDeviceDatabases", {"Caf\xC3\xA9"});
  PDBFileList one;
  one.Add("Caf\xE9.PDB", "Caf\xE9");
  EXPECT_FALSE(sync.HasUserFiles(one));
  // Contacts is no longer a default once the stored list replaces the built-ins.
  one.Add("Contacts.PDB", "Contacts");
  EXPECT_TRUE(sync.HasUserFiles(one));
}

TEST(SyncSettingsText, NamesBetweenStoreAndEngine) {
  EXPECT_EQ(StoreName("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(EngineName("Caf\xC3\xA9 \xE2\x82\xAC"), "Caf\xE9 \x80");
  // A character with no Windows-1252 form makes EngineName return an empty optional.
  EXPECT_FALSE(EngineName("\xE2\x9C\x93 done"));  // no Windows-1252 form
}

TEST(PDBFileListTest, HoldsAtMost300AndFindsTheFirstName) {
  PDBFileList list;
  // Ten more adds than the limit; "Same" is given at indices 5 and 9.
  for (int i = 0; i < 310; ++i) list.Add("f" + std::to_string(i), i == 5 || i == 9 ? "Same" : "n");
  // Adds past 300 are dropped, so 310 calls leave 300 entries.
  EXPECT_EQ(list.count(), 300);
  int index = -1;
  ASSERT_TRUE(HasDatabase(list, "Same", &index));
  // The first match wins, and the match is case-sensitive, as the next line shows.
  EXPECT_EQ(index, 5);
  EXPECT_FALSE(HasDatabase(list, "same", &index));
}

}  // namespace
}  // namespace corvane
