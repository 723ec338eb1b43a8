// The preview of a session against a volume and the simulated handheld:
// files whose differences are known by construction (records added,
// changed and deleted on each side, an edit on both sides in the same
// minute, a popup item and a field renamed; databases only on the device,
// only on the desktop, left alone, to archive and to install). The preview
// must announce what the session then does, count for count, and leave
// every file, the settings and the device as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "SyncTestSupport.h"
#include "storage/Schema.h"
#include "sync/FolderDevice.h"
#include "sync/NetworkDevice.h"
#include "sync/SyncNames.h"
#include "sync/SyncPreview.h"

namespace corvane::synctest {
namespace {

using mergetest::PinnedClock;
using mergetest::TempDir;

constexpr std::uint32_t kBaseMinute = 1000;
constexpr std::uint32_t kDesktopMinute = 2000;
constexpr std::uint32_t kDeviceMinute = 2100;
constexpr std::uint32_t kBothMinute = 2200;
constexpr std::uint32_t kSyncMinute = 3000;

// Every file under a folder with its bytes, by path.
std::map<std::string, Bytes> FilesUnder(const fs::path& folder) {
  std::map<std::string, Bytes> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    Bytes bytes;
    ReadWholeFile(it->path().string(), bytes);
    files[fs::relative(it->path(), folder).string()] = std::move(bytes);
  }
  return files;
}

// Every file and folder under a folder.
std::set<std::string> PathsUnder(const fs::path& folder) {
  std::set<std::string> paths;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    paths.insert(fs::relative(it->path(), folder).string());
  return paths;
}

HttpResponse Status(long status, std::string body = "<html>Internal error</html>") {
  HttpResponse r;
  r.ok = true;
  r.status = status;
  r.bytes = body.size();
  r.body = std::move(body);
  return r;
}

// The word the session's report uses for what the preview announces.
std::string SessionWord(const DatabasePreview& p) {
  switch (p.action) {
    case PreviewAction::Merge:
      return p.mode == kSyncDatabase && p.mergeResult == kMergeUnchanged ? "unchanged" : "merged";
    case PreviewAction::Fetch: return "fetched";
    case PreviewAction::Send: return "sent";
    case PreviewAction::Archive: return "archived";
    case PreviewAction::LeaveAlone: return "skipped";
    case PreviewAction::NotFound: return "not found";
    case PreviewAction::Fail: return "failed";
    case PreviewAction::Install: return "installed";
  }
  return "?";
}

class PreviewWorld {
 protected:
  explicit PreviewWorld(DeviceKind kind) : world(kind, dir.Path("root"), clock) {}

  // Opens a database file, changes it at `minute` and saves it.
  void Edit(const fs::path& file, std::uint32_t minute, const std::function<void(CorvanePDB&)>& change) {
    clock.SetMinute(minute);
    CorvanePDB db(&clock.ids());
    ASSERT_EQ(db.OpenFile(file.string()), kFileOK) << file;
    change(db);
    db.SetFileName(file.string());
    ASSERT_EQ(db.Save(db.GetFileName()), kFileOK) << file;
  }

  // Both sides of "Stock" from one base, then, known by construction:
  // the desktop adds F, changes B, deletes C and renames a field; the
  // device adds G and H, changes D, deletes E and adds a popup item; both
  // change A in the same minute, differently.
  void PlaceStock() {
    clock.SetMinute(kBaseMinute);
    files.Write(dir.Path("stock.PDB"), "Stock", {"A", "B", "C", "D", "E"});
    fs::copy_file(dir.Path("stock.PDB"), layout.DesktopFile("Stock"));
    fs::copy_file(dir.Path("stock.PDB"), layout.DeviceFile("Stock"));
    Edit(layout.DesktopFile("Stock"), kDesktopMinute, [this](CorvanePDB& db) {
      mergetest::AddNamed(db, "F");
      mergetest::Rename(db, "B", "B2");
      mergetest::Remove(db, "C");
      MasterRecord& m = db.GetMasterRecord(1);
      SetFixedText(m.Fields[1].fieldname, "Weight");
      UpdateHeader(m.masterrecordheader, clock);
    });
    Edit(layout.DeviceFile("Stock"), kDeviceMinute, [](CorvanePDB& db) {
      mergetest::AddNamed(db, "G");
      mergetest::AddNamed(db, "H");
      mergetest::Rename(db, "D", "D2");
      mergetest::Remove(db, "E");
      mergetest::AddItem(db, "violet");
    });
    Edit(layout.DesktopFile("Stock"), kBothMinute, [](CorvanePDB& db) { mergetest::Rename(db, "A", "A-desk"); });
    Edit(layout.DeviceFile("Stock"), kBothMinute, [](CorvanePDB& db) { mergetest::Rename(db, "A", "A-dev"); });
  }

  // The other databases: one on each side alone, one the device changed
  // that is merged one way into the desktop's copy and one the desktop
  // changed that is merged one way into the device's, one the device's
  // copy overwrites (and that is then emptied on the device), one left
  // alone, one to send, one to install.
  void PlaceOthers() {
    clock.SetMinute(kBaseMinute);
    files.Write(layout.DeviceFile("Notes"), "Notes", {"N1", "N2"});
    files.Write(layout.DesktopFile("Old"), "Old", {"O1"});
    files.Write(dir.Path("diary.PDB"), "Diary", {"X"});
    fs::copy_file(dir.Path("diary.PDB"), layout.DesktopFile("Diary"));
    fs::copy_file(dir.Path("diary.PDB"), layout.DeviceFile("Diary"));
    files.Write(layout.DesktopFile("Frozen"), "Frozen", {"Z1"});
    files.Write(layout.DeviceFile("Frozen"), "Frozen", {"Z1", "Z2"});
    files.Write(layout.DesktopFile("Ledger"), "Ledger", {"L1"});
    files.Write(layout.user / "Install" / "Fresh.PDB", "Fresh", {"R1", "R2", "R3"});
    files.Write(dir.Path("prices.PDB"), "Prices", {"P1", "P2"});
    fs::copy_file(dir.Path("prices.PDB"), layout.DesktopFile("Prices"));
    fs::copy_file(dir.Path("prices.PDB"), layout.DeviceFile("Prices"));
    files.Write(layout.DesktopFile("Catalog"), "Catalog", {"K1"});
    files.Write(layout.DeviceFile("Catalog"), "Catalog", {"K1", "K2"});
    clock.SetMinute(kDeviceMinute);
    files.Change(layout.DeviceFile("Diary"), {"Y"});
    files.Change(layout.DesktopFile("Prices"), {"P3", "P4"}, {"P1"});
    world.Mode("Prices", kOneWayDesktopToHandheld);
    SyncSettingsParams catalog = TestSettings::Mode(kHandheldOverwritesDesktop);
    catalog.DeleteHandheldRecords = 1;
    settings.Set(layout.userName, "Catalog", catalog);
    world.Mode("Diary", kOneWayHandheldToDesktop);
    world.Mode("Frozen", kDoNothing);
    world.Mode("Ledger", kDesktopOverwritesHandheld);
  }

  SyncPreviewReport RunPreview(Result* result = nullptr, bool cancelled = false) {
    clock.SetMinute(kSyncMinute);
    fs::create_directories(dir.Path("scratch"));
    SyncPreviewReport report;
    const std::atomic<bool> cancel{cancelled};
    Result r;
    if (world.kind == DeviceKind::Volume) {
      FolderDevice device(layout.identity, {}, {layout.root / "no-such-volume", layout.volume});
      r = SyncPreview(world.config, device, settings.store, clock, cancel, dir.Path("scratch")).Run(report);
    } else {
      NetworkDevice device(world.http, world.address);
      r = SyncPreview(world.config, device, settings.store, clock, cancel, dir.Path("scratch")).Run(report);
    }
    if (result) *result = r;
    return report;
  }

  fs::path DeviceFileOf(const std::string& name) const { return world.DeviceFile(name); }

  PinnedClock clock{kBaseMinute};
  DatabaseFiles files{clock};
  TempDir dir;
  SyncWorld world;
  Layout& layout = world.layout;
  TestSettings& settings = world.settings;
};

class Preview : public PreviewWorld, public ::testing::TestWithParam<DeviceKind> {
 protected:
  Preview() : PreviewWorld(GetParam()) {}
};

TEST_P(Preview, AnnouncesWhatTheSessionThenDoes) {
  PlaceStock();
  PlaceOthers();

  Result result;
  const SyncPreviewReport preview = RunPreview(&result);
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_EQ(preview.deviceName, "Pixel");
  EXPECT_FALSE(preview.cancelled);
  // The scratch folder went with the preview.
  EXPECT_TRUE(fs::is_empty(dir.Path("scratch")));

  std::map<std::string, const DatabasePreview*> announced;
  for (const DatabasePreview& p : preview.databases) {
    EXPECT_TRUE(announced.emplace(p.name, &p).second) << p.name << " announced twice";
  }
  struct Expected {
    const char* name;
    PreviewAction action;
  };
  const Expected expected[] = {
      {"Stock", PreviewAction::Merge},      {"Notes", PreviewAction::Fetch},
      {"Old", PreviewAction::Archive},      {"Diary", PreviewAction::Merge},
      {"Frozen", PreviewAction::LeaveAlone}, {"Ledger", PreviewAction::Send},
      {"Fresh.PDB", PreviewAction::Install}, {"Fresh", PreviewAction::Fetch},
      {"Prices", PreviewAction::Merge},     {"Catalog", PreviewAction::Fetch},
  };
  ASSERT_EQ(announced.size(), std::size(expected));
  for (const Expected& e : expected) {
    ASSERT_TRUE(announced.count(e.name)) << e.name;
    EXPECT_EQ(announced[e.name]->action, e.action) << e.name;
  }

  // "Stock", by construction: the handheld's copy (first) gains F, B2 and
  // loses C; the desktop's (second) gains G and H, D2 and loses E; A was
  // changed on both sides in one minute; the popup item goes to the
  // desktop and the renamed field to the handheld.
  const DatabasePreview& stock = *announced["Stock"];
  EXPECT_EQ(stock.mergeResult, kMergeChanged);
  EXPECT_EQ(stock.counts.addedToFirst, 1u);
  EXPECT_EQ(stock.counts.addedToSecond, 2u);
  EXPECT_EQ(stock.counts.replacedInFirst, 1u);
  EXPECT_EQ(stock.counts.replacedInSecond, 1u);
  EXPECT_EQ(stock.counts.deletedFromFirst, 1u);
  EXPECT_EQ(stock.counts.deletedFromSecond, 1u);
  EXPECT_EQ(stock.effects.conflicts, 1u);
  EXPECT_EQ(stock.effects.popupsInHandheld, 0u);
  EXPECT_EQ(stock.effects.popupsInDesktop, 1u);
  EXPECT_TRUE(stock.effects.schemaInHandheld);
  EXPECT_FALSE(stock.effects.schemaInDesktop);
  // "Diary": one way, the device's Y comes to the desktop.
  EXPECT_EQ(announced["Diary"]->counts.addedToSecond, 1u);
  EXPECT_EQ(announced["Diary"]->counts.addedToFirst, 0u);
  // "Prices": one way the other way, the desktop's P3 and P4 go to the
  // device's copy, and P1 goes from it.
  EXPECT_EQ(announced["Prices"]->counts.addedToFirst, 2u);
  EXPECT_EQ(announced["Prices"]->counts.deletedFromFirst, 1u);
  EXPECT_TRUE(announced["Catalog"]->emptiesHandheld);
  EXPECT_FALSE(announced["Catalog"]->emptiesDesktop);

  const SyncReport real = world.Sync();
  ASSERT_TRUE(real.completed) << layout.Log();
  EXPECT_FALSE(real.anyErrors) << layout.Log();
  std::size_t databases = 0;
  for (const DatabaseSyncReport& done : real.databases) {
    SCOPED_TRACE(done.name);
    ++databases;
    ASSERT_TRUE(announced.count(done.name));
    const DatabasePreview& p = *announced[done.name];
    EXPECT_EQ(SessionWord(p), done.action);
    EXPECT_EQ(p.mode, done.mode);
    EXPECT_EQ(p.merge, done.merged);
    EXPECT_EQ(p.counts, done.counts);
    EXPECT_EQ(p.effects, done.effects);
    EXPECT_EQ(p.emptiesHandheld, done.emptiedHandheld);
    EXPECT_EQ(p.emptiesDesktop, done.emptiedDesktop);
  }
  EXPECT_EQ(databases + 1, preview.databases.size());  // and the file installed
  EXPECT_EQ(RecordNames(layout.DesktopFile("Fresh")), "R1 R2 R3");
  EXPECT_EQ(RecordNames(DeviceFileOf("Prices")), "P2 P3 P4");
}

TEST_P(Preview, ACancelStopsBeforeTheNextDatabase) {
  PlaceStock();
  PlaceOthers();
  const auto filesBefore = FilesUnder(layout.root);
  Result result;
  const SyncPreviewReport preview = RunPreview(&result, true);
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_TRUE(preview.cancelled);
  // Only what comes before the databases: the file waiting to be installed.
  ASSERT_EQ(preview.databases.size(), 1u);
  EXPECT_EQ(preview.databases[0].action, PreviewAction::Install);
  EXPECT_EQ(FilesUnder(layout.root), filesBefore);
}

TEST_P(Preview, WritesNothingAnywhere) {
  PlaceStock();
  PlaceOthers();
  // A shared database from another folder, whose old file the session archives.
  files.Write(layout.corvane / "Shared" / "Common.PDB", "Common", {"S1"});
  files.Write(layout.DesktopFile("Common"), "Common", {"S1"});
  SyncSettingsParams shared = TestSettings::Mode(kSyncDatabase);
  shared.DBName = "Common";
  shared.DBFilePath = (layout.corvane / "Shared" / "Common.PDB").string();
  settings.Share("Common", shared, {"Pixel"});
  std::ofstream(layout.user / kSyncLogFileName) << "an earlier session\n";

  const auto filesBefore = FilesUnder(layout.root);
  const auto pathsBefore = PathsUnder(layout.root);
  const SettingsSnapshot settingsBefore = settings.store.Snapshot();
  Result result;
  const SyncPreviewReport preview = RunPreview(&result);
  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_EQ(FilesUnder(layout.root), filesBefore);
  EXPECT_TRUE(settings.store.Snapshot() == settingsBefore);
  // Not even an empty folder or a lock file.
  EXPECT_EQ(PathsUnder(layout.root), pathsBefore);
  bool archivesOldShared = false;
  for (const DatabasePreview& p : preview.databases)
    archivesOldShared |= p.name == "Common" && p.action == PreviewAction::Archive;
  EXPECT_TRUE(archivesOldShared);
}

TEST_P(Preview, ADeviceListThatCannotBeReadIsAFailureNotAnEmptyDevice) {
  PlaceStock();
  if (world.kind == DeviceKind::Volume) fs::remove_all(layout.app);
  world.http.script = [](const HttpRequest& r) -> std::optional<HttpResponse> {
    if (r.url.ends_with("/GET_DBLIST")) return Status(500);
    return std::nullopt;
  };
  const auto filesBefore = FilesUnder(layout.root);
  Result result;
  const SyncPreviewReport preview = RunPreview(&result);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.code, kPreviewFailed);
  EXPECT_FALSE(result.message.empty());
  EXPECT_TRUE(preview.databases.empty());
  EXPECT_EQ(FilesUnder(layout.root), filesBefore);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, Preview, ::testing::Values(DeviceKind::Volume, DeviceKind::Network),
                         [](const auto& info) { return info.param == DeviceKind::Volume ? "Volume" : "Network"; });

// What a handheld on the network answers decides the preview as it decides
// the session; what it sends is never trusted further than that.
struct Answer {
  const char* label;
  std::function<std::optional<HttpResponse>(const HttpRequest&)> script;
  int code;             // of the preview's result
  const char* message;  // part of the result's message, or of Stock's note
  PreviewAction stock;  // when the preview is made
  bool anyName = false;  // the session does not check the device's name
};

class PreviewAnswers : public PreviewWorld, public ::testing::TestWithParam<Answer> {
 protected:
  PreviewAnswers() : PreviewWorld(DeviceKind::Network) {}
};

TEST_P(PreviewAnswers, AreReportedAndChangeNothing) {
  const Answer& a = GetParam();
  PlaceStock();
  world.http.script = a.script;
  world.config.dontCheckName = a.anyName;
  const auto filesBefore = FilesUnder(layout.root);
  const SettingsSnapshot settingsBefore = settings.store.Snapshot();
  Result result;
  const SyncPreviewReport preview = RunPreview(&result);
  EXPECT_EQ(result.code, a.code) << result.message;
  if (!result.ok()) {
    EXPECT_NE(result.message.find(a.message), std::string::npos) << result.message;
    EXPECT_TRUE(preview.databases.empty());
  } else {
    ASSERT_EQ(preview.databases.size(), 1u);
    EXPECT_EQ(preview.databases[0].action, a.stock);
    EXPECT_NE(preview.databases[0].note.find(a.message), std::string::npos) << preview.databases[0].note;
  }
  EXPECT_EQ(FilesUnder(layout.root), filesBefore);
  EXPECT_TRUE(settings.store.Snapshot() == settingsBefore);
  EXPECT_TRUE(fs::is_empty(dir.Path("scratch")));
}

HttpResponse Dropped() {
  HttpResponse r;
  r.error = "Connection reset by peer";
  return r;
}

const Answer kAnswers[] = {
    {"Silent", [](const HttpRequest&) -> std::optional<HttpResponse> { return Dropped(); }, kPreviewFailed,
     "Could not read Device ID", PreviewAction::Fail},
    {"AnotherDevice",
     [](const HttpRequest& r) -> std::optional<HttpResponse> {
       if (r.url.ends_with("/GET_DEVICENAME")) return Status(200, "Someone Else");
       return std::nullopt;
     },
     kPreviewFailed, "does not match", PreviewAction::Fail},
    {"NoPartnership",
     [](const HttpRequest& r) -> std::optional<HttpResponse> {
       if (r.url.ends_with("/GET_DEVICENAME")) return Status(200, "");
       return std::nullopt;
     },
     kPreviewNoPartnership, "does not have an active partnership", PreviewAction::Fail, true},
    {"CopyCutShort",
     [](const HttpRequest& r) -> std::optional<HttpResponse> {
       if (r.url.ends_with("/Stock.PDB")) return Dropped();
       return std::nullopt;
     },
     kResultOK, "could not get the device's copy", PreviewAction::Fail},
    {"CopyNotADatabase",
     [](const HttpRequest& r) -> std::optional<HttpResponse> {
       if (r.url.ends_with("/Stock.PDB")) {
         if (!r.saveTo.empty()) std::ofstream(r.saveTo, std::ios::binary) << "<html>oops</html>";
         HttpResponse answer = Status(200, "");
         answer.bytes = 17;
         return answer;
       }
       return std::nullopt;
     },
     kResultOK, "not a Corvane database", PreviewAction::Fail},
};

INSTANTIATE_TEST_SUITE_P(Network, PreviewAnswers, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.label); });

// The plan both the session and the preview follow, mode by mode.
TEST(SyncPlan, EachModeByTheSidesThatHoldTheDatabase) {
  struct Case {
    int mode;
    bool device, desktop;
    DatabaseStep step;
  };
  const Case cases[] = {
      {kSyncDatabase, true, true, DatabaseStep::Merge},
      {kSyncDatabase, true, false, DatabaseStep::Fetch},
      {kSyncDatabase, false, true, DatabaseStep::Send},
      {kSyncDatabase, false, false, DatabaseStep::NotFound},
      {kDesktopOverwritesHandheld, true, true, DatabaseStep::Send},
      {kDesktopOverwritesHandheld, true, false, DatabaseStep::NotFound},
      {kHandheldOverwritesDesktop, true, true, DatabaseStep::Fetch},
      {kHandheldOverwritesDesktop, false, true, DatabaseStep::NotFound},
      {kDoNothing, true, true, DatabaseStep::LeaveAlone},
      {kOneWayDesktopToHandheld, true, true, DatabaseStep::MergeToDevice},
      {kOneWayDesktopToHandheld, true, false, DatabaseStep::NotFound},
      {kOneWayHandheldToDesktop, true, true, DatabaseStep::MergeToDesktop},
      {kOneWayHandheldToDesktop, true, false, DatabaseStep::Fetch},
      {kOneWayHandheldToDesktop, false, true, DatabaseStep::NotFound},
      {42, true, true, DatabaseStep::Unknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlanDatabase(c.mode, c.device, c.desktop), c.step)
        << "mode " << c.mode << " device " << c.device << " desktop " << c.desktop;
}

}  // namespace
}  // namespace corvane::synctest
