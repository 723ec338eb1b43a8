// What the device commands share: the address check, a client whose log
// lines are kept, and the one-line failure that names the address.
#pragma once

#include <string>
#include <vector>

#include "platform/HttpClient.h"
#include "sync/WayfoldClient.h"

namespace corvane::cli {

class DeviceSession {
 public:
  explicit DeviceSession(std::string address);

  // False (after printing the usage line) when the address lacks "http://".
  bool AddressAccepted() const;
  WayfoldClient& Client() { return client_; }
  const std::string& Address() const { return address_; }

  // Prints the client's notes (names left out of a list) on standard error.
  void PrintNotes();
  // Prints "corvane-cli: ADDRESS: <reason>" with the client's last failure
  // line (or `fallback`) and returns the failure exit code.
  int Fail(const std::string& fallback);

 private:
  std::string address_;
  CurlHttpClient http_;
  std::vector<std::string> lines_;  // engine text
  WayfoldClient client_;
};

}  // namespace corvane::cli
