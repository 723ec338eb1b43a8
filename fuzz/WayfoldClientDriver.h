// One fuzz input as the answers of the handheld's web service, one after
// the other, as the desktop's client reads them: the device's name and
// version, its database list (kept as devicedbs.txt), databases fetched
// from it, its image and forms lists with their files, and an upload.
//
// Each answer is a flags byte (bit 0: the transfer failed, bit 1: the
// answer was too large, bit 2: it timed out), the status code (2 bytes,
// little-endian), the body's length (2 bytes, little-endian) and the body.
// When the input runs out, the client's cancel flag is set and every later
// request is cancelled.
//
// Whatever the answers: a fetched file replaces its target only when it is
// what was asked for (a database that opens, a forms file that opens), a
// failed fetch leaves the target as it was, the saved list is the one read,
// and no temporary file is left behind.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "FuzzSetup.h"
#include "forms/FormPDB.h"
#include "platform/HttpClient.h"
#include "platform/SafeFile.h"
#include "storage/CorvanePDB.h"
#include "sync/WayfoldClient.h"

namespace corvane::fuzz {

inline constexpr std::uint8_t kAnswerFailed = 1;
inline constexpr std::uint8_t kAnswerTooLarge = 2;
inline constexpr std::uint8_t kAnswerTimedOut = 4;

// One answer in the input's form.
inline std::string EncodeAnswer(const HttpResponse& response) {
  const std::uint8_t flags = static_cast<std::uint8_t>((response.ok ? 0 : kAnswerFailed) |
                                                       (response.tooLarge ? kAnswerTooLarge : 0) |
                                                       (response.timedOut ? kAnswerTimedOut : 0));
  const auto status = static_cast<std::uint16_t>(response.status);
  const std::size_t size = std::min<std::size_t>(response.body.size(), 0xFFFF);
  std::string out{static_cast<char>(flags), static_cast<char>(status & 0xFF),
                  static_cast<char>(status >> 8), static_cast<char>(size & 0xFF),
                  static_cast<char>(size >> 8)};
  return out + response.body.substr(0, size);
}

// Answers every request with the next answer of the input, as a transfer
// would: a body asked to go to a file is written there, a body over the
// request's limit is refused, progress is reported.
class ScriptedHttpClient : public HttpClient {
 public:
  ScriptedHttpClient(std::string_view answers, std::atomic<bool>& cancel)
      : rest_(answers), cancel_(cancel) {}

  HttpResponse Send(const HttpRequest& request) override {
    HttpResponse response;
    if (rest_.size() < 5 || (request.cancel && request.cancel->load())) {
      cancel_ = true;
      response.cancelled = true;
      response.error = "the transfer was cancelled";
      return response;
    }
    const auto flags = static_cast<std::uint8_t>(rest_[0]);
    response.status = static_cast<std::uint8_t>(rest_[1]) | (static_cast<std::uint8_t>(rest_[2]) << 8);
    const std::size_t size = std::min<std::size_t>(
        static_cast<std::uint8_t>(rest_[3]) | (static_cast<std::uint8_t>(rest_[4]) << 8), rest_.size() - 5);
    const std::string_view body = rest_.substr(5, size);
    rest_.remove_prefix(5 + size);
    response.bytes = body.size();
    if (request.progress) request.progress(body.size(), body.size());
    if ((flags & kAnswerTooLarge) || body.size() > request.maxAnswerBytes) {
      response.tooLarge = true;
      response.error = "the answer is larger than allowed";
      return response;
    }
    if (flags & kAnswerTimedOut) {
      response.timedOut = true;
      response.error = "the device did not answer in time";
      return response;
    }
    if (flags & kAnswerFailed) {
      response.error = "the connection was reset";
      return response;
    }
    if (!request.saveTo.empty()) {
      ScratchWrite(request.saveTo, body);
    } else {
      response.body = std::string(body);
    }
    response.ok = true;
    return response;
  }

 private:
  static void ScratchWrite(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::string_view rest_;
  std::atomic<bool>& cancel_;
};

inline std::string FileText(const std::filesystem::path& file) {
  std::string text;
  (void)ReadFileContents(file, kMaxDeviceFileBytes, text, nullptr);
  return text;
}

inline constexpr std::string_view kEarlierContent = "the desktop's earlier copy";

// Fetches to a target that holds something already: it is replaced only by
// a file of the kind asked for.
template <typename Fetch>
void CheckedFetch(const std::filesystem::path& target, DeviceFileKind kind, Fetch fetch) {
  {
    std::ofstream earlier(target, std::ios::binary | std::ios::trunc);
    earlier << kEarlierContent;
    CORVANE_FUZZ_CHECK(earlier.good(), "cannot write " + target.string());
  }
  if (!fetch()) {
    CORVANE_FUZZ_CHECK(FileText(target) == kEarlierContent, "a failed fetch changed its target");
    return;
  }
  if (kind == DeviceFileKind::kDatabase) {
    CorvanePDB db;
    CORVANE_FUZZ_CHECK(db.OpenFile(target.string()) == kFileOK, "a fetched database does not open");
  } else if (kind == DeviceFileKind::kForms) {
    FormPDB forms;
    CORVANE_FUZZ_CHECK(forms.OpenFile(target.string()) == 1, "a fetched forms file does not open");
  }
}

// The requests of a sync with the device, in order, with the checks above.
// `root` holds "user" (the user's folder), "images" and the database
// `upload` to send.
inline void DriveWayfoldClient(WayfoldClient& client, const std::filesystem::path& root,
                               const std::filesystem::path& upload) {
  const std::filesystem::path user = root / "user";
  const std::filesystem::path images = root / "images";
  std::filesystem::create_directories(user);
  std::filesystem::create_directories(images);

  (void)client.GetDevicePin();
  std::string error;
  (void)client.GetDeviceID(kPartnershipNameTimeout, &error);
  std::string version;
  (void)client.CheckVersion(&version);

  PDBFileList list;
  if (client.ReadiPhoneFiles(list, user)) {
    PDBFileList saved;
    ParseDatabaseList(FileText(user / "devicedbs.txt"), kDefaultListDelimiter, saved, nullptr);
    CORVANE_FUZZ_CHECK(saved.count() == list.count(), "devicedbs.txt is not the list read");
  } else {
    CORVANE_FUZZ_CHECK(list.count() == 0, "a failed list left entries");
  }
  for (int i = 0; i < list.count() && i < 2; ++i)
    CheckedFetch(user / ("fetched" + std::to_string(i) + ".pdb"), DeviceFileKind::kDatabase,
                 [&] { return client.GetDatabaseFromiPhone(list, list.entries[static_cast<std::size_t>(i)].name,
                                                           user / ("fetched" + std::to_string(i) + ".pdb")); });
  CheckedFetch(user / "forms.pdb", DeviceFileKind::kForms,
               [&] { return client.GetFileFromiPhone("forms.pdb", user / "forms.pdb", DeviceFileKind::kForms); });

  bool anyErrors = false;
  const int savedImages = client.BackupImages(images, &anyErrors);
  CORVANE_FUZZ_CHECK(savedImages >= 0, "a negative count of images");
  int backedUp = 0;
  (void)client.BackupForms(user, [&](const std::filesystem::path&) { ++backedUp; }, &anyErrors);
  (void)client.InstallDatabaseToiPhone(upload);

  for (const auto& folder : {user, images})
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      CORVANE_FUZZ_CHECK(entry.path().filename().string().find(".corvane-") == std::string::npos,
                         "a temporary file was left: " + entry.path().string());
}

// The database sent by the upload, written once per process.
inline std::filesystem::path UploadDatabase(const ScratchDir& dir) {
  static const std::filesystem::path path = [&dir] {
    CorvanePDB db;
    db.SetDatabaseName("Sent");
    MasterRecord& m = db.GetMasterRecord();
    m.Fields[0].fieldtype = kFieldText;
    m.Fields[0].sizealloc = 20;
    SetFixedText(m.Fields[0].fieldname, "Name");
    const std::string file = dir.File("sent.pdb");
    db.SetFileName(file);
    CORVANE_FUZZ_CHECK(db.Save(db.GetFileName()) == kFileOK, "cannot write the database to send");
    return std::filesystem::path(file);
  }();
  return path;
}

inline void RunWayfoldClient(std::span<const std::uint8_t> data) {
  StartInput();
  const ScratchDir& dir = ScratchDir::Get();
  const std::filesystem::path upload = UploadDatabase(dir);
  dir.Clear(upload.filename().string());
  std::atomic<bool> cancel{false};
  ScriptedHttpClient http({reinterpret_cast<const char*>(data.data()), data.size()}, cancel);
  std::vector<std::string> logged;
  WayfoldClient client(http, "http://127.0.0.1:8080",
                       [&logged](const std::string& line) { logged.push_back(line); });
  client.SetCancelFlag(&cancel);
  DriveWayfoldClient(client, dir.File("device"), upload);
  EndInput();
}

}  // namespace corvane::fuzz
