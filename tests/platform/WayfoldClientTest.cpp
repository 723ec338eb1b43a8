/*
 * Tests WayfoldClient against a scripted local HTTP server that records every request: the exact
 * method, target and headers of each protocol call, how device names and versions are cleaned from
 * answers, and the fixed wording used to log failures. A database list answer is saved to a file
 * only when the whole answer arrives with status 200; entries with unusable file names are dropped
 * and logged. Downloads are checked against the expected file kind, and a failed one leaves the
 * desktop copy and its folder as they were.
 */
#include "sync/WayfoldClient.h"

#include <gtest/gtest.h>

#include <map>

#include "DeviceFiles.h"
#include "FileText.h"
#include "ScriptedServer.h"
#include "TempDir.h"
#include "sync/WayfoldText.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::HttpAnswer;
using testing::ReadText;
using testing::RecordedRequest;
using testing::ScriptedAnswer;
using testing::ScriptedServer;
using testing::TempDir;
using testing::WriteText;

// Answers by request target; anything else is a 404.
ScriptedServer::Handler Routes(std::map<std::string, ScriptedAnswer> routes) {
  // The key is the method, a space and the target, such as "GET /GET_VERSION"; the lambda holds
  // its own copy of the map.
  return [routes](const RecordedRequest& r) {
    auto it = routes.find(r.method + " " + r.target);
    if (it == routes.end()) return ScriptedAnswer{HttpAnswer(404, "Not Found")};
    return it->second;
  };
}

struct Logged {
  std::vector<std::string> lines;
  // The function captures this, so the Logged object must outlive any client that uses it.
  LogFunction Function() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
  bool Has(const std::string& text) const {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST(WayfoldClient, RequestsAreExactlyTheProtocols) {
  TempDir dir;
  testing::WriteDatabase(dir.path() / "db.pdb", "My DB");
  const std::string dbBytes = ReadText(dir.path() / "db.pdb");
  ScriptedServer server(Routes({
      {"GET /GET_DEVICENAME", {HttpAnswer(200, "Lab's iPhone (2)")}},
      {"GET /GET_VERSION", {HttpAnswer(200, "Corvane Version: 4.2.1")}},
      {"GET /GET_DBLIST", {HttpAnswer(200, "\"My DB\",\"/var/mobile/Documents/My DB.PDB\"\n")}},
      {"GET /My%20DB.PDB", {HttpAnswer(200, dbBytes, "application/octet-stream")}},
      {"GET /allimageslist.txt", {HttpAnswer(200, "")}},
      {"GET /GET_FORMSLIST", {HttpAnswer(200, "")}},
      {"POST /", {HttpAnswer(200, "ok")}},
      {"GET /Caf%e9%20%231.jpg", {HttpAnswer(200, "image bytes")}},
  }));
  CurlHttpClient http;
  Logged log;
  WayfoldClient client(http, server.Address(), log.Function());

  // The apostrophe and parentheses are removed: "Lab's iPhone (2)" becomes "Labs iPhone 2".
  EXPECT_EQ(client.GetDevicePin(), "Labs iPhone 2");
  std::string version;
  EXPECT_TRUE(client.CheckVersion(&version));
  // Only the number after the label is returned.
  EXPECT_EQ(version, "4.2.1");
  PDBFileList list;
  ASSERT_TRUE(client.ReadiPhoneFiles(list, dir.path()));
  ASSERT_EQ(list.count(), 1);
  // The file is the last segment of the listed path, and the name is the first field.
  EXPECT_EQ(list.entries[0].file, "My DB.PDB");
  EXPECT_EQ(list.entries[0].name, "My DB");
  ASSERT_TRUE(client.GetDatabaseFromiPhone(list, "My DB", dir.path() / "fetched.pdb"));
  EXPECT_EQ(ReadText(dir.path() / "fetched.pdb"), dbBytes);
  // Names compare exactly, so a difference in case finds no entry and sends no request, which the
  // request count below confirms.
  EXPECT_FALSE(client.GetDatabaseFromiPhone(list, "my db", dir.path() / "other.pdb"));  // no request
  ASSERT_TRUE(client.ReadImageList());
  ASSERT_TRUE(client.ReadFormsList());
  ASSERT_TRUE(client.InstallDatabaseToiPhone(dir.path() / "db.pdb"));
  EXPECT_TRUE(log.Has("Sending " + (dir.path() / "db.pdb").string() + " to iPhone.."));
  // The partnership name is the same cleaned device name, fetched by a second GET_DEVICENAME
  // request.
  EXPECT_EQ(client.GetDeviceID(kPartnershipNameTimeout, nullptr), "Labs iPhone 2");
  // A Windows-1252 name goes out as its bytes, those outside ASCII
  // percent-escaped as a request line needs them.
  EXPECT_TRUE(client.GetFileFromiPhone("Caf\xE9 #1.jpg", dir.path() / "image.jpg", DeviceFileKind::kImage));

  const auto sent = server.Requests();
  // Seven calls plus the partnership request and the image download; the failed lookup added
  // nothing.
  ASSERT_EQ(sent.size(), 9u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"GET", "/GET_DEVICENAME"}, {"GET", "/GET_VERSION"},        {"GET", "/GET_DBLIST"},
      {"GET", "/My%20DB.PDB"},    {"GET", "/allimageslist.txt"}, {"GET", "/GET_FORMSLIST"},
      {"POST", "/"},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(sent[i].method, expected[i].first) << i;
    EXPECT_EQ(sent[i].target, expected[i].second) << i;
    // Only the upload carries a body.
    EXPECT_TRUE(sent[i].method == "POST" || sent[i].body.empty());
  }
  // The database download carries a form content type even without a body, while the name request
  // has none.
  EXPECT_EQ(sent[3].Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_FALSE(sent[0].HasHeader("Content-Type"));
  // The upload posts the raw file bytes with these two headers.
  EXPECT_EQ(sent[6].Header("Content-Type"), "application/pdb");
  EXPECT_EQ(sent[6].Header("Cache-Control"), "no-cache");
  EXPECT_EQ(sent[6].body, dbBytes);
  EXPECT_EQ(sent[7].target, "/GET_DEVICENAME");  // the partnership's name request
  EXPECT_EQ(sent[8].target, "/Caf%e9%20%231.jpg");
  EXPECT_EQ(ReadText(dir.path() / "image.jpg"), "image bytes");
}

TEST(WayfoldClient, PartnershipNameRequest) {
  ScriptedServer server(Routes({{"GET /GET_DEVICENAME", {HttpAnswer(200, "()'")}}}));
  CurlHttpClient http;
  WayfoldClient client(http, server.Address(), nullptr);
  std::string error;
  // "()'" leaves nothing once those characters are filtered out, so the call fails with the
  // connection message.
  EXPECT_FALSE(client.GetDeviceID(kPartnershipNameTimeout, &error));  // nothing left after filtering
  EXPECT_EQ(error, kConnectErrorMessage);

  ScriptedServer silent([](const RecordedRequest&) { return ScriptedAnswer{"", true}; });
  WayfoldClient slow(http, silent.Address(), nullptr);
  const auto start = std::chrono::steady_clock::now();
  // The timeout passed bounds the wait: against this server the call fails well inside 10 seconds
  // and sets an error.
  EXPECT_FALSE(slow.GetDeviceID(1s, &error));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_FALSE(error.empty());
}

TEST(WayfoldClient, FailedRequestsAreLoggedInTheSyncLogsWords) {
  int freePort;
  {
    // Opening and closing a server gives a port that is most likely free afterwards, so the
    // connections below are refused.
    ScriptedServer closed([](const RecordedRequest&) { return ScriptedAnswer{}; });
    freePort = closed.Port();
  }
  CurlHttpClient http;
  Logged log;
  TempDir dir;
  WriteText(dir.path() / "db.pdb", "bytes");
  WayfoldClient client(http, "http://127.0.0.1:" + std::to_string(freePort), log.Function());
  EXPECT_FALSE(client.GetDevicePin());
  EXPECT_FALSE(client.CheckVersion());
  PDBFileList list;
  EXPECT_FALSE(client.ReadiPhoneFiles(list, dir.path()));
  // The backups return how many files they fetched, which is zero when the list cannot be read.
  EXPECT_EQ(client.BackupImages(dir.path(), nullptr), 0);
  bool errors = false;
  EXPECT_EQ(client.BackupForms(dir.path(), nullptr, &errors), 0);
  EXPECT_FALSE(client.InstallDatabaseToiPhone(dir.path() / "db.pdb"));
  for (const char* prefix :
       {"Could not get device id: ", "Could not get Version number of the Corvane iPhone app: ",
        "Could not get list of databases from device: ", "Could not get list of images from device: ",
        "Could not get list of forms from device: ",
        "Could not get Upload Database to iPhone.  Either the iPhone is not running wayfold, it's not "
        "running on the same wifi network as this computer, or the iPhone's address was not valid"})
    EXPECT_TRUE(log.Has(prefix)) << prefix;
  // A failed list request does not create the saved list file.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "devicedbs.txt"));
}

TEST(WayfoldClient, UploadStatusesOtherThan200AreFailures) {
  TempDir dir;
  testing::WriteDatabase(dir.path() / "db.pdb", "Stock");
  CurlHttpClient http;
  // Each status has its own log text, and a redirect also counts as a failure.
  const std::vector<std::pair<int, std::string>> cases = {
      {404, "Not Found:  The Page being requested does not currently exist on the Server"},
      {302, "Error: Code 302"},
      {500, "Internal Server Error: the server encountered something it didn't expect"},
  };
  for (const auto& [status, text] : cases) {
    ScriptedServer server(Routes({{"POST /", {HttpAnswer(status, "no")}}}));
    Logged log;
    WayfoldClient client(http, server.Address(), log.Function());
    EXPECT_FALSE(client.InstallDatabaseToiPhone(dir.path() / "db.pdb"));
    EXPECT_TRUE(log.Has(text)) << status;
  }
}

TEST(WayfoldClient, DatabaseListIsSavedAndHostileNamesAreLeftOut) {
  TempDir dir;
  // Five of the seven entries are left out: the parent reference, the hidden file, the backslash
  // path, the name split by a bare newline and the line with no path; the CRLF line ends and the
  // non-ASCII byte are accepted.
  const std::string answer =
      "\"Contacts\",\"/var/mobile/Documents/Contacts.PDB\"\r\n"
      "\"Up\",\"/var/mobile/Documents/..\"\r\n"
      "\"Hidden\",\"/var/mobile/Documents/.profile\"\r\n"
      "\"Back\",\"C:\\\\evil.PDB\"\r\n"
      "\"Broken\",\"/docs/a\nb.PDB\"\r\n"
      "\"No path\"\r\n"
      "\"Caf\xE9\",\"Caf\xE9.PDB\"\r\n";
  ScriptedServer server(Routes({{"GET /GET_DBLIST", {HttpAnswer(200, answer)}}}));
  CurlHttpClient http;
  Logged log;
  WayfoldClient client(http, server.Address(), log.Function());
  PDBFileList list;
  ASSERT_TRUE(client.ReadiPhoneFiles(list, dir.path()));
  EXPECT_EQ(ReadText(dir.path() / "devicedbs.txt"), answer);  // saved unchanged
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.entries[0].file, "Contacts.PDB");
  EXPECT_EQ(list.entries[1].name, "Caf\xE9");
  EXPECT_EQ(list.entries[1].file, "Caf\xE9.PDB");
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](const std::string& l) { return l.starts_with("Left out of the device's database list"); }),
            5);

  // An empty answer is an empty list, not a failure.
  ScriptedServer empty(Routes({{"GET /GET_DBLIST", {HttpAnswer(200, "")}}}));
  WayfoldClient emptyClient(http, empty.Address(), nullptr);
  // The stale entry shows that reading empties the list first.
  list.Add("stale", "stale");
  ASSERT_TRUE(emptyClient.ReadiPhoneFiles(list, {}));
  EXPECT_EQ(list.count(), 0);
}

TEST(WayfoldClient, ListsStopAt300Entries) {
  std::string answer;
  // Unquoted fields are accepted too; 350 lines are sent so that the cap is reached.
  for (int i = 0; i < 350; ++i) answer += "DB" + std::to_string(i) + ",/d/DB" + std::to_string(i) + ".PDB\n";
  ScriptedServer server(Routes({{"GET /GET_DBLIST", {HttpAnswer(200, answer)}}}));
  CurlHttpClient http;
  WayfoldClient client(http, server.Address(), nullptr);
  PDBFileList list;
  ASSERT_TRUE(client.ReadiPhoneFiles(list, {}));
  // The first 300 entries are kept in order and the rest are dropped.
  EXPECT_EQ(list.count(), 300);
  EXPECT_EQ(list.entries.back().name, "DB299");
}

TEST(WayfoldClient, ABadListAnswerLeavesTheSavedListUntouched) {
  // Raw HTTP answers: a 500 status, a body shorter than its Content-Length, no answer at all, and
  // a declared length one past kMaxListAnswerBytes.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"500 answer", HttpAnswer(500, "\"X\",\"X.PDB\"\n")},
      {"truncated", "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n\"X\",\"X.PDB\"\n"},
      {"dropped", ""},
      {"oversized", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kMaxListAnswerBytes + 1) +
                        "\r\n\r\n\"X\",\"X.PDB\"\n"},
  };
  CurlHttpClient http;
  for (const auto& [what, raw] : cases) {
    SCOPED_TRACE(what);
    TempDir dir;
    WriteText(dir.path() / "devicedbs.txt", "earlier list\n");
    ScriptedServer server([raw = raw](const RecordedRequest&) { return ScriptedAnswer{raw}; });
    Logged log;
    WayfoldClient client(http, server.Address(), log.Function());
    PDBFileList list;
    EXPECT_FALSE(client.ReadiPhoneFiles(list, dir.path()));
    EXPECT_EQ(list.count(), 0);
    // The list saved earlier is kept as it was.
    EXPECT_EQ(ReadText(dir.path() / "devicedbs.txt"), "earlier list\n");
    EXPECT_TRUE(log.Has("Could not get list of databases from device: "));
  }
}

TEST(WayfoldClient, AFailedDownloadLeavesTheDesktopCopyUntouched) {
  TempDir dir;
  testing::WriteDatabase(dir.path() / "good.pdb", "Stock");
  const std::string good = ReadText(dir.path() / "good.pdb");
  testing::WriteFormsFile(dir.path() / "forms.pdb", "Stock Forms");
  const std::string forms = ReadText(dir.path() / "forms.pdb");
  struct Case {
    const char* what;
    std::string raw;
    DeviceFileKind kind;
    const char* logged;
  };
  // The failures are a status other than 200, a body that fails the kind check (HTML for a
  // database, a database for forms and the reverse), a truncated body and a dropped connection.
  const std::vector<Case> cases = {
      {"500 answer", HttpAnswer(500, good), DeviceFileKind::kDatabase, "Internal Server Error"},
      {"404 answer", HttpAnswer(404, good), DeviceFileKind::kImage, "Not Found:"},
      {"302 answer", HttpAnswer(302, good), DeviceFileKind::kImage, "Error: Code 302"},
      {"200 error page", HttpAnswer(200, "<html>Internal error</html>", "text/html"),
       DeviceFileKind::kDatabase, "not a Corvane database file"},
      {"forms asked, database sent", HttpAnswer(200, good), DeviceFileKind::kForms,
       "not a Corvane forms file"},
      {"database asked, forms sent", HttpAnswer(200, forms), DeviceFileKind::kDatabase,
       "not a Corvane database file"},
      {"truncated", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(good.size()) + "\r\n\r\n" +
                        good.substr(0, good.size() / 2),
       DeviceFileKind::kImage, "was not saved"},
      {"dropped connection", "", DeviceFileKind::kImage, "was not saved"},
  };
  CurlHttpClient http;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir desk;
    WriteText(desk.path() / "Stock.PDB", "the desktop's copy");
    ScriptedServer server([raw = c.raw](const RecordedRequest&) { return ScriptedAnswer{raw}; });
    Logged log;
    WayfoldClient client(http, server.Address(), log.Function());
    EXPECT_FALSE(client.GetFileFromiPhone("Stock.PDB", desk.path() / "Stock.PDB", c.kind));
    EXPECT_EQ(ReadText(desk.path() / "Stock.PDB"), "the desktop's copy");
    // Only the original file remains, so no partial download is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(desk.path()), {}), 1) << "temporary file left";
    EXPECT_TRUE(log.Has(c.logged)) << (log.lines.empty() ? "" : log.lines.back());
  }

  // The right bytes replace the copy.
  ScriptedServer server([&](const RecordedRequest&) { return ScriptedAnswer{HttpAnswer(200, good)}; });
  WayfoldClient client(http, server.Address(), nullptr);
  TempDir desk;
  WriteText(desk.path() / "Stock.PDB", "the desktop's copy");
  ASSERT_TRUE(client.GetFileFromiPhone("Stock.PDB", desk.path() / "Stock.PDB", DeviceFileKind::kDatabase));
  EXPECT_EQ(ReadText(desk.path() / "Stock.PDB"), good);
}

TEST(WayfoldClient, UnusableNamesAreNeverRequested) {
  ScriptedServer server([](const RecordedRequest&) { return ScriptedAnswer{HttpAnswer(200, "x")}; });
  CurlHttpClient http;
  Logged log;
  WayfoldClient client(http, server.Address(), log.Function());
  TempDir dir;
  // A parent reference, a hidden name, a slash and the empty name are each refused before any
  // request is made, with one log line apiece.
  for (const char* name : {"../x.PDB", ".hidden", "a/b", ""})
    EXPECT_FALSE(client.GetFileFromiPhone(name, dir.path() / "x.PDB", DeviceFileKind::kImage)) << name;
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(log.lines.size(), 4u);
}

}  // namespace
}  // namespace corvane
