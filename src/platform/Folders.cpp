/*
 * Builds the program's folder layout and finds the user's home and Documents folders. Folders
 * derives every Corvane path from Documents(), so the Corvane folder, the user folders and their
 * subfolders follow whatever a subclass returns. SystemFolders takes Home from HOME or the
 * password database, and Documents from user-dirs.dirs through DocumentsFromUserDirs. Creation
 * goes parent first: CreateCorvaneFolders makes the Corvane folder and then Images, and
 * CreateUserFolders makes the user's folder and then its three subfolders, each stopping at the
 * first failure with the message in `error`.
 */
#include "platform/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <sstream>
#include <vector>

#include "platform/SafeFile.h"

namespace corvane {
namespace {

// Makes one folder whose parent must already exist. create_directory returning false without an
// error code means the folder was there already, which is what `existed` reports.
bool MakeFolder(const std::filesystem::path& folder, bool* existed, std::string* error) {
  std::error_code ec;
  const bool made = std::filesystem::create_directory(folder, ec);
  if (ec) {
    if (error) *error = "cannot create the folder " + folder.string() + ": " + ec.message();
    return false;
  }
  if (existed) *existed = !made;
  return true;
}

// The value of a user-dirs.dirs line: the text between the quotes with its
// backslash escapes undone.
std::string Unquote(std::string_view value) {
  std::string out;
  // A value that does not start with a quote gives an empty string, which DocumentsFromUserDirs
  // matches to no case, so an unquoted line leaves its result unchanged.
  if (value.empty() || value.front() != '"') return out;
  for (std::size_t i = 1; i < value.size(); ++i) {
    char c = value[i];
    if (c == '"') break;
    // A backslash makes the next character literal, so "a\"b" gives a"b; a backslash as the last
    // character is kept.
    if (c == '\\' && i + 1 < value.size()) c = value[++i];
    out.push_back(c);
  }
  return out;
}

}  // namespace

bool Folders::IsUsableFolderName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxFolderNameBytes && name != "." && name != ".." &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::filesystem::path Folders::UserFolder(std::string_view user) const {
  if (!IsUsableFolderName(user)) return {};
  return CorvaneFolder() / std::string(user);
}

bool Folders::CreateCorvaneFolders(std::string* error) const {
  std::error_code ec;
  // create_directories also makes Documents when it is missing; folders that already exist are not
  // an error.
  std::filesystem::create_directories(CorvaneFolder(), ec);
  if (ec) {
    if (error) *error = "cannot create the folder " + CorvaneFolder().string() + ": " + ec.message();
    return false;
  }
  return MakeFolder(ImagesFolder(), nullptr, error);
}

bool Folders::CreateUserFolders(std::string_view user, bool* existed, std::string* error) const {
  const auto folder = UserFolder(user);
  if (folder.empty()) {
    if (error) *error = "\"" + std::string(user) + "\" cannot be used as a folder name";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(CorvaneFolder(), ec);
  // `existed` is passed only for the user's folder, so it says nothing about the three subfolders.
  if (!MakeFolder(folder, existed, error)) return false;
  for (const char* sub : {"Archive", "Backup", "Install"})
    if (!MakeFolder(folder / sub, nullptr, error)) return false;
  return true;
}

std::filesystem::path DocumentsFromUserDirs(std::string_view text, const std::filesystem::path& home) {
  std::filesystem::path found;
  std::istringstream lines{std::string(text)};
  // Every line is scanned and the last XDG_DOCUMENTS_DIR line wins; blank lines and lines starting
  // with # after leading blanks or tabs are skipped.
  for (std::string line; std::getline(lines, line);) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::string_view rest = std::string_view(line).substr(start);
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    if (!rest.starts_with(kKey)) continue;
    const std::string value = Unquote(rest.substr(kKey.size()));
    // Worked: with home /home/ann, "$HOME/Papers" gives /home/ann/Papers (substr(6) drops
    // "$HOME/"), "/data/docs" is taken as is, and "$HOME" clears the result; any other form, such
    // as a relative path, keeps the earlier result.
    if (value == "$HOME" || value == "$HOME/") {
      found.clear();  // the folder is switched off
    } else if (value.starts_with("$HOME/")) {
      found = home / value.substr(6);
    } else if (!value.empty() && value.front() == '/') {
      found = value;
    }
  }
  return found;
}

SystemFolders::SystemFolders() : SystemFolders(&ProcessEnvironment) {}

SystemFolders::SystemFolders(EnvironmentLookup environment) : environment_(std::move(environment)) {}

std::filesystem::path SystemFolders::Home() const {
  // HOME is used only when it is absolute; otherwise the password entry of the real user id is
  // read into a 16 KiB buffer, and "/" is returned when both fail.
  if (auto home = environment_("HOME"); home && !home->empty() && home->front() == '/') return *home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
      result->pw_dir)
    return result->pw_dir;
  return "/";
}

std::filesystem::path SystemFolders::Documents() const {
  const auto home = Home();
  std::filesystem::path config = home / ".config";
  // XDG_CONFIG_HOME replaces ~/.config only when it is absolute.
  if (auto xdg = environment_("XDG_CONFIG_HOME"); xdg && !xdg->empty() && xdg->front() == '/')
    config = *xdg;
  std::string text;
  // The file is read up to 1 MiB; a missing or unreadable file, or one naming no folder, falls
  // back to home/Documents.
  if (ReadFileContents(config / "user-dirs.dirs", 1 << 20, text, nullptr)) {
    auto documents = DocumentsFromUserDirs(text, home);
    if (!documents.empty()) return documents;
  }
  return home / "Documents";
}

}  // namespace corvane
