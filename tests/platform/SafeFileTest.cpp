#include "platform/SafeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TempDir.h"

namespace corvane {
namespace {

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// A replaced file keeps its own mode, even bits the umask would remove; a
// new one gets rw-rw-rw- narrowed by the umask, and the umask itself is left
// as it was (other threads create files meanwhile).
TEST(SafeFile, ReplacedFileKeepsItsModeAndNewFileFollowsTheUmask) {
  testing::TempDir folder;
  const auto kept = folder.path() / "kept.json";
  const auto fresh = folder.path() / "fresh.json";
  std::string error;
  ASSERT_TRUE(ReplaceFileContents(kept, "old", &error)) << error;
  ASSERT_EQ(::chmod(kept.c_str(), 0664), 0);

  const mode_t previous = ::umask(027);
  const bool replaced = ReplaceFileContents(kept, "new", &error);
  const bool created = ReplaceFileContents(fresh, "new", &error);
  const mode_t during = ::umask(previous);

  ASSERT_TRUE(replaced && created) << error;
  EXPECT_EQ(during, 027u);
  EXPECT_EQ(ModeOf(kept), 0664u);
  EXPECT_EQ(ModeOf(fresh), 0640u);
  std::string text;
  ASSERT_TRUE(ReadFileContents(kept, 100, text, &error)) << error;
  EXPECT_EQ(text, "new");
  // Nothing but the two files is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

}  // namespace
}  // namespace corvane
