/*
 * Finds Palm users as the subfolders of a configured or default folder, and copies files into
 * their Install folders. Every copy goes through Place. Place removes an existing file before the
 * replacing copy, so a file that cannot be removed is told apart from a failed copy.
 * InstallToUsers stops at the first of these and carries on after the second.
 */
#include "sync/PalmInstall.h"

#include <algorithm>

#include "sync/FileOps.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

enum class Placed { kDone, kBlocked, kCopyFailed };

// Removing an existing file first tells a locked install folder (one the
// HotSync software is reading) from a failed copy.
Placed Place(const fs::path& file, const fs::path& folder) {
  std::error_code ec;
  // An error creating the folder is ignored here; the copy then fails and gives kCopyFailed.
  fs::create_directories(folder, ec);
  const fs::path target = folder / file.filename();
  // symlink_status does not follow links, so a link or a dangling link at the target counts as
  // existing. The link itself is removed, not what it points at.
  if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) {
    fs::remove(target, ec);
    if (ec) return Placed::kBlocked;
  }
  std::string error;
  return CopyFileReplacing(file, target, &error) ? Placed::kDone : Placed::kCopyFailed;
}

}  // namespace

fs::path PalmUsersFolder(const SettingsStore& store, const EnvironmentLookup& environment) {
  if (auto configured = store.GetString(kPalmUsersFolderKey); configured && !configured->empty())
    return *configured;
  // A relative XDG_DATA_HOME is ignored. Example: with HOME=/home/u this gives
  // /home/u/.local/share/corvane/palm; without HOME the result is a relative path.
  if (auto data = environment("XDG_DATA_HOME"); data && !data->empty() && fs::path(*data).is_absolute())
    return fs::path(*data) / "corvane" / "palm";
  const auto home = environment("HOME");
  return fs::path(home ? *home : "") / ".local" / "share" / "corvane" / "palm";
}

std::vector<HandheldDevice> ReadPalmUsers(const fs::path& palmFolder) {
  std::vector<HandheldDevice> users;
  std::error_code ec;
  for (fs::directory_iterator it(palmFolder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kindError;
    const std::string name = it->path().filename().string();
    // is_directory follows links, so a linked user folder is listed. An entry whose kind cannot be
    // read is skipped.
    if (name.empty() || name.front() == '.' || !it->is_directory(kindError)) continue;
    users.push_back({name, std::string(kPalmDeviceType), it->path(), it->path() / "Install"});
  }
  std::sort(users.begin(), users.end(),
            [](const HandheldDevice& a, const HandheldDevice& b) { return a.userName < b.userName; });
  return users;
}

void LoadPalmDevicesToList(const fs::path& palmFolder, std::map<std::string, HandheldDevice>& devices,
                           const LogFunction& log) {
  std::error_code ec;
  if (!fs::is_directory(palmFolder, ec)) {
    if (log) log("Cannot find Palm Hotsync Libraries");
    return;
  }
  // try_emplace leaves an entry that is already there under the same description untouched.
  for (HandheldDevice& user : ReadPalmUsers(palmFolder)) devices.try_emplace(user.Description(), user);
}

bool InstallPDBFileToPalmDevice(const fs::path& file, const HandheldDevice& device) {
  if (device.installFolder.empty()) return false;
  return Place(file, device.installFolder) == Placed::kDone;
}

InstallToUsersOutcome InstallToUsers(const fs::path& file, const std::vector<std::string>& chosen,
                                     const std::map<std::string, HandheldDevice>& devices) {
  InstallToUsersOutcome out;
  for (const std::string& description : chosen) {
    const auto it = devices.find(description);
    // A description missing from devices, or one without an install folder, is skipped and appears
    // in neither list.
    if (it == devices.end() || it->second.installFolder.empty()) continue;
    switch (Place(file, it->second.installFolder)) {
      case Placed::kDone:
        out.installed.push_back(it->second.installFolder / file.filename());
        break;
      case Placed::kCopyFailed:
        out.failed.push_back(description);
        break;
      // Example: chosen A, B and C, with B blocked, gives installed holding A's copy and stoppedAt
      // B, and C is never tried.
      case Placed::kBlocked:
        out.finished = false;
        out.stoppedAt = description;
        return out;
    }
  }
  return out;
}

}  // namespace corvane
