// A device reached over the network: the handheld's web service at the
// address the user typed.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "platform/HttpClient.h"
#include "sync/SyncDevice.h"
#include "sync/WayfoldClient.h"

namespace corvane {

class NetworkDevice : public SyncDevice {
 public:
  NetworkDevice(HttpClient& http, std::string address);

  DeviceKind Kind() const override { return DeviceKind::Network; }
  std::string Location() const override { return client_.BaseAddress(); }
  // A request in progress is abandoned when this flag is set (a window
  // closing); the session's own Cancel waits for the database in hand.
  void SetAbortFlag(const std::atomic<bool>* abort) override { client_.SetCancelFlag(abort); }

  bool ReadName(std::string* name) override;
  bool VersionAccepted() override { return client_.CheckVersion(); }

  bool ReadDatabaseList(const std::filesystem::path& userFolder, SyncFileList* list) override;
  std::vector<std::string> LeftOutDatabases() const override { return leftOut_; }
  Result Fetch(const SyncFileEntry& entry, const std::filesystem::path& target) override;
  Result Send(const std::filesystem::path& file, const SyncFileList& deviceList) override;
  int BackupImages(const std::filesystem::path& imagesFolder, bool* anyErrors) override;
  int BackupForms(const std::filesystem::path& userFolder,
                  const std::function<void(const std::filesystem::path&)>& backupExisting,
                  bool* anyErrors) override;

 private:
  // Runs a request; when it fails, the last line it logged is the reason.
  Result Request(const std::function<bool()>& request);

  WayfoldClient client_;
  std::string lastLine_;
  std::vector<std::string> leftOut_;
};

}  // namespace corvane
