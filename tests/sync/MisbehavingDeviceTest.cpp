// A device that misbehaves: failed or refused requests, answers that are not
// what was asked for, transfers cut short, the wrong device, an old
// version, hostile names. None of them may cost a record or touch a file
// outside the folder it belongs to.
#include <gtest/gtest.h>

#include <fstream>

#include "SimulatorFolder.h"
#include "SyncTestSupport.h"
#include "forms/FormPDB.h"
#include "base/AtomicFile.h"
#include "storage/PdbHeader.h"
#include "sync/SyncNames.h"

namespace corvane::synctest {
namespace {

using mergetest::PinnedClock;
using mergetest::TempDir;

// An answer that did reach the client: ok is true even for an error status, so the session gets a
// delivered reply whose status or body is wrong; bytes matches the body's length.
HttpResponse Status(long status, std::string body = "<html>Internal error</html>") {
  HttpResponse r;
  r.ok = true;
  r.status = status;
  r.bytes = body.size();
  r.body = std::move(body);
  return r;
}

// A transport failure with no status, as when the connection breaks mid-request; the error text is
// what the session may pass on to its log.
HttpResponse Dropped() {
  HttpResponse r;
  r.ok = false;
  r.error = "Connection reset by peer";
  return r;
}

// Only the method and the URL's end are matched, so a request is recognised whatever host or
// prefix the client puts before the path.
bool Is(const HttpRequest& r, const std::string& method, const std::string& pathEnd) {
  return r.method == method && r.url.ends_with(pathEnd);
}

// An answer written into the request's file, as the client asks for it.
HttpResponse Into(const HttpRequest& r, HttpResponse answer) {
  // When the client asked for the body saved to a file, it goes into that file and is cleared from
  // the answer, so the session reads it from disk as it would a real download.
  if (!r.saveTo.empty()) {
    std::ofstream(r.saveTo, std::ios::binary) << answer.body;
    answer.body.clear();
  }
  return answer;
}

// One scripted misbehaviour: script answers the requests it targets and returns nullopt for the
// rest.
struct Misbehaviour {
  const char* label;
  std::function<std::optional<HttpResponse>(const HttpRequest&)> script;
  // True when the list of databases itself fails; the test then also checks that no database was
  // archived, offered for restore or rewritten.
  bool listFails;          // the session stops before any database
  const char* logLine;     // a line the log must hold
};

class Misbehaving : public ::testing::TestWithParam<Misbehaviour> {
 protected:
  PinnedClock clock{1000};
  DatabaseFiles files{clock};
  TempDir dir;
  SyncWorld world{DeviceKind::Network, dir.Path("root"), clock};
};

TEST_P(Misbehaving, LosesNoRecordAndReportsTheFailure) {
  const Layout& layout = world.layout;
  // A shared base holding A, after which the desktop adds D and the device adds E at a later
  // minute, so a session that finishes yields "A D E" on both sides.
  files.Write(dir.Path("base.PDB"), "Stock", {"A"});
  fs::copy_file(dir.Path("base.PDB"), layout.DesktopFile("Stock"));
  fs::copy_file(dir.Path("base.PDB"), layout.DeviceFile("Stock"));
  clock.SetMinute(2000);
  files.Change(layout.DesktopFile("Stock"), {"D"});
  files.Change(layout.DeviceFile("Stock"), {"E"});
  files.Write(layout.DesktopFile("Only Here"), "Only Here", {"H"});  // mode 0: archived on a good run
  Bytes desktopBefore;
  // The desktop's bytes before the session, compared byte for byte later when the list fails and
  // nothing may have been written.
  ReadWholeFile(layout.DesktopFile("Stock").string(), desktopBefore);

  world.http.script = GetParam().script;
  clock.SetMinute(3000);
  const SyncReport report = world.Sync();

  EXPECT_TRUE(report.anyErrors);
  EXPECT_EQ(report.code, kSyncFailed);
  EXPECT_NE(layout.Log().find(GetParam().logLine), std::string::npos) << layout.Log();
  const auto everywhere = RecordsInTree(layout.root);
  // Whichever step failed, A, D, E and H must still exist somewhere under the root: on either
  // side, in a backup or in the archive.
  for (const char* r : {"A", "D", "E", "H"}) EXPECT_TRUE(everywhere.count(r)) << r << "\n" << layout.Log();
  if (GetParam().listFails) {
    EXPECT_TRUE(report.databases.empty());
    EXPECT_FALSE(world.observer.Asked(SyncQuestionKind::RestoreOffer));
    EXPECT_EQ(RecordNames(layout.DesktopFile("Only Here")), "H");  // not archived
    Bytes after;
    ReadWholeFile(layout.DesktopFile("Stock").string(), after);
    EXPECT_EQ(after, desktopBefore);
  }
  // The desktop file is always a sound database holding its own records.
  const std::string desktop = RecordNames(layout.DesktopFile("Stock"));
  // Even after a failed fetch or upload the desktop file must still open and hold its own record
  // D.
  EXPECT_NE(desktop.find("D"), std::string::npos) << desktop;

  // The next session with a device that behaves brings both sides in step.
  world.http.script = nullptr;
  clock.SetMinute(4000);
  const SyncReport next = world.Sync();
  EXPECT_FALSE(next.anyErrors) << layout.Log();
  EXPECT_EQ(RecordNames(layout.DesktopFile("Stock")), "A D E");
  EXPECT_EQ(RecordNames(world.DeviceFile("Stock")), "A D E");
}

INSTANTIATE_TEST_SUITE_P(
    Device, Misbehaving,
    ::testing::Values(
        Misbehaviour{"ListAnswers500",
                     [](const HttpRequest& r) -> std::optional<HttpResponse> {
                       if (Is(r, "GET", "/GET_DBLIST")) return Status(500);
                       return std::nullopt;
                     },
                     true, "Error: Could not read the list of databases on the device."},
        Misbehaviour{"ListDropped",
                     [](const HttpRequest& r) -> std::optional<HttpResponse> {
                       if (Is(r, "GET", "/GET_DBLIST")) return Dropped();
                       return std::nullopt;
                     },
                     true, "Could not get list of databases from device: "},
        Misbehaviour{"FetchAnswersAnErrorPageWith200",
                     [](const HttpRequest& r) -> std::optional<HttpResponse> {
                       // A 200 whose saved file is an HTML error page rather than a database: the
                       // session has to judge the file, not the status.
                       if (Is(r, "GET", "/Stock.PDB")) return Into(r, Status(200));
                       return std::nullopt;
                     },
                     false, "Getting iPhone Database To Sync with Desktop: Stock...Error: "},
        Misbehaviour{"FetchCutShort",
                     [](const HttpRequest& r) -> std::optional<HttpResponse> {
                       if (Is(r, "GET", "/Stock.PDB")) {
                         // A status of 200 with ok false and only a few bytes in the file: a
                         // transfer cut short after it began.
                         HttpResponse cut = Dropped();
                         cut.status = 200;
                         if (!r.saveTo.empty()) std::ofstream(r.saveTo, std::ios::binary) << "BOOKMOBI";
                         return cut;
                       }
                       return std::nullopt;
                     },
                     false, "Getting iPhone Database To Sync with Desktop: Stock...Error: "},
        Misbehaviour{"UploadRefused",
                     [](const HttpRequest& r) -> std::optional<HttpResponse> {
                       // Every POST is refused, so each upload to the device fails while the
                       // fetches succeed.
                       if (r.method == "POST") return Status(500);
                       return std::nullopt;
                     },
                     false, "Internal Server Error: the server encountered something it didn't expect"},
        Misbehaviour{"UploadDropped",
                     [](const HttpRequest& r) -> std::optional<HttpResponse> {
                       if (r.method == "POST") return Dropped();
                       return std::nullopt;
                     },
                     false, "Could not get Upload Database to iPhone."}),
    [](const auto& info) { return std::string(info.param.label); });

// Writes an empty forms database whose header carries the given name; the assert expects Save to
// return 1 and prints LastError otherwise.
void WriteFormsFile(const fs::path& path, const std::string& name) {
  FormPDB forms;
  InitFormPDBHeader(name, forms.Header());
  forms.SetFileName(path.string());
  ASSERT_EQ(forms.Save(forms.GetFileName()), 1) << forms.LastError();
}

class NetworkChecks : public ::testing::Test {
 protected:
  PinnedClock clock{1000};
  DatabaseFiles files{clock};
  TempDir dir;
  SyncWorld world{DeviceKind::Network, dir.Path("root"), clock};
};

TEST_F(NetworkChecks, AnotherDevicesNameStopsTheSessionBeforeAnyExchange) {
  files.Write(world.layout.DesktopFile("Stock"), "Stock", {"A"});
  // A user name that differs from the device's: the session must stop after asking only for the
  // device name and the version.
  world.config.user = "Someone Else";
  // Answer 0 to the ViewLog question; since no user folder exists yet the session then asks
  // NoLogToView and shows no log.
  world.observer.answers[SyncQuestionKind::ViewLog] = 0;  // "View Log"
  const SyncReport report = world.Sync();
  EXPECT_TRUE(world.observer.Saw("Device ID does not match Device ID of the selected User"));
  EXPECT_EQ(report.code, kSyncFailed);
  EXPECT_EQ(report.status, "with Errors");
  EXPECT_EQ(world.http.requests, (std::vector<std::string>{"GET /GET_DEVICENAME", "GET /GET_VERSION"}));
  EXPECT_TRUE(world.observer.Asked(SyncQuestionKind::ViewLog));
  EXPECT_TRUE(world.observer.Asked(SyncQuestionKind::NoLogToView));  // no user folder yet
  EXPECT_TRUE(world.observer.shownLogs.empty());
  // The first 20 characters of the saved line are skipped, and the rest must name the user and the
  // outcome.
  EXPECT_EQ(world.settings.sync.LastSyncInfo().substr(20), "Someone Else: with Errors");
}

TEST_F(NetworkChecks, AnOldVersionIsRefused) {
  world.http.script = [](const HttpRequest& r) -> std::optional<HttpResponse> {
    // The device reports a version the session refuses, so it fails before completing.
    if (Is(r, "GET", "/GET_VERSION")) return Status(200, "Corvane Version: 4.0.3b");
    return std::nullopt;
  };
  const SyncReport report = world.Sync();
  EXPECT_TRUE(world.observer.Saw(
      "Device is not running the required version of Corvane.  Please update to the latest version and try again."));
  EXPECT_EQ(report.code, kSyncFailed);
  EXPECT_FALSE(report.completed);
}

TEST_F(NetworkChecks, ADeviceWithoutANameHasNoPartnership) {
  world.http.script = [](const HttpRequest& r) -> std::optional<HttpResponse> {
    if (Is(r, "GET", "/GET_DEVICENAME")) return Status(200, "'!?");
    return std::nullopt;
  };
  // With the name check skipped, a name of punctuation alone reaches the partnership check, which
  // ends the session with kSyncNoPartnership.
  world.config.dontCheckName = true;
  const SyncReport report = world.Sync();
  EXPECT_TRUE(world.observer.Saw("Device ID does not have an active partnership.  Please create one now"));
  EXPECT_EQ(report.code, kSyncNoPartnership);
}

TEST_F(NetworkChecks, ImagesAndFormsFilesAreSavedAndOldFormsBackedUp) {
  const Layout& layout = world.layout;
  fs::create_directories(layout.app / "images");
  std::ofstream(layout.app / "images" / "photo.jpg", std::ios::binary) << "JPEGDATA";
  // A forms file on the device and an older copy of it on the desktop.
  WriteFormsFile(layout.app / "StockForms.PDB", "Stock Forms");
  // The same forms file on both sides: the device's copy is saved into the user folder and the
  // older desktop copy is first backed up, its name's space turned into "_".
  WriteFormsFile(layout.user / "StockForms.PDB", "Stock Forms");
  const SyncReport report = world.Sync();
  EXPECT_FALSE(report.anyErrors) << layout.Log();
  EXPECT_TRUE(fs::exists(layout.corvane / "Images" / "photo.jpg"));
  EXPECT_NE(layout.Log().find("Saved Image: photo.jpg"), std::string::npos);
  EXPECT_NE(layout.Log().find("Backed up 1 images"), std::string::npos);
  EXPECT_NE(layout.Log().find("Saved Form File: StockForms.PDB"), std::string::npos);
  EXPECT_NE(layout.Log().find("Backed up 1 Form Files"), std::string::npos);
  bool backedUp = false;
  for (const auto& e : fs::directory_iterator(layout.user / "Backup"))
    backedUp |= e.path().filename().string().starts_with("Stock_Forms  desktop # ");
  EXPECT_TRUE(backedUp);
}

// An entry of the device's list left out for its file name is a database
// the device holds: the session has an error, and the desktop copy stays.
TEST_F(NetworkChecks, AListEntryLeftOutForItsNameIsAnErrorAndItsDesktopCopyStays) {
  // A hidden file, a bare parent reference, a folder with no file name and a backslash path
  // climbing with "..": each must be refused as a file name yet still count as the device holding
  // Stock.
  for (const char* path : {"/Documents/.Stock.PDB", "/Documents/..", "/Documents/", "Stock\\..\\x.PDB"}) {
    SCOPED_TRACE(path);
    // Each path gets its own folder and world, so one run's archive or log cannot satisfy the next
    // run's checks.
    TempDir here;
    SyncWorld w{DeviceKind::Network, here.Path("root"), clock};
    files.Write(w.layout.DesktopFile("Stock"), "Stock", {"A"});
    files.Write(w.layout.DesktopFile("Gone"), "Gone", {"G"});  // truly not on the device
    const std::string list = sim::ListLine("Stock", path);
    // The script captures list by reference; list lives until the end of this iteration, after the
    // session has run.
    w.http.script = [&](const HttpRequest& r) -> std::optional<HttpResponse> {
      if (Is(r, "GET", "/GET_DBLIST")) return Status(200, list);
      return std::nullopt;
    };
    const SyncReport report = w.Sync();
    EXPECT_TRUE(report.anyErrors) << w.layout.Log();
    EXPECT_EQ(report.status, "with Errors");
    EXPECT_NE(w.layout.Log().find("Error: Database Stock is listed by the device under a file name that cannot be "
                                  "used; it was not synchronized"),
              std::string::npos)
        << w.layout.Log();
    // The refused entry is not taken as absent: no "not on handheld" line, and the desktop copy is
    // neither changed nor archived.
    EXPECT_EQ(w.layout.Log().find("Desktop Database Stock is not on handheld"), std::string::npos);
    EXPECT_EQ(RecordNames(w.layout.DesktopFile("Stock")), "A");
    EXPECT_FALSE(fs::exists(w.layout.user / "Archive" / "Stock.PDB"));
    // A database the device does not list at all is archived as before.
    EXPECT_TRUE(fs::exists(w.layout.user / "Archive" / "Gone.PDB"));
  }
}

TEST_F(NetworkChecks, AHostileDatabaseNameStaysInTheUsersFolder) {
  // A device database whose name climbs out with "../../": each of those six characters must
  // become "_" in the desktop file name, and nothing may land in the Corvane folder or in the
  // root's Documents folder.
  files.Write(world.layout.app / "evil.PDB", "../../Escape", {"X"});
  const SyncReport report = world.Sync();
  EXPECT_FALSE(report.anyErrors) << world.layout.Log();
  EXPECT_EQ(RecordNames(world.layout.user / "______Escape.PDB"), "X");
  EXPECT_FALSE(fs::exists(world.layout.corvane / "Escape.PDB"));
  EXPECT_FALSE(fs::exists(world.layout.root / "Documents" / "Escape.PDB"));
}

}  // namespace
}  // namespace corvane::synctest
