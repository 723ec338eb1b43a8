// Sync settings held in plain maps, for tests of the session that do not
// need the settings store itself.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "sync/SessionSettings.h"

namespace corvane::synctest {

// Settings held in public containers that a test fills before a session and inspects after it;
// database keys join user and database with "@@", subscription keys join user and entry with "::".
class FakeSettings : public SessionSettings {
 public:
  std::optional<DatabaseSyncSettings> ForDatabase(const std::string& user,
                                                  const std::string& database) override {
    // A database never set falls back to a copy of defaults, stamped with the user as owner and
    // kUserDefaultsName as name, so this never answers nullopt.
    auto it = databases.find(user + "@@" + database);
    if (it != databases.end()) return it->second;
    DatabaseSyncSettings d = defaults;
    d.owner = user;
    d.name = kUserDefaultsName;
    return d;
  }
  // Shared entries come back in sharedOrder's order, which the test controls, not in the shared
  // map's sorted key order.
  std::vector<std::string> SharedEntries() override { return sharedOrder; }
  bool IsSubscribed(const std::string& user, const std::string& entry) override {
    return subscribed.count(user + "::" + entry) > 0;
  }
  std::optional<DatabaseSyncSettings> SharedSettings(const std::string& entry) override {
    auto it = shared.find(entry);
    if (it == shared.end()) return std::nullopt;
    return it->second;
  }
  void ListDatabase(const std::string& user, const std::string& database,
                    const std::string& file) override {
    listed[user].insert(database);
    // Both the listing and the file path are recorded, while DelistDatabase removes only the
    // listing and leaves the path in files.
    files[user + "@@" + database] = file;
  }
  void DelistDatabase(const std::string& user, const std::string& database) override {
    listed[user].erase(database);
    // Delisted names pile up in call order, duplicates included, so a test can check which
    // databases a session delisted and how often.
    delisted.push_back(database);
  }
  std::vector<std::string> ListedFilePaths(const std::string&) override {
    std::vector<std::string> out;
    // The user is ignored: the answer is every non-empty filePath among the databases given
    // through Set, in key order, not the paths recorded by ListDatabase.
    for (const auto& [key, s] : databases)
      if (!s.filePath.empty()) out.push_back(s.filePath);
    return out;
  }
  void SaveLastSyncInfo(DeviceKind kind, const std::string& line) override {
    // Volume devices save under "AndroidLastSyncInfo" and every other kind under "LastSyncInfo"; a
    // later save of the same kind replaces the line.
    lastSync[kind == DeviceKind::Volume ? "AndroidLastSyncInfo" : "LastSyncInfo"] = line;
  }
  std::vector<std::string> BuiltInDatabases() override { return builtIn; }
  void SaveLastVolume(const std::string& user, const std::string& volume) override {
    lastVolume[user] = volume;
  }

  // Settings of one database of a user.
  void Set(const std::string& user, const std::string& database, DatabaseSyncSettings s) {
    // Owner and name are overwritten from the arguments, so stored settings always agree with the
    // key they sit under.
    s.owner = user;
    s.name = database;
    databases[user + "@@" + database] = s;
  }

  DatabaseSyncSettings defaults;
  std::map<std::string, DatabaseSyncSettings> databases;
  std::vector<std::string> sharedOrder;
  std::map<std::string, DatabaseSyncSettings> shared;
  std::set<std::string> subscribed;  // user + "::" + entry
  std::map<std::string, std::set<std::string>> listed;
  std::map<std::string, std::string> files;
  std::vector<std::string> delisted;
  std::map<std::string, std::string> lastSync;
  std::map<std::string, std::string> lastVolume;
  std::vector<std::string> builtIn{"Corvane Samples"};
};

}  // namespace corvane::synctest
