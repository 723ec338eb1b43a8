/*
 * Wraps the network client as a sync device. Every line the client logs goes to the session log
 * and is also kept as lastLine_. Fetch and Send run through Request, which turns a failed request
 * into a failed transfer whose reason is that last line. The device's database list is copied into
 * the session's list with names passed through StoreName, and the names left out are kept for
 * LeftOutDatabases.
 */
#include "sync/NetworkDevice.h"

#include "sync/PDBFileList.h"
#include "sync/SyncSettings.h"

namespace corvane {

NetworkDevice::NetworkDevice(HttpClient& http, std::string address)
    : client_(http, std::move(address), [this](const std::string& line) {
        lastLine_ = line;
        Log(line);
      }) {
  client_.SetProgress([this](std::uint64_t done, std::uint64_t total) { Progress(done, total); });
}

bool NetworkDevice::ReadName(std::string* name) {
  const auto pin = client_.GetDevicePin();
  if (!pin) return false;
  *name = *pin;
  return true;
}

// The device's names are engine text; the session's are UTF-8. The device's
// file name is kept as the device gave it, for the requests.
bool NetworkDevice::ReadDatabaseList(const std::filesystem::path& userFolder, SyncFileList* list) {
  PDBFileList files;
  // Cleared before the request, so a failed read leaves no names from an earlier list.
  leftOut_.clear();
  if (!client_.ReadiPhoneFiles(files, userFolder)) return false;
  for (const std::string& name : files.leftOut) leftOut_.push_back(StoreName(name));
  // The caller's list is cleared only after the read has succeeded.
  list->clear();
  for (const PDBFileEntry& entry : files.entries)
    list->push_back({std::filesystem::path(entry.file), StoreName(entry.name), SyncFileKind::Database, false});
  return true;
}

Result NetworkDevice::Request(const std::function<bool()>& request) {
  // Cleared first so that a line from an earlier request is never taken as this failure's reason.
  // If the request logs nothing, the reason is empty.
  lastLine_.clear();
  if (request()) return Result::Ok();
  constexpr std::string_view kError = "Error: ";
  std::string why = lastLine_;
  // For example, "Error: timed out" becomes "timed out".
  if (why.starts_with(kError)) why.erase(0, kError.size());
  return TransferFailed(std::move(why));
}

Result NetworkDevice::Fetch(const SyncFileEntry& entry, const std::filesystem::path& target) {
  return Request([&] { return client_.GetFileFromiPhone(entry.file.string(), target, DeviceFileKind::kDatabase); });
}

Result NetworkDevice::Send(const std::filesystem::path& file, const SyncFileList&) {
  return Request([&] { return client_.InstallDatabaseToiPhone(file); });
}

int NetworkDevice::BackupImages(const std::filesystem::path& imagesFolder, bool* anyErrors) {
  return client_.BackupImages(imagesFolder, anyErrors);
}

int NetworkDevice::BackupForms(const std::filesystem::path& userFolder,
                               const std::function<void(const std::filesystem::path&)>& backupExisting,
                               bool* anyErrors) {
  return client_.BackupForms(userFolder, backupExisting, anyErrors);
}

}  // namespace corvane
