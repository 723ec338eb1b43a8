/*
 * Tests how SyncUsers keeps numbered users in a settings store: a count key plus one name key per
 * number, dense from 1 upward, with Android users also holding an identity and a drive under the
 * same number. Adding refuses an exact duplicate name. Deleting shifts later users down one number
 * and removes the deleted user's per-database keys that SyncSettings wrote. A hand-edited count
 * cannot produce more users than the store holds. The last test runs two processes on one JSON
 * settings file and checks that the adds from both survive with no gaps or duplicates.
 */
#include "sync/SyncUsers.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.h"
#include "platform/JsonSettingsStore.h"
#include "platform/MemorySettingsStore.h"
#include "sync/SyncSettings.h"

namespace corvane {
namespace {

using Names = std::vector<std::string>;

TEST(SyncUsers, AddingRefusesATakenNameAndNumbersDensely) {
  MemorySettingsStore store;
  SyncUsers users(store);
  EXPECT_EQ(users.AddIPhoneUser("Ann"), AddUserResult::kAdded);
  EXPECT_EQ(users.AddIPhoneUser("Bob"), AddUserResult::kAdded);
  EXPECT_EQ(users.AddIPhoneUser("Ann"), AddUserResult::kNameTaken);
  EXPECT_EQ(users.AddIPhoneUser("ann"), AddUserResult::kAdded);  // exact comparison
  // Order is the order of adding, and the refused duplicate left no entry behind.
  EXPECT_EQ(users.IPhoneUsers(), (Names{"Ann", "Bob", "ann"}));
  // The count and the names are stored as strings under fixed keys numbered from 1, so the second
  // add landed under number 2.
  EXPECT_EQ(store.GetString("NumIPhoneUsers"), "3");
  EXPECT_EQ(store.GetString("NameForIPhoneUser2"), "Bob");
}

TEST(SyncUsers, DeletingUserTwoOfThreeRenumbersAndRemovesItsKeys) {
  MemorySettingsStore store;
  SyncUsers users(store);
  SyncSettings sync(store);
  for (const char* name : {"Ann", "Bob", "Cy"}) ASSERT_EQ(users.AddIPhoneUser(name), AddUserResult::kAdded);
  // Registering databases gives each user keys built from the user's name plus a separator;
  // deleting the second user must clear only that user's keys.
  sync.CheckAddToRegistry("Bob", "Contacts", "");
  sync.CheckAddToRegistry("Bob", "To Do", "");
  sync.CheckAddToRegistry("Cy", "Contacts", "");
  SyncSettingsParams s;
  ASSERT_TRUE(sync.GetSettingsForDatabase("Bob", "Contacts", s));  // makes Bob@@[DEFAULT]

  // Numbers start at 1, so 2 picks the second of three users.
  ASSERT_TRUE(users.DeleteIPhoneUser(2));
  EXPECT_EQ(users.IPhoneUsers(), (Names{"Ann", "Cy"}));
  EXPECT_EQ(store.GetString("NumIPhoneUsers"), "2");
  EXPECT_EQ(store.GetString("NameForIPhoneUser1"), "Ann");
  // The third user moved down to number 2 and its old key is gone, which keeps the numbering
  // dense.
  EXPECT_EQ(store.GetString("NameForIPhoneUser2"), "Cy");
  EXPECT_FALSE(store.Contains("NameForIPhoneUser3"));
  for (const char* key : {"Bob::Databases", "Bob@@Contacts", "Bob@@To Do", "Bob@@[DEFAULT]"})
    EXPECT_FALSE(store.Contains(key)) << key;
  EXPECT_TRUE(store.Contains("Cy@@Contacts"));
  EXPECT_EQ(store.GetString("RescanUsers"), "YES");

  // With two users left, 3 is past the end and 0 is below the first number; both fail and remove
  // nobody, as the final list shows.
  EXPECT_FALSE(users.DeleteIPhoneUser(3));
  EXPECT_FALSE(users.DeleteIPhoneUser(0));
  // This overload deletes by name instead of by number.
  EXPECT_TRUE(users.DeleteIPhoneUser(std::string_view("Cy")));
  EXPECT_EQ(users.IPhoneUsers(), (Names{"Ann"}));
}

TEST(SyncUsers, AHandEditedCountNamesNoMoreUsersThanTheStoreHolds) {
  MemorySettingsStore store;
  // The count is not trusted: with only one name key present, listing must not return two billion
  // entries.
  store.SetString("NumIPhoneUsers", "2000000000");
  store.SetString("NameForIPhoneUser1", "Ann");
  SyncUsers users(store);
  EXPECT_LE(users.IPhoneUsers().size(), 2u);
  // A negative count is read as no users at all.
  store.SetString("NumIPhoneUsers", "-4");
  EXPECT_TRUE(users.IPhoneUsers().empty());
}

TEST(SyncUsers, AndroidUsersKeepNameIdentityAndVolumeTogether) {
  MemorySettingsStore store;
  SyncUsers users(store);
  SyncSettings sync(store);
  ASSERT_EQ(users.AddIPhoneUser("Lab"), AddUserResult::kAdded);
  // Identities keep their line endings, and the lookups below compare these exact bytes.
  ASSERT_EQ(users.AddAndroidUser({"Tab", "PIN-A\r\n", "/media/a"}), AddUserResult::kAdded);
  ASSERT_EQ(users.AddAndroidUser({"Droid", "PIN-B\n", "/media/b"}), AddUserResult::kAdded);
  // The name alone decides; a different identity and drive do not make it acceptable.
  EXPECT_EQ(users.AddAndroidUser({"Tab", "other", ""}), AddUserResult::kNameTaken);

  EXPECT_TRUE(users.IsDeviceNameInUse("Lab"));  // an iPhone name counts too
  EXPECT_TRUE(users.IsDeviceNameInUse("Droid"));
  EXPECT_FALSE(users.IsDeviceNameInUse("lab"));
  EXPECT_TRUE(users.IsPinInUse("PIN-B\n"));
  EXPECT_FALSE(users.IsPinInUse("PIN-B"));  // identities compare exactly, line end included
  EXPECT_EQ(users.GetUserFromPin("PIN-A\r\n"), "Tab");
  EXPECT_EQ(users.GetUsersPin("Droid"), "PIN-B\n");
  // An identity that matches no user gives no value.
  EXPECT_FALSE(users.GetUserFromPin("nobody"));

  // The Android settings operations go through the identity.
  EXPECT_TRUE(users.AndroidCheckAddToRegistry("PIN-A\r\n", "Contacts", ""));
  // The identity was resolved to the user's name, so SyncSettings lists the database under that
  // name.
  EXPECT_EQ(sync.UserDatabases("Tab"), (Names{"Contacts"}));
  // Each Android operation fails when the identity matches no user.
  EXPECT_FALSE(users.AndroidCheckAddToRegistry("unknown", "Contacts", ""));
  EXPECT_FALSE(users.RemoveFromAndroidRegistry("unknown", "Contacts"));
  EXPECT_FALSE(users.AndroidIsDatabaseSharedWithUser("unknown", "Contacts"));

  // Deleting the first leaves the second under number 1 with its own values.
  ASSERT_TRUE(users.DeleteAndroidUser(1));
  EXPECT_EQ(users.AndroidUsers(), (std::vector<AndroidUser>{{"Droid", "PIN-B\n", "/media/b"}}));
  // The shifted user keeps its own identity and drive under its new number.
  EXPECT_EQ(store.GetString("PinForAndroidUser1"), "PIN-B\n");
  EXPECT_EQ(store.GetString("DriveForAndroidUser1"), "/media/b");
  EXPECT_FALSE(store.Contains("NameForAndroidUser2"));
  EXPECT_FALSE(store.Contains("Tab::Databases"));
  // The drive getter returns the path just set.
  ASSERT_TRUE(users.SetAndroidUserDrive("Droid", "/run/media/c"));
  EXPECT_EQ(users.GetUserLastDriveLetter("Droid"), "/run/media/c");
  // Deleting an Android user leaves the other list unchanged.
  EXPECT_EQ(users.IPhoneUsers(), (Names{"Lab"}));
}

TEST(SyncUsers, TwoProcessesAddingUsersKeepTheNumberingDense) {
  testing::TempDir dir;
  const auto file = dir.path() / "settings.json";
  constexpr int kEach = 15;
  auto add = [&](const std::string& prefix) {
    // Each process opens its own store on the same file, so the numbering stays dense only if
    // every add sees the other process's earlier writes.
    JsonSettingsStore store(file, nullptr);
    SyncUsers users(store);
    bool ok = true;
    // The add comes before ok in the condition, so one failure does not skip the remaining adds.
    for (int i = 0; i < kEach; ++i) ok = users.AddIPhoneUser(prefix + std::to_string(i)) == AddUserResult::kAdded && ok;
    return ok;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit skips atexit handlers and static destructors in the child; its only result is the exit
  // status.
  if (child == 0) ::_exit(add("child") ? 0 : 1);
  EXPECT_TRUE(add("parent"));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // A fresh store reads the file as both processes left it.
  JsonSettingsStore store(file);
  SyncUsers users(store);
  auto names = users.IPhoneUsers();
  // 30 names means that no add from either process was lost.
  ASSERT_EQ(names.size(), 2u * kEach);
  std::sort(names.begin(), names.end());
  // Once sorted, equal names would sit next to each other, so no match means no name was written
  // twice; no empty name means no number was left without a name.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  EXPECT_TRUE(std::all_of(names.begin(), names.end(), [](const std::string& n) { return !n.empty(); }));
}

}  // namespace
}  // namespace corvane
