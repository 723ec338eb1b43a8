// Partnerships between handheld devices and sync users: creating and
// deleting users of both kinds with their checks and messages, finding a
// new Android device on the mounted volumes, and the two partnership
// wizards as step machines that a window drives.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Folders.h"
#include "sync/SyncUsers.h"

namespace corvane {

// An alert: title and message, one "OK" button.
struct PartnershipAlert {
  std::string title;
  std::string message;
  bool operator==(const PartnershipAlert&) const = default;
};

struct CreateUserOutcome {
  bool created = false;
  std::optional<PartnershipAlert> error;    // nothing was stored
  std::optional<PartnershipAlert> warning;  // stored; the folder was there already or could not be made
};

// An iPhone-family user named by its device: refused when an iPhone user
// has the name; the user's folders are made (a folder that exists or cannot
// be made only warns).
CreateUserOutcome CreateIPhoneUser(SyncUsers& users, const Folders& folders, const std::string& name);
// An Android user with the device's identity and the volume it was found on:
// refused when an Android user has the name.
CreateUserOutcome CreateAndroidUser(SyncUsers& users, const Folders& folders, const std::string& name,
                                    const std::string& identity, const std::string& volume);

enum class NewDeviceSearch { kNone = 0, kFound = 1, kOnlyPartnered = 2 };

struct NewAndroidDevice {
  NewDeviceSearch result = NewDeviceSearch::kNone;
  std::string identity;
  std::filesystem::path volume;
};

// The first volume, in order, whose identity file names a device that no
// Android user has yet.
NewAndroidDevice FindNewAndroidDevice(const SyncUsers& users, const std::vector<std::filesystem::path>& volumes);

// The question before a user is deleted; buttons "Delete Partnership" and
// "Cancel".
PartnershipAlert DeleteUserQuestion(const std::string& name);

// ---- wizards ------------------------------------------------------------

// What a wizard shows at its current step.
struct WizardScreen {
  int step = 0;            // 0 ... 3
  std::string title;       // "Step 1 - Instructions", ...
  std::string text;
  bool fieldShown = false; // the address or name field
};

struct WizardAnswer {
  bool closed = false;                    // the wizard is done (or gave up)
  std::optional<PartnershipAlert> alert;  // to show before going on
};

// What both wizards share: the services a window gives them, the step
// they stand on, the "got it" check of the first step and the user's name
// once it is known.
template <typename ServicesT>
class PartnershipWizardSteps {
 public:
  using Services = ServicesT;

  int Step() const { return step_; }
  bool GotIt() const { return gotit_; }
  const std::string& UserName() const { return userName_; }

 protected:
  explicit PartnershipWizardSteps(Services services) : services_(std::move(services)) {}

  Services services_;
  int step_ = 0;
  bool gotit_ = false;
  std::string userName_;
};

struct IPhoneWizardServices {
  // The device's name at the address (at most 5 seconds); nothing when it
  // does not answer.
  std::function<std::optional<std::string>(const std::string& address)> askName;
  std::function<CreateUserOutcome(const std::string& name)> createUser;
  std::function<void(const std::string& user, const std::string& address)> startSync;
  std::function<void()> rescanUsers;
};

// The iPhone-family wizard: instructions, the address, connecting and
// creating the user, the first sync.
class IPhonePartnershipWizard : public PartnershipWizardSteps<IPhoneWizardServices> {
 public:
  explicit IPhonePartnershipWizard(Services services)
      : PartnershipWizardSteps(std::move(services)) {}

  WizardScreen Screen() const;
  // "Continue", with the text of the field.
  WizardAnswer Continue(const std::string& field = {});

 private:
  std::string address_;
  std::string connectText_;
};

struct AndroidWizardServices {
  std::function<NewAndroidDevice()> findDevice;
  std::function<bool(const std::string& name)> nameInUse;
  std::function<CreateUserOutcome(const std::string& name, const std::string& identity,
                                  const std::string& volume)>
      createUser;
  std::function<void(const std::string& user)> startSync;
};

// The Android wizard: instructions and finding the device, naming it,
// the partnership, the first sync.
class AndroidPartnershipWizard : public PartnershipWizardSteps<AndroidWizardServices> {
 public:
  explicit AndroidPartnershipWizard(Services services)
      : PartnershipWizardSteps(std::move(services)) {}

  WizardScreen Screen() const;
  WizardAnswer Continue(const std::string& field = {});

 private:
  std::string identity_;
  std::string volume_;
};

}  // namespace corvane
