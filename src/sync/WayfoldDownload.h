// One file fetched from the handheld's web service without ever damaging
// the desktop's copy: the answer goes to a temporary file beside the
// target, which replaces the target only when the status is 200, the
// transfer completed and the bytes are what was asked for (a database
// file the storage layer opens, a forms file the forms reader reads, any
// bytes for an image). Otherwise the target is left as it was.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/HttpClient.h"
#include "platform/SystemLog.h"

namespace corvane {

// The largest file the database format allows: the header, 65535 record
// entries and 65535 records of at most 65535 bytes each.
inline constexpr std::uint64_t kMaxDeviceFileBytes =
    78 + 2 + 65535ull * 8 + 65535ull * 65535ull;

enum class DeviceFileKind { kDatabase, kForms, kImage };

class WayfoldDownload {
 public:
  // `cancel` (none: never) stops the request; `progress` is told the bytes
  // of a database as they come.
  WayfoldDownload(HttpClient& http, std::string baseAddress, LogFunction log,
                  const std::atomic<bool>* cancel,
                  std::function<void(std::uint64_t, std::uint64_t)> progress);

  // The device file of that name (engine text, sent as the device gave
  // it), fetched to `target`. False, with the reason logged, when the name
  // is not a plain file name or the answer is not a file of that kind.
  bool Fetch(std::string_view deviceFileName, const std::filesystem::path& target,
             DeviceFileKind kind) const;

 private:
  void Log(const std::string& line) const {
    if (log_) log_(line);
  }

  HttpClient& http_;
  std::string base_;
  LogFunction log_;
  const std::atomic<bool>* cancel_;
  std::function<void(std::uint64_t, std::uint64_t)> progress_;
};

}  // namespace corvane
