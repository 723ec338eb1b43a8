/*
 * Tests how removable mount points are picked from mount-table text and how SystemVolumes puts the
 * folders named in an environment variable ahead of those read from a table file.
 */
#include "platform/Volumes.h"

#include <gtest/gtest.h>

#include "FileText.h"
#include "TempDir.h"

namespace corvane {
namespace {

using Paths = std::vector<std::filesystem::path>;

TEST(Volumes, RemovableMountPointsInMountOrder) {
  // Only paths under /media, /run/media and /mnt are kept, with the octal escapes for space and
  // backslash decoded; the root, pseudo file systems, a look-alike prefix, a home folder and a
  // malformed line are dropped.
  const std::string table =
      "sysfs /sys sysfs rw,nosuid 0 0\n"
      "/dev/sdb1 /run/media/ann/CARD vfat rw 0 0\n"
      "/dev/sda1 / ext4 rw 0 0\n"
      "/dev/sdc1 /media/ann/My\\040Phone vfat rw 0 0\n"
      "/dev/sdd1 /mnt vfat rw 0 0\n"
      "/dev/sde1 /mediaextra vfat rw 0 0\n"       // not under /media
      "/dev/sdf1 /home/ann/mnt vfat rw 0 0\n"
      "/dev/sdb1 /run/media/ann/CARD vfat rw 0 0\n"  // mounted over itself: listed once
      "broken-line\n"
      "/dev/sdg1 /mnt/back\\134slash vfat rw 0 0\n";
  EXPECT_EQ(RemovableMountPoints(table),
            (Paths{"/run/media/ann/CARD", "/media/ann/My Phone", "/mnt", "/mnt/back\\slash"}));
}

TEST(Volumes, ListedFoldersComeFirst) {
  testing::TempDir dir;
  const auto table = dir.path() / "mounts";
  testing::WriteText(table, "/dev/sdb1 /media/ann/CARD vfat rw 0 0\n/dev/sdc1 /mnt/x vfat rw 0 0\n");
  auto env = [](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "CORVANE_VOLUMES") return "/tmp/phone::/mnt/x:/tmp/card";
    return std::nullopt;
  };
  // The variable is colon-separated: its empty field is skipped, and /mnt/x, which is also in the
  // table, appears once, at the variable's position.
  SystemVolumes volumes(table, env);
  EXPECT_EQ(volumes.MountedVolumes(), (Paths{"/tmp/phone", "/mnt/x", "/tmp/card", "/media/ann/CARD"}));

  // Without the variable and without a readable table there are none.
  SystemVolumes none(dir.path() / "missing", [](const char*) { return std::optional<std::string>(); });
  EXPECT_TRUE(none.MountedVolumes().empty());
}

}  // namespace
}  // namespace corvane
