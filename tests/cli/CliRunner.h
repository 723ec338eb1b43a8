// Runs the built corvane-cli and captures what it prints.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::testing {

struct CliResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs corvane-cli with the arguments (each passed as one word).
CliResult RunCli(const std::vector<std::string>& args, const std::string& stdinText = "");

// A fresh folder under the system's temporary folder, removed on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Writes the sample databases into the folder (Contacts.pdb, Inventory.pdb).
void MakeSamples(const TempDir& dir);

}  // namespace corvane::testing
