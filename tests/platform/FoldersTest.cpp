/*
 * Checks how documents and Corvane folders are found: reading the documents folder out of
 * user-dirs text, SystemFolders resolving home and documents from an environment lookup passed in,
 * FixedFolders building per-user folders and refusing names that would leave the Corvane folder,
 * and creating those folders on disk. Passing the environment in as a function keeps the tests
 * from reading the real one.
 */
#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <map>

#include "FileText.h"
#include "TempDir.h"

namespace corvane {
namespace {

using testing::TempDir;
using testing::WriteText;

// A name in the map returns its value, and any other returns nullopt, as an unset variable would.
// The map is captured by value, so the lookup keeps its own copy.
EnvironmentLookup Env(std::map<std::string, std::string> values) {
  return [values](const char* name) -> std::optional<std::string> {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

TEST(Folders, DocumentsFromUserDirsText) {
  const std::filesystem::path home = "/home/ann";
  // $HOME/ is replaced by home, leading blanks before the key are allowed, and escaped quotes are
  // unescaped. A bare $HOME, a relative path, a commented-out line or empty text all yield an
  // empty path.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/home/ann/Dokumente"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR=\"/data/docs\"\n", "/data/docs"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", "/home/ann/My \"Docs\""},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", ""},           // switched off
      {"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", ""},   // neither $HOME/ nor absolute
      {"#XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", ""},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(DocumentsFromUserDirs(text, home), std::filesystem::path(expected));
  }
}

TEST(Folders, SystemFoldersReadHomeAndTheUserDirsFile) {
  TempDir dir;
  const auto home = dir.path() / "home";
  std::filesystem::create_directories(home / ".config");
  SystemFolders plain(Env({{"HOME", home.string()}}));
  EXPECT_EQ(plain.Home(), home);
  // With no user-dirs file, Documents falls back to home/Documents.
  EXPECT_EQ(plain.Documents(), home / "Documents");  // no user-dirs file

  WriteText(home / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papiers\"\n");
  // The same object sees the file written after it was built, so the file is read again on each
  // call.
  EXPECT_EQ(plain.Documents(), home / "Papiers");
  EXPECT_EQ(plain.CorvaneFolder(), home / "Papiers" / "Corvane");
  EXPECT_EQ(plain.ImagesFolder(), home / "Papiers" / "Corvane" / "Images");

  // XDG_CONFIG_HOME moves the user-dirs file.
  std::filesystem::create_directories(dir.path() / "cfg");
  WriteText(dir.path() / "cfg" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
  SystemFolders moved(Env({{"HOME", home.string()}, {"XDG_CONFIG_HOME", (dir.path() / "cfg").string()}}));
  EXPECT_EQ(moved.Documents(), std::filesystem::path("/srv/docs"));
}

TEST(Folders, UserFoldersStayInsideTheCorvaneFolder) {
  FixedFolders folders("/home/ann", "/home/ann/Documents");
  EXPECT_EQ(folders.UserFolder("Labs iPhone 2"), "/home/ann/Documents/Corvane/Labs iPhone 2");
  EXPECT_EQ(folders.BackupFolder("Lab"), "/home/ann/Documents/Corvane/Lab/Backup");
  EXPECT_EQ(folders.ArchiveFolder("Lab"), "/home/ann/Documents/Corvane/Lab/Archive");
  EXPECT_EQ(folders.InstallFolder("Lab"), "/home/ann/Documents/Corvane/Lab/Install");
  // Empty, ".", "..", names with a slash, and a name holding a NUL all give an empty path. The
  // length 3 keeps the NUL, which a plain literal would cut short.
  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "../x", "a/b", std::string("a\0b", 3)}) {
    EXPECT_TRUE(folders.UserFolder(bad).empty()) << bad;
    EXPECT_TRUE(folders.InstallFolder(bad).empty()) << bad;
  }
}

TEST(Folders, CreatesTheCorvaneAndUserFolders) {
  TempDir dir;
  FixedFolders folders(dir.path(), dir.path() / "Documents");
  ASSERT_TRUE(folders.CreateCorvaneFolders());
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Documents" / "Corvane" / "Images"));

  // existed starts true, so the first call is seen to set it false.
  bool existed = true;
  std::string error;
  ASSERT_TRUE(folders.CreateUserFolders("Lab", &existed, &error)) << error;
  EXPECT_FALSE(existed);
  for (const char* sub : {"Archive", "Backup", "Install"})
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Documents" / "Corvane" / "Lab" / sub)) << sub;
  ASSERT_TRUE(folders.CreateUserFolders("Lab", &existed, &error));
  EXPECT_TRUE(existed);
  // ".." is refused with false and a message in error.
  EXPECT_FALSE(folders.CreateUserFolders("..", &existed, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace corvane
