// The desktop's side of the handheld's web service ("Wayfold"): every
// exchange is one synchronous request to the device's base address (as the
// user typed it, e.g. "http://192.168.1.20:8080", no trailing slash).
//
// Failures are answered as false (or nothing) and written as one line to
// the log function, in the wording the sync log uses. Names and device
// file names are engine text (Windows-1252), passed on unchanged.
//
// Downloads never damage the desktop's copy: each is a WayfoldDownload,
// which replaces the target only with a complete answer of the kind asked
// for, and otherwise leaves the target as it was and removes its
// temporary file.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HttpClient.h"
#include "platform/SystemLog.h"
#include "sync/PDBFileList.h"
#include "sync/WayfoldDownload.h"
#include "sync/WayfoldLists.h"

namespace corvane {

// The most a list (or a name or version page) may hold.
inline constexpr std::uint64_t kMaxListAnswerBytes = 16u << 20;

inline constexpr std::chrono::seconds kPartnershipNameTimeout{5};
inline constexpr std::chrono::seconds kUploadTimeout{600};

class WayfoldClient {
 public:
  WayfoldClient(HttpClient& http, std::string baseAddress, LogFunction log);

  const std::string& BaseAddress() const { return base_; }
  // Requests check this flag while they run (the sync window's Cancel).
  void SetCancelFlag(const std::atomic<bool>* cancel) { cancel_ = cancel; }
  // Told the bytes of each file fetched or sent as they move.
  void SetProgress(std::function<void(std::uint64_t, std::uint64_t)> progress) {
    progress_ = std::move(progress);
  }
  // The delimiter of the device's lists (the in-memory reader's setting).
  void SetListDelimiter(char delimiter) { delimiter_ = delimiter; }

  // ---- device name and version ------------------------------------------
  // The session's request: the answer filtered by GetFriendlyDeviceName
  // (possibly empty). Nothing on failure, logged as
  // "Could not get device id: " + the reason.
  std::optional<std::string> GetDevicePin();
  // The partnership and connect windows' request: waits at most `timeout`,
  // does not log; an empty name is a failure. `error` gets the reason.
  std::optional<std::string> GetDeviceID(std::chrono::milliseconds timeout, std::string* error);
  // True when the device runs a version this desktop accepts; `version`
  // gets the version text when the page has one.
  bool CheckVersion(std::string* version = nullptr);

  // ---- lists -------------------------------------------------------------
  // Fills `list` with the device's databases (at most 300) and saves the
  // answer as "devicedbs.txt" in `userFolder` (unless it is empty). An empty
  // answer is an empty list; false on failure, with the list empty.
  bool ReadiPhoneFiles(PDBFileList& list, const std::filesystem::path& userFolder);
  std::optional<std::vector<std::string>> ReadImageList();
  std::optional<std::vector<DeviceFormsFile>> ReadFormsList();

  // ---- files ---------------------------------------------------------------
  // The database of that name in `list` (the first entry wins), fetched to
  // `target`; false without a request when the name is not listed.
  bool GetDatabaseFromiPhone(const PDBFileList& list, std::string_view name,
                             const std::filesystem::path& target);
  // The device file of that name, fetched to `target` (see WayfoldDownload).
  bool GetFileFromiPhone(std::string_view deviceFileName, const std::filesystem::path& target,
                         DeviceFileKind kind);
  // Saves every listed image that `imagesFolder` does not hold yet; answers
  // how many were saved. A failed image sets *anyErrors.
  int BackupImages(const std::filesystem::path& imagesFolder, bool* anyErrors);
  // Fetches every listed forms file over the copy in `userFolder`, calling
  // `backupExisting` with the copy's path first when there is one; answers
  // how many were saved. A failed file sets *anyErrors.
  int BackupForms(const std::filesystem::path& userFolder,
                  const std::function<void(const std::filesystem::path&)>& backupExisting,
                  bool* anyErrors);
  // Sends a whole file; true when the device answers 200.
  bool InstallDatabaseToiPhone(const std::filesystem::path& file);

 private:
  HttpRequest Get(std::string_view path) const;
  // A list or page request: the answer's text, or nothing after logging
  // `failurePrefix` + the reason.
  std::optional<std::string> FetchText(std::string_view path, const std::string& failurePrefix);
  void Log(const std::string& line) const {
    if (log_) log_(line);
  }

  HttpClient& http_;
  std::string base_;
  LogFunction log_;
  const std::atomic<bool>* cancel_ = nullptr;
  std::function<void(std::uint64_t, std::uint64_t)> progress_;
  char delimiter_ = kDefaultListDelimiter;
};

}  // namespace corvane
