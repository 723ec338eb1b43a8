// corvane-cli install FILE: places a file in Palm users' install folders
// (the next HotSync carries it over) or in sync users' "Install" folders
// (the next sync sends it).
#include <iostream>
#include <map>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/SyncSupport.h"
#include "sync/FileOps.h"
#include "sync/PalmInstall.h"

namespace corvane::cli {
namespace {

// Run turns either Palm user names or sync user names into a map of HandheldDevice keyed by
// Description, plus the list of chosen keys. It then lets InstallToUsers copy the file and reports
// each installed path and each failure.
class InstallCommand : public Command {
 public:
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand(
        "install", "Place a file in Palm users' install folders, or in sync users' Install folders");
    cmd->add_option("FILE", file_, "The file to install")->required()->check(CLI::ExistingFile);
    auto* palm = cmd->add_option("--palm-user", palmUsers_, "Palm users (subfolders of the Palm users folder)");
    auto* user = cmd->add_option("--user", syncUsers_, "Sync users");
    // The two options exclude each other at parse time; giving neither is refused in Run.
    palm->excludes(user);
    return cmd;
  }

  int Run() override {
    SyncContext context;
    if (!context.Ready()) return kExitFailure;
    if (palmUsers_.empty() && syncUsers_.empty()) return Fail(file_, "name --palm-user or --user");
    std::map<std::string, HandheldDevice> devices;
    std::vector<std::string> chosen;
    if (!palmUsers_.empty()) {
      const auto folder = PalmUsersFolder(context.Store());
      // try_emplace keeps the first device found for a Description and ignores later ones with the
      // same key.
      for (const HandheldDevice& device : ReadPalmUsers(folder)) devices.try_emplace(device.Description(), device);
      for (const auto& name : palmUsers_) {
        // A name is matched by the Description of a device built from the name and
        // kPalmDeviceType. An unknown name stops before any file is copied.
        const HandheldDevice probe{name, std::string(kPalmDeviceType), {}, {}};
        if (!devices.count(probe.Description()))
          return Fail(name, "no such Palm user in " + folder.string());
        chosen.push_back(probe.Description());
      }
    } else {
      for (const auto& name : syncUsers_) {
        // A sync user must have at least one kind of user entry; its device carries the user's
        // folder and Install folder.
        if (KindsOfUser(context.Users(), name).empty()) return Fail(name, "no such sync user");
        const HandheldDevice device{name, "sync user", context.UserFolders().UserFolder(name),
                                    context.UserFolders().InstallFolder(name)};
        devices.try_emplace(device.Description(), device);
        chosen.push_back(device.Description());
      }
    }
    const InstallToUsersOutcome out = InstallToUsers(file_, chosen, devices);
    for (const auto& path : out.installed) std::cout << "Installed " << path.string() << "\n";
    int code = kExitOK;
    // Every failed copy is printed, and the exit code becomes Fail's return value.
    for (const auto& failed : out.failed) code = Fail(failed, "the file could not be copied");
    // An unfinished install is reported at the path where it stopped, after the installed and
    // failed paths are printed.
    if (!out.finished)
      code = Fail(out.stoppedAt, "a file of the same name is there and cannot be removed; stopped");
    return code;
  }

 private:
  std::string file_;
  std::vector<std::string> palmUsers_, syncUsers_;
};

}  // namespace

std::unique_ptr<Command> MakeInstallCommand() { return std::make_unique<InstallCommand>(); }

}  // namespace corvane::cli
