/*
 * Builds the page that shows and changes a database's encryption and permissions, and keeps it in
 * step with the database. The constructor lays out an encryption group (status text, setting box,
 * a checkable field list, password and turn-off buttons) and a permissions group with one box per
 * operation. Each change is handed to owner_.Apply as a design function. Refresh rebuilds every
 * control from the master record with refreshing_ set. It keeps a setting or tick the user changed
 * but has not applied yet by comparing the controls with shownSetting_ and shownTicks_. Encryption
 * changes take effect only once a password is given: SetEncryptionPassword asks for it twice, then
 * EncipherWith converts it and applies the chosen setting and the picked fields.
 */
#include "app/properties/PropertiesProtectionPage.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "app/common/Alerts.h"
#include "app/properties/DatabasePropertiesWindow.h"
#include "app/common/TextConvert.h"
#include "engine/Database.h"
#include "engine/design/DesignProtection.h"
#include "engine/design/FieldLayout.h"
#include "engine/design/SchemaChange.h"

namespace corvane::app {

using namespace design;

namespace {

// Names of the six operations, in the order of the op index that the constructor and Refresh pass
// to SetPermission and CheckPermissions. QT_TRANSLATE_NOOP only marks them; tr() translates them
// where they are shown.
const char* const kPermissionOps[] = {
    QT_TRANSLATE_NOOP("corvane::app::PropertiesProtectionPage", "Open the database"),
    QT_TRANSLATE_NOOP("corvane::app::PropertiesProtectionPage", "Add records"),
    QT_TRANSLATE_NOOP("corvane::app::PropertiesProtectionPage", "Edit records"),
    QT_TRANSLATE_NOOP("corvane::app::PropertiesProtectionPage", "Delete records"),
    QT_TRANSLATE_NOOP("corvane::app::PropertiesProtectionPage", "Change properties"),
    QT_TRANSLATE_NOOP("corvane::app::PropertiesProtectionPage", "Delete the database")};
// Choices offered in each permission box. A choice's index is the value passed to SetPermission
// and the index Refresh sets from CheckPermissions, so their order must match those values.
const char* const kPermissionValues[] = {
    QT_TRANSLATE_NOOP("corvane::app::PropertiesProtectionPage", "Allowed"),
    QT_TRANSLATE_NOOP("corvane::app::PropertiesProtectionPage", "Password required"),
    QT_TRANSLATE_NOOP("corvane::app::PropertiesProtectionPage", "Not allowed"),
    QT_TRANSLATE_NOOP("corvane::app::PropertiesProtectionPage", "View only")};

// Headings and relationships store no value: there is nothing to encipher.
bool HoldsAValue(int type) { return type != kFieldUnused && type != kFieldHeading && type != kFieldRelationship; }

}  // namespace

PropertiesProtectionPage::PropertiesProtectionPage(DatabasePropertiesWindow& owner, QWidget* parent)
    : QWidget(parent), owner_(owner) {
  auto* layout = new QVBoxLayout(this);
  auto* enc = new QGroupBox(tr("Encryption"), this);
  auto* encLayout = new QFormLayout(enc);
  encryption_ = new QLabel(enc);
  encryption_->setWordWrap(true);
  encLayout->addRow(tr("Now:"), encryption_);
  encryptionSetting_ = new QComboBox(enc);
  // Each item carries its setting constant as data, so currentData() gives the setting directly.
  // kNoEncryption has no item: encryption is turned off only through the Turn Off button.
  encryptionSetting_->addItem(tr("Whole records"), kEncipherWholeRecords);
  encryptionSetting_->addItem(tr("The fields checked below, deciphered all at once"), kEncipherFieldsAtOnce);
  encryptionSetting_->addItem(tr("The fields checked below, deciphered when a record is opened"),
                              kEncipherFieldsOnDemand);
  encLayout->addRow(tr("Encipher:"), encryptionSetting_);
  picker_ = new QListWidget(enc);
  // Top-to-bottom flow with wrapping lays the fields out in columns; the column width comes from
  // the grid size set in Refresh.
  picker_->setFlow(QListView::TopToBottom);
  picker_->setWrapping(true);
  picker_->setResizeMode(QListView::Adjust);
  picker_->setMinimumHeight(84);
  picker_->setMaximumHeight(120);
  encLayout->addRow(tr("Fields:"), picker_);
  auto* encButtons = new QHBoxLayout;
  AddPropertiesButton(encButtons, tr("Set Password\u2026"), enc, [this] { SetEncryptionPassword(); });
  // Kept so that Refresh can enable it only while some encryption is in force.
  turnOff_ = AddPropertiesButton(encButtons, tr("Turn Off"), enc, [this] { RemoveEncryption(); });
  auto* note = new QLabel(tr("The setting and the fields take effect with the password."), enc);
  note->setWordWrap(true);
  encButtons->addWidget(note, 1);
  encLayout->addRow(encButtons);
  // Whenever the setting changes, FollowSetting disables the field list for whole-record
  // encryption, where the ticks do not apply.
  connect(encryptionSetting_, &QComboBox::currentIndexChanged, this, [this] { FollowSetting(); });
  layout->addWidget(enc);

  auto* perm = new QGroupBox(tr("Permissions"), this);
  auto* permLayout = new QFormLayout(perm);
  permissionPassword_ = new QLabel(perm);
  auto* pwRow = new QHBoxLayout;
  pwRow->addWidget(permissionPassword_);
  QPushButton* setPermission =
      AddPropertiesButton(pwRow, tr("Set Password\u2026"), perm, [this] { SetPermissionPassword(); });
  AddPropertiesButton(pwRow, tr("Clear Password"), perm, [this] { ClearPermissionPassword(); });
  pwRow->addStretch();
  // The row's label goes to its first button (the row holds no field).
  auto* pwLabel = new QLabel(tr("Permission password:"), perm);
  // The buddy gives the label's shortcut and accessible link to the Set Password button.
  pwLabel->setBuddy(setPermission);
  permLayout->addRow(pwLabel, pwRow);
  // op runs 0 to 5, matching the six entries of kPermissionOps and of permissions_.
  for (int op = 0; op < 6; ++op) {
    auto* box = new QComboBox(perm);
    for (const char* v : kPermissionValues) box->addItem(tr(v));
    permLayout->addRow(tr("%1:").arg(tr(kPermissionOps[op])), box);
    permissions_[static_cast<std::size_t>(op)] = box;
    // value is the chosen index into kPermissionValues. The refreshing_ test keeps the handler
    // from applying anything while Refresh is setting the boxes.
    connect(box, &QComboBox::activated, this, [this, op](int value) {
      if (refreshing_) return;
      owner_.Apply(tr("Permission"),
                   [op, value](Database& db, DesignReport& r) { return SetPermission(db, op, value, r); });
    });
  }
  layout->addWidget(perm);
  layout->addStretch();
}

void PropertiesProtectionPage::Refresh(const Database& db) {
  // Held for the whole rebuild so that no handler turns Refresh's own changes into database
  // changes.
  refreshing_ = true;
  const MasterRecord& m = db.GetMasterRecord();
  const int setting = m.encryptionsetting;
  QString enc;
  if (setting == kNoEncryption) {
    enc = tr("No encryption");
  } else if (setting == kEncipherWholeRecords) {
    enc = tr("Whole records enciphered");
  } else {
    // Covers both per-field settings; the names follow the display field order and include only
    // fields flagged to encipher.
    QStringList names;
    for (int f : UsedInOrder(m.fieldorder, m))
      if (m.Fields[static_cast<std::size_t>(f)].encrypt) names << FromEngineText(FieldName(f, m));
    enc = tr("Enciphered: %1 (deciphered %2)")
              .arg(names.join(QStringLiteral(", ")),
                   setting == kEncipherFieldsAtOnce ? tr("all at once") : tr("when a record is opened"));
  }
  // The lock note is added to any encrypted state, whole records or fields, while
  // AnyRecordHeldEnciphered reports enciphered records.
  if (setting != kNoEncryption && AnyRecordHeldEnciphered(db))
    enc += tr(" \u2013 the records are locked (open the database with its password to change this)");
  encryption_->setText(enc);
  // The setting and the ticks are applied with the password: what the user
  // chose and has not applied yet stays through any other change. Only a
  // setting or tick still as the last refresh showed it follows the
  // database, and the tick of a field that went away goes with it.
  const bool settingChosen = encryptionSetting_->currentData().toInt() != shownSetting_;
  // shownSetting_ moves only while encryption is on. With encryption off the box keeps the last
  // setting shown, which starts as whole records.
  if (setting != kNoEncryption) shownSetting_ = setting;
  if (!settingChosen) encryptionSetting_->setCurrentIndex(encryptionSetting_->findData(shownSetting_));
  // Collects only the ticks the user changed. For example, if field 3 was shown unticked and is
  // now ticked, ticked[3] = true and it survives the rebuild. Fields missing from shownTicks_ are
  // ignored.
  std::map<int, bool> ticked;
  for (int i = 0; i < picker_->count(); ++i) {
    const int f = picker_->item(i)->data(Qt::UserRole).toInt();
    const bool on = picker_->item(i)->checkState() == Qt::Checked;
    if (const auto shown = shownTicks_.find(f); shown != shownTicks_.end() && shown->second != on) ticked[f] = on;
  }
  shownTicks_.clear();
  picker_->clear();
  int widest = 0;
  for (int f : UsedInOrder(m.fieldorder, m)) {
    const FieldDefType& d = m.Fields[static_cast<std::size_t>(f)];
    // A field that holds no value is listed only when it is already flagged to encipher.
    if (!HoldsAValue(d.fieldtype) && !d.encrypt) continue;
    auto* item = new QListWidgetItem(FromEngineText(FieldName(f, m)), picker_);
    item->setData(Qt::UserRole, f);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // The stored tick is on only under a per-field setting; under whole records or no encryption
    // every field starts unticked.
    const bool stored = d.encrypt && setting != kNoEncryption && setting != kEncipherWholeRecords;
    shownTicks_[f] = stored;
    const auto chosen = ticked.find(f);
    // A pending user tick wins over the stored one; otherwise the stored tick is shown.
    item->setCheckState((chosen != ticked.end() ? chosen->second : stored) ? Qt::Checked : Qt::Unchecked);
    // The widest name sets one column width for the whole list.
    widest = std::max(widest, picker_->fontMetrics().horizontalAdvance(item->text()));
  }
  // Columns of one width, with room for the check box and a gap.
  picker_->setGridSize(QSize(widest + 48, picker_->fontMetrics().height() + 8));
  turnOff_->setEnabled(setting != kNoEncryption);
  FollowSetting();
  // The permission password is reported only as set or not set, judged by whether its text is
  // empty.
  permissionPassword_->setText(FixedText(m.Password).empty() ? tr("not set") : tr("set"));
  // Each box shows the index CheckPermissions returns for that op, which has to be a valid index
  // into kPermissionValues.
  for (int op = 0; op < 6; ++op) permissions_[static_cast<std::size_t>(op)]->setCurrentIndex(CheckPermissions(m, op));
  refreshing_ = false;
}

std::optional<QString> PropertiesProtectionPage::AskNewPassword(const QString& title) {
  const std::optional<QString> first = owner_.Ui().EnterPassword(this, title, tr("New password:"));
  // An empty first entry counts as a cancel. The second entry is not checked for emptiness,
  // because it must equal the first anyway.
  if (!first || first->isEmpty()) return std::nullopt;
  const std::optional<QString> again = owner_.Ui().EnterPassword(this, title, tr("The same again:"));
  if (!again) return std::nullopt;
  if (*again != *first) {
    owner_.Ui().Warn(this, title, tr("The two passwords differ; nothing was changed."));
    return std::nullopt;
  }
  return first;
}

void PropertiesProtectionPage::FollowSetting() {
  // Called from the setting box's signal and at the end of Refresh, so the list's enabled state
  // always follows the box.
  picker_->setEnabled(encryptionSetting_->currentData().toInt() != kEncipherWholeRecords);
}

// Returns field numbers in ascending numeric order, whatever the order of the list; unticked and
// hidden fields are left out.
std::vector<int> PropertiesProtectionPage::PickedFields() const {
  std::vector<int> fields;
  for (int i = 0; i < picker_->count(); ++i)
    if (picker_->item(i)->checkState() == Qt::Checked) fields.push_back(picker_->item(i)->data(Qt::UserRole).toInt());
  std::sort(fields.begin(), fields.end());
  return fields;
}

// Ticks exactly the listed fields that are offered and unticks all others; numbers not in the list
// are ignored.
void PropertiesProtectionPage::PickFields(const std::vector<int>& fields) {
  for (int i = 0; i < picker_->count(); ++i) {
    const int f = picker_->item(i)->data(Qt::UserRole).toInt();
    picker_->item(i)->setCheckState(std::find(fields.begin(), fields.end(), f) != fields.end() ? Qt::Checked : Qt::Unchecked);
  }
}

std::optional<std::string> PropertiesProtectionPage::EnginePassword(const QString& title, const QString& password) {
  // Unlike view names, passwords are not converted lossily: a character that cannot be stored
  // stops the change.
  auto engine = ToEngineText(password);
  if (!engine)
    owner_.Ui().Warn(this, title,
                     tr("The password holds a character that a database cannot store; nothing was changed."));
  return engine;
}

void PropertiesProtectionPage::SetEncryptionPassword() {
  const int setting = encryptionSetting_->currentData().toInt();
  // Checked before any password is asked for, so the user is not made to type one for a change
  // that cannot be made.
  if (setting != kEncipherWholeRecords && PickedFields().empty()) {
    owner_.Ui().Warn(this, tr("Encryption Password"), tr("Check the fields to encipher first."));
    return;
  }
  if (const auto password = AskNewPassword(tr("Encryption Password"))) EncipherWith(*password);
}

bool PropertiesProtectionPage::EncipherWith(const QString& password) {
  const QString title = tr("Encryption Password");
  const auto engine = EnginePassword(title, password);
  if (!engine) return false;
  const int setting = encryptionSetting_->currentData().toInt();
  // Whole-record encryption is sent with an empty field list, so ticks left in the disabled list
  // have no effect.
  const std::vector<int> fields = setting == kEncipherWholeRecords ? std::vector<int>{} : PickedFields();
  // The setting and fields are read when the password is given, not when the box was changed.
  return owner_.Apply(title, [&](Database& db, DesignReport& r) { return SetEncryption(db, setting, fields, *engine, r); });
}

void PropertiesProtectionPage::RemoveEncryption() {
  // The design:: qualifier calls the engine function, not this member of the same name.
  owner_.Apply(tr("Turn Off Encryption"),
               [](Database& db, DesignReport& r) { return design::RemoveEncryption(db, r); });
}

void PropertiesProtectionPage::SetPermissionPassword() {
  if (const auto password = AskNewPassword(tr("Permission Password"))) SetPermissionPasswordTo(*password);
}

bool PropertiesProtectionPage::SetPermissionPasswordTo(const QString& password) {
  const QString title = tr("Permission Password");
  const auto engine = EnginePassword(title, password);
  if (!engine) return false;
  return owner_.Apply(title, [&](Database& db, DesignReport& r) { return design::SetPermissionPassword(db, *engine, r); });
}

void PropertiesProtectionPage::ClearPermissionPassword() {
  owner_.Apply(tr("Clear Permission Password"),
               [](Database& db, DesignReport& r) { return design::SetPermissionPassword(db, "", r); });
}

}  // namespace corvane::app
