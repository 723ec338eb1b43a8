/*
 * Sends HTTP requests through libcurl's easy interface, with libcurl opened at run time by dlopen
 * and its functions kept in a process-wide table. Send makes one easy handle per request, sets its
 * headers and options, and hands one Transfer record to two callbacks. OnData stores the answer in
 * memory or in a file and enforces the size cap. OnProgress handles cancellation, progress reports
 * and the idle timeout. After the transfer, Send flushes and closes any file and turns the
 * callbacks' flags and curl's result into one error message, checked in a fixed order.
 */
#include <curl/curl.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/HttpClient.h"

namespace corvane {
namespace {

// libcurl is loaded by name when the first client is made, not when the
// program starts: most runs of the command line never talk to a device,
// and loading the library with the thirty-odd libraries it needs would cost
// each of them a few milliseconds before anything else is done.
struct CurlLibrary {
  // Each pointer has the exact type of curl's own declaration, so calls through the table match
  // the header's signatures.
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_perform) easy_perform = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_strerror) easy_strerror = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
  // True only when the library opened and all nine functions were found.
  bool loaded = false;
};

// Casts the symbol dlsym finds to the pointer type; returns false when the name is missing.
template <typename F>
bool Find(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(::dlsym(library, name));
  return function != nullptr;
}

// The library, loaded and set up once (thread-safe through the static's
// initialisation) and kept for the life of the process.
const CurlLibrary& Curl() {
  static const CurlLibrary curl = [] {
    CurlLibrary c;
    // RTLD_NOW resolves every symbol at once, and RTLD_LOCAL keeps them out of the global symbol
    // table. If opening fails, the table stays unloaded and each Send reports that.
    void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) return c;
    // The && chain stops at the first missing function, leaving `loaded` false.
    c.loaded = Find(library, "curl_global_init", c.global_init) && Find(library, "curl_easy_init", c.easy_init) &&
               Find(library, "curl_easy_setopt", c.easy_setopt) &&
               Find(library, "curl_easy_perform", c.easy_perform) &&
               Find(library, "curl_easy_getinfo", c.easy_getinfo) &&
               Find(library, "curl_easy_cleanup", c.easy_cleanup) &&
               Find(library, "curl_easy_strerror", c.easy_strerror) &&
               Find(library, "curl_slist_append", c.slist_append) &&
               Find(library, "curl_slist_free_all", c.slist_free_all);
    // Global setup runs once, and only when every function was found.
    if (c.loaded) c.global_init(CURL_GLOBAL_DEFAULT);
    return c;
  }();
  return curl;
}

// State shared between Send and the two callbacks through curl's user-data pointer; it lives on
// Send's stack for the whole transfer.
struct Transfer {
  const HttpRequest* request = nullptr;
  HttpResponse* response = nullptr;
  std::FILE* file = nullptr;
  bool writeFailed = false;
  int writeErrno = 0;  // the system's reason for the failed write
  std::chrono::steady_clock::time_point lastMove;
  // Starts at -1 so the first progress call, whose count is at least 0, counts as movement: it
  // restarts the idle clock and gives the first progress report.
  curl_off_t lastCount = -1;
  std::chrono::milliseconds idleLimit{0};
};

// Returning anything but n makes curl end the transfer with a write error. With maxAnswerBytes
// 1000, 900 bytes already received and a 200-byte chunk, the total of 1100 exceeds the cap, so
// none of the chunk is kept and tooLarge is set.
std::size_t OnData(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t->response->bytes + n > t->request->maxAnswerBytes) {
    t->response->tooLarge = true;
    return 0;  // ends the transfer
  }
  if (t->file) {
    // Cleared so that an fwrite failing without setting errno records 0, not an older value.
    errno = 0;
    if (std::fwrite(data, 1, n, t->file) != n) {
      t->writeFailed = true;
      t->writeErrno = errno;
      return 0;
    }
  } else {
    t->response->body.append(data, n);
  }
  t->response->bytes += n;
  return n;
}

// A nonzero return aborts the transfer; the flags set here tell Send why.
int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
  auto* t = static_cast<Transfer*>(user);
  if (t->request->cancel && t->request->cancel->load()) {
    t->response->cancelled = true;
    return 1;
  }
  const auto now = std::chrono::steady_clock::now();
  // Bytes moved in either direction count. With an idle limit of 30 seconds, 31 seconds with the
  // sum unchanged sets timedOut.
  const curl_off_t moved = dlnow + ulnow;
  if (moved != t->lastCount) {
    t->lastCount = moved;
    t->lastMove = now;
    if (t->request->progress) {
      // An upload with a known size reports upload progress; anything else reports download
      // progress. Negative values are reported as 0.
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

// These call through the loaded table and only ever receive objects that the table's own functions
// made.
struct CurlDeleter {
  void operator()(CURL* c) const { Curl().easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { Curl().slist_free_all(l); }
};
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

// Loads the library when the client is made, so the cost falls there rather than on the first
// request.
CurlHttpClient::CurlHttpClient() { (void)Curl(); }

HttpResponse CurlHttpClient::Send(const HttpRequest& request) {
  HttpResponse response;
  const CurlLibrary& lib = Curl();
  if (!lib.loaded) {
    response.error = "the HTTP library (libcurl.so.4) could not be loaded";
    return response;
  }
  std::unique_ptr<CURL, CurlDeleter> curl(lib.easy_init());
  if (!curl) {
    response.error = "the HTTP library could not start a transfer";
    return response;
  }
  std::unique_ptr<std::FILE, FileCloser> file;
  if (!request.saveTo.empty()) {
    // The file is opened, and truncated, before any network traffic, so an unwritable path fails
    // without contacting the device.
    file.reset(std::fopen(request.saveTo.c_str(), "wb"));
    if (!file) {
      response.error = "cannot write " + request.saveTo.string() + ": " + std::strerror(errno);
      return response;
    }
  }
  Transfer transfer;
  transfer.request = &request;
  transfer.response = &response;
  transfer.file = file.get();
  // One value serves as both the idle limit in OnProgress and curl's connect timeout.
  transfer.idleLimit = request.timeout.value_or(kDefaultHttpTimeout);
  transfer.lastMove = std::chrono::steady_clock::now();

  // Header fields as given; curl's own "Expect: 100-continue" is turned off
  // (handhelds do not answer it, which would hold every upload a second).
  curl_slist* list = nullptr;
  for (const auto& [name, value] : request.headers)
    list = lib.slist_append(list, (name + ": " + value).c_str());
  if (request.noCache) {
    list = lib.slist_append(list, "Cache-Control: no-cache");
    list = lib.slist_append(list, "Pragma: no-cache");
  }
  list = lib.slist_append(list, "Expect:");
  std::unique_ptr<curl_slist, SlistDeleter> headers(list);

  // The buffer must outlive easy_perform; it is zeroed so that an empty buffer afterwards means
  // curl wrote no detail.
  char errorText[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  lib.easy_setopt(c, CURLOPT_URL, request.url.c_str());
  // Only http and https URLs are accepted and redirects are not followed. The empty proxy string
  // makes curl use no proxy, including any set in the environment, and NOSIGNAL keeps curl from
  // using signals for its timeouts.
  lib.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  lib.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  lib.easy_setopt(c, CURLOPT_PROXY, "");
  lib.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  lib.easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  lib.easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  lib.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(transfer.idleLimit.count()));
  // Lets curl refuse early when the server announces a larger body; OnData still enforces the cap
  // when the size is not announced.
  lib.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxAnswerBytes));
  lib.easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnData);
  lib.easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  lib.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  lib.easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  // Progress callbacks run only with this set to 0, and OnProgress carries the cancel check and
  // the idle timeout.
  lib.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  // A PUT with a body sets POSTFIELDS, which makes curl send a POST, and then CUSTOMREQUEST
  // renames it PUT. A HEAD never sends a body, and a bodiless GET keeps curl's default.
  const bool sendsBody = !request.body.empty() || request.method == "POST" || request.method == "PUT";
  if (request.method == "HEAD") {
    lib.easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else if (sendsBody) {
    lib.easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    // curl reads the body from the request's buffer during easy_perform without copying it, so
    // `request` must stay unchanged until Send returns.
    lib.easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
    if (request.method != "POST") lib.easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  } else if (request.method != "GET") {
    lib.easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }

  const CURLcode result = lib.easy_perform(c);
  // Read even after a failed transfer, so the status of a partial answer is still reported.
  lib.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  bool flushed = true;
  if (file) {
    // A full disk shows at the flush or the close as often as at a write.
    errno = 0;
    flushed = std::fflush(file.get()) == 0;
    // Only the first failure's errno is kept.
    if (!flushed && !transfer.writeErrno) transfer.writeErrno = errno;
    errno = 0;
    // release() hands the handle to fclose so the unique_ptr does not close it a second time; the
    // close runs even after a failed flush.
    flushed = (std::fclose(file.release()) == 0) && flushed;
    if (!flushed && !transfer.writeErrno) transfer.writeErrno = errno;
  }
  if (result == CURLE_OK && flushed && !transfer.writeFailed) {
    response.ok = true;
    return response;
  }
  const std::string size = std::to_string(request.maxAnswerBytes);
  // Cancellation is checked first, since a callback abort also yields a curl error. Then come
  // timeouts (the idle limit or curl's own), the size cap, write failures, and finally curl's text
  // with any detail.
  if (response.cancelled) {
    response.error = "the request was cancelled";
  } else if (response.timedOut || result == CURLE_OPERATION_TIMEDOUT) {
    response.timedOut = true;
    response.error = "the request timed out";
  } else if (response.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    response.tooLarge = true;
    response.error = "the answer is larger than the " + size + " bytes allowed";
  } else if (transfer.writeFailed || !flushed) {
    response.error = "cannot write " + request.saveTo.string() + ": " +
                     std::strerror(transfer.writeErrno ? transfer.writeErrno : EIO);
  } else if (errorText[0] != '\0') {
    response.error = std::string(lib.easy_strerror(result)) + ": " + errorText;
  } else {
    response.error = lib.easy_strerror(result);
  }
  return response;
}

}  // namespace corvane
