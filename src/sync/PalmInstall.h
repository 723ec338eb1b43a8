// Palm OS handhelds: the system places database files into each Palm user's
// install folder and the next HotSync of that handheld carries them over.
// Without Palm's desktop software the Palm users are the subfolders of a
// Palm users folder, each with an "Install" folder for the files waiting to
// be installed.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Environment.h"
#include "platform/SettingsStore.h"
#include "platform/SystemLog.h"

namespace corvane {

// The settings key naming the Palm users folder.
inline constexpr std::string_view kPalmUsersFolderKey = "cv3PalmUsersFolder";
inline constexpr std::string_view kPalmDeviceType = "Palm OS";

// A handheld device as the launch window lists it.
struct HandheldDevice {
  std::string userName;
  std::string deviceType;
  std::filesystem::path rootDirectory;
  std::filesystem::path installFolder;
  // The user name followed by " : (", the type and ")": the device's key.
  std::string Description() const { return userName + " : (" + deviceType + ")"; }
};

// The folder under the settings key; else $XDG_DATA_HOME/corvane/palm, or
// ~/.local/share/corvane/palm when that is unset.
std::filesystem::path PalmUsersFolder(const SettingsStore& store,
                                      const EnvironmentLookup& environment = ProcessEnvironment);

// The Palm users: the subfolders of the folder (not hidden), in name order,
// as devices of type "Palm OS" with the folder and its "Install" folder.
std::vector<HandheldDevice> ReadPalmUsers(const std::filesystem::path& palmFolder);

// Adds the Palm users to a device list keyed by description; a device whose
// description is there already keeps its folders. Logs "Cannot find Palm
// Hotsync Libraries" when there is no Palm users folder.
void LoadPalmDevicesToList(const std::filesystem::path& palmFolder,
                           std::map<std::string, HandheldDevice>& devices, const LogFunction& log);

// Places a copy of `file` in the device's install folder under the file's
// own name, replacing a file of that name. False when an existing file
// cannot be removed or the copy fails; the folder is created when missing.
bool InstallPDBFileToPalmDevice(const std::filesystem::path& file, const HandheldDevice& device);

struct InstallToUsersOutcome {
  bool finished = true;        // false: stopped at a file that could not be removed
  std::string stoppedAt;       // that device's description
  std::vector<std::filesystem::path> installed;
  std::vector<std::string> failed;  // devices whose copy failed (the rest went on)
};

// The install window: for each chosen device description in order, the
// file goes to the device's install folder. An existing file there that
// cannot be removed stops the installs at once; a failed copy does not.
InstallToUsersOutcome InstallToUsers(const std::filesystem::path& file,
                                     const std::vector<std::string>& chosen,
                                     const std::map<std::string, HandheldDevice>& devices);

}  // namespace corvane
