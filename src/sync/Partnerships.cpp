/*
 * Creates partnerships with handhelds and drives the two partnership wizards. A new user's name is
 * first checked as a folder name, then the user is added to the store, and only then are the
 * folders made. So a folder failure becomes a warning on a user that exists, while a refused name
 * or a store failure leaves nothing stored. Each wizard keeps its step in step_ and advances it in
 * Continue, which may return an alert, stay on the step or close. Screen only reads the state
 * Continue left behind, such as connectText_. Asking the device, storing the user and starting the
 * first sync all go through the services_ callbacks; a missing callback is skipped or treated as a
 * failure.
 */
#include "sync/Partnerships.h"

#include "sync/FolderDevice.h"
#include "sync/WayfoldText.h"

namespace corvane {

namespace {

constexpr const char* kFolderWarningTitle = "Warning: Does Folder Exist?";
constexpr const char* kFolderWarning =
    "Could not create this user's folder.  Perhaps the folder already exists?  ";

void MakeFolders(const Folders& folders, const std::string& name, CreateUserOutcome& out) {
  bool existed = false;
  std::string error;
  // The error text is not shown; the alert suggests a folder that already exists as the likely
  // cause.
  const bool made = folders.CreateUserFolders(name, &existed, &error);
  // A folder that already existed also gives the warning, although the user was created.
  if (!made || existed) out.warning = PartnershipAlert{kFolderWarningTitle, kFolderWarning};
}

}  // namespace

namespace {

// What adding a user to the store means for the partnership: an alert, or
// the user's folders made.
CreateUserOutcome FinishCreate(AddUserResult added, const Folders& folders, const std::string& name) {
  CreateUserOutcome out;
  // Name taken and store failure return at once, with created left unset and no folders made.
  switch (added) {
    case AddUserResult::kNameTaken:
      out.error = PartnershipAlert{"Error: New User Can't be Created",
                                   "Could not create this user as it is already configured for syncing."};
      return out;
    case AddUserResult::kStoreFailed:
      out.error = PartnershipAlert{"Error", "The partnership could not be created."};
      return out;
    case AddUserResult::kAdded:
      break;
  }
  out.created = true;
  // Folders are made only after the store has accepted the user.
  MakeFolders(folders, name, out);
  return out;
}

}  // namespace

// A name that cannot be the name of the user's folder is refused before
// anything is stored: the user would exist with no folder, and every sync
// of it would fail.
std::optional<PartnershipAlert> UnusableName(const std::string& name) {
  if (Folders::IsUsableFolderName(name)) return std::nullopt;
  // size() counts bytes, so a name with few characters in a multibyte encoding can still exceed
  // the limit. The message gives both numbers.
  if (name.size() > Folders::kMaxFolderNameBytes)
    return PartnershipAlert{"Error: New User Can't be Created",
                            "The name is too long to be the name of this user's folder (at most " +
                                std::to_string(Folders::kMaxFolderNameBytes) + " bytes, this one has " +
                                std::to_string(name.size()) + ").  Please use a shorter name."};
  return PartnershipAlert{"Error: New User Can't be Created",
                          "The name cannot be the name of this user's folder."};
}

CreateUserOutcome CreateIPhoneUser(SyncUsers& users, const Folders& folders, const std::string& name) {
  // The name is refused before the store is touched, and the alert is returned as the outcome's
  // error.
  if (auto refused = UnusableName(name)) return CreateUserOutcome{false, std::move(refused), std::nullopt};
  return FinishCreate(users.AddIPhoneUser(name), folders, name);
}

CreateUserOutcome CreateAndroidUser(SyncUsers& users, const Folders& folders, const std::string& name,
                                    const std::string& identity, const std::string& volume) {
  if (auto refused = UnusableName(name)) return CreateUserOutcome{false, std::move(refused), std::nullopt};
  // The identity and volume found by the wizard are stored together with the name.
  return FinishCreate(users.AddAndroidUser({name, identity, volume}), folders, name);
}

NewAndroidDevice FindNewAndroidDevice(const SyncUsers& users, const std::vector<std::filesystem::path>& volumes) {
  NewAndroidDevice found;
  for (const auto& volume : volumes) {
    // Volumes without a readable identity are skipped, including those whose identity file sits
    // behind a link.
    const auto identity = ReadDeviceIdentity(volume);
    if (!identity) continue;
    // A partnered device only marks the result, and the search goes on, so an unpartnered device
    // on a later volume still wins. If no volume has an identity, the result keeps its default.
    if (users.IsPinInUse(*identity)) {
      found.result = NewDeviceSearch::kOnlyPartnered;
      continue;
    }
    found.result = NewDeviceSearch::kFound;
    found.identity = *identity;
    found.volume = volume;
    return found;
  }
  return found;
}

PartnershipAlert DeleteUserQuestion(const std::string& name) {
  return {"Delete Partnership between this Mac and " + name,
          "This will not delete the databases from the user's folder, but will delete the partnership "
          "established.  You can always create the partnership again should you need to. "};
}

// ---- the iPhone-family wizard ----------------------------------------------

WizardScreen IPhonePartnershipWizard::Screen() const {
  // Step 2's text is whatever Continue last put in connectText_; any step past 2 shows the final
  // screen.
  switch (step_) {
    case 0:
      return {0, "Step 1 - Instructions",
              "Connect your iPhone to the same Wifi network as this computer.  Start Corvane on your "
              "iPhone and from the Choose Database screen, select the 'Wayfold icon.  Assuming "
              "connections are all correctly made, you will be prompted with an address to visit from "
              "your desktop browser.  Select 'Continue' when you ready.",
              false};
    case 1:
      return {1, "Step 2 - Connect to iPhone/iPad/iPod touch",
              "Enter the Address the iPhone version of Corvane tells you to visit from your browser:  "
              "From the Choose Database screen in Corvane for iPhone, there is an icon for the Wayfold "
              "feature.  When you select this, you are given an address to visit from your desktop "
              "browser.  Enter that value here:",
              true};
    case 2:
      return {2, "Step 3 - Connecting to iPhone/iPad/iPod touch", connectText_, false};
    default:
      return {3, "Step 4 - Perform First Sync",
              "A Partnership has been created between this iPhone/iPad/iPod touch and this computer.",
              false};
  }
}

WizardAnswer IPhonePartnershipWizard::Continue(const std::string& field) {
  WizardAnswer answer;
  switch (step_) {
    case 0:
      step_ = 1;
      break;
    case 1: {
      // An empty or invalid address keeps the wizard on step 1 with the format alert.
      if (field.empty() || !IsWayfoldAddress(field)) {
        answer.alert = PartnershipAlert{std::string(kIncorrectFormatTitle), std::string(kIncorrectFormatMessage)};
        break;
      }
      address_ = field;
      // The wizard moves to step 2 before asking the device, so a failed connection still shows
      // step 2's screen, with the failure text.
      step_ = 2;
      // A missing askName counts as a device that did not answer.
      const auto name = services_.askName ? services_.askName(address_) : std::nullopt;
      if (!name) {
        connectText_ =
            "A New Partnership could not be created because the iPhone/iPad/iPod touch did not respond "
            "at the address given.";
        break;
      }
      const CreateUserOutcome created =
          services_.createUser ? services_.createUser(*name) : CreateUserOutcome{};
      if (created.created) {
        userName_ = *name;
        gotit_ = true;
        connectText_ =
            "A Partnership has been created between this iPhone/iPad/iPod touch and this computer.  Now "
            "we will Synchronize the databases currently stored on the iPhone/iPad/iPod touch..";
        // On success the alert is the folder warning, if there is one; on failure it is the
        // store's error.
        answer.alert = created.warning;
      } else {
        connectText_ = "A New Partnership could not be created.";
        answer.alert = created.error;
      }
      break;
    }
    case 2:
      // When no partnership was made, Continue on the failure screen closes the wizard instead of
      // syncing.
      if (!gotit_) {
        answer.closed = true;
        break;
      }
      step_ = 3;
      // The first sync starts with the name the device gave and the address the user typed.
      if (services_.startSync) services_.startSync(userName_, address_);
      break;
    default:
      // The last step rescans the users and then closes.
      if (services_.rescanUsers) services_.rescanUsers();
      answer.closed = true;
      break;
  }
  return answer;
}

// ---- the Android wizard -------------------------------------------------------

WizardScreen AndroidPartnershipWizard::Screen() const {
  switch (step_) {
    case 0:
      return {0, "Step 1 - Instructions",
              "Connect your Android phone via its USB connection to this computer.  Make sure when "
              "connected, you allow USB Storage mode to occur so that the SD Card is mounted as a disk "
              "drive to your Mac.  Alternatively, if you have a memory card slot on your computer, you "
              "can plug the card in directly to your computer.  Select 'Continue' when you ready.",
              false};
    case 1:
      return {1, "Step 2 - Create a Name for your device",
              "A device has been located.  Please give a name for the device that is connected:", true};
    case 2:
      return {2, "Step 3 - Connecting to Android device",
              "A Partnership has been created between this Android device and this computer.  Now we will "
              "Synchronize the databases currently stored on the device..",
              false};
    default:
      return {3, "Step 4 - Perform First Sync",
              "A Partnership has been created between this Android device and this computer.", false};
  }
}

WizardAnswer AndroidPartnershipWizard::Continue(const std::string& field) {
  WizardAnswer answer;
  switch (step_) {
    case 0: {
      // Without findDevice, a default search result is used and handled by the branches below.
      const NewAndroidDevice found = services_.findDevice ? services_.findDevice() : NewAndroidDevice{};
      // Only a found device moves the wizard on; otherwise it stays on step 0 with an alert.
      if (found.result == NewDeviceSearch::kFound) {
        identity_ = found.identity;
        volume_ = found.volume.string();
        step_ = 1;
      } else if (found.result == NewDeviceSearch::kOnlyPartnered) {
        answer.alert = PartnershipAlert{
            "Error",
            "The device connected already has a partnership set up.  Either disconnect that device and "
            "connect a new one, or exit this wizard and simply synchronize the user already configured "
            "for syncing."};
      } else {
        answer.alert = PartnershipAlert{
            "Error",
            "Could not locate any connected drive letters that are linked to Corvane on an Android "
            "device.  Please make sure you have USB storage mode enabled and that you have run Corvane "
            "on this device before."};
      }
      break;
    }
    case 1: {
      // A name with nothing left after the filter is no name either.
      if (GetFriendlyDeviceName(field).empty()) {
        answer.alert = PartnershipAlert{
            "Incorrect Format for User Name",
            "Please enter a valid and unique User Name for your device.  This name will be shown as the "
            "device name in the Choose Database screen when selecting a database file to open."};
        break;
      }
      const std::string name = GetFriendlyDeviceName(field);
      if (services_.nameInUse && services_.nameInUse(name)) {
        answer.alert = PartnershipAlert{
            "Error", "The name you entered is already used for a device.  Please enter a unique name for a partnership"};
        break;
      }
      const CreateUserOutcome created =
          services_.createUser ? services_.createUser(name, identity_, volume_) : CreateUserOutcome{};
      // The outcome's own error is replaced here by a generic alert; on success, the folder
      // warning still comes through.
      if (!created.created) {
        answer.alert = PartnershipAlert{"Error", "The partnership could not be created."};
        break;
      }
      answer.alert = created.warning;
      userName_ = name;
      gotit_ = true;
      step_ = 2;
      break;
    }
    case 2:
      step_ = 3;
      // The first sync is started with the user name only.
      if (services_.startSync) services_.startSync(userName_);
      break;
    default:
      // The last step closes without rescanning the users.
      answer.closed = true;
      break;
  }
  return answer;
}

}  // namespace corvane
