/*
 * Runs CurlHttpClient against a ScriptedServer that answers each request with a scripted raw reply
 * and records what arrived. The tests cover what goes on the wire, streaming a body into a file,
 * and the flags and error text for cut, malformed, oversized, timed-out, refused and cancelled
 * transfers. They also check that URLs other than http and https are refused. Every failure must
 * leave ok false and error non-empty.
 */
#include "platform/HttpClient.h"

#include <gtest/gtest.h>

#include <thread>

#include "FileText.h"
#include "ScriptedServer.h"
#include "TempDir.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::HttpAnswer;
using testing::RecordedRequest;
using testing::ScriptedAnswer;
using testing::ScriptedServer;

// Gives the same raw reply to every request. hang is passed on to ScriptedAnswer for the tests
// where the server must send nothing.
ScriptedServer::Handler Always(std::string raw, bool hang = false) {
  return [raw, hang](const RecordedRequest&) { return ScriptedAnswer{raw, hang}; };
}

TEST(CurlHttpClient, SendsTheRequestAsGivenAndReadsTheAnswer) {
  ScriptedServer server(Always(HttpAnswer(201, "made")));
  CurlHttpClient client;
  HttpRequest request;
  request.method = "POST";
  request.url = server.Address();
  request.headers = {{"Content-Type", "application/pdb"}};
  // The body starts with a NUL, so its length of 8 is given explicitly; the server must receive
  // all 8 bytes.
  request.body = std::string("\x00\x01 bytes", 8);
  request.noCache = true;
  const HttpResponse response = client.Send(request);
  ASSERT_TRUE(response.ok) << response.error;
  EXPECT_EQ(response.status, 201);
  EXPECT_EQ(response.body, "made");

  const auto sent = server.Requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].target, "/");
  EXPECT_EQ(sent[0].Header("Content-Type"), "application/pdb");
  EXPECT_EQ(sent[0].Header("Cache-Control"), "no-cache");
  // The client must not send an Expect header with the body.
  EXPECT_FALSE(sent[0].HasHeader("Expect"));
  EXPECT_EQ(sent[0].body, request.body);

  // With no method set, the request goes out as GET with an empty body, and without noCache it has
  // no Cache-Control header.
  HttpRequest get;
  get.url = server.Address() + "/GET_VERSION";
  get.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  ASSERT_TRUE(client.Send(get).ok);
  const auto second = server.Requests().at(1);
  EXPECT_EQ(second.method, "GET");
  EXPECT_EQ(second.target, "/GET_VERSION");
  EXPECT_EQ(second.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_FALSE(second.HasHeader("Cache-Control"));
  EXPECT_TRUE(second.body.empty());
}

TEST(CurlHttpClient, StreamsTheBodyIntoAFile) {
  // A 300000-byte body sent with saveTo set goes to the file; response.body stays empty and bytes
  // counts what was written.
  const std::string body(300000, 'x');
  ScriptedServer server(Always(HttpAnswer(200, body, "application/octet-stream")));
  testing::TempDir dir;
  CurlHttpClient client;
  HttpRequest request;
  request.url = server.Address() + "/big";
  request.saveTo = dir.path() / "out";
  const HttpResponse response = client.Send(request);
  ASSERT_TRUE(response.ok) << response.error;
  EXPECT_TRUE(response.body.empty());
  EXPECT_EQ(response.bytes, body.size());
  EXPECT_EQ(testing::ReadText(dir.path() / "out"), body);
}

TEST(CurlHttpClient, FailedTransfersSayWhy) {
  struct Case {
    const char* what;
    std::string raw;
    std::uint64_t cap;
    bool tooLarge;
  };
  // Two chunks of 0x10 = 16 bytes each, 32 bytes in all with no Content-Length. The cap of 20 can
  // therefore only be enforced while reading.
  const std::string chunked =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" "10\r\n0123456789abcdef\r\n"
      "10\r\n0123456789abcdef\r\n0\r\n\r\n";
  // The cases are a body shorter than its Content-Length, a connection closed with no reply, a
  // reply that is not HTTP, and a Content-Length of 200 against a cap of 100. Only the two
  // oversized cases set tooLarge, and the kept body never exceeds the cap.
  const std::vector<Case> cases = {
      {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b", 1000, false},
      {"dropped before an answer", "", 1000, false},
      {"garbage", "not http at all\r\n\r\n", 1000, false},
      {"announced too large", HttpAnswer(200, std::string(200, 'x')), 100, true},
      {"chunked too large", chunked, 20, true},
  };
  CurlHttpClient client;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedServer server(Always(c.raw));
    HttpRequest request;
    request.url = server.Address() + "/GET_DBLIST";
    request.maxAnswerBytes = c.cap;
    const HttpResponse response = client.Send(request);
    EXPECT_FALSE(response.ok);
    EXPECT_FALSE(response.error.empty());
    EXPECT_EQ(response.tooLarge, c.tooLarge);
    EXPECT_LE(response.body.size(), c.cap);
  }
}

TEST(CurlHttpClient, NoAnswerAndNoServer) {
  CurlHttpClient client;
  {
    ScriptedServer server(Always("", true));
    HttpRequest request;
    request.url = server.Address() + "/GET_DEVICENAME";
    // The server never answers, so the 1 s timeout must end the request with timedOut set, well
    // inside 10 s.
    request.timeout = 1s;
    const auto start = std::chrono::steady_clock::now();
    const HttpResponse response = client.Send(request);
    EXPECT_FALSE(response.ok);
    EXPECT_TRUE(response.timedOut) << response.error;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  }
  int freePort;
  {
    ScriptedServer closed(Always(""));
    freePort = closed.Port();
  }
  HttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(freePort) + "/GET_DEVICENAME";
  const HttpResponse refused = client.Send(request);
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("onnect"), std::string::npos) << refused.error;

  // Only http and https are fetched.
  request.url = "file:///etc/hostname";
  EXPECT_FALSE(client.Send(request).ok);
}

TEST(CurlHttpClient, AnotherThreadCancelsARequest) {
  ScriptedServer server(Always("", true));
  CurlHttpClient client;
  // A second thread sets the shared flag after 200 ms. Send must then return with cancelled set
  // and this exact error text, long before the hanging server would let it finish.
  std::atomic<bool> cancel{false};
  HttpRequest request;
  request.url = server.Address() + "/GET_DBLIST";
  request.cancel = &cancel;
  const auto start = std::chrono::steady_clock::now();
  std::thread canceller([&] {
    std::this_thread::sleep_for(200ms);
    cancel = true;
  });
  const HttpResponse response = client.Send(request);
  canceller.join();
  EXPECT_FALSE(response.ok);
  EXPECT_TRUE(response.cancelled);
  EXPECT_EQ(response.error, "the request was cancelled");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

}  // namespace
}  // namespace corvane
