// A save keeps the group of the file it replaces, where the user may give it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <vector>

#include "TempDir.h"
#include "base/AtomicFile.h"

namespace corvane {
namespace {

using testing::TempDir;

// A group the process may give a file other than the one a new file gets:
// any for root, otherwise one of the user's other groups.
std::optional<gid_t> OtherGroup() {
  const gid_t own = ::getegid();
  if (::geteuid() == 0) return own == 65534 ? gid_t{0} : gid_t{65534};
  const int n = ::getgroups(0, nullptr);
  std::vector<gid_t> groups(static_cast<std::size_t>(n > 0 ? n : 0));
  if (n > 0 && ::getgroups(n, groups.data()) == n)
    for (gid_t g : groups)
      if (g != own) return g;
  return std::nullopt;
}

TEST(AtomicFileGroup, AReplacedFileKeepsItsGroupAndMode) {
  const auto group = OtherGroup();
  if (!group) GTEST_SKIP() << "the user has one group only";
  TempDir dir;
  const std::string file = dir / "shared.pdb";
  std::ofstream(file, std::ios::binary) << "old";
  ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), *group), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);

  const std::string bytes = "new contents";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(
      file, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), WriteDevice::Default(),
      &error))
      << error;
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, *group);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
}

}  // namespace
}  // namespace corvane
