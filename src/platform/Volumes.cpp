/*
 * Lists the folders to search for removable volumes: first those named in CORVANE_VOLUMES, then
 * the mount-table mount points at or under /media, /run/media or /mnt. RemovableMountPoints parses
 * the table text line by line and unescapes each mount-point field before testing its place.
 * AddOnce keeps each folder only at its first position, so a folder named in both sources keeps
 * the environment's slot.
 */
#include "platform/Volumes.h"

#include <algorithm>
#include <sstream>

#include "platform/SafeFile.h"

namespace corvane {
namespace {

// The mount table escapes space, tab, newline and backslash as \ooo.
std::string Unescape(std::string_view field) {
  const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // Only a backslash followed by three octal digits is decoded; e.g. "\040" gives 0*64 + 4*8 + 0
    // = 32, a space. Any other backslash is copied as it is.
    if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2]) && isOctal(field[i + 3])) {
      out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

bool IsRemovablePlace(const std::string& mountPoint) {
  for (std::string_view root : {"/media", "/run/media", "/mnt"}) {
    // The '/' test after the root lets "/media/usb" match but keeps "/mediax" from matching
    // "/media".
    if (mountPoint == root) return true;
    if (mountPoint.size() > root.size() && mountPoint.starts_with(root) && mountPoint[root.size()] == '/')
      return true;
  }
  return false;
}

void AddOnce(std::vector<std::filesystem::path>& list, const std::filesystem::path& folder) {
  if (std::find(list.begin(), list.end(), folder) == list.end()) list.push_back(folder);
}

}  // namespace

std::vector<std::filesystem::path> RemovableMountPoints(std::string_view mountTable) {
  std::vector<std::filesystem::path> points;
  std::istringstream lines{std::string(mountTable)};
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string device, mountPoint;
    // A line with fewer than two fields is skipped; the first field is the device and the second
    // the mount point.
    if (!(fields >> device >> mountPoint)) continue;
    const std::string folder = Unescape(mountPoint);
    if (IsRemovablePlace(folder)) AddOnce(points, folder);
  }
  return points;
}

SystemVolumes::SystemVolumes() : SystemVolumes("/proc/self/mounts", &ProcessEnvironment) {}

SystemVolumes::SystemVolumes(std::filesystem::path mountTable, EnvironmentLookup environment)
    : mountTable_(std::move(mountTable)), environment_(std::move(environment)) {}

std::vector<std::filesystem::path> SystemVolumes::MountedVolumes() const {
  std::vector<std::filesystem::path> volumes;
  if (auto listed = environment_("CORVANE_VOLUMES")) {
    std::size_t start = 0;
    // Using `<=` lets the entry after the last colon be taken. For example, "a::b" yields "a",
    // skips the empty middle entry, then yields "b", and start reaches 5 so the loop ends. An
    // empty variable gives no entries.
    while (start <= listed->size()) {
      std::size_t end = listed->find(':', start);
      if (end == std::string::npos) end = listed->size();
      if (end > start) AddOnce(volumes, listed->substr(start, end - start));
      start = end + 1;
    }
  }
  std::string table;
  // The kernel's table is read whole; it is far below this size.
  if (ReadFileContents(mountTable_, 16u << 20, table, nullptr))
    for (const auto& point : RemovableMountPoints(table)) AddOnce(volumes, point);
  return volumes;
}

}  // namespace corvane
