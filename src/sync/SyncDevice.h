// The device a session synchronises with, reached either over the network
// (the handheld's web service) or as a folder on a mounted volume. The
// session drives the steps; a device only answers and transfers.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "sync/SyncFileList.h"

namespace corvane {

// Code of a Fetch or Send that failed.
inline constexpr int kTransferFailed = 7001;

enum class DeviceKind { Network, Volume };

// What a device reports back while it works: the log lines of its own
// requests and the bytes of the current transfer.
class DeviceSink {
 public:
  virtual ~DeviceSink() = default;
  virtual void Log(std::string_view message) = 0;
  virtual void Progress(std::uint64_t bytes, std::uint64_t total) = 0;
  // A line about something the device offered that was refused (a link
  // on its volume): logged, and the session ends with an error.
  virtual void Refused(std::string_view message) { Log(message); }
};

class SyncDevice {
 public:
  virtual ~SyncDevice() = default;

  virtual DeviceKind Kind() const = 0;
  // A transfer in progress is abandoned when this flag is set (a window
  // closing, the sync window's Cancel); none: never.
  virtual void SetAbortFlag(const std::atomic<bool>* abort) { (void)abort; }
  // Where the device is: the base address or the application folder.
  virtual std::string Location() const = 0;
  void Attach(DeviceSink* sink) { sink_ = sink; }

  // Network: asks the device's name (filtered to letters, digits and
  // spaces); false when it did not answer, with the failure logged.
  virtual bool ReadName(std::string* name) { (void)name; return false; }
  // Network: false when the handheld application is too old (or the
  // version page could not be read, logged).
  virtual bool VersionAccepted() { return true; }
  // Volume: looks for the device's volume; false when it is not mounted.
  virtual bool Locate() { return true; }
  // Volume: whether the handheld application is running on the device.
  virtual bool ApplicationRunning() { return false; }

  // The device's databases. False when the list could not be read: a
  // failed request is never taken for an empty device.
  virtual bool ReadDatabaseList(const std::filesystem::path& userFolder, SyncFileList* list) = 0;
  // The names of databases the last list held under a file name that cannot
  // be used (they were left out of it): they are on the device, and their
  // desktop copies are not "not on the handheld".
  virtual std::vector<std::string> LeftOutDatabases() const { return {}; }
  // Copies the device's file of `entry` to `target`. `target` is replaced
  // only by a complete copy; otherwise it is untouched and the failure
  // (kTransferFailed) says why as the system or the device said it ("No
  // space left on device"), or is empty when it did not say.
  virtual Result Fetch(const SyncFileEntry& entry, const std::filesystem::path& target) = 0;
  // Sends a desktop file (a database, or any file being installed) to the
  // device, replacing the device's copy of that database. `deviceList` is the
  // device's current list. A failure says why as Fetch's does.
  virtual Result Send(const std::filesystem::path& file, const SyncFileList& deviceList) = 0;

  // The names of the files that the last reading of the list left out
  // unread (links on a volume): their databases are neither synchronised
  // nor taken for gone from the device.
  const std::vector<std::string>& RefusedFileNames() const { return refusedFiles_; }

  // Removes the temporary files that a killed session left in the folders
  // of the device it writes (a volume's application folder).
  virtual void SweepTemporaries() {}

  // Network: saves the device's images that `imagesFolder` does not hold
  // yet, and its forms files over the copies in `userFolder` (calling
  // `backupExisting` with a copy's path before replacing it); each answers
  // how many files were saved and logs every file. A failed file sets
  // *anyErrors.
  virtual int BackupImages(const std::filesystem::path& imagesFolder, bool* anyErrors) {
    (void)imagesFolder, (void)anyErrors;
    return 0;
  }
  virtual int BackupForms(const std::filesystem::path& userFolder,
                          const std::function<void(const std::filesystem::path&)>& backupExisting,
                          bool* anyErrors) {
    (void)userFolder, (void)backupExisting, (void)anyErrors;
    return 0;
  }

 protected:
  void Log(std::string_view message) {
    if (sink_) sink_->Log(message);
  }
  void Refused(std::string_view message) {
    if (sink_) sink_->Refused(message);
  }
  static Result TransferFailed(std::string why) { return Result::Fail(kTransferFailed, std::move(why)); }
  std::vector<std::string>& RefusedFiles() { return refusedFiles_; }
  void Progress(std::uint64_t bytes, std::uint64_t total) {
    if (sink_) sink_->Progress(bytes, total);
  }

 private:
  DeviceSink* sink_ = nullptr;
  std::vector<std::string> refusedFiles_;
};

}  // namespace corvane
