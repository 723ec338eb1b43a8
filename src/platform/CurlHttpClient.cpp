#include <curl/curl.h>

#include <cstdio>
#include <memory>

#include "platform/HttpClient.h"

namespace corvane {
namespace {

// libcurl's global set-up, done once before the first transfer (thread-safe
// through the static's initialisation).
void InitCurlOnce() {
  static const bool done = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)done;
}

struct Transfer {
  const HttpRequest* request = nullptr;
  HttpResponse* response = nullptr;
  std::FILE* file = nullptr;
  bool writeFailed = false;
  std::chrono::steady_clock::time_point lastMove;
  curl_off_t lastCount = -1;
  std::chrono::milliseconds idleLimit{0};
};

std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t->response->bytes + n > t->request->maxAnswerBytes) {
    t->response->tooLarge = true;
    return 0;  // ends the transfer
  }
  if (t->file) {
    if (std::fwrite(data, 1, n, t->file) != n) {
      t->writeFailed = true;
      return 0;
    }
  } else {
    t->response->body.append(data, n);
  }
  t->response->bytes += n;
  return n;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
  auto* t = static_cast<Transfer*>(user);
  if (t->request->cancel && t->request->cancel->load()) {
    t->response->cancelled = true;
    return 1;
  }
  const auto now = std::chrono::steady_clock::now();
  const curl_off_t moved = dlnow + ulnow;
  if (moved != t->lastCount) {
    t->lastCount = moved;
    t->lastMove = now;
    if (t->request->progress) {
      const bool sending = ultotal > 0;
      const curl_off_t done = sending ? ulnow : dlnow;
      const curl_off_t total = sending ? ultotal : dltotal;
      t->request->progress(static_cast<std::uint64_t>(done < 0 ? 0 : done),
                           static_cast<std::uint64_t>(total < 0 ? 0 : total));
    }
  } else if (now - t->lastMove > t->idleLimit) {
    t->response->timedOut = true;
    return 1;
  }
  return 0;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

CurlHttpClient::CurlHttpClient() { InitCurlOnce(); }

HttpResponse CurlHttpClient::Send(const HttpRequest& request) {
  HttpResponse response;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    response.error = "the HTTP library could not start a transfer";
    return response;
  }
  std::unique_ptr<std::FILE, FileCloser> file;
  if (!request.saveTo.empty()) {
    file.reset(std::fopen(request.saveTo.c_str(), "wb"));
    if (!file) {
      response.error = "cannot write " + request.saveTo.string();
      return response;
    }
  }
  Transfer transfer;
  transfer.request = &request;
  transfer.response = &response;
  transfer.file = file.get();
  transfer.idleLimit = request.timeout.value_or(kDefaultHttpTimeout);
  transfer.lastMove = std::chrono::steady_clock::now();

  // Header fields as given; curl's own "Expect: 100-continue" is turned off
  // (handhelds do not answer it, which would hold every upload a second).
  curl_slist* list = nullptr;
  for (const auto& [name, value] : request.headers)
    list = curl_slist_append(list, (name + ": " + value).c_str());
  if (request.noCache) {
    list = curl_slist_append(list, "Cache-Control: no-cache");
    list = curl_slist_append(list, "Pragma: no-cache");
  }
  list = curl_slist_append(list, "Expect:");
  std::unique_ptr<curl_slist, SlistDeleter> headers(list);

  char errorText[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(transfer.idleLimit.count()));
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxAnswerBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnData);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  const bool sendsBody = !request.body.empty() || request.method == "POST" || request.method == "PUT";
  if (request.method == "HEAD") {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else if (sendsBody) {
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
    if (request.method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  } else if (request.method != "GET") {
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  const CURLcode result = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  bool flushed = true;
  if (file) {
    flushed = std::fflush(file.get()) == 0;
    file.reset();
  }
  if (result == CURLE_OK && flushed && !transfer.writeFailed) {
    response.ok = true;
    return response;
  }
  const std::string size = std::to_string(request.maxAnswerBytes);
  if (response.cancelled) {
    response.error = "the request was cancelled";
  } else if (response.timedOut || result == CURLE_OPERATION_TIMEDOUT) {
    response.timedOut = true;
    response.error = "the request timed out";
  } else if (response.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    response.tooLarge = true;
    response.error = "the answer is larger than the " + size + " bytes allowed";
  } else if (transfer.writeFailed || !flushed) {
    response.error = "cannot write " + request.saveTo.string();
  } else if (errorText[0] != '\0') {
    response.error = std::string(curl_easy_strerror(result)) + ": " + errorText;
  } else {
    response.error = curl_easy_strerror(result);
  }
  return response;
}

}  // namespace corvane
