/*
 * Runs a loopback HTTP peer on a background thread that takes one connection at a time. For each
 * it parses the request line, headers and a Content-Length body, records the request under a
 * mutex, and sends back whatever bytes the handler chose. The constructor binds an ephemeral port
 * and starts Serve; the destructor sets stop_ and joins, relying on Serve and the hang wait to
 * notice stop_ within their short waits. Requests() copies the record under the same mutex, so a
 * test may read while the thread appends.
 */
#include "ScriptedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace corvane::testing {
namespace {

std::string Lower(std::string s) {
  // tolower expects values representable as unsigned char, so a byte above 0x7F is cast before the
  // call rather than passed as a negative char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Reads until `done` says the bytes are complete, the peer closes, or
// five seconds pass.
bool ReadSome(int fd, std::string& into) {
  pollfd p{fd, POLLIN, 0};
  // Waits at most 5 seconds; timeout, error, or a peer that closed (recv returns 0) all give
  // false.
  if (::poll(&p, 1, 5000) <= 0) return false;
  char chunk[65536];
  const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
  if (n <= 0) return false;
  into.append(chunk, static_cast<std::size_t>(n));
  return true;
}

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const {
  for (const auto& [k, v] : headers)
    if (Lower(k) == Lower(name)) return v;
  return "";
}

bool RecordedRequest::HasHeader(const std::string& name) const {
  for (const auto& [k, v] : headers)
    if (Lower(k) == Lower(name)) return true;
  return false;
}

std::string HttpAnswer(int status, const std::string& body, const std::string& contentType) {
  return "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Type: " + contentType +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

ScriptedServer::ScriptedServer(Handler handler) : handler_(std::move(handler)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, which getsockname reads back for port_.
  address.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 8) != 0)
    throw std::runtime_error("bind");
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

ScriptedServer::~ScriptedServer() {
  // Serve looks at stop_ after every 50 ms poll and the hang wait after every 20 ms sleep, so the
  // join returns shortly after a connection ends.
  stop_ = true;
  thread_.join();
  ::close(listener_);
}

std::vector<RecordedRequest> ScriptedServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void ScriptedServer::Serve() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    // The short timeout exists only so that stop_ is checked again.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Answer(client);
    ::close(client);
  }
}

void ScriptedServer::Answer(int client) {
  std::string data;
  std::size_t headerEnd;
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos)
    if (data.size() > (1u << 20) || !ReadSome(client, data)) return;
  RecordedRequest request;
  std::size_t lineEnd = data.find("\r\n");
  const std::string requestLine = data.substr(0, lineEnd);
  const auto firstSpace = requestLine.find(' ');
  const auto lastSpace = requestLine.rfind(' ');
  request.method = requestLine.substr(0, firstSpace);
  // The target is everything between the first and last space, e.g. "GET /a b HTTP/1.1" gives "/a
  // b".
  request.target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
  std::size_t pos = lineEnd + 2;
  while (pos < headerEnd) {
    lineEnd = data.find("\r\n", pos);
    const std::string line = data.substr(pos, lineEnd - pos);
    const auto colon = line.find(':');
    // Leading spaces are stripped from the value; a line without a colon records the whole line as
    // the name with an empty value.
    std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    request.headers.emplace_back(line.substr(0, colon), value);
    pos = lineEnd + 2;
  }
  // Without the header, Header returns "" and strtoull gives 0, so no body is waited for.
  const std::size_t length = std::strtoull(request.Header("Content-Length").c_str(), nullptr, 10);
  request.body = data.substr(headerEnd + 4);
  // Body reads stop on timeout or close, so a short body is still recorded as it arrived.
  while (request.body.size() < length)
    if (!ReadSome(client, request.body)) break;
  {
    // The request is recorded before the handler runs, so a test sees it even when the answer
    // hangs.
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  const ScriptedAnswer answer = handler_(request);
  std::size_t sent = 0;
  while (sent < answer.raw.size()) {
    // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE in the test process.
    const ssize_t n = ::send(client, answer.raw.data() + sent, answer.raw.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  // A hanging answer holds the connection open for at most 20 seconds, or until the server stops.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (answer.hang && !stop_ && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

}  // namespace corvane::testing
