// A scratch folder for fuzz targets that read or write files: one per
// process, /tmp/corvane-fuzz-<pid>-XXXXXX, removed with its contents when the
// process exits normally. A folder left by a process that died (a crash
// stops a fuzzer without running destructors) is removed by the next one.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane::fuzz {

inline constexpr std::string_view kScratchPrefix = "corvane-fuzz-";

class ScratchDir {
 public:
  ScratchDir() {
    RemoveStaleFolders();
    std::string pattern = "/tmp/" + std::string(kScratchPrefix) + std::to_string(::getpid()) + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // The folder of this process, created on first use.
  static ScratchDir& Get() {
    static ScratchDir dir;
    return dir;
  }

  std::string File(std::string_view name) const { return (path_ / name).string(); }

  // Writes `bytes` to the file `name` of the folder and returns its path.
  std::string Write(std::string_view name, std::span<const std::uint8_t> bytes) const {
    const std::string path = File(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
  }

  // Removes every file of the folder (a save may leave a temporary file)
  // except those named `keep`.
  void Clear(std::string_view keep = {}) const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
      if (!keep.empty() && entry.path().filename() == keep) continue;
      std::error_code ignored;
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }

 private:
  // Folders named corvane-fuzz-<pid>-* whose process no longer exists.
  static void RemoveStaleFolders() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/tmp", ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(kScratchPrefix, 0) != 0) continue;
      const std::string rest = name.substr(kScratchPrefix.size());
      const std::size_t dash = rest.find('-');
      if (dash == 0 || dash == std::string::npos) continue;
      if (rest.find_first_not_of("0123456789") != dash) continue;
      const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
      if (pid <= 0 || pid == ::getpid()) continue;
      if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
      std::error_code ignored;
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }

  std::filesystem::path path_;
};

}  // namespace corvane::fuzz
