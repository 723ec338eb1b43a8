/*
 * Talks to the handheld's web service to get the device name and version, read its lists, fetch
 * files and send a database. Text requests are built by Get, a GET on the base address with the
 * list size cap and the shared cancel flag. FetchText then turns a failed transfer or a non-200
 * status into one logged line and no answer. List answers go to the WayfoldLists parsers with the
 * current delimiter. Each file fetch builds a new WayfoldDownload from the client's HTTP client,
 * address, log, cancel flag and progress, so the setters apply to every fetch that starts after
 * them.
 */
#include "sync/WayfoldClient.h"

#include "platform/SafeFile.h"
#include "sync/WayfoldText.h"

namespace corvane {

WayfoldClient::WayfoldClient(HttpClient& http, std::string baseAddress, LogFunction log)
    : http_(http), base_(std::move(baseAddress)), log_(std::move(log)) {}

// The path is appended as given, so it must begin with "/" because the base address has no
// trailing slash. The cancel pointer is copied into the request, so the sync window's Cancel
// reaches requests that are already running.
HttpRequest WayfoldClient::Get(std::string_view path) const {
  HttpRequest request;
  request.method = "GET";
  request.url = base_ + std::string(path);
  request.maxAnswerBytes = kMaxListAnswerBytes;
  request.cancel = cancel_;
  return request;
}

namespace {

// Why an answer is not the one asked for: the transfer failed, or the
// device answered with another status than 200. Empty when it is.
std::string AnswerProblem(const HttpResponse& response) {
  // A failed transfer is reported before the status, since a status is only meaningful after a
  // completed transfer. For example, 404 gives the table's "Not Found" text and 418 gives "Error:
  // Code 418".
  if (!response.ok) return response.error;
  if (response.status != 200) return StatusDescription(response.status);
  return {};
}

}  // namespace

std::optional<std::string> WayfoldClient::FetchText(std::string_view path,
                                                    const std::string& failurePrefix) {
  // An empty problem string means success; the body is returned as it came and may be empty.
  const HttpResponse response = http_.Send(Get(path));
  if (std::string problem = AnswerProblem(response); !problem.empty()) {
    Log(failurePrefix + problem);
    return std::nullopt;
  }
  return response.body;
}

std::optional<std::string> WayfoldClient::GetDevicePin() {
  // Only ASCII letters, digits and spaces are kept, so "Ann's iPhone\n" becomes "Anns iPhone".
  // Unlike GetDeviceID, an empty result is still returned as a name.
  auto answer = FetchText("/GET_DEVICENAME", "Could not get device id: ");
  if (!answer) return std::nullopt;
  return GetFriendlyDeviceName(*answer);
}

std::optional<std::string> WayfoldClient::GetDeviceID(std::chrono::milliseconds timeout,
                                                      std::string* error) {
  // FetchText is not used here because this request needs its own timeout and must not log.
  HttpRequest request = Get("/GET_DEVICENAME");
  request.timeout = timeout;
  const HttpResponse response = http_.Send(request);
  std::string problem = AnswerProblem(response);
  std::string name = problem.empty() ? GetFriendlyDeviceName(response.body) : std::string();
  // A 200 answer that filters down to nothing counts as a failed connection and carries the
  // connect message.
  if (problem.empty() && name.empty()) problem = std::string(kConnectErrorMessage);
  if (!problem.empty()) {
    if (error) *error = problem;
    return std::nullopt;
  }
  return name;
}

bool WayfoldClient::CheckVersion(std::string* version) {
  // The version is cleared first so that a failed fetch never leaves an earlier value behind.
  if (version) version->clear();
  auto page = FetchText("/GET_VERSION", "Could not get Version number of the Corvane iPhone app: ");
  if (!page) return false;
  return IsAcceptedVersionPage(*page, version);
}

bool WayfoldClient::ReadiPhoneFiles(PDBFileList& list, const std::filesystem::path& userFolder) {
  // The list is cleared before the request, so a failed fetch returns false with the list empty.
  list.Clear();
  auto answer = FetchText("/GET_DBLIST", "Could not get list of databases from device: ");
  if (!answer) return false;
  // A failure to save "devicedbs.txt" is only logged. The list is still parsed and the read still
  // succeeds.
  if (!userFolder.empty()) {
    std::string error;
    if (!ReplaceFileContents(userFolder / "devicedbs.txt", *answer, &error))
      Log("Could not save the device's database list: " + error);
  }
  ParseDatabaseList(*answer, delimiter_, list, log_);
  return true;
}

std::optional<std::vector<std::string>> WayfoldClient::ReadImageList() {
  auto answer = FetchText("/allimageslist.txt", "Could not get list of images from device: ");
  if (!answer) return std::nullopt;
  return ParseImageList(*answer, delimiter_, log_);
}

std::optional<std::vector<DeviceFormsFile>> WayfoldClient::ReadFormsList() {
  auto answer = FetchText("/GET_FORMSLIST", "Could not get list of forms from device: ");
  if (!answer) return std::nullopt;
  return ParseFormsList(*answer, delimiter_, log_);
}

bool WayfoldClient::GetDatabaseFromiPhone(const PDBFileList& list, std::string_view name,
                                          const std::filesystem::path& target) {
  int index = -1;
  // HasDatabase gives the entry's index, and the request uses that entry's device file name, not
  // the database name.
  if (!HasDatabase(list, name, &index)) return false;
  return GetFileFromiPhone(list.entries[static_cast<std::size_t>(index)].file, target,
                           DeviceFileKind::kDatabase);
}

bool WayfoldClient::GetFileFromiPhone(std::string_view deviceFileName, const std::filesystem::path& target,
                                      DeviceFileKind kind) {
  return WayfoldDownload(http_, base_, log_, cancel_, progress_).Fetch(deviceFileName, target, kind);
}

int WayfoldClient::BackupImages(const std::filesystem::path& imagesFolder, bool* anyErrors) {
  auto names = ReadImageList();
  if (!names) return 0;
  int saved = 0;
  for (const auto& name : *names) {
    // Cancel is also checked between images, and images saved before it stay saved.
    if (cancel_ && cancel_->load()) break;
    const auto target = imagesFolder / name;
    std::error_code ec;
    // Only a target that is not found is fetched, so anything already at that path is never
    // overwritten. The error_code overload keeps a failed status query from throwing.
    if (std::filesystem::symlink_status(target, ec).type() != std::filesystem::file_type::not_found)
      continue;
    if (GetFileFromiPhone(name, target, DeviceFileKind::kImage)) {
      Log("Saved Image: " + name);
      ++saved;
    } else {
      Log("Error Saving Image: " + name);
      if (anyErrors) *anyErrors = true;
    }
  }
  return saved;
}

int WayfoldClient::BackupForms(const std::filesystem::path& userFolder,
                               const std::function<void(const std::filesystem::path&)>& backupExisting,
                               bool* anyErrors) {
  auto files = ReadFormsList();
  if (!files) return 0;
  int saved = 0;
  for (const auto& form : *files) {
    if (cancel_ && cancel_->load()) break;
    const auto target = userFolder / form.file;
    std::error_code ec;
    // Forms files are always fetched again. backupExisting runs only for an existing regular file,
    // before the download can replace it.
    if (backupExisting && std::filesystem::is_regular_file(target, ec)) backupExisting(target);
    if (GetFileFromiPhone(form.file, target, DeviceFileKind::kForms)) {
      Log("Saved Form File: " + form.file);
      ++saved;
    } else {
      Log("Error Saving Form File: " + form.file);
      if (anyErrors) *anyErrors = true;
    }
  }
  return saved;
}

bool WayfoldClient::InstallDatabaseToiPhone(const std::filesystem::path& file) {
  Log("Sending " + file.string() + " to iPhone..");
  HttpRequest request;
  request.method = "POST";
  // The database is posted to the base address itself, with no path.
  request.url = base_;
  std::string error;
  // The whole file is read into memory, up to the largest size the database format allows.
  if (!ReadFileContents(file, kMaxDeviceFileBytes, request.body, &error)) {
    Log("Could not read the file to send: " + error);
    return false;
  }
  request.headers = {{"Content-Type", "application/pdb"}};
  request.timeout = kUploadTimeout;
  request.noCache = true;
  request.maxAnswerBytes = kMaxListAnswerBytes;
  request.cancel = cancel_;
  request.progress = progress_;
  const HttpResponse response = http_.Send(request);
  // A status of 0 means no HTTP answer came back, so it is reported like a failed transfer.
  if (!response.ok || response.status == 0) {
    Log("Could not get Upload Database to iPhone.  Either the iPhone is not running wayfold, it's "
        "not running on the same wifi network as this computer, or the iPhone's address was not "
        "valid");
    return false;
  }
  if (response.status == 200) return true;
  Log(StatusDescription(response.status));
  return false;
}

}  // namespace corvane
