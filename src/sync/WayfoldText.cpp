/*
 * Byte-wise text helpers for the device service: the address check, filters for device and folder
 * names, URL escaping, status texts, the version page check and the checks on device-supplied file
 * names. Case folding and the character classes cover ASCII only, so Windows-1252 bytes above 0x7F
 * are compared exactly, dropped by the name filters, and otherwise pass through unchanged.
 */
#include "sync/WayfoldText.h"

#include <array>
#include <utility>

namespace corvane {
namespace {

// ASCII-only folding: bytes above 0x7F compare exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Covers only C0 controls and DEL; bytes from 0x80 to 0x9F are not treated as controls.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

bool IsWayfoldAddress(std::string_view address) {
  constexpr std::string_view kScheme = "http://";
  for (std::size_t i = 0; i + kScheme.size() <= address.size(); ++i)
    if (EqualsIgnoringCase(address.substr(i, kScheme.size()), kScheme)) return true;
  return false;
}

std::string GetFriendlyDeviceName(std::string_view in) {
  std::string out;
  for (char c : in)
    if (IsNameChar(c) || c == ' ') out.push_back(c);
  return out;
}

std::string GetFriendlyFolderName(std::string_view in) {
  std::string out;
  for (char c : in)
    if (IsNameChar(c)) out.push_back(c);
  return out;
}

std::string MakeInternetFriendly(std::string_view address) {
  std::string out;
  out.reserve(address.size());
  for (char c : address) {
    // Escaping "%" keeps a literal percent from being read as an escape, and "#" would otherwise
    // start a fragment. For example, "My 50%.pdb" becomes "My%2050%25.pdb".
    if (c == ' ') out += "%20";
    else if (c == '%') out += "%25";
    else if (c == '#') out += "%23";
    else out.push_back(c);
  }
  return out;
}

bool GetResultCodeDescription(long code, std::string& out) {
  static constexpr std::array<std::pair<long, std::string_view>, 9> kDescriptions = {{
      {400, "Bad Request: the server did not understand the request due to bad syntax of the "
            "command sent to the Device."},
      {401, "Not Authorized:  The Username and Password entered is not correct.  Please double "
            "check that the Username and Password match the one you were given when you signed up "
            "for the service."},
      {403, "Forbidden:  The Username and Password entered is not correct.  Please double check "
            "that the Username and Password match the one you were given when you signed up for "
            "the service."},
      {404, "Not Found:  The Page being requested does not currently exist on the Server"},
      {405, "Method Not Allowed:  The server does not support this method.  Please contact Vesk "
            "Software Technical Support with this message."},
      {408, "Request Timeout: The Device was waiting for a response, but did not receive one "
            "quickly enough.  Please try again."},
      {500, "Internal Server Error: the server encountered something it didn't expect and was "
            "unable to complete the request."},
      {501, "Not Implemented:  The command request sent to the Device is not supported by this "
            "server."},
      {503, "Service Unavailable: The Device is either temporarily down, or extremely busy, and "
            "too busy to accept connections at this time.  Please try again later."},
  }};
  for (const auto& [c, text] : kDescriptions)
    if (c == code) {
      out = std::string(text);
      return true;
    }
  return false;
}

std::string StatusDescription(long code) {
  std::string text;
  if (GetResultCodeDescription(code, text)) return text;
  // A status missing from the table is given by number, for example "Error: Code 418".
  return "Error: Code " + std::to_string(code);
}

bool IsAcceptedVersionPage(std::string_view page, std::string* version) {
  constexpr std::string_view kMarker = "Version: ";
  const std::size_t at = page.find(kMarker);
  if (version) version->clear();
  if (at == std::string_view::npos) return false;
  std::string_view rest = page.substr(at + kMarker.size());
  if (version) {
    // The version text runs to the end of its line, or to the end of the page when no line end
    // follows.
    const std::size_t end = rest.find_first_of("\r\n");
    *version = std::string(rest.substr(0, end == std::string_view::npos ? rest.size() : end));
  }
  // Only the first five characters after the marker are compared. So "Version: 4.0.2 beta" is
  // refused and "Version: 4.1.0" is accepted.
  const std::string_view five = rest.substr(0, 5);
  for (std::string_view old : {"4.0.0", "4.0.1", "4.0.2", "4.0.3"})
    if (EqualsIgnoringCase(five, old)) return false;
  return true;
}

bool IsUsableDeviceFileName(std::string_view name, std::string* why) {
  auto refuse = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  // The empty check must come first, because front() needs at least one character.
  if (name.empty()) return refuse("the name is empty");
  // "." and ".." are tested before the leading-dot rule so that they get the more precise reason.
  if (name == "." || name == "..") return refuse("the name is a folder reference");
  if (name.front() == '.') return refuse("the name starts with \".\"");
  for (char c : name) {
    // Both separators are refused, so the name cannot leave its folder on either platform.
    if (c == '/' || c == '\\') return refuse("the name holds a folder separator");
    if (IsControl(static_cast<unsigned char>(c))) return refuse("the name holds a control character");
  }
  return true;
}

std::optional<std::string> DeviceFileName(std::string_view devicePath, std::string* why) {
  // Only "/" splits the path; a backslash stays in the name and is refused by the check that
  // follows.
  const std::size_t slash = devicePath.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? devicePath : devicePath.substr(slash + 1);
  if (!IsUsableDeviceFileName(name, why)) return std::nullopt;
  return std::string(name);
}

std::string PrintableName(std::string_view name) {
  std::string out;
  // At most 200 characters are kept, and control bytes become "?", so a device-supplied name stays
  // on one log line.
  for (char c : name.substr(0, 200)) out.push_back(IsControl(static_cast<unsigned char>(c)) ? '?' : c);
  if (name.size() > 200) out += "...";
  return out;
}

}  // namespace corvane
