/*
 * A dialog that draws the screens of a partnership wizard and forwards each Continue press to it.
 * The constructor builds exactly one of an iPhone or an Android wizard object. It gives that
 * object callbacks that reach the network, the users in the settings store, the platform folders
 * and the sync sessions. Step, GotIt, UserName and ShowScreen all read whichever wizard object
 * exists. PressContinue hands the field text to it and then reacts to the returned answer: it
 * signals a new partnership, shows any alert, and either closes the dialog or redraws the screen.
 */
#include "app/sync/PartnershipWizard.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

#include "app/common/Alerts.h"
#include "app/common/BackgroundCall.h"
#include "app/sync/SyncSessions.h"
#include "app/application/Corvane3Application.h"
#include "platform/HttpClient.h"
#include "platform/SettingsStore.h"
#include "platform/Volumes.h"
#include "sync/SyncSettings.h"
#include "sync/SyncUsers.h"
#include "sync/WayfoldClient.h"

namespace corvane::app {
namespace {

// Step labels for the breadcrumb line; QT_TRANSLATE_NOOP marks them under the wizard's translation
// context, and tr() translates them when they are shown. An array index equals screen.step.
const char* const kStepNames[] = {QT_TRANSLATE_NOOP("corvane::app::PartnershipWizard", "Instructions"),
                                  QT_TRANSLATE_NOOP("corvane::app::PartnershipWizard", "Connect"),
                                  QT_TRANSLATE_NOOP("corvane::app::PartnershipWizard", "Partnership"),
                                  QT_TRANSLATE_NOOP("corvane::app::PartnershipWizard", "First Sync")};

}  // namespace

PartnershipWizard::PartnershipWizard(Corvane3Application& app, Alerts& ui, SettingsStore& settings, Kind kind, QWidget* parent)
    : QDialog(parent), app_(app), ui_(ui), settings_(settings), kind_(kind), stepsLine_(new QLabel(this)), title_(new QLabel(this)),
      text_(new QLabel(this)), field_(new QLineEdit(this)),
      continue_(new QPushButton(tr("Continue"), this)) {
  setObjectName(QStringLiteral("PartnershipWizard"));
  setAttribute(Qt::WA_DeleteOnClose);
  if (kind_ == Kind::kIPhone) {
    setWindowTitle(tr("New iPhone/iPad/iPod touch Partnership"));
    IPhonePartnershipWizard::Services services;
    // The lookup blocks on a background call; the error text from GetDeviceID is dropped, so the
    // wizard only learns whether a name came back.
    services.askName = [](const std::string& address) {
      return CallInBackground<std::optional<std::string>>([address] {
        CurlHttpClient http;
        WayfoldClient client(http, address, {});
        std::string error;
        return client.GetDeviceID(kPartnershipNameTimeout, &error);
      });
    };
    // These callbacks capture this; they live inside the wizard objects owned here through
    // unique_ptr, so they end with the dialog.
    services.createUser = [this](const std::string& name) {
      SyncUsers users(settings_);
      return CreateIPhoneUser(users, app_.Folders().Platform(), name);
    };
    services.startSync = [this](const std::string& user, const std::string& address) {
      // Starting the first sync also stores the address as the last one used, so the connect
      // window offers it next time.
      SyncSettings(settings_).SetLastIPAddress(address);
      app_.Sessions().SyncIPhoneUser(QString::fromStdString(user), QString::fromStdString(address));
    };
    services.rescanUsers = [this] { SyncSettings(settings_).SetRescanUsers(true); };
    iphone_ = std::make_unique<IPhonePartnershipWizard>(std::move(services));
  } else {
    setWindowTitle(tr("New Android Partnership"));
    AndroidPartnershipWizard::Services services;
    // A new device is looked for among the volumes mounted at the moment of the call, checked
    // against the existing users.
    services.findDevice = [this] {
      return FindNewAndroidDevice(SyncUsers(settings_), app_.MountedVolumes().MountedVolumes());
    };
    services.nameInUse = [this](const std::string& name) { return SyncUsers(settings_).IsDeviceNameInUse(name); };
    services.createUser = [this](const std::string& name, const std::string& identity, const std::string& volume) {
      SyncUsers users(settings_);
      return CreateAndroidUser(users, app_.Folders().Platform(), name, identity, volume);
    };
    services.startSync = [this](const std::string& user) {
      app_.Sessions().SyncAndroidUser(QString::fromStdString(user));
    };
    android_ = std::make_unique<AndroidPartnershipWizard>(std::move(services));
  }

  QFont bold = title_->font();
  bold.setBold(true);
  // The step title is drawn bold at 1.2 times the label's default size, for example 12 points
  // becomes 14.4.
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  title_->setFont(bold);
  stepsLine_->setTextFormat(Qt::RichText);
  text_->setWordWrap(true);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A minimum of six text lines stops the dialog from jumping in height between short and long
  // step texts.
  text_->setMinimumHeight(text_->fontMetrics().height() * 6);
  field_->setAccessibleName(kind_ == Kind::kIPhone ? tr("Device address") : tr("Device name"));
  auto* box = new QDialogButtonBox(this);
  // ActionRole, not AcceptRole, so the button box never accepts the dialog by itself;
  // PressContinue decides when it closes.
  box->addButton(continue_, QDialogButtonBox::ActionRole);
  cancel_ = box->addButton(QDialogButtonBox::Cancel);
  continue_->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(stepsLine_);
  layout->addSpacing(6);
  layout->addWidget(title_);
  layout->addWidget(text_, 1);
  layout->addWidget(field_);
  layout->addWidget(box);
  text_->setBuddy(field_);  // the step's text says what goes into the field
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(continue_, &QPushButton::clicked, this, &PartnershipWizard::PressContinue);
  resize(560, 320);
  ShowScreen();
}

PartnershipWizard::~PartnershipWizard() = default;

// The constructor's if/else sets exactly one of iphone_ and android_, so whichever branch is taken
// has an object behind it.
int PartnershipWizard::Step() const { return iphone_ ? iphone_->Step() : android_->Step(); }
bool PartnershipWizard::GotIt() const { return iphone_ ? iphone_->GotIt() : android_->GotIt(); }
QString PartnershipWizard::UserName() const {
  return QString::fromStdString(iphone_ ? iphone_->UserName() : android_->UserName());
}

void PartnershipWizard::ShowScreen() {
  const WizardScreen screen = iphone_ ? iphone_->Screen() : android_->Screen();
  QStringList steps;
  for (int i = 0; i < static_cast<int>(std::size(kStepNames)); ++i) {
    const QString name = QStringLiteral("%1. %2").arg(i + 1).arg(tr(kStepNames[i]));
    // Names are HTML-escaped because the label is rich text, and the current step is bold. For
    // screen.step 1 the line reads 1. Instructions, then a bold 2. Connect, then 3 and 4 in plain
    // text, joined by the arrow.
    steps << (i == screen.step ? QStringLiteral("<b>%1</b>").arg(name.toHtmlEscaped()) : name.toHtmlEscaped());
  }
  stepsLine_->setText(steps.join(tr(" &nbsp;\u203a&nbsp; ")));
  title_->setText(QString::fromStdString(screen.title));
  // Once the partnership exists, each step names the device it is with.
  QString text = QString::fromStdString(screen.text);
  if (GotIt() && !UserName().isEmpty()) text += tr("\n\nDevice: %1").arg(UserName());
  text_->setText(text);
  cancel_->setText(GotIt() ? tr("Close") : tr("Cancel"));
  // Visibility is read before setVisible, so the field is cleared and focused only when it first
  // appears, not on every redraw of a step that keeps it.
  const bool wasShown = field_->isVisibleTo(this);
  field_->setVisible(screen.fieldShown);
  if (screen.fieldShown && !wasShown) {
    field_->clear();
    field_->setPlaceholderText(kind_ == Kind::kIPhone ? QStringLiteral("http://") : tr("Device name"));
    field_->setFocus();
  }
  // Without a field to fill in, Return or Space goes on from Continue.
  if (!screen.fieldShown) continue_->setFocus();
}

void PartnershipWizard::PressContinue() {
  // GotIt is captured before Continue, so partnershipCreated fires once, on the press that
  // actually made the partnership.
  const bool had = GotIt();
  continue_->setEnabled(false);
  // A hidden field sends an empty string, so text left over from an earlier step is not passed on.
  const std::string field = field_->isVisibleTo(this) ? field_->text().trimmed().toStdString() : std::string();
  const WizardAnswer answer = iphone_ ? iphone_->Continue(field) : android_->Continue(field);
  continue_->setEnabled(true);
  if (!had && GotIt()) {
    // The rescan flag is set here for both kinds of device, in addition to the iPhone callback
    // that also sets it.
    SyncSettings(settings_).SetRescanUsers(true);
    Q_EMIT partnershipCreated(UserName());
  }
  if (answer.alert) ui_.Warn(this, QString::fromStdString(answer.alert->title),
                                   QString::fromStdString(answer.alert->message));
  if (answer.closed) {
    // A close with a partnership counts as accepted; a close without one counts as rejected.
    if (GotIt()) accept();
    else reject();
    return;
  }
  ShowScreen();
}

}  // namespace corvane::app
