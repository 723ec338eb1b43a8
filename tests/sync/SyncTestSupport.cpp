/*
 * Builds the desktop-and-device fixtures that sync session tests run against: database files made
 * from one shared base copy per database name, a folder layout with a device identity file, an
 * in-memory settings store, an observer that records session output, and an HTTP client that can
 * answer requests itself. SyncWorld ties these together. Its constructor fills the session config
 * from the layout and, for the network kind, starts a simulator serving the layout's device
 * folder. Each Sync call builds a fresh device over the layout and runs a SyncSession against the
 * shared settings store, observer, clock and cancel flag. Files and settings are arranged before
 * Sync, and the inspection helpers read the results afterwards.
 */
#include "SyncTestSupport.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "storage/CorvanePDB.h"
#include "storage/PdbHeader.h"
#include "sync/FolderDevice.h"
#include "sync/NetworkDevice.h"
#include "sync/SyncNames.h"
#include "WayfoldSimulator.h"

namespace corvane::synctest {

// Only whole status lines count: a status that merely contains `line` does not match.
bool RecordingObserver::Saw(const std::string& line) const {
  return std::find(statuses.begin(), statuses.end(), line) != statuses.end();
}

// True if Ask was called at least once with this kind, whatever answer it returned.
bool RecordingObserver::Asked(SyncQuestionKind kind) const {
  return std::find(asked.begin(), asked.end(), kind) != asked.end();
}

namespace {

// Returns null instead of throwing, so each caller decides what to do: RecordNames reports "?" and
// RecordsInTree skips the file.
std::unique_ptr<CorvanePDB> Open(const fs::path& file) {
  auto db = std::make_unique<CorvanePDB>();
  if (db->OpenFile(file.string()) != kFileOK) return nullptr;
  return db;
}

// The file name is set first so that Save writes back to `file`; a failed save throws so the test
// stops instead of going on with stale contents.
void Save(CorvanePDB& db, const fs::path& file) {
  db.SetFileName(file.string());
  if (db.Save(db.GetFileName()) != kFileOK) throw std::runtime_error("cannot save " + file.string());
}

}  // namespace

// Returns "-" when the file is missing (a failed existence check also gives "-", since ec is only
// swallowed), "?" when it cannot be opened, and "" for an empty database; sorting makes the file's
// record order irrelevant, so records C then A give "A C".
std::string RecordNames(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return "-";
  auto db = Open(file);
  if (!db) return "?";
  std::vector<std::string> names;
  for (int i = 0; i < db->GetNumRecords(); ++i) names.push_back(mergetest::NameOf(*db, i));
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

// The base copy of each database name: made once, so that every copy of a
// name shares the schema identity.
const Bytes& DatabaseFiles::BaseOf(const std::string& name) {
  // Cached per name: the first call builds and encodes a new database, and later calls return
  // those same bytes; the returned reference stays valid because inserting into a std::map never
  // moves existing nodes.
  auto it = bases_.find(name);
  if (it != bases_.end()) return it->second;
  auto db = mergetest::NewDatabase(clock_.ids());
  db->SetDatabaseName(name);
  return bases_.emplace(name, db->EncodeFile()).first->second;
}

void DatabaseFiles::Write(const fs::path& file, const std::string& name,
                          const std::vector<std::string>& records) {
  fs::create_directories(file.parent_path());
  const Bytes& base = BaseOf(name);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(base.data()), static_cast<std::streamsize>(base.size()));
  }
  // Records go in through Change, so they get identities from the clock just like later edits.
  Change(file, records);
}

void DatabaseFiles::Change(const fs::path& file, const std::vector<std::string>& add,
                           const std::vector<std::string>& remove) {
  // The database draws record identities from the test clock's source.
  CorvanePDB db(&clock_.ids());
  if (db.OpenFile(file.string()) != kFileOK) throw std::runtime_error("cannot open " + file.string());
  // All additions are applied before any removals.
  for (const auto& r : add) mergetest::AddNamed(db, r);
  for (const auto& r : remove) mergetest::Remove(db, r);
  Save(db, file);
}

// Counts one per record in each database file, so a name held by two files maps to 2; an iteration
// error ends the walk and returns what was counted so far.
std::map<std::string, int> RecordsInTree(const fs::path& folder) {
  std::map<std::string, int> found;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    PDBHeader header;
    // Only files whose header reads with result 1 are opened, so logs and the identity file are
    // skipped before a full open.
    if (ReadHeader(it->path().string(), header) != 1) continue;
    auto db = Open(it->path());
    if (!db) continue;
    for (int i = 0; i < db->GetNumRecords(); ++i) ++found[mergetest::NameOf(*db, i)];
  }
  return found;
}

// Registers the user with the same identity string that Layout writes to the device folder, so a
// session on either device kind finds the user.
TestSettings::TestSettings() {
  store.SetArray(kDefaultDeviceDatabasesKey, {"Corvane Samples"});
  users.AddAndroidUser({"Pixel", "PIXEL-7-0001\n", ""});
  users.AddIPhoneUser("Pixel");
}

void TestSettings::Set(const std::string& user, const std::string& database, const SyncSettingsParams& s) {
  // Works on a copy so the owner and database name come from the arguments, whatever the caller's
  // params held.
  SyncSettingsParams copy = s;
  copy.DBOwner = user;
  copy.DBName = database;
  sync.CheckAddWithSettingsToRegistry(user, database, copy.DBFilePath, copy, true);
}

void TestSettings::Share(const std::string& entry, SyncSettingsParams s,
                         const std::vector<std::string>& subscribers) {
  // The share mode is forced here; `s` is taken by value, so the caller's settings stay unchanged.
  s.ShareMode = kShareWithSelectedUsers;
  sync.ShareDatabase(entry, s, subscribers);
}

SyncSettingsParams TestSettings::Mode(int mode, int backups) {
  SyncSettingsParams s;
  s.SyncMode = mode;
  s.NumberOfBackups = backups;
  // A zero here makes the stored entry use the given mode and backup count instead of the
  // defaults.
  s.UseDefaultSettings = 0;
  return s;
}

// Each path is built from the one before it, so the member declaration order root, corvane, user,
// volume, app must stay as it is.
Layout::Layout(const std::string& rootPath)
    : root(rootPath),
      corvane(root / "Documents" / "Corvane"),
      user(corvane / "Pixel"),
      volume(root / "volume"),
      app(volume / "Corvane") {
  for (const char* sub : {"Archive", "Backup", "Install"}) fs::create_directories(user / sub);
  fs::create_directories(app / "Info");
  // The identity is written in binary mode so the trailing newline is stored byte for byte.
  std::ofstream(app / "Info" / "deviceid.txt", std::ios::binary) << identity;
}

fs::path Layout::DesktopFile(const std::string& name) const { return user / MakePDBFilename(name); }
fs::path Layout::DeviceFile(const std::string& name) const { return app / MakePDBFilename(name); }
fs::path Layout::ArchiveFile(const std::string& name) const {
  return user / "Archive" / ArchiveFileName(name);
}

std::vector<fs::path> Layout::Backups(const std::string& name, const std::string& side) const {
  std::vector<fs::path> out;
  // Matches names such as "Stock.PDB  desktop # 2026-12-13 17-29-23.PDB"; the space after `side`
  // keeps a side from matching a longer side name that starts with it.
  const std::string prefix = MakePDBFilename(name) + "  " + side + " ";
  // This iterator takes no error code, so a missing Backup folder throws.
  for (const auto& e : fs::directory_iterator(user / "Backup"))
    if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Gives "" when no log has been written yet.
std::string Layout::Log() const {
  std::ifstream in(user / "CorvaneSync.log", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

HttpResponse ScriptedHttp::Send(const HttpRequest& request) {
  const auto slash = request.url.find('/', request.url.find("//") + 2);
  requests.push_back(request.method + " " + (slash == std::string::npos ? "" : request.url.substr(slash)));
  // A script that returns nullopt lets the request go to the real client.
  if (script)
    if (auto answer = script(request)) return *answer;
  return real_.Send(request);
}

SyncWorld::SyncWorld(DeviceKind k, const fs::path& root, const Clock& clock)
    : kind(k), layout(root.string()), clock_(clock) {
  config.user = layout.userName;
  config.corvaneFolder = layout.corvane;
  if (kind != DeviceKind::Network) return;
  WayfoldSimulatorOptions options;
  options.folder = layout.app;
  options.deviceName = layout.userName;
  // Port 0 lets the system choose a free port; Address() then reports it once Start has succeeded.
  options.port = 0;
  auto simulator = std::make_shared<WayfoldSimulator>(options);
  std::string error;
  if (!simulator->Start(&error)) throw std::runtime_error("simulator: " + error);
  address = simulator->Address();
  // Held as shared_ptr<void>; the destructor casts it back to stop the server.
  simulator_ = simulator;
}

SyncWorld::~SyncWorld() {
  if (simulator_) std::static_pointer_cast<WayfoldSimulator>(simulator_)->Stop();
}

SyncReport SyncWorld::Sync() {
  if (kind == DeviceKind::Volume) {
    // Each Sync builds a new device; the candidate list starts with a path that does not exist, so
    // the device has to pass over it to reach the real volume.
    FolderDevice device(layout.identity, {}, {layout.root / "no-such-volume", layout.volume});
    device.SetWriteDevice(volumeWrites);
    return SyncSession(config, device, settings.store, observer, clock_, cancel).Run();
  }
  // The network device sends through the scripted client, so every request is recorded and can be
  // answered by the test's script.
  NetworkDevice device(http, address);
  return SyncSession(config, device, settings.store, observer, clock_, cancel).Run();
}

fs::path SyncWorld::DeviceFile(const std::string& name) const {
  std::error_code ec;
  // The device may store a database under a file name other than the computed one, so the header
  // names are searched first; if iteration fails, ec ends the loop and the computed name is used.
  for (const auto& e : fs::directory_iterator(layout.app, ec)) {
    PDBHeader header;
    if (e.is_regular_file() && ReadHeader(e.path().string(), header) == 1 && header.Name() == name)
      return e.path();
  }
  return layout.DeviceFile(name);
}

std::string SyncWorld::LastSync() const {
  // Volume worlds read the same last-sync line that Word() names, and network worlds read the
  // other one.
  return kind == DeviceKind::Volume ? settings.sync.AndroidLastSyncInfo() : settings.sync.LastSyncInfo();
}

}  // namespace corvane::synctest
