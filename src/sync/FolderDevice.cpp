#include "sync/FolderDevice.h"

#include <fstream>

#include "sync/DatabaseWork.h"
#include "sync/FileOps.h"
#include "sync/SessionInternal.h"
#include "sync/SyncNames.h"

namespace corvane {
namespace fs = std::filesystem;

std::optional<std::string> ReadDeviceIdentity(const fs::path& volume) {
  const fs::path file = volume / "Corvane" / "Info" / "deviceid.txt";
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  const auto size = fs::file_size(file, ec);
  if (ec || size >= 1024) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  char c;
  while (line.size() < 1023 && in.get(c)) {
    line += c;
    if (c == '\n') break;
  }
  return line;
}

std::optional<fs::path> FindConnectedDevice(const std::string& identity, const fs::path& lastVolume,
                                            const std::vector<fs::path>& volumes) {
  auto holds = [&](const fs::path& volume) {
    const auto found = ReadDeviceIdentity(volume);
    return found && *found == identity;
  };
  if (!lastVolume.empty() && holds(lastVolume)) return lastVolume;
  for (const fs::path& volume : volumes)
    if (holds(volume)) return volume;
  return std::nullopt;
}

FolderDevice::FolderDevice(std::string identity, fs::path lastVolume, std::vector<fs::path> volumes)
    : identity_(std::move(identity)), lastVolume_(std::move(lastVolume)), volumes_(std::move(volumes)) {}

bool FolderDevice::Abandoned() {
  if (!abort_ || !abort_->load()) return false;
  Log("Error: the copy was cancelled; the file it was replacing is unchanged");
  return true;
}

bool FolderDevice::ReadName(std::string* identity) {
  *identity = identity_;
  return !identity_.empty();
}

bool FolderDevice::Locate() {
  const auto found = FindConnectedDevice(identity_, lastVolume_, volumes_);
  if (!found) return false;
  volume_ = *found;
  return true;
}

bool FolderDevice::ApplicationRunning() {
  std::error_code ec;
  return fs::exists(ApplicationFolder() / "Info" / "runningstatus.txt", ec);
}

bool FolderDevice::ReadDatabaseList(const fs::path&, SyncFileList* list) {
  std::error_code ec;
  if (!fs::is_directory(ApplicationFolder(), ec)) {
    Log("Could not read the databases of the device.  Either the device is no longer connected, "
        "or USB Connection mode is disabled.");
    return false;
  }
  *list = ReadDesktopFiles(ApplicationFolder());
  return true;
}

bool FolderDevice::Fetch(const SyncFileEntry& entry, const fs::path& target) {
  std::error_code ec;
  if (!fs::is_regular_file(entry.file, ec)) {
    Log("Could not download database from device.  Either the device is no longer connected, USB "
        "Connection mode is disabled, or the file has been removed from the device.  ");
    return false;
  }
  std::string error;
  if (!CopyFileReplacing(entry.file, target, &error,
                         [this](std::uint64_t done, std::uint64_t total) { Progress(done, total); }, abort_)) {
    if (Abandoned()) return false;
    Log("Could not download database from device.  File save on desktop failed.  Pleask check your "
        "available disk space and privileges.");
    return false;
  }
  return true;
}

fs::path FolderDevice::TargetFor(const fs::path& file, const SyncFileList& deviceList) const {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return {};
  std::string name;
  if (!ReadDatabaseName(file, &name)) {
    const std::string own = file.filename().string();
    return IsPlainFileName(own) ? ApplicationFolder() / own : fs::path();
  }
  const int index = FindDatabase(deviceList, name);
  if (index >= 0) return deviceList[static_cast<std::size_t>(index)].file;
  return ApplicationFolder() / MakePDBFilename(name);
}

bool FolderDevice::Send(const fs::path& file, const SyncFileList& deviceList) {
  Log(Fill("Sending %s to Device..", file.string()));
  const fs::path target = TargetFor(file, deviceList);
  if (target.empty()) {
    Log("Could not install database/file to device.  Desktop file could not be located.");
    return false;
  }
  std::string error;
  if (!CopyFileReplacing(file, target, &error,
                         [this](std::uint64_t done, std::uint64_t total) { Progress(done, total); }, abort_)) {
    if (Abandoned()) return false;
    Log("Could not install database to device.  Pleask check your available storage on the memory "
        "card of your phone.  Other possible problems:  Either the device is no longer connected, or "
        "the USB Connection mode is disabled.");
    return false;
  }
  return true;
}

}  // namespace corvane
