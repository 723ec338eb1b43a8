// A tiny HTTP peer on 127.0.0.1 for tests: it records each request exactly
// as it arrived and answers with raw bytes chosen by the test, so that
// answers a real server would never give (cut short, dropped, never sent)
// can be played. One connection at a time; every wait is bounded.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace corvane::testing {

struct RecordedRequest {
  std::string method;
  std::string target;  // as sent on the request line
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The value of a header (case-insensitive name), or "" when absent.
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
};

struct ScriptedAnswer {
  std::string raw;      // bytes sent back, then the connection is closed
  bool hang = false;    // send `raw`, then wait until the server stops
};

// A whole answer with a status, body and Content-Length.
std::string HttpAnswer(int status, const std::string& body,
                       const std::string& contentType = "text/plain");

class ScriptedServer {
 public:
  using Handler = std::function<ScriptedAnswer(const RecordedRequest&)>;
  explicit ScriptedServer(Handler handler);
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  int Port() const { return port_; }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<RecordedRequest> Requests() const;

 private:
  void Serve();
  void Answer(int client);

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
  std::thread thread_;
};

}  // namespace corvane::testing
