/*
 * Exercises JsonSettingsStore against real files in a temporary folder. It covers values of three
 * forms (string, string array, string dictionary) kept in one JSON object, changes through Update
 * that are declined or refused, and files that are damaged, nested too deep, unreadable or not
 * regular. It also covers two processes writing at once and how the default path is chosen. Each
 * test builds a store on a path, acts through it, then checks both the store's answers and the
 * bytes on disk with nlohmann::json or ReadText. Reports from the store go through an optional
 * callback, which the tests collect in a vector so they can count them.
 */
#include "platform/JsonSettingsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <nlohmann/json.hpp>

#include "FileText.h"
#include "TempDir.h"

namespace corvane {
namespace {

using testing::ReadText;
using testing::TempDir;
using testing::WriteText;

// Returns the folder's entry names sorted, so a comparison with an expected list does not depend
// on directory order; the tests use it to show no temporary or set-aside copy is left behind.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The first store lives in its own scope and is destroyed before `again` opens the same file, so
// every later read must come from disk, not from the first instance's memory.
TEST(JsonSettingsStore, KeepsTheThreeFormsInOneJsonFileAcrossInstances) {
  TempDir dir;
  // Two folder levels that do not exist yet: the first successful write is expected to create
  // them.
  const auto file = dir.path() / "config" / "corvane" / "settings.json";
  {
    JsonSettingsStore store(file);
    EXPECT_FALSE(store.GetString("NumIPhoneUsers"));  // no file yet
    EXPECT_TRUE(store.SetString("NumIPhoneUsers", "2"));
    // A UTF-8 value, checked twice below: through the store and through the parsed file, so the
    // JSON on disk must hold the same text.
    EXPECT_TRUE(store.SetString("NameForIPhoneUser1", "Caf\xC3\xA9 phone"));
    EXPECT_TRUE(store.SetArray("Lab::Databases", {"Contacts", "To Do"}));
    EXPECT_TRUE(store.SetDictionary("Lab@@Contacts", {{"SyncMode", "Do Nothing"}, {"DBName", "Contacts"}}));
  }
  JsonSettingsStore again(file);
  EXPECT_EQ(again.GetString("NumIPhoneUsers"), "2");
  EXPECT_EQ(again.GetString("NameForIPhoneUser1"), "Caf\xC3\xA9 phone");
  EXPECT_EQ(again.GetArray("Lab::Databases"), (SettingsArray{"Contacts", "To Do"}));
  EXPECT_EQ(again.GetDictionary("Lab@@Contacts")->at("SyncMode"), "Do Nothing");
  // A key of another form reads as missing.
  EXPECT_FALSE(again.GetString("Lab::Databases"));
  // Each getter accepts only its own form: a string key read as an array is missing, just as an
  // array key read as a string is.
  EXPECT_FALSE(again.GetArray("NumIPhoneUsers"));
  // Keys come back in byte order: "Lab::Databases" precedes "Lab@@Contacts" because ':' sorts
  // before '@', and both precede the "N" keys.
  EXPECT_EQ(again.Keys(), (std::vector<std::string>{"Lab::Databases", "Lab@@Contacts",
                                                    "NameForIPhoneUser1", "NumIPhoneUsers"}));

  // Parsing the file directly checks the on-disk JSON, not the store's view of it.
  const auto json = nlohmann::json::parse(ReadText(file));
  EXPECT_EQ(json["NameForIPhoneUser1"], "Caf\xC3\xA9 phone");
  EXPECT_EQ(json["Lab::Databases"][1], "To Do");
  // Only the file and its lock file: no temporary file is left behind.
  EXPECT_EQ(FolderEntries(file.parent_path()),
            (std::vector<std::string>{"settings.json", "settings.json.lock"}));

  EXPECT_TRUE(again.Remove("NumIPhoneUsers"));
  // Both remaining keys that start with "Lab" go ("Lab::Databases" and "Lab@@Contacts"), so the
  // count is 2 and only NameForIPhoneUser1 is left.
  EXPECT_EQ(again.RemoveWithPrefix("Lab"), 2);
  EXPECT_EQ(again.Keys(), (std::vector<std::string>{"NameForIPhoneUser1"}));
  // Defaults fill only absent keys: NameForIPhoneUser1 keeps its stored value and RescanUsers
  // takes "YES".
  EXPECT_TRUE(again.RegisterDefaults({{"NameForIPhoneUser1", "other"}, {"RescanUsers", "YES"}}));
  EXPECT_EQ(again.GetString("NameForIPhoneUser1"), "Caf\xC3\xA9 phone");
  EXPECT_EQ(again.GetString("RescanUsers"), "YES");
}

TEST(JsonSettingsStore, AChangeThatDeclinesOrCannotBeWrittenLeavesTheFileAsItWas) {
  TempDir dir;
  const auto file = dir.path() / "settings.json";
  JsonSettingsStore store(file);
  ASSERT_TRUE(store.SetString("A", "1"));
  // The bytes after the first write are kept so each later step can be compared with them byte for
  // byte.
  const std::string before = ReadText(file);

  // The callback edits the snapshot and then returns false; the store must write nothing and
  // answer kSettingsChangeDeclined with an empty message, although the snapshot changed two keys.
  const Result declined = store.Update([](SettingsSnapshot& s) {
    s.SetString("A", "2");
    s.SetString("B", "3");
    return false;
  });
  EXPECT_EQ(declined.code, kSettingsChangeDeclined);
  EXPECT_TRUE(declined.message.empty());
  EXPECT_EQ(ReadText(file), before);

  // Text that is not UTF-8 is refused, not written half-way, and the
  // refusal says why.
  EXPECT_FALSE(store.SetString("B", std::string("caf\xE9", 4)));
  // The same value through Update, with the callback agreeing, so the refusal comes from the
  // store's own check and carries kSettingsNotStored with its reason.
  const Result refused = store.Update([](SettingsSnapshot& s) {
    s.SetString("B", std::string("caf\xE9", 4));
    return true;
  });
  EXPECT_EQ(refused.code, kSettingsNotStored);
  EXPECT_EQ(refused.message, "a value is not UTF-8 text; nothing was saved");
  EXPECT_EQ(ReadText(file), before);
  // Keys still lists only A, so the refused B is not kept in memory either.
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"A"}));
}

TEST(JsonSettingsStore, MembersOfOtherFormsReadAsMissingAndSurviveARewrite) {
  TempDir dir;
  const auto file = dir.path() / "settings.json";
  // A number, a deeper object and an array holding a number sit beside one plain string member.
  WriteText(file, R"({"count": 3, "nested": {"a": {"b": 1}}, "mixed": ["x", 2], "name": "n"})");
  JsonSettingsStore store(file);
  // A member that is not of one of the three forms is invisible through the store, even to
  // Contains.
  EXPECT_FALSE(store.Contains("count"));
  EXPECT_FALSE(store.GetArray("mixed"));
  EXPECT_EQ(store.GetString("name"), "n");
  // Setting another key rewrites the file; the checks below expect the invisible members to come
  // back unchanged.
  ASSERT_TRUE(store.SetString("name", "m"));
  const auto json = nlohmann::json::parse(ReadText(file));
  EXPECT_EQ(json["count"], 3);
  EXPECT_EQ(json["nested"]["a"]["b"], 1);
  EXPECT_EQ(json["mixed"][1], 2);
  EXPECT_EQ(json["name"], "m");
}

TEST(JsonSettingsStore, MembersNestedUpTo64LevelsAreKeptDeeperOnesMakeTheFileDamaged) {
  // The file's object is level 0; "later" is level 1 and each array one more.
  const auto nested = [](int levels) {
    // With levels = 64 the text puts 63 '[' before the 7 and 63 ']' after it; the comment above
    // counts the levels.
    return "{\"Name\": \"n\", \"later\": " + std::string(levels - 1, '[') + "7" +
           std::string(levels - 1, ']') + "}";
  };
  const struct {
    int levels;
    bool kept;
  } cases[] = {{63, true}, {64, true}, {65, false}, {1000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levels);
    TempDir dir;
    const auto file = dir.path() / "settings.json";
    WriteText(file, nested(c.levels));
    std::vector<std::string> reports;
    // The second argument receives each report line the store makes.
    JsonSettingsStore store(file, [&](const std::string& line) { reports.push_back(line); });
    // When the nesting is too deep the whole file counts as damaged, so even the shallow "Name"
    // member is gone.
    EXPECT_EQ(store.GetString("Name").has_value(), c.kept);
    // Writing succeeds in every case; after damage the store starts from an empty object.
    ASSERT_TRUE(store.SetString("Other", "o"));
    const auto json = nlohmann::json::parse(ReadText(file));
    EXPECT_EQ(json.contains("later"), c.kept);
    // Exactly one report when the file is too deep, none when it is kept.
    EXPECT_EQ(reports.size(), c.kept ? 0u : 1u);
    if (!c.kept) {
      EXPECT_NE(reports[0].find("nested more than 64 levels"), std::string::npos);
    }
  }
}

TEST(JsonSettingsStore, ADamagedFileIsSetAsideReportedOnceAndTheStoreStartsEmpty) {
  // The explicit length of 11 keeps the leading zero byte, which would end a plain C string
  // literal at once.
  const std::map<std::string, std::string> cases = {
      {"not json", "{\"NumIPhoneUsers\": \"2\", "},
      {"an array", "[\"NumIPhoneUsers\"]"},
      {"binary", std::string("\x00\xFF\xFE garbage", 11)},
      {"bad utf-8", "{\"Name\": \"caf\xE9\"}"},
      // Kept members are written back as they are: one nested this deep
      // would take the rewrite down with it.
      {"nested too deep", "{\"Name\": \"n\", \"later\": " + std::string(100000, '[') +
                              std::string(100000, ']') + "}"},
  };
  // Each case gets its own TempDir, so a set-aside copy from one case cannot be counted in
  // another.
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    TempDir dir;
    const auto file = dir.path() / "settings.json";
    WriteText(file, bytes);
    std::vector<std::string> reports;
    JsonSettingsStore store(file, [&](const std::string& line) { reports.push_back(line); });
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_FALSE(store.GetString("NumIPhoneUsers"));
    // ASSERT, not EXPECT, so reports[0] below is only read when it exists.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("moved to"), std::string::npos);

    // The damaged bytes are kept under a dated name beside the file.
    std::vector<std::filesystem::path> aside;
    // Only the prefix is matched; the rest of the name is not compared, which is why exactly one
    // such entry is required.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename().string().starts_with("settings.json.damaged-")) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    // The set-aside copy must hold the exact bytes, zero byte included.
    EXPECT_EQ(ReadText(aside[0]), bytes);

    // The program goes on: writes work and nothing more is reported.
    EXPECT_TRUE(store.SetString("NumIPhoneUsers", "1"));
    EXPECT_EQ(store.GetString("NumIPhoneUsers"), "1");
    // Still one report: the write and read after the first report add none.
    EXPECT_EQ(reports.size(), 1u);
  }
}

// What each kind of read failure does to the file: damage is moved aside,
// a file that is not a regular one or may not be read stays and is refused.
// The failure is injected, so that the decision holds whoever runs the test
// (root reads every file).
TEST(JsonSettingsStore, AFileThatCannotBeReadIsMovedAsideOnlyWhenDamaged) {
  // Denied and not-regular leave the file in place; too-large and unreadable count as damage and
  // move it aside.
  const struct {
    ReadFailure failure;
    const char* error;
    bool movedAside;
  } cases[] = {
      {ReadFailure::kDenied, "cannot open settings.json: Permission denied", false},
      {ReadFailure::kNotRegular, "settings.json is not a regular file", false},
      {ReadFailure::kTooLarge, "settings.json is larger than 67108864 bytes", true},
      {ReadFailure::kUnreadable, "cannot read settings.json: Input/output error", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    TempDir dir;
    const auto file = dir.path() / "settings.json";
    const std::string bytes = "{\"NumIPhoneUsers\": \"1\"}";
    WriteText(file, bytes);
    std::vector<std::string> reports;
    // The third argument reads the file in place of the store's own reader, with the signature of
    // ReadRegularFile.
    JsonSettingsStore store(
        file, [&](const std::string& line) { reports.push_back(line); },
        [&](const std::filesystem::path& path, std::uint64_t max, std::string& out, std::string* error) {
          // Fails while the file is in its place, as the real file would.
          if (!std::filesystem::exists(path)) return ReadRegularFile(path, max, out, error);
          *error = c.error;
          // Hands back the injected failure with its text in *error; the store is expected to
          // repeat that text in its single report.
          return c.failure;
        });
    EXPECT_FALSE(store.GetString("NumIPhoneUsers"));
    // Check is true only when the store can go on: after damage was moved aside, not after a
    // refusal.
    EXPECT_EQ(store.Check(), c.movedAside);
    ASSERT_EQ(reports.size(), 1u);  // once, however often it is read
    EXPECT_NE(reports[0].find(c.error), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find(c.movedAside ? "it was moved to " : "it was left as it is"), std::string::npos)
        << reports[0];
    EXPECT_EQ(std::filesystem::exists(file), !c.movedAside);
    // A refused file is never written over; after damage the store goes on.
    EXPECT_EQ(store.SetString("NumIPhoneUsers", "2"), c.movedAside);
    const Result changed = store.Update([](SettingsSnapshot& s) {
      s.SetString("NumIPhoneUsers", "3");
      return true;
    });
    // Update follows SetString: it succeeds only after the file was moved aside.
    EXPECT_EQ(changed.ok(), c.movedAside);
    if (!c.movedAside) {
      // Refusal returns the very text of the report, and Update's message repeats it.
      EXPECT_EQ(store.Refusal(), reports[0]);
      EXPECT_EQ(changed.code, kSettingsNotStored);
      EXPECT_EQ(changed.message, reports[0]);
      // The refused file keeps its original bytes.
      EXPECT_EQ(ReadText(file), bytes);
    } else {
      EXPECT_TRUE(store.Refusal().empty());
    }
  }
}

// Opening a FIFO for reading normally blocks until a writer opens it, so the store must see it is
// not a regular file before waiting on it.
TEST(JsonSettingsStore, AFifoIsRefusedWithoutWaitingAndLeftWhereItIs) {
  TempDir dir;
  const auto file = dir.path() / "settings.json";
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  std::vector<std::string> reports;
  JsonSettingsStore store(file, [&](const std::string& line) { reports.push_back(line); });
  EXPECT_TRUE(store.Keys().empty());  // returns: nothing waits for a writer
  EXPECT_FALSE(store.SetString("A", "1"));
  EXPECT_FALSE(store.Check());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("not a regular file"), std::string::npos) << reports[0];
  EXPECT_TRUE(std::filesystem::is_fifo(file));
  // Only the FIFO and the lock file: nothing is moved aside or written next to it.
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"settings.json", "settings.json.lock"}));
}

TEST(JsonSettingsStore, AFileTheUserMayNotReadIsLeftWhereItIs) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  const auto file = dir.path() / "settings.json";
  WriteText(file, "{}");
  // Clearing every permission bit makes opening for reading fail for a user other than root.
  std::filesystem::permissions(file, std::filesystem::perms::none);
  std::vector<std::string> reports;
  JsonSettingsStore store(file, [&](const std::string& line) { reports.push_back(line); });
  EXPECT_FALSE(store.Check());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("Permission denied"), std::string::npos) << reports[0];
  EXPECT_TRUE(std::filesystem::exists(file));
  // The unreadable file stays as it is, and nothing else is created beside it.
  EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string>{"settings.json", "settings.json.lock"}));
}

TEST(JsonSettingsStore, TwoProcessesWritingAtTheSameTimeLoseNoWrite) {
  TempDir dir;
  const auto file = dir.path() / "settings.json";
  constexpr int kWrites = 40;
  // Each process sets keys of its own and bumps one shared counter, a
  // read-modify-write that loses counts without the lock.
  auto work = [&](const std::string& who) {
    // A null callback means no report is collected; each process opens its own store on the same
    // file, so only the lock coordinates them.
    JsonSettingsStore store(file, nullptr);
    bool ok = true;
    for (int i = 0; i < kWrites; ++i) {
      // `&& ok` comes after the call, so every write is still attempted after an earlier failure.
      ok = store.SetString(who + std::to_string(i), std::to_string(i)) && ok;
      ok = store.Update([](SettingsSnapshot& s) {
        // StringOr yields "0" while count is absent, so the first increment stores "1".
        s.SetString("count", std::to_string(std::stoi(s.StringOr("count", "0")) + 1));
        return true;
      }).ok() && ok;
    }
    return ok;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, which skips atexit handlers and the test framework's teardown
  // in the forked copy; its status is 0 only if every write succeeded.
  if (child == 0) ::_exit(work("child") ? 0 : 1);
  const bool parentOk = work("parent");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(parentOk);

  JsonSettingsStore store(file);
  // Two processes of 40 increments each must leave 80; a lost read-modify-write would leave fewer.
  EXPECT_EQ(store.GetString("count"), std::to_string(2 * kWrites));
  for (int i = 0; i < kWrites; ++i) {
    EXPECT_EQ(store.GetString("child" + std::to_string(i)), std::to_string(i));
    EXPECT_EQ(store.GetString("parent" + std::to_string(i)), std::to_string(i));
  }
}

TEST(JsonSettingsStore, DefaultPathFollowsXdgConfigHome) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string expected;
  };
  // An absolute XDG_CONFIG_HOME wins; an unset, empty or relative one falls back to HOME/.config.
  const std::vector<Case> cases = {
      {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}}, "/cfg/corvane/settings.json"},
      {{{"HOME", "/home/ann"}}, "/home/ann/.config/corvane/settings.json"},
      {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", ""}}, "/home/ann/.config/corvane/settings.json"},
      // A relative value is not a usable XDG folder.
      {{{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "cfg"}}, "/home/ann/.config/corvane/settings.json"},
  };
  for (const auto& c : cases) {
    // Answers environment queries from the case's map: nullopt for a name that is not set, which
    // differs from the empty value of the third case.
    auto lookup = [&](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(JsonSettingsStore::DefaultPath(lookup), c.expected);
  }
}

}  // namespace
}  // namespace corvane
