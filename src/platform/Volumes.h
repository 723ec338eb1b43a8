// The mounted removable volumes on which a handheld's storage can appear.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/Environment.h"

namespace corvane {

class Volumes {
 public:
  virtual ~Volumes() = default;
  // The volumes' folders, in the order they are to be searched.
  virtual std::vector<std::filesystem::path> MountedVolumes() const = 0;
};

// The folders named in CORVANE_VOLUMES (colon-separated, empty entries
// skipped), then the mount points of the mount table (/proc/self/mounts)
// at or under /media, /run/media and /mnt, in mount order. A folder is
// listed once, at its first place.
class SystemVolumes : public Volumes {
 public:
  SystemVolumes();
  SystemVolumes(std::filesystem::path mountTable, EnvironmentLookup environment);

  std::vector<std::filesystem::path> MountedVolumes() const override;

 private:
  std::filesystem::path mountTable_;
  EnvironmentLookup environment_;
};

// Fixed volumes, for tests.
class FixedVolumes : public Volumes {
 public:
  explicit FixedVolumes(std::vector<std::filesystem::path> volumes) : volumes_(std::move(volumes)) {}
  std::vector<std::filesystem::path> MountedVolumes() const override { return volumes_; }

 private:
  std::vector<std::filesystem::path> volumes_;
};

// The removable mount points of a mount table's text (the format of
// /proc/self/mounts, with its octal escapes), in order.
std::vector<std::filesystem::path> RemovableMountPoints(std::string_view mountTable);

}  // namespace corvane
