/*
 * Wraps a WayfoldClient for the device commands. The client's log callback appends every line it
 * writes to lines_. PrintNotes sends the lines about entries left out of a list to standard error
 * and then drops them. Fail then turns the newest remaining line that is not a request line into
 * the one error line that names the address.
 */
#include "cli/DeviceSession.h"

#include <iostream>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "sync/WayfoldText.h"

namespace corvane::cli {
namespace {

// Matches the two shapes of the client's notes about list entries it left out: a line that starts
// with "Left out of the device's ", or one that contains " more entries of the device's ".
bool IsNote(const std::string& line) {
  return line.starts_with("Left out of the device's ") || line.find(" more entries of the device's ") != std::string::npos;
}

}  // namespace

// client_ is declared after address_, http_ and lines_, so all three exist before the client is
// built with references to them; moving client_ above them in the header would hand it members not
// yet constructed.
DeviceSession::DeviceSession(std::string address)
    : address_(std::move(address)),
      client_(http_, address_, [this](const std::string& line) { lines_.push_back(line); }) {}

bool DeviceSession::AddressAccepted() const {
  if (IsWayfoldAddress(address_)) return true;
  cli::Fail(address_, std::string(kIncorrectFormatTitle) + ": " + std::string(kIncorrectFormatMessage));
  return false;
}

// Erasing the printed notes means a later call does not print them again, and Fail never takes a
// note as its reason.
void DeviceSession::PrintNotes() {
  for (const auto& line : lines_)
    if (IsNote(line)) std::cerr << "corvane-cli: " << address_ << ": " << ToUtf8(line) << "\n";
  std::erase_if(lines_, IsNote);
}

// Scans from the newest line back and skips lines starting "Sending ". For example, ["Sending
// list", "timed out"] gives "timed out", while ["Sending list"] alone gives `fallback`.
int DeviceSession::Fail(const std::string& fallback) {
  PrintNotes();
  std::string reason = fallback;
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
    if (!it->starts_with("Sending ")) {
      reason = ToUtf8(*it);
      break;
    }
  cli::Fail(address_, reason);
  return kExitFailure;
}

}  // namespace corvane::cli
