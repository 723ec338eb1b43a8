// The user's folders: home, Documents, the "Corvane" folder with its shared
// "Images" folder, and one folder per sync user with "Archive", "Backup"
// and "Install" inside.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Environment.h"

namespace corvane {

class Folders {
 public:
  virtual ~Folders() = default;

  virtual std::filesystem::path Home() const = 0;
  virtual std::filesystem::path Documents() const = 0;

  // Documents/Corvane and Documents/Corvane/Images.
  std::filesystem::path CorvaneFolder() const { return Documents() / "Corvane"; }
  std::filesystem::path ImagesFolder() const { return CorvaneFolder() / "Images"; }

  // Documents/Corvane/<user>. A user name is one folder name: an empty
  // name, ".", "..", or one holding "/" or a NUL gives an empty path, so
  // that no stored name can point outside the Corvane folder.
  std::filesystem::path UserFolder(std::string_view user) const;
  std::filesystem::path ArchiveFolder(std::string_view user) const { return Sub(user, "Archive"); }
  std::filesystem::path BackupFolder(std::string_view user) const { return Sub(user, "Backup"); }
  std::filesystem::path InstallFolder(std::string_view user) const { return Sub(user, "Install"); }

  // Creates "Corvane" and "Images" when missing; false (with `error`) when
  // either cannot be made.
  bool CreateCorvaneFolders(std::string* error = nullptr) const;
  // Creates the user's folder, then "Archive", "Backup" and "Install" in
  // it. `existed` tells whether the user's folder was there already.
  bool CreateUserFolders(std::string_view user, bool* existed = nullptr,
                         std::string* error = nullptr) const;

  // One folder name the file system takes: not empty, ".", ".." and no
  // longer than its limit for one name.
  static constexpr std::size_t kMaxFolderNameBytes = 255;  // NAME_MAX
  static bool IsUsableFolderName(std::string_view name);

 private:
  std::filesystem::path Sub(std::string_view user, const char* name) const {
    auto folder = UserFolder(user);
    return folder.empty() ? folder : folder / name;
  }
};

// The folders of the person running the program: HOME (else the password
// database's home), and the Documents folder named by XDG_DOCUMENTS_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset), else ~/Documents.
class SystemFolders : public Folders {
 public:
  SystemFolders();
  explicit SystemFolders(EnvironmentLookup environment);

  std::filesystem::path Home() const override;
  std::filesystem::path Documents() const override;

 private:
  EnvironmentLookup environment_;
};

// Fixed folders, for tests and for callers that choose their own place.
class FixedFolders : public Folders {
 public:
  FixedFolders(std::filesystem::path home, std::filesystem::path documents)
      : home_(std::move(home)), documents_(std::move(documents)) {}
  std::filesystem::path Home() const override { return home_; }
  std::filesystem::path Documents() const override { return documents_; }

 private:
  std::filesystem::path home_;
  std::filesystem::path documents_;
};

// The Documents folder named by the text of a user-dirs.dirs file, with
// "$HOME" standing for `home`; empty when the file names none (or names
// the home folder itself, which the file uses for "no such folder").
std::filesystem::path DocumentsFromUserDirs(std::string_view text, const std::filesystem::path& home);

}  // namespace corvane
