// A synchronous HTTP client: one request, one answer, on the calling
// thread. Another thread may abandon a request through its cancel flag.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  // Header fields in the order they are sent.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // How long the request may wait without anything moving (connecting, or
  // no byte sent or received); nothing: the client's default (60 seconds).
  std::optional<std::chrono::milliseconds> timeout;
  // Ask every cache on the way to pass the request on.
  bool noCache = false;
  // The most the answer's body may hold; a larger answer is refused.
  std::uint64_t maxAnswerBytes = 16u << 20;
  // When set, the body is written into this file (created or truncated)
  // instead of kept in memory.
  std::filesystem::path saveTo;
  // Checked while the request runs: true abandons it.
  const std::atomic<bool>* cancel = nullptr;
  // Told the bytes moved so far and the size expected (0 when not known),
  // of the body sent or else of the answer, each time they change.
  std::function<void(std::uint64_t done, std::uint64_t total)> progress;
};

struct HttpResponse {
  // An answer came back whole (any status); false with `error` set when
  // the transfer failed, was cut short, refused or cancelled.
  bool ok = false;
  long status = 0;           // the status code, also of a failed transfer when one came
  std::string body;          // empty when saved to a file
  std::uint64_t bytes = 0;   // bytes of the body received
  std::string error;         // what went wrong, for people
  bool cancelled = false;
  bool tooLarge = false;
  bool timedOut = false;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual HttpResponse Send(const HttpRequest& request) = 0;
};

inline constexpr std::chrono::milliseconds kDefaultHttpTimeout{60000};

// The client on libcurl. Only http and https addresses are fetched, no
// redirect is followed and no proxy is used: the peers are handhelds on the
// local network, addressed directly.
class CurlHttpClient : public HttpClient {
 public:
  CurlHttpClient();
  HttpResponse Send(const HttpRequest& request) override;
};

}  // namespace corvane
