// The text rules of the handheld's web service ("Wayfold"): device and
// folder names, address escaping, status descriptions, the version check,
// the connect window's address check, and which device-supplied file names
// may be used at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The connect window's alert when an address lacks "http://".
inline constexpr std::string_view kIncorrectFormatTitle = "Incorrect Format for Wayfold";
inline constexpr std::string_view kIncorrectFormatMessage =
    "The connection setting given by Corvane's Wayfold feature must be of the format: "
    "http://xxx.xxx.xxx.xxx:8080.";
// The connect window's alert when the device answers with an empty name.
inline constexpr std::string_view kConnectErrorTitle = "Error Connecting to Device";
inline constexpr std::string_view kConnectErrorMessage =
    "Could not connect to the iPhone/iPad/iPod touch.  Please make sure the device is on the same "
    "wifi network and is running Corvane in Wayfold mode.";

// True when the address contains "http://" in any letter case.
bool IsWayfoldAddress(std::string_view address);

// Keeps the letters A-Z and a-z, the digits and the space, in order.
std::string GetFriendlyDeviceName(std::string_view in);
// The same without the spaces.
std::string GetFriendlyFolderName(std::string_view in);

// Every space becomes "%20", every "%" "%25" and every "#" "%23"; nothing
// else changes.
std::string MakeInternetFriendly(std::string_view address);

// The description of an HTTP status the device may answer; false when the
// code has none.
bool GetResultCodeDescription(long code, std::string& out);
// The description, or "Error: Code " + the number.
std::string StatusDescription(long code);

// The version page: the text after the first "Version: " (to the line's
// end) in `version`; true unless there is no "Version: " or its first five
// characters are, ignoring case, 4.0.0 … 4.0.3.
bool IsAcceptedVersionPage(std::string_view page, std::string* version = nullptr);

// The file name of a device path: the part after its last "/". Nothing when
// that name cannot be used as a file name in a desktop folder: empty, ".",
// "..", starting with ".", or holding "/", "\", NUL, a line break or another
// control character; `why` then says so.
std::optional<std::string> DeviceFileName(std::string_view devicePath, std::string* why = nullptr);
// The same check for a name used as it is (no folder part dropped).
bool IsUsableDeviceFileName(std::string_view name, std::string* why = nullptr);

// A name made printable for a log line: control characters shown as "?".
std::string PrintableName(std::string_view name);

}  // namespace corvane
