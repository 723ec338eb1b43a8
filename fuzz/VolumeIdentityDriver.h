// One fuzz input as what a mounted volume is known by: the first byte
// chooses (bit 0) between the device's identity file on a volume
// (Corvane/Info/deviceid.txt) and the system's mount table; the rest is the
// file. The identity read is at most the file's first line, and the device
// it names is found on that volume; every mount point listed is a folder at
// or under a place where removable volumes are mounted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "FuzzSetup.h"
#include "platform/Volumes.h"
#include "sync/FolderDevice.h"

namespace corvane::fuzz {

inline void CheckIdentityFile(const ScratchDir& dir, std::string_view bytes) {
  const std::filesystem::path volume = dir.File("volume");
  std::filesystem::create_directories(volume / "Corvane" / "Info");
  dir.Write("volume/Corvane/Info/deviceid.txt",
            {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  const std::optional<std::string> identity = ReadDeviceIdentity(volume);
  if (bytes.size() >= 1024) {
    CORVANE_FUZZ_CHECK(!identity, "an identity was read from a file of 1024 bytes or more");
    return;
  }
  CORVANE_FUZZ_CHECK(identity.has_value(), "a small identity file was not read");
  const std::size_t lineEnd = bytes.find('\n');
  const std::string_view line = bytes.substr(0, lineEnd == std::string_view::npos ? bytes.size() : lineEnd + 1);
  CORVANE_FUZZ_CHECK(*identity == line.substr(0, 1023), "the identity is not the file's first line");

  // The device is found on this volume, and on no other.
  const std::filesystem::path other = dir.File("other");
  std::filesystem::create_directories(other);
  const auto found = FindConnectedDevice(*identity, other, {other, volume});
  CORVANE_FUZZ_CHECK(found && *found == volume, "the device was not found on its volume");
  CORVANE_FUZZ_CHECK(!FindConnectedDevice(*identity + "x", {}, {other, volume}),
                     "another identity was found on the volume");
}

inline void CheckMountTable(const ScratchDir& dir, std::string_view bytes) {
  const auto inRemovablePlace = [](const std::string& point) {
    for (std::string_view root : {"/media", "/run/media", "/mnt"})
      if (point == root || (point.starts_with(root) && point.size() > root.size() && point[root.size()] == '/'))
        return true;
    return false;
  };
  const auto points = RemovableMountPoints(bytes);
  for (const auto& point : points)
    CORVANE_FUZZ_CHECK(inRemovablePlace(point.string()), "listed a mount point elsewhere: " + point.string());
  // Read from the file, after the folders the environment names.
  const std::string table = dir.Write("mounts", {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  SystemVolumes volumes(table, [](const char* name) -> std::optional<std::string> {
    if (std::string_view(name) == "CORVANE_VOLUMES") return "/media/first::/media/first:/srv/volume:";
    return std::nullopt;
  });
  const auto listed = volumes.MountedVolumes();
  CORVANE_FUZZ_CHECK(listed.size() >= 2 && listed[0] == "/media/first" && listed[1] == "/srv/volume",
                     "the environment's volumes do not come first");
  for (std::size_t i = 0; i < listed.size(); ++i)
    for (std::size_t j = i + 1; j < listed.size(); ++j)
      CORVANE_FUZZ_CHECK(listed[i] != listed[j], "a volume is listed twice: " + listed[i].string());
}

inline void RunVolumeIdentity(std::span<const std::uint8_t> data) {
  StartInput();
  if (data.empty()) return;
  const ScratchDir& dir = ScratchDir::Get();
  dir.Clear();
  const std::string_view bytes(reinterpret_cast<const char*>(data.data()) + 1, data.size() - 1);
  if (data[0] & 1) CheckMountTable(dir, bytes);
  else CheckIdentityFile(dir, bytes);
  EndInput();
}

}  // namespace corvane::fuzz
