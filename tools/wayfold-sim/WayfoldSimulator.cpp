/*
 * Runs the simulated handheld's HTTP service on 127.0.0.1. Start checks the folder, caps request
 * bodies, registers the routes, binds, and then serves on a thread of its own until Stop. Every
 * route that reads or writes the folder holds folderMutex_, so listings, downloads and uploads run
 * one at a time. Listings and uploads go through the sim folder helpers, and downloads are read
 * under the same byte cap as uploads.
 */
#include "WayfoldSimulator.h"

#include <httplib.h>

#include <chrono>

#include "SimulatorFolder.h"
#include "platform/SafeFile.h"

namespace corvane {

WayfoldSimulator::WayfoldSimulator(WayfoldSimulatorOptions options)
    : options_(std::move(options)), server_(std::make_unique<httplib::Server>()) {}

WayfoldSimulator::~WayfoldSimulator() { Stop(); }

void WayfoldSimulator::AddRoutes() {
  using httplib::Request;
  using httplib::Response;
  // The handlers capture this reference into options_; it stays valid because the destructor stops
  // and joins the serving thread before members are destroyed.
  const auto& folder = options_.folder;
  auto text = [](Response& res, const std::string& body) { res.set_content(body, "text/plain"); };

  server_->Get("/GET_DEVICENAME", [this, text](const Request&, Response& res) {
    text(res, options_.deviceName);
  });
  server_->Get("/GET_VERSION", [this, text](const Request&, Response& res) {
    text(res, "Corvane Wayfold Version: " + options_.version);
  });
  server_->Get("/GET_DBLIST", [this, &folder, text](const Request&, Response& res) {
    std::lock_guard lock(folderMutex_);
    std::string body;
    for (const auto& file : sim::ListFolder(folder))
      if (file.kind == sim::FileKind::kDatabase) body += sim::ListLine(file.name, "/Documents/" + file.file);
    text(res, body);
  });
  server_->Get("/GET_FORMSLIST", [this, &folder, text](const Request&, Response& res) {
    std::lock_guard lock(folderMutex_);
    std::string body;
    for (const auto& file : sim::ListFolder(folder))
      if (file.kind == sim::FileKind::kForms) body += sim::ListLine(file.name, "/Documents/" + file.file);
    text(res, body);
  });
  server_->Get("/allimageslist.txt", [this, &folder, text](const Request&, Response& res) {
    std::lock_guard lock(folderMutex_);
    std::string body;
    for (const auto& name : sim::ListImages(folder)) body += sim::ListLine(name, "");
    text(res, body);
  });
  // Any other name: a file of the folder, or an image.
  server_->Get(R"(/(.+))", [this, &folder](const Request& req, Response& res) {
    std::lock_guard lock(folderMutex_);
    // The capture is the path after the leading slash, so "/survey.db" gives "survey.db".
    // FindServedFile turns away names that are not plain.
    const std::string name = req.matches[1];
    std::string bytes, error;
    const auto file = sim::FindServedFile(folder, name);
    // A missing file and any read failure both answer 404; the read error text is not sent.
    if (!file || !ReadFileContents(*file, options_.maxUploadBytes, bytes, &error)) {
      res.status = 404;
      res.set_content("Not Found", "text/plain");
      return;
    }
    res.set_content(std::move(bytes), "application/octet-stream");
  });
  server_->Post("/", [this, &folder](const Request& req, Response& res) {
    std::lock_guard lock(folderMutex_);
    std::string stored, error;
    // The upload's error message goes back as the body of the 400.
    if (!sim::StoreUpload(folder, req.body, &stored, &error)) {
      res.status = 400;
      res.set_content(error, "text/plain");
      return;
    }
    res.set_content("Installed " + stored, "text/plain");
  });
}

bool WayfoldSimulator::Start(std::string* error) {
  std::error_code ec;
  if (!std::filesystem::is_directory(options_.folder, ec)) {
    if (error) *error = options_.folder.string() + " is not a folder";
    return false;
  }
  // httplib refuses any body over this length before a handler runs.
  server_->set_payload_max_length(options_.maxUploadBytes);
  AddRoutes();
  if (options_.port == 0) {
    // bind_to_any_port returns the chosen port, or -1, so Port and Address report the real port
    // even when 0 was asked for.
    port_ = server_->bind_to_any_port("127.0.0.1");
  } else {
    port_ = server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1;
  }
  if (port_ <= 0) {
    if (error) *error = "cannot listen on 127.0.0.1 port " + std::to_string(options_.port);
    // Reset so Port never reports -1 after a failed bind.
    port_ = 0;
    return false;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  return true;
}

void WayfoldSimulator::Stop() {
  // Returns at once if Start never launched the thread, or if Stop already ran; the destructor
  // relies on this.
  if (!thread_.joinable()) return;
  // A stop that comes before the serving thread has begun would be missed;
  // wait for it (briefly) first.
  for (int i = 0; i < 500 && !server_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Reached after is_running, or after 500 waits of 10 ms (5 s).
  server_->stop();
  thread_.join();
}

}  // namespace corvane
