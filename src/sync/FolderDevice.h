// A device reached as a folder on a mounted volume: the handheld
// application keeps its databases in the volume's "Corvane" folder and
// names the device in "Corvane/Info/deviceid.txt".
#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sync/SyncDevice.h"

namespace corvane {

// The device's identity on a volume: the first line of
// "Corvane/Info/deviceid.txt" as read, line break included (at most 1023
// characters), when the file exists and is smaller than 1024 bytes.
std::optional<std::string> ReadDeviceIdentity(const std::filesystem::path& volume);

// The volume holding the device with this identity: the last volume it was
// found on when it is still there, else the first of `volumes` in order.
std::optional<std::filesystem::path> FindConnectedDevice(
    const std::string& identity, const std::filesystem::path& lastVolume,
    const std::vector<std::filesystem::path>& volumes);

class FolderDevice : public SyncDevice {
 public:
  FolderDevice(std::string identity, std::filesystem::path lastVolume,
               std::vector<std::filesystem::path> volumes);

  DeviceKind Kind() const override { return DeviceKind::Volume; }
  // The volume the device was found on (empty before Locate).
  std::string Location() const override { return volume_.string(); }
  // The application folder: the volume + "Corvane".
  std::filesystem::path ApplicationFolder() const { return volume_ / "Corvane"; }

  // A copy in progress is abandoned (its target left as it was) when this
  // flag is set: the sync window's Cancel.
  void SetAbortFlag(const std::atomic<bool>* abort) { abort_ = abort; }

  bool ReadName(std::string* identity) override;
  bool Locate() override;
  bool ApplicationRunning() override;

  bool ReadDatabaseList(const std::filesystem::path& userFolder, SyncFileList* list) override;
  bool Fetch(const SyncFileEntry& entry, const std::filesystem::path& target) override;
  bool Send(const std::filesystem::path& file, const SyncFileList& deviceList) override;

  // Where a desktop file goes on the device: the file of the database of the
  // same name when the device has it, else the application folder + the
  // file name built from the database name (a file that is not a database
  // keeps its own name). Empty when the desktop file does not exist.
  std::filesystem::path TargetFor(const std::filesystem::path& file, const SyncFileList& deviceList) const;

 private:
  // Logs that a copy was cancelled; false when it was not.
  bool Abandoned();

  std::string identity_;
  std::filesystem::path lastVolume_;
  std::vector<std::filesystem::path> volumes_;
  std::filesystem::path volume_;
  const std::atomic<bool>* abort_ = nullptr;
};

}  // namespace corvane
