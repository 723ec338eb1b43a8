/*
 * A modal dialog that takes a device address, checks its form, then asks the device for its name
 * through a background call before it accepts. The constructor fills the field with the last saved
 * address and routes Continue through Continue(), so the dialog accepts only when that returns
 * true. On success, Continue() leaves the matched user in user_ and the address in address_. The
 * settings store is read for the last address and for the iPhone user list, and it is written only
 * when remembers_ is set.
 */
#include "app/sync/ConnectWindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/common/Alerts.h"
#include "app/common/BackgroundCall.h"
#include "platform/SettingsStore.h"
#include "platform/HttpClient.h"
#include "sync/SyncSettings.h"
#include "sync/SyncUsers.h"
#include "sync/WayfoldClient.h"
#include "sync/WayfoldText.h"

namespace corvane::app {
namespace {

// Result carried out of the background call: name is empty when the device gave no name, and error
// holds whatever text GetDeviceID wrote into it.
struct NameAnswer {
  std::optional<std::string> name;
  std::string error;
};

// Converts with an explicit length, so a string_view that is not null-terminated is still read
// exactly.
QString Text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

ConnectWindow::ConnectWindow(Alerts& ui, SettingsStore& settings, QWidget* parent)
    : QDialog(parent), ui_(ui), settings_(settings), field_(new QLineEdit(this)), note_(new QLabel(this)),
      continue_(new QPushButton(tr("Continue"), this)) {
  setObjectName(QStringLiteral("ConnectWindow"));
  setWindowTitle(tr("Connect to iPhone/iPad/iPod touch"));
  auto* intro = new QLabel(
      tr("Enter the address that Corvane's Wayfold screen on your iPhone/iPad/iPod touch shows, "
                     "for example http://192.168.1.20:8080:"),
      this);
  intro->setWordWrap(true);
  intro->setBuddy(field_);
  field_->setText(QString::fromStdString(SyncSettings(settings_).LastIPAddress()));
  field_->setPlaceholderText(QStringLiteral("http://"));
  field_->setAccessibleName(tr("Device address"));
  // Selecting the prefilled address lets the user type over it straight away.
  field_->selectAll();
  note_->setWordWrap(true);
  note_->setTextFormat(Qt::PlainText);
  auto* box = new QDialogButtonBox(this);
  box->addButton(continue_, QDialogButtonBox::AcceptRole);
  box->addButton(QDialogButtonBox::Cancel);
  continue_->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addWidget(field_);
  layout->addWidget(note_);
  layout->addWidget(box);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The clicked signal goes through Continue first, so a failed check or a refused device leaves
  // the dialog open for another try.
  connect(continue_, &QPushButton::clicked, this, [this] {
    if (Continue()) accept();
  });
  resize(480, sizeHint().height());
}

bool ConnectWindow::Continue() {
  const QString address = field_->text().trimmed();
  // Empty text is rejected before the form check; either way the user sees the same format warning
  // and nothing is sent.
  if (address.isEmpty() || !IsWayfoldAddress(address.toStdString())) {
    ui_.Warn(this, Text(kIncorrectFormatTitle), Text(kIncorrectFormatMessage));
    return false;
  }
  note_->setText(tr("Connecting to %1\u2026").arg(address));
  // Disabling Continue for the blocking call keeps a second press from starting another request.
  continue_->setEnabled(false);
  const std::string base = address.toStdString();
  // The lambda captures only a std::string copy of the address, so the background work touches no
  // widgets.
  const NameAnswer answer = CallInBackground<NameAnswer>([base] {
    CurlHttpClient http;
    WayfoldClient client(http, base, {});
    NameAnswer a;
    a.name = client.GetDeviceID(kPartnershipNameTimeout, &a.error);
    return a;
  });
  // The button and note are restored on both outcomes, because the answer is only examined
  // afterwards.
  continue_->setEnabled(true);
  note_->clear();
  if (!answer.name) {
    ui_.Fail(this, tr("Could not connect to the iPhone/iPad/iPod touch"),
                   tr("The device did not respond at the address given.") +
                       (answer.error.empty() ? QString() : QStringLiteral(" (%1)").arg(Text(answer.error))));
    return false;
  }
  // The address is saved as soon as the device has answered, even when the partnership check below
  // then refuses it.
  if (remembers_) SyncSettings(settings_).SetLastIPAddress(base);
  const QString name = QString::fromStdString(*answer.name);
  const auto users = SyncUsers(settings_).IPhoneUsers();
  // The device's reported name must exactly match one of the stored iPhone user names; a device
  // that answers without a matching user is refused.
  if (std::find(users.begin(), users.end(), *answer.name) == users.end()) {
    ui_.Warn(this, tr("No partnership with %1").arg(name),
                   tr("Device ID does not have an active partnership.  Please create one now"));
    return false;
  }
  user_ = name;
  address_ = address;
  return true;
}

}  // namespace corvane::app
