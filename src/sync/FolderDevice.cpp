/*
 * Reaches a device mounted as a volume: it finds the volume whose Corvane/Info/deviceid.txt holds
 * the partnered identity, lists the databases there, and copies files between the device and the
 * desktop. Before any path on the device is used, it goes through DevicePathProblem, which keeps
 * it inside the application folder and refuses any symbolic link on the way; the copies also
 * refuse links at the device end. Locate must run first: it sets volume_, from which
 * ApplicationFolder and every device path are built. It also resets the refused-link list that
 * ReadDatabaseList uses to report each link once per session. Cancel and write failures reach the
 * copies through abort_ and writeDevice_.
 */
#include "sync/FolderDevice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "base/AtomicCopy.h"
#include "base/TempFiles.h"
#include "sync/DatabaseWork.h"
#include "sync/FileOps.h"
#include "sync/SessionText.h"
#include "sync/SyncNames.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

// lstat does not follow the last component, so this is true for the link itself, whatever it
// points at. Any lstat failure, such as a missing path, counts as no link.
bool IsLink(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

std::optional<std::string> ReadDeviceIdentity(const fs::path& volume) {
  const fs::path folder = volume / "Corvane";
  const fs::path file = folder / "Info" / "deviceid.txt";
  // The path check runs before anything is opened, so a link at Corvane, Info or the file itself
  // gives no identity.
  if (!DevicePathProblem(folder, file).empty()) return std::nullopt;
  // Not blocking, not through a link: a named pipe or a link put there is
  // no identity.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  char bytes[1024];
  ssize_t n = -1;
  // Only a regular file smaller than 1024 bytes is read, with a single read of up to 1024 bytes. A
  // failed fstat, another kind of file or a larger file leaves n at -1, which gives no identity.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < 1024) {
    do n = ::read(fd, bytes, sizeof bytes);
    while (n < 0 && errno == EINTR);
  }
  ::close(fd);
  // n < 0 covers both a read that failed and a file that was never read.
  if (n < 0 || n >= 1024) return std::nullopt;
  std::string line;
  // Copies up to and including the first line break, at most 1023 characters. For example, a file
  // starting "ABC\n" gives "ABC\n". An empty file gives an empty identity rather than none.
  for (ssize_t i = 0; i < n && line.size() < 1023; ++i) {
    line += bytes[i];
    if (bytes[i] == '\n') break;
  }
  return line;
}

std::string DevicePathProblem(const fs::path& applicationFolder, const fs::path& path) {
  // Both paths are normalised lexically only, without touching the disk, so links are not resolved
  // here; the walk below finds them. Example: folder /media/card/Corvane and path
  // /media/card/Corvane/Info/deviceid.txt give Info/deviceid.txt.
  const fs::path relative = path.lexically_normal().lexically_relative(applicationFolder.lexically_normal());
  const auto outside = [&] { return path.string() + " lies outside the device's folder " + applicationFolder.string(); };
  // An empty or absolute result means another root. "." means the folder itself, which is not a
  // file inside it.
  if (relative.empty() || relative == "." || relative.is_absolute()) return outside();
  // A ".." part, as in ../Other for /media/card/Other, means the path leaves the folder.
  for (const fs::path& part : relative)
    if (part == "..") return outside();
  // Every folder from the application folder down, and the file itself.
  fs::path current = applicationFolder;
  // For the example above, the steps are Corvane, Corvane/Info and Corvane/Info/deviceid.txt. The
  // application folder is the first step, so a link there is refused too.
  std::vector<fs::path> steps{current};
  for (const fs::path& part : relative) {
    if (part == ".") continue;
    current /= part;
    steps.push_back(current);
  }
  for (std::size_t i = 0; i < steps.size(); ++i) {
    struct stat st {};
    // The steps after the first one that lstat cannot see are not checked.
    if (::lstat(steps[i].c_str(), &st) != 0) return {};  // not there yet: nothing to follow
    if (S_ISLNK(st.st_mode))
      return steps[i].string() + " on the device is a symbolic link; nothing is read or written through it";
    // Every step but the last must be a folder; the last may be any kind of file that is not a
    // link.
    if (i + 1 < steps.size() && !S_ISDIR(st.st_mode)) return steps[i].string() + " on the device is not a folder";
  }
  return {};
}

std::optional<fs::path> FindConnectedDevice(const std::string& identity, const fs::path& lastVolume,
                                            const std::vector<fs::path>& volumes) {
  // ReadDeviceIdentity keeps the line break, so the identity must be stored with it for this
  // comparison to match.
  auto holds = [&](const fs::path& volume) {
    const auto found = ReadDeviceIdentity(volume);
    return found && *found == identity;
  };
  // The last volume is checked before the list. When it is also in volumes and does not hold the
  // device, it is read a second time in the loop.
  if (!lastVolume.empty() && holds(lastVolume)) return lastVolume;
  for (const fs::path& volume : volumes)
    if (holds(volume)) return volume;
  return std::nullopt;
}

FolderDevice::FolderDevice(std::string identity, fs::path lastVolume, std::vector<fs::path> volumes)
    : identity_(std::move(identity)), lastVolume_(std::move(lastVolume)), volumes_(std::move(volumes)) {}

bool FolderDevice::Abandoned() {
  // With no flag, or a flag that is not set, nothing is logged and the result is false, so the
  // caller logs its own failure message instead.
  if (!abort_ || !abort_->load()) return false;
  Log("Error: the copy was cancelled; the file it was replacing is unchanged");
  return true;
}

std::string FolderDevice::RefusedPath(const fs::path& path) {
  std::string problem = DevicePathProblem(ApplicationFolder(), path);
  if (!problem.empty()) Refused("Error: " + problem);
  return problem;
}

void FolderDevice::SweepTemporaries() {
  // Before Locate, volume_ is empty and ApplicationFolder would be the relative path "Corvane", so
  // nothing is swept. Nothing is swept through a linked application folder either.
  if (volume_.empty() || IsLink(ApplicationFolder())) return;
  RemoveStaleTempFilesIn(ApplicationFolder().string());
}

bool FolderDevice::ReadName(std::string* identity) {
  *identity = identity_;
  return !identity_.empty();
}

bool FolderDevice::Locate() {
  RefusedFiles().clear();  // a new session reports every link again
  const auto found = FindConnectedDevice(identity_, lastVolume_, volumes_);
  // When no volume holds the identity, volume_ keeps whatever an earlier Locate set.
  if (!found) return false;
  volume_ = *found;
  return true;
}

bool FolderDevice::ApplicationRunning() {
  std::error_code ec;
  // Only the presence of runningstatus.txt counts. An error from exists, such as a denied
  // permission, reads as not running.
  return fs::exists(ApplicationFolder() / "Info" / "runningstatus.txt", ec);
}

bool FolderDevice::ReadDatabaseList(const fs::path&, SyncFileList* list) {
  std::error_code ec;
  if (IsLink(ApplicationFolder())) {
    Refused("Error: " + ApplicationFolder().string() +
            " on the device is a symbolic link; the device's databases are not read through it");
    return false;
  }
  // is_directory follows links, but the link case is already refused above, so this only catches a
  // missing or unmounted folder.
  if (!fs::is_directory(ApplicationFolder(), ec)) {
    Log("Could not read the databases of the device.  Either the device is no longer connected, "
        "or USB Connection mode is disabled.");
    return false;
  }
  // A link among the databases is left where it is, unread: its database
  // is not synchronised.
  std::vector<fs::path> links;
  // An iteration error stops the scan without a message; the links found up to that point are
  // still reported.
  for (fs::directory_iterator it(ApplicationFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kindError;
    // Only links whose name has the database extension are refused here. is_symlink does not
    // follow the link, so a dangling link counts too.
    if (it->is_symlink(kindError) && HasDatabaseExtension(it->path())) links.push_back(it->path());
  }
  // Sorting makes the order of the reports independent of the directory order.
  std::sort(links.begin(), links.end());
  // The list is read again during a session: each link is reported once.
  const std::vector<std::string> reported = RefusedFiles();
  RefusedFiles().clear();
  for (const fs::path& link : links) RefusedFiles().push_back(link.filename().string());
  for (const fs::path& link : links)
    if (std::find(reported.begin(), reported.end(), link.filename().string()) == reported.end())
      Refused("Error: " + link.string() + " on the device is a symbolic link; it was not read, and its "
              "database was not synchronized");
  *list = ReadDesktopFiles(ApplicationFolder(), false);
  return true;
}

Result FolderDevice::Fetch(const SyncFileEntry& entry, const fs::path& target) {
  // Entry files come from the device's listing, so each one is checked against the application
  // folder before it is touched.
  if (std::string problem = RefusedPath(entry.file); !problem.empty()) return TransferFailed(std::move(problem));
  struct stat st {};
  // lstat is used rather than stat, so a link at the file is not a regular file. A missing file or
  // a link ends the fetch with the not-on-device message.
  if (::lstat(entry.file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    Log("Could not download database from device.  Either the device is no longer connected, USB "
        "Connection mode is disabled, or the file has been removed from the device.  ");
    return TransferFailed(entry.file.string() + " is not on the device");
  }
  CopyOptions options;
  // Links are refused at the source, the device end; the desktop target keeps the atomic copy's
  // default link rule.
  options.sourceLinks = LinkRule::Refuse;
  options.device = writeDevice_;
  options.progress = [this](std::uint64_t done, std::uint64_t total) { Progress(done, total); };
  options.abandon = abort_;
  std::string error;
  if (CopyFileAtomically(entry.file.string(), target.string(), options, &error) != CopyStatus::Copied) {
    // When Cancel stopped the copy, Abandoned logs that instead of the disk-space message. The
    // copy's error is returned in both cases.
    if (!Abandoned())
      Log("Could not download database from device.  File save on desktop failed.  Pleask check your "
          "available disk space and privileges.");
    return TransferFailed(std::move(error));
  }
  return Result::Ok();
}

fs::path FolderDevice::TargetFor(const fs::path& file, const SyncFileList& deviceList) const {
  std::error_code ec;
  // is_regular_file follows links on the desktop side, so a desktop link to a regular file is
  // sent. A missing file gives an empty target, which Send reports.
  if (!fs::is_regular_file(file, ec)) return {};
  std::string name;
  // A file with no readable database name is sent under its own name, but only when
  // IsPlainFileName accepts that name.
  if (!ReadDatabaseName(file, &name)) {
    const std::string own = file.filename().string();
    return IsPlainFileName(own) ? ApplicationFolder() / own : fs::path();
  }
  const int index = FindDatabase(deviceList, name);
  // A database the device already has keeps its existing file, whatever that file is called.
  // Otherwise the file name is built from the database name.
  if (index >= 0) return deviceList[static_cast<std::size_t>(index)].file;
  return ApplicationFolder() / MakePDBFilename(name);
}

Result FolderDevice::Send(const fs::path& file, const SyncFileList& deviceList) {
  Log(Fill("Sending %s to Device..", file.string()));
  const fs::path target = TargetFor(file, deviceList);
  if (target.empty()) {
    Log("Could not install database/file to device.  Desktop file could not be located.");
    return TransferFailed(file.string() + " could not be found");
  }
  // The target is built from names read from a file or from the device list, so it too must stay
  // inside the folder and clear of links before anything is written.
  if (std::string problem = RefusedPath(target); !problem.empty()) return TransferFailed(std::move(problem));
  CopyOptions options;
  // Here the link rule applies to the target, which is the device end.
  options.targetLinks = LinkRule::Refuse;
  options.device = writeDevice_;
  options.progress = [this](std::uint64_t done, std::uint64_t total) { Progress(done, total); };
  options.abandon = abort_;
  std::string error;
  if (CopyFileAtomically(file.string(), target.string(), options, &error) != CopyStatus::Copied) {
    if (!Abandoned())
      Log("Could not install database to device.  Pleask check your available storage on the memory "
          "card of your phone.  Other possible problems:  Either the device is no longer connected, or "
          "the USB Connection mode is disabled.");
    return TransferFailed(std::move(error));
  }
  return Result::Ok();
}

}  // namespace corvane
