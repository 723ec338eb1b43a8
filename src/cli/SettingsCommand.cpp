// corvane-cli settings USER [DATABASE]: the settings a sync would use for a
// user's database (or the user's defaults), and changes to them.
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/SyncSupport.h"

namespace corvane::cli {
namespace {

// "on"/"off", "yes"/"no", "1"/"0", "true"/"false".
bool ParseSwitch(const std::string& text, int* value) {
  // The map is built once; only these exact lowercase words match, so "On" or "TRUE" is refused.
  static const std::map<std::string, int> words{{"on", 1},  {"off", 0},  {"yes", 1},  {"no", 0},
                                               {"1", 1},   {"0", 0},    {"true", 1}, {"false", 0}};
  const auto it = words.find(text);
  if (it == words.end()) return false;
  *value = it->second;
  return true;
}

// A mode by its code (0-5) or its label, exactly.
bool ParseMode(const std::string& text, int* mode) {
  // A single digit 0 to 5 is taken as the code directly; any other text must equal a label
  // exactly, checked for each code from kSyncDatabase to kOneWayHandheldToDesktop, so "3" gives 3
  // and "sync database" in lowercase is refused.
  if (text.size() == 1 && text[0] >= '0' && text[0] <= '5') {
    *mode = text[0] - '0';
    return true;
  }
  for (int code = kSyncDatabase; code <= kOneWayHandheldToDesktop; ++code)
    if (SyncModeLabel(code) == text) {
      *mode = code;
      return true;
    }
  return false;
}

// Splits on commas and drops empty pieces but keeps spaces, so "ann,,bob," gives ann and bob,
// while "ann, bob" gives ann and " bob".
std::vector<std::string> SplitUsers(const std::string& text) {
  std::vector<std::string> users;
  std::istringstream in(text);
  for (std::string user; std::getline(in, user, ',');)
    if (!user.empty()) users.push_back(user);
  return users;
}

// Shows a user's sync settings, after storing any changes the options ask for; with no change
// option it only reads and prints.
class SettingsCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "settings",
        "Show the sync settings a session would use for a user's database (or the user's defaults), "
        "or change them");
    cmd->add_option("USER", user_, "The sync user")->required();
    cmd->add_option("DATABASE", database_, "The database name (default: the user's default settings)");
    cmd->add_option("--mode", mode_, "Sync mode: 0-5 or its label, e.g. \"Sync Database\"");
    // The range check happens while parsing, so a negative count never reaches Run.
    cmd->add_option("--backups", backups_, "Number of dated backups to keep")->check(CLI::Range(0, 1000000));
    cmd->add_option("--delete-handheld-records", deleteHandheld_, "on|off: empty the handheld's copy after a sync");
    cmd->add_option("--delete-desktop-records", deleteDesktop_, "on|off: empty the desktop's copy after a sync");
    cmd->add_option("--file", file_, "The desktop file, when it lies outside the user's folder");
    cmd->add_option("--use-defaults", useDefaults_, "on|off: follow the user's default settings");
    cmd->add_option("--share", share_, "none, all, or USER,USER... to share the database with");
    AddFormatOption(*cmd, format_, false);
    return cmd;
  }

  int Run() override {
    SyncContext context;
    if (!context.Ready()) return kExitFailure;
    SyncSettings& settings = context.Settings();
    // The user must be known to the sync context before any key is built or anything is stored.
    if (KindsOfUser(context.Users(), user_).empty()) return Fail(user_, "no such sync user");
    // An empty DATABASE or the default settings name both select the user's defaults, and they
    // choose the key that is looked up.
    const bool defaults = database_.empty() || database_ == kDefaultSettingsName;
    const std::string key = defaults ? DefaultSettingsKey(user_) : GetKeyNameForDatabase(user_, database_);
    // Each change option is an optional, so giving any one of them, even with a value that proves
    // invalid, means changing.
    const bool changing = mode_ || backups_ || deleteHandheld_ || deleteDesktop_ || file_ || useDefaults_ || share_;

    if (changing) {
      // The stored record, or the one the lookup gives, with the changes.
      SyncSettingsParams record;
      // When nothing is stored under the key, the record starts from the looked-up settings with
      // this user as owner; a named database also gets its name and UseDefaultSettings set to 1,
      // so it follows the defaults unless --use-defaults says otherwise.
      if (!settings.ReadDatabaseSettingsKey(key, record)) {
        settings.GetSettingsForDatabase(user_, defaults ? std::string(kDefaultSettingsName) : database_, record);
        record.DBOwner = user_;
        if (!defaults) {
          record.DBName = database_;
          record.UseDefaultSettings = 1;
        }
      }
      // Each option is applied to the local record in turn; a bad value returns before
      // ChangeDatabaseSettings, so nothing is stored and the changes already made to the record
      // are dropped.
      if (mode_ && !ParseMode(*mode_, &record.SyncMode)) return Fail(*mode_, "not a sync mode");
      if (backups_) record.NumberOfBackups = *backups_;
      if (deleteHandheld_ && !ParseSwitch(*deleteHandheld_, &record.DeleteHandheldRecords))
        return Fail(*deleteHandheld_, "expected on or off");
      if (deleteDesktop_ && !ParseSwitch(*deleteDesktop_, &record.DeleteDesktopRecords))
        return Fail(*deleteDesktop_, "expected on or off");
      if (useDefaults_ && !ParseSwitch(*useDefaults_, &record.UseDefaultSettings))
        return Fail(*useDefaults_, "expected on or off");
      // This check comes after the word is parsed, so a bad word is reported as such even for the
      // defaults.
      if (useDefaults_ && defaults) return Fail(user_, "the default settings cannot follow themselves");
      if (file_) record.DBFilePath = *file_;
      // Left without a value unless --share is given, and passed to ChangeDatabaseSettings either
      // way.
      std::optional<std::vector<std::string>> subscribers;
      if (share_) {
        if (defaults) return Fail(user_, "the default settings cannot be shared");
        subscribers.emplace();
        // Only the exact words none and all are modes; any other text is a user list, e.g. ann
        // giving "bob,carol" shares with ann, bob and carol, with ann put first.
        if (*share_ == "none") {
          record.ShareMode = kNoSharing;
        } else if (*share_ == "all") {
          record.ShareMode = kShareWithAllUsers;
        } else {
          record.ShareMode = kShareWithSelectedUsers;
          *subscribers = SplitUsers(*share_);
          if (std::find(subscribers->begin(), subscribers->end(), user_) == subscribers->end())
            subscribers->insert(subscribers->begin(), user_);  // the owner always shares its own database
        }
      }
      // A storing failure names the settings store's file.
      if (const Result stored = settings.ChangeDatabaseSettings(
              user_, defaults ? std::string(kDefaultSettingsName) : database_, record, subscribers);
          !stored)
        return Fail(context.Store().File().string(), "the settings could not be stored: " + stored.message);
    }

    // The settings are read back through the lookup after any change, so what is printed is what a
    // session would get, not the local record.
    SyncSettingsParams shown;
    if (!settings.GetSettingsForDatabase(user_, defaults ? std::string(kDefaultSettingsName) : database_, shown))
      return Fail(user_, "the settings could not be read or stored");
    Print(shown, defaults ? std::string(kDefaultSettingsName) : database_, settings);
    return kExitOK;
  }

 private:
  // The shared users are looked up under the shared entry name and shown only when the mode is
  // sharing with selected users.
  void Print(const SyncSettingsParams& s, const std::string& database, const SyncSettings& settings) const {
    const std::string entry = SharedEntryName(database, user_);
    const std::vector<std::string> sharedWith = settings.SharedDatabaseUsers(entry);
    if (format_ == Format::kJson) {
      nlohmann::json out{{"user", user_},
                         {"database", database},
                         {"owner", s.DBOwner},
                         {"syncMode", SyncModeLabel(s.SyncMode)},
                         {"syncModeCode", s.SyncMode},
                         {"deleteHandheldRecords", s.DeleteHandheldRecords != 0},
                         {"deleteDesktopRecords", s.DeleteDesktopRecords != 0},
                         {"shareMode", SharingModeLabel(s.ShareMode)},
                         {"numberOfBackups", s.NumberOfBackups},
                         {"file", s.DBFilePath},
                         {"settingsName", s.DBName},
                         {"useDefaultSettings", s.UseDefaultSettings != 0}};
      if (s.ShareMode == kShareWithSelectedUsers) out["sharedWith"] = sharedWith;
      std::cout << out.dump(2) << "\n";
      return;
    }
    std::vector<std::vector<std::string>> rows{{"Setting", "Value"}};
    rows.push_back({"User", user_});
    rows.push_back({"Database", database});
    rows.push_back({"Owner", s.DBOwner});
    rows.push_back({"Sync mode", SyncModeLabel(s.SyncMode)});
    rows.push_back({"Delete handheld records", s.DeleteHandheldRecords ? "on" : "off"});
    rows.push_back({"Delete desktop records", s.DeleteDesktopRecords ? "on" : "off"});
    rows.push_back({"Sharing", SharingModeLabel(s.ShareMode)});
    if (s.ShareMode == kShareWithSelectedUsers) {
      std::string users;
      for (const auto& u : sharedWith) users += (users.empty() ? "" : ", ") + u;
      rows.push_back({"Shared with", users});
    }
    rows.push_back({"Number of backups", std::to_string(s.NumberOfBackups)});
    // An empty path is printed as lying in the user's folder.
    rows.push_back({"File", s.DBFilePath.empty() ? "(in the user's folder)" : s.DBFilePath});
    // Settings from: names the defaults only when the record's name is the default settings name.
    rows.push_back({"Settings from", s.DBName == kDefaultSettingsName ? "the user's defaults" : "the database's own"});
    PrintTable(rows, std::cout);
  }

  // The optionals tell an option that was not given from one given empty.
  std::string user_, database_;
  std::optional<std::string> mode_, deleteHandheld_, deleteDesktop_, file_, useDefaults_, share_;
  std::optional<int> backups_;
  Format format_ = Format::kText;
};

}  // namespace

std::unique_ptr<Command> MakeSettingsCommand() { return std::make_unique<SettingsCommand>(); }

}  // namespace corvane::cli
