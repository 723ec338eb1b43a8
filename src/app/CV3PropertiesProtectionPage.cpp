/*
 * Builds the protection controls in two groups. The encryption group has a status line, a choice
 * of what to encipher, and buttons to set a password or turn encryption off. The permissions group
 * has a password status with set and clear buttons, then one combo box per operation. Each button
 * and permission choice becomes one change through the owning window's Apply, and Refresh reads
 * the master record back into the labels and boxes.
 */
#include "app/CV3PropertiesProtectionPage.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

#include "app/Alerts.h"
#include "app/CV3DatabasePropertiesWindow.h"
#include "app/CV3PropertiesFieldsPage.h"
#include "app/TextConvert.h"
#include "engine/Database.h"
#include "engine/design/DesignProtection.h"
#include "engine/design/SchemaChange.h"

namespace corvane::app {

using namespace design;

namespace {

// Each entry's index is the operation number passed to SetPermission and CheckPermissions; the six
// entries match the six boxes.
const char* const kPermissionOps[] = {"Open the database", "Add records", "Edit records",
                                      "Delete records", "Change properties", "Delete the database"};
// A box's item index is both the value sent to SetPermission and the value Refresh takes from
// CheckPermissions, so this order has to follow the engine's numbering.
const char* const kPermissionValues[] = {"Allowed", "Password required", "Not allowed", "View only"};

}  // namespace

CV3PropertiesProtectionPage::CV3PropertiesProtectionPage(CV3DatabasePropertiesWindow& owner, QWidget* parent)
    : QWidget(parent), owner_(owner) {
  auto* layout = new QVBoxLayout(this);
  auto* enc = new QGroupBox(QStringLiteral("Encryption"), this);
  auto* encLayout = new QFormLayout(enc);
  encryption_ = new QLabel(enc);
  encLayout->addRow(QStringLiteral("Now:"), encryption_);
  encryptionSetting_ = new QComboBox(enc);
  // The engine's setting constant is stored as item data and read back with currentData when a
  // password is set; there is no entry for no encryption, which is reached through Turn Off.
  encryptionSetting_->addItem(QStringLiteral("Whole records"), kEncipherWholeRecords);
  encryptionSetting_->addItem(QStringLiteral("Fields marked on the Fields tab (all at once)"), kEncipherFieldsAtOnce);
  encLayout->addRow(QStringLiteral("Encipher:"), encryptionSetting_);
  auto* encButtons = new QHBoxLayout;
  AddPropertiesButton(encButtons, QStringLiteral("Set Password\u2026"), enc, [this] { SetEncryptionPassword(); });
  AddPropertiesButton(encButtons, QStringLiteral("Turn Off"), enc, [this] { RemoveEncryption(); });
  encButtons->addStretch();
  encLayout->addRow(encButtons);
  layout->addWidget(enc);

  auto* perm = new QGroupBox(QStringLiteral("Permissions"), this);
  auto* permLayout = new QFormLayout(perm);
  permissionPassword_ = new QLabel(perm);
  auto* pwRow = new QHBoxLayout;
  pwRow->addWidget(permissionPassword_);
  AddPropertiesButton(pwRow, QStringLiteral("Set Password\u2026"), perm, [this] { SetPermissionPassword(); });
  AddPropertiesButton(pwRow, QStringLiteral("Clear Password"), perm, [this] { ClearPermissionPassword(); });
  pwRow->addStretch();
  permLayout->addRow(QStringLiteral("Permission password:"), pwRow);
  for (int op = 0; op < 6; ++op) {
    auto* box = new QComboBox(perm);
    for (const char* v : kPermissionValues) box->addItem(QString::fromLatin1(v));
    permLayout->addRow(QString::fromLatin1(kPermissionOps[op]) + QStringLiteral(":"), box);
    permissions_[static_cast<std::size_t>(op)] = box;
    // activated carries the chosen item index, which goes straight to SetPermission as the value;
    // the inner lambda copies op and value.
    connect(box, &QComboBox::activated, this, [this, op](int value) {
      // Choices are ignored while Refresh is filling the boxes.
      if (refreshing_) return;
      owner_.Apply(QStringLiteral("Permission"),
                   [op, value](Database& db, DesignReport& r) { return SetPermission(db, op, value, r); });
    });
  }
  layout->addWidget(perm);
  layout->addStretch();
}

void CV3PropertiesProtectionPage::Refresh(const Database& db) {
  refreshing_ = true;
  const MasterRecord& m = db.GetMasterRecord();
  const int setting = m.encryptionsetting;
  // Any setting other than none or whole records is shown as marked fields.
  QString enc = setting == kNoEncryption ? QStringLiteral("No encryption")
                : setting == kEncipherWholeRecords ? QStringLiteral("Whole records enciphered")
                                                   : QStringLiteral("Marked fields enciphered");
  // The locked note appears only when encryption is on and AnyRecordHeldEnciphered reports such a
  // record.
  if (setting != kNoEncryption && AnyRecordHeldEnciphered(db))
    enc += QStringLiteral(" \u2013 the records are locked (open the database with its password to change this)");
  encryption_->setText(enc);
  permissionPassword_->setText(FixedText(m.Password).empty() ? QStringLiteral("not set") : QStringLiteral("set"));
  // Each operation's current value from CheckPermissions is used directly as the item index.
  for (int op = 0; op < 6; ++op) permissions_[static_cast<std::size_t>(op)]->setCurrentIndex(CheckPermissions(m, op));
  refreshing_ = false;
}

std::optional<QString> CV3PropertiesProtectionPage::AskNewPassword(const QString& title) {
  bool ok = false;
  const QString first = QInputDialog::getText(this, title, QStringLiteral("New password:"), QLineEdit::Password, QString(), &ok);
  // Cancelling, or leaving the first entry empty, ends the command without a message; only a
  // mismatch between the two entries is reported.
  if (!ok || first.isEmpty()) return std::nullopt;
  const QString again = QInputDialog::getText(this, title, QStringLiteral("The same again:"), QLineEdit::Password, QString(), &ok);
  if (!ok) return std::nullopt;
  // An empty second entry also counts as a mismatch, because the first entry is never empty at
  // this point.
  if (again != first) {
    owner_.Ui().Tell(this, title, QStringLiteral("The two passwords differ; nothing was changed."));
    return std::nullopt;
  }
  return first;
}

void CV3PropertiesProtectionPage::SetEncryptionPassword() {
  const auto password = AskNewPassword(QStringLiteral("Encryption Password"));
  if (!password) return;
  const int setting = encryptionSetting_->currentData().toInt();
  std::vector<int> marked;
  const MasterRecord& m = owner_.Db().GetMasterRecord();
  // For whole-record encryption the field list stays empty. Otherwise every field with the encrypt
  // flag is collected. If none is flagged, the field selected on the Fields page is used, and if
  // no field is selected the list stays empty.
  if (setting != kEncipherWholeRecords) {
    const int selected = owner_.FieldsPage()->SelectedField();
    for (int f = 0; f < kNumFields; ++f)
      if (m.Fields[static_cast<std::size_t>(f)].encrypt) marked.push_back(f);
    if (marked.empty() && selected >= 0) marked.push_back(selected);
  }
  const std::string engine = ToEngineTextLossy(*password);
  owner_.Apply(QStringLiteral("Encryption Password"),
               [&](Database& db, DesignReport& r) { return SetEncryption(db, setting, marked, engine, r); });
}

void CV3PropertiesProtectionPage::RemoveEncryption() {
  owner_.Apply(QStringLiteral("Turn Off Encryption"), [](Database& db, DesignReport& r) { return design::RemoveEncryption(db, r); });
}

void CV3PropertiesProtectionPage::SetPermissionPassword() {
  const auto password = AskNewPassword(QStringLiteral("Permission Password"));
  if (!password) return;
  const std::string engine = ToEngineTextLossy(*password);
  owner_.Apply(QStringLiteral("Permission Password"),
               [&](Database& db, DesignReport& r) { return design::SetPermissionPassword(db, engine, r); });
}

void CV3PropertiesProtectionPage::ClearPermissionPassword() {
  // Passes an empty password to the same engine operation that SetPermissionPassword uses.
  owner_.Apply(QStringLiteral("Clear Permission Password"),
               [](Database& db, DesignReport& r) { return design::SetPermissionPassword(db, "", r); });
}

}  // namespace corvane::app
