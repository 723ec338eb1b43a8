// A device reached as a folder on a mounted volume: the handheld
// application keeps its databases in the volume's "Corvane" folder and
// names the device in "Corvane/Info/deviceid.txt".
//
// The volume is outside input, as much as anything the device sends:
// nothing on it is read or written through a symbolic link (a link where a
// database would be read or written is refused, with a log line naming it,
// and the session ends with an error), and no path built from the device's
// names leaves its application folder.
#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/AtomicFile.h"
#include "sync/SyncDevice.h"

namespace corvane {

// The device's identity on a volume: the first line of
// "Corvane/Info/deviceid.txt" as read, line break included (at most 1023
// characters), when the file exists and is smaller than 1024 bytes. None
// when the file, or a folder on the way to it, is a symbolic link.
std::optional<std::string> ReadDeviceIdentity(const std::filesystem::path& volume);

// The volume holding the device with this identity: the last volume it was
// found on when it is still there, else the first of `volumes` in order.
std::optional<std::filesystem::path> FindConnectedDevice(
    const std::string& identity, const std::filesystem::path& lastVolume,
    const std::vector<std::filesystem::path>& volumes);

// Why `path` may not be read or written on a device whose application
// folder is `applicationFolder`: it does not lie inside that folder (".."
// or another root), or the path to it passes through a symbolic link (the
// application folder itself included; the volume above it is the
// system's). Empty when it may be used; a path that does not exist yet is
// judged by the folders that do.
std::string DevicePathProblem(const std::filesystem::path& applicationFolder, const std::filesystem::path& path);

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
  void SetAbortFlag(const std::atomic<bool>* abort) override { abort_ = abort; }
  // The write of every copy to or from the device; none: the system's.
  // Tests give one that fails part way, as a full card or disk does.
  void SetWriteDevice(const WriteDevice* device) { writeDevice_ = device; }

  bool ReadName(std::string* identity) override;
  bool Locate() override;
  bool ApplicationRunning() override;

  bool ReadDatabaseList(const std::filesystem::path& userFolder, SyncFileList* list) override;
  Result Fetch(const SyncFileEntry& entry, const std::filesystem::path& target) override;
  Result Send(const std::filesystem::path& file, const SyncFileList& deviceList) override;
  void SweepTemporaries() override;

  // Where a desktop file goes on the device: the file of the database of the
  // same name when the device has it, else the application folder + the
  // file name built from the database name (a file that is not a database
  // keeps its own name). Empty when the desktop file does not exist.
  std::filesystem::path TargetFor(const std::filesystem::path& file, const SyncFileList& deviceList) const;

 private:
  // Logs that a copy was cancelled; false when it was not.
  bool Abandoned();
  // Refuses a path that DevicePathProblem finds fault with: the problem
  // (logged, the session ends with an error), or empty when the path may
  // be used.
  std::string RefusedPath(const std::filesystem::path& path);

  std::string identity_;
  std::filesystem::path lastVolume_;
  std::vector<std::filesystem::path> volumes_;
  std::filesystem::path volume_;
  const std::atomic<bool>* abort_ = nullptr;
  const WriteDevice* writeDevice_ = nullptr;
};

}  // namespace corvane
