// A desktop and a device for session tests: a Documents/Corvane folder with
// the user's folder, a mounted volume standing for the device, databases
// made on either side from one base copy, and an observer that records what
// the session shows and answers its questions from a script.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MergeTestSupport.h"
#include "platform/MemorySettingsStore.h"
#include "sync/SyncSettings.h"
#include "sync/SyncUsers.h"
#include "platform/HttpClient.h"
#include "sync/SyncObserver.h"
#include "sync/SyncSession.h"

namespace corvane::synctest {

namespace fs = std::filesystem;

// Records every call; answers questions by kind (the safe answer otherwise).
class RecordingObserver : public SyncObserver {
 public:
  void Title(std::string_view t) override { titles.emplace_back(t); }
  void Headline(std::string_view t) override { headlines.emplace_back(t); }
  void Status(std::string_view t) override {
    statuses.emplace_back(t);
    if (onStatus) onStatus(t);
  }
  void Direction(int d) override { directions.push_back(d); }
  void DatabaseProgress(int done, int total) override { progress.emplace_back(done, total); }
  void TransferProgress(std::uint64_t bytes, std::uint64_t total) override {
    transfers.emplace_back(bytes, total);
    if (onTransfer) onTransfer(bytes, total);
  }
  int Ask(const SyncQuestion& q) override {
    asked.push_back(q.kind);
    auto it = answers.find(q.kind);
    return it == answers.end() ? q.safeAnswer : it->second;
  }
  void ShowLog(std::string_view path) override { shownLogs.emplace_back(path); }

  bool Saw(const std::string& line) const;
  bool Asked(SyncQuestionKind kind) const;

  std::vector<std::string> titles, headlines, statuses, shownLogs;
  std::vector<int> directions;
  std::vector<std::pair<int, int>> progress;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> transfers;
  std::vector<SyncQuestionKind> asked;
  std::map<SyncQuestionKind, int> answers;
  std::function<void(std::string_view)> onStatus;
  std::function<void(std::uint64_t, std::uint64_t)> onTransfer;
};

// Names of the records of a database file, sorted, separated by spaces;
// "-" when the file does not exist.
std::string RecordNames(const fs::path& file);

// The database files one test writes, made with its clock and identities.
// Every database of one name made here is a copy of one base database (same
// schema identity), so copies merge.
class DatabaseFiles {
 public:
  explicit DatabaseFiles(mergetest::PinnedClock& clock) : clock_(clock) {}
  DatabaseFiles(const DatabaseFiles&) = delete;
  DatabaseFiles& operator=(const DatabaseFiles&) = delete;

  // Writes a database `name` holding records with the given names.
  void Write(const fs::path& file, const std::string& name, const std::vector<std::string>& records);
  // Adds the `add` records to the database in `file` and removes the
  // `remove` records, as changed on one device at the clock's current minute.
  void Change(const fs::path& file, const std::vector<std::string>& add,
              const std::vector<std::string>& remove = {});

 private:
  const Bytes& BaseOf(const std::string& name);

  mergetest::PinnedClock& clock_;
  std::map<std::string, Bytes> bases_;
};

// Every record name found in the files of a folder tree (databases only),
// with the files that hold it.
std::map<std::string, int> RecordsInTree(const fs::path& folder);

// A settings store with the sync users and settings of a test.
struct TestSettings {
  MemorySettingsStore store;
  SyncSettings sync{store};
  SyncUsers users{store};
  TestSettings();
  // The user's own settings for a database, replacing any earlier ones.
  void Set(const std::string& user, const std::string& database, const SyncSettingsParams& s);
  // A shared entry with its settings, subscribed by `subscribers`.
  void Share(const std::string& entry, SyncSettingsParams s, const std::vector<std::string>& subscribers);
  // Settings that follow nothing: the given mode, 10 backups.
  static SyncSettingsParams Mode(int mode, int backups = 10);
};

// The standard layout: root/Documents/Corvane/<user> and root/volume.
struct Layout {
  explicit Layout(const std::string& root);
  fs::path root, corvane, user, volume, app;
  std::string userName = "Pixel";
  std::string identity = "PIXEL-7-0001\n";
  fs::path DesktopFile(const std::string& name) const;
  fs::path DeviceFile(const std::string& name) const;
  fs::path ArchiveFile(const std::string& name) const;
  std::vector<fs::path> Backups(const std::string& name, const std::string& side) const;
  std::string Log() const;
};

// An HTTP client that answers from a script when the script has an answer
// for the request, and otherwise sends it.
class ScriptedHttp : public HttpClient {
 public:
  HttpResponse Send(const HttpRequest& request) override;
  std::function<std::optional<HttpResponse>(const HttpRequest&)> script;
  std::vector<std::string> requests;  // "METHOD path" of every request

 private:
  CurlHttpClient real_;
};

// A desktop, a device of one kind and the settings of user "Pixel": the
// network device is the simulated handheld serving the layout's device
// folder on 127.0.0.1, the volume device that folder's volume.
class SyncWorld {
 public:
  SyncWorld(DeviceKind kind, const fs::path& root, const Clock& clock);
  ~SyncWorld();
  SyncWorld(const SyncWorld&) = delete;
  SyncWorld& operator=(const SyncWorld&) = delete;

  SyncReport Sync();
  // The device's file of a database: the file of the device folder whose
  // header holds the name; the name it would get when there is none.
  fs::path DeviceFile(const std::string& name) const;
  void Mode(const std::string& database, int mode, int backups = 10) {
    settings.Set(layout.userName, database, TestSettings::Mode(mode, backups));
  }
  // The last-sync line of the device's kind.
  std::string LastSync() const;
  std::string Word() const { return kind == DeviceKind::Volume ? "Android" : "iPhone"; }

  DeviceKind kind;
  Layout layout;
  TestSettings settings;
  RecordingObserver observer;
  std::atomic<bool> cancel{false};
  ScriptedHttp http;
  std::string address;  // the simulator's base address
  SyncSessionConfig config;
  // The write of the volume device's copies (none: the system's).
  const WriteDevice* volumeWrites = nullptr;

 private:
  const Clock& clock_;
  std::shared_ptr<void> simulator_;
};

}  // namespace corvane::synctest
