// A simulated handheld: serves a folder over the handheld's web service on
// 127.0.0.1 only. The databases and forms files are the files of the folder
// whose header says so; the images are the files of its "images" folder.
// An uploaded database or forms file replaces the file holding the same
// header name (or becomes a new file), atomically. Nothing outside the
// folder is ever read or written: names from requests must be plain file
// names, and links are not followed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace corvane {

struct WayfoldSimulatorOptions {
  std::filesystem::path folder;
  std::string deviceName = "Corvane Simulator";
  std::string version = "4.1.0";
  int port = 8080;  // 0: any free port
  std::uint64_t maxUploadBytes = 256u << 20;
};

class WayfoldSimulator {
 public:
  explicit WayfoldSimulator(WayfoldSimulatorOptions options);
  ~WayfoldSimulator();
  WayfoldSimulator(const WayfoldSimulator&) = delete;
  WayfoldSimulator& operator=(const WayfoldSimulator&) = delete;

  // Binds 127.0.0.1 and serves on a thread of its own; false with `error`
  // when the folder is not there or the port cannot be had.
  bool Start(std::string* error);
  void Stop();

  int Port() const { return port_; }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  void AddRoutes();

  WayfoldSimulatorOptions options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::mutex folderMutex_;  // one upload or listing at a time
  int port_ = 0;
};

}  // namespace corvane
