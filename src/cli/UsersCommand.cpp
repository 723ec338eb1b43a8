// corvane-cli users: the sync users with a partnership; add-device,
// add-android and delete make and end partnerships.
#include <iostream>
#include <nlohmann/json.hpp>

#include "cli/CliSupport.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/SyncSupport.h"
#include "sync/FolderDevice.h"
#include "sync/Partnerships.h"
#include "sync/WayfoldClient.h"
#include "sync/WayfoldText.h"

namespace corvane::cli {
namespace {

// kList is the default: it stays when no subcommand callback sets another action.
enum class Action { kList, kAddDevice, kAddAndroid, kDelete };

// Joins the alert's title and message and returns Fail's exit code.
int AlertFailure(const std::string& subject, const PartnershipAlert& alert) {
  return Fail(subject, alert.title + ": " + alert.message);
}

// Does nothing when there is no warning; the sync itself has still succeeded.
void PrintWarning(const std::optional<PartnershipAlert>& warning) {
  if (warning) std::cerr << "corvane-cli: " << warning->title << " " << warning->message << "\n";
}

class UsersCommand : public Command {
 public:
  // Each subcommand's callback records its action. The format option sits on "users" itself and
  // only List reads it.
  CLI::App* Register(CLI::App& app) override {
    auto* cmd = app.add_subcommand("users", "List the sync users, or make and end partnerships with devices");
    AddFormatOption(*cmd, format_, false);
    auto* device = cmd->add_subcommand(
        "add-device", "Partner an iPhone/iPad/iPod touch: its name, asked at the address, names the user");
    device->add_option("--address", address_, "The address Wayfold shows, e.g. http://192.168.1.20:8080")->required();
    device->callback([this] { action_ = Action::kAddDevice; });
    auto* android = cmd->add_subcommand(
        "add-android", "Partner an Android device found by its identity file on a mounted volume");
    android->add_option("NAME", name_, "The name to give the device")->required();
    android->add_option("--volume", volume_, "The device's volume (default: the first volume with a new device)");
    android->callback([this] { action_ = Action::kAddAndroid; });
    auto* remove = cmd->add_subcommand(
        "delete", "End a partnership; the user's folder and its files stay on disk");
    remove->add_option("NAME", name_, "The sync user")->required();
    remove->callback([this] { action_ = Action::kDelete; });
    return cmd;
  }

  // The switch covers every Action; kExitUsage is reached only for a value outside the enum.
  int Run() override {
    SyncContext context;
    if (!context.Ready()) return kExitFailure;
    switch (action_) {
      case Action::kList: return List(context);
      case Action::kAddDevice: return AddDevice(context);
      case Action::kAddAndroid: return AddAndroid(context);
      case Action::kDelete: return Delete(context);
    }
    return kExitUsage;
  }

 private:
  // JSON always carries both arrays and both last-sync strings. Text prints iPhone rows before
  // Android rows, and each last-sync line only when its string is non-empty.
  int List(SyncContext& context) {
    const auto iphone = context.Users().IPhoneUsers();
    const auto android = context.Users().AndroidUsers();
    const Folders& folders = context.UserFolders();
    if (format_ == Format::kJson) {
      nlohmann::json out;
      out["iphone"] = nlohmann::json::array();
      for (const auto& name : iphone)
        out["iphone"].push_back({{"name", name}, {"folder", folders.UserFolder(name).string()}});
      out["android"] = nlohmann::json::array();
      for (const auto& user : android)
        out["android"].push_back({{"name", user.name},
                                  {"identity", user.pin},
                                  {"volume", user.drive},
                                  {"folder", folders.UserFolder(user.name).string()}});
      out["lastSync"] = context.Settings().LastSyncInfo();
      out["androidLastSync"] = context.Settings().AndroidLastSyncInfo();
      std::cout << out.dump(2) << "\n";
      return kExitOK;
    }
    std::vector<std::vector<std::string>> rows{{"User", "Device", "Folder"}};
    for (const auto& name : iphone) rows.push_back({name, "iPhone/iPad/iPod touch", folders.UserFolder(name).string()});
    for (const auto& user : android) rows.push_back({user.name, "Android", folders.UserFolder(user.name).string()});
    PrintTable(rows, std::cout);
    if (!context.Settings().LastSyncInfo().empty())
      std::cout << "Last sync (iPhone/iPad/iPod touch): " << context.Settings().LastSyncInfo() << "\n";
    if (!context.Settings().AndroidLastSyncInfo().empty())
      std::cout << "Last sync (Android): " << context.Settings().AndroidLastSyncInfo() << "\n";
    return kExitOK;
  }

  // The address format is checked before any network traffic. The device ID fetched from it
  // becomes the user name.
  int AddDevice(SyncContext& context) {
    if (!IsWayfoldAddress(address_)) {
      std::cerr << "corvane-cli: " << address_ << ": " << kIncorrectFormatMessage << "\n";
      return kExitUsage;
    }
    CurlHttpClient http;
    WayfoldClient client(http, address_, {});
    std::string error;
    const auto name = client.GetDeviceID(kPartnershipNameTimeout, &error);
    // When the device gives no ID, any error text from the client is appended in parentheses.
    if (!name)
      return Fail(address_,
                  "A New Partnership could not be created because the iPhone/iPad/iPod touch did not "
                  "respond at the address given." +
                      (error.empty() ? std::string() : " (" + error + ")"));
    // created.error is dereferenced whenever created is false, so a failed creation must carry an
    // error.
    const CreateUserOutcome created = CreateIPhoneUser(context.Users(), context.UserFolders(), *name);
    if (!created.created) return AlertFailure(*name, *created.error);
    PrintWarning(created.warning);
    // The address is saved only once the user exists, so a failed partnership leaves the last
    // address as it was.
    context.Settings().SetLastIPAddress(address_);
    context.Settings().SetRescanUsers(true);
    std::cout << "A Partnership has been created between this iPhone/iPad/iPod touch and this computer: "
              << *name << "\nSynchronise it with: corvane-cli sync '" << *name << "'\n";
    return kExitOK;
  }

  // The name is normalised first; an empty result, or a name already in use, is refused before any
  // volume is read.
  int AddAndroid(SyncContext& context) {
    const std::string name = GetFriendlyDeviceName(name_);
    if (name.empty())
      return Fail(name_, "Incorrect Format for User Name: Please enter a valid and unique User Name for your device.");
    if (context.Users().IsDeviceNameInUse(name))
      return Fail(name, "The name you entered is already used for a device.  Please enter a unique name for a partnership");
    NewAndroidDevice device;
    // With --volume, only that volume's identity is read, and an identity that is already
    // partnered is refused. Without it, the mounted volumes are searched. Finding only partnered
    // devices and finding none give different messages.
    if (!volume_.empty()) {
      const auto identity = ReadDeviceIdentity(volume_);
      if (!identity) return Fail(volume_, "no Corvane/Info/deviceid.txt (under 1024 bytes) on this volume");
      if (context.Users().IsPinInUse(*identity))
        return Fail(volume_, "The device connected already has a partnership set up.");
      // Filled as a found device so that both branches meet at the same creation code.
      device = {NewDeviceSearch::kFound, *identity, volume_};
    } else {
      device = FindNewAndroidDevice(context.Users(), context.MountedVolumes().MountedVolumes());
      if (device.result == NewDeviceSearch::kOnlyPartnered)
        return Fail(name, "The device connected already has a partnership set up.  Either disconnect that device "
                          "and connect a new one, or simply synchronize the user already configured for syncing.");
      if (device.result == NewDeviceSearch::kNone)
        return Fail(name, "Could not locate any connected drive letters that are linked to Corvane on an Android "
                          "device.  Please make sure you have USB storage mode enabled and that you have run "
                          "Corvane on this device before.");
    }
    const CreateUserOutcome created =
        CreateAndroidUser(context.Users(), context.UserFolders(), name, device.identity, device.volume.string());
    if (!created.created) return AlertFailure(name, *created.error);
    PrintWarning(created.warning);
    // No address is saved for an Android partnership; the volume recorded with the user is used
    // instead.
    context.Settings().SetRescanUsers(true);
    std::cout << "A Partnership has been created between this Android device and this computer: " << name
              << " (" << device.volume.string() << ")\nSynchronise it with: corvane-cli sync '" << name << "'\n";
    return kExitOK;
  }

  // A name held by both kinds is deleted from both lists. The delete call comes before "&& ok", so
  // a failure on the first kind does not skip the second.
  int Delete(SyncContext& context) {
    const auto kinds = KindsOfUser(context.Users(), name_);
    if (kinds.empty()) return Fail(name_, "no such sync user");
    bool ok = true;
    for (UserKind kind : kinds)
      ok = (kind == UserKind::kIPhone ? context.Users().DeleteIPhoneUser(name_)
                                      : context.Users().DeleteAndroidUser(name_)) && ok;
    if (!ok) return Fail(name_, "the partnership could not be deleted");
    std::cout << "Deleted the partnership with " << name_ << "; its folder "
              << context.UserFolders().UserFolder(name_).string() << " and its files stay.\n";
    return kExitOK;
  }

  Action action_ = Action::kList;
  std::string address_, name_, volume_;
  Format format_ = Format::kText;
};

}  // namespace

std::unique_ptr<Command> MakeUsersCommand() { return std::make_unique<UsersCommand>(); }

}  // namespace corvane::cli
