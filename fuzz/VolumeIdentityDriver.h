// One fuzz input as what a mounted volume is known by and holds: the first
// byte chooses (modulo 3) between the device's identity file on a volume
// (Corvane/Info/deviceid.txt), the system's mount table and a file in the
// volume's application folder; the rest is the file. The identity read is
// at most the file's first line, and the device it names is found on that
// volume; every mount point listed is a folder at or under a place where
// removable volumes are mounted; the device's database list holds the file
// exactly when its header names a database.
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
#include "sync/DatabaseWork.h"
#include "sync/FolderDevice.h"
#include "sync/SyncFileList.h"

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

inline void CheckApplicationFolder(const ScratchDir& dir, std::string_view bytes) {
  const std::filesystem::path volume = dir.File("volume");
  std::filesystem::create_directories(volume / "Corvane" / "Info");
  const std::string identity = "CARD-42\n";
  dir.Write("volume/Corvane/Info/deviceid.txt",
            {reinterpret_cast<const std::uint8_t*>(identity.data()), identity.size()});
  const std::string file = dir.Write("volume/Corvane/Sent.PDB",
                                     {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  FolderDevice device(identity, volume, {volume});
  CORVANE_FUZZ_CHECK(device.Locate(), "the device was not found on its volume");
  SyncFileList list;
  CORVANE_FUZZ_CHECK(device.ReadDatabaseList({}, &list), "the device's databases were not read");
  std::string name;
  const bool database = ReadDatabaseName(file, &name);
  CORVANE_FUZZ_CHECK(list.size() == (database ? 1u : 0u), "the list does not hold just the database");
  if (database) {
    CORVANE_FUZZ_CHECK(list[0].name == name && list[0].file == file, "the list names the file otherwise");
    CORVANE_FUZZ_CHECK(device.TargetFor(file, list) == list[0].file, "a listed database goes elsewhere");
  } else {
    const std::filesystem::path target = device.TargetFor(file, list);
    CORVANE_FUZZ_CHECK(target.parent_path() == device.ApplicationFolder(),
                       "a file would go outside the application folder: " + target.string());
  }
  const SyncFileList install = ReadInstallFiles(volume / "Corvane");
  CORVANE_FUZZ_CHECK(install.size() == 1, "the install list does not hold the file");
}

inline void RunVolumeIdentity(std::span<const std::uint8_t> data) {
  StartInput();
  if (data.empty()) return;
  const ScratchDir& dir = ScratchDir::Get();
  dir.Clear();
  const std::string_view bytes(reinterpret_cast<const char*>(data.data()) + 1, data.size() - 1);
  switch (data[0] % 3) {
    case 0: CheckIdentityFile(dir, bytes); break;
    case 1: CheckMountTable(dir, bytes); break;
    default: CheckApplicationFolder(dir, bytes); break;
  }
  EndInput();
}

}  // namespace corvane::fuzz
