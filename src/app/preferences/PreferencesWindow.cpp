/*
 * Builds the preferences dialog with two tabs: one for formats and general options, one for the
 * details of each handheld device. Each control writes its setting to the settings store as soon
 * as the user changes it, because the dialog has no OK or Apply step. LoadValues fills the
 * controls from the store and from a copied device list. While it does so, loading_ is set so that
 * the handlers fired by programmatic changes do not write the values back. Device edits go through
 * EditDevice. It changes the copy in devices_, then either hands it to the launch window when one
 * is open or stores it directly, and finally refreshes the popup text and the detail controls.
 * Window geometry is restored at construction and saved on close.
 */
#include "app/preferences/PreferencesWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/common/Alerts.h"
#include "app/application/Corvane3Application.h"
#include "app/application/Corvane3LaunchWindow.h"
#include "app/preferences/Preferences.h"

namespace corvane::app {
namespace {

// The choices' labels and the device types are values of the settings
// store (see Preferences.cpp): each item shows its translation and keeps
// the label itself as its data, which is what is stored.
[[maybe_unused]] const char* const kShownLabels[] = {
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "MM/DD/YYYY"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "DD/MM/YYYY"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "MM.DD.YYYY"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "DD.MM.YYYY"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "MM-DD-YYYY"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "DD-MM-YYYY"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "MM/DD/YY"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "DD/MM/YY"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "MM.DD.YY"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "DD.MM.YY"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "MM-DD-YY"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "DD-MM-YY"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "HH:MM:SS am/pm"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "HH:MM:SS"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "HH:MM am/pm"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "HH:MM"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", ", (comma)"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", ". (period)"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "    (tab)"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "; (semi-colon)"),
    QT_TRANSLATE_NOOP("corvane::app::PreferencesWindow", "Unknown device type"),
};

// Shows the label's translation in the context that kShownLabels registers, and keeps the
// untranslated label as the item's data. StoreChoice and the device-type handler read that data,
// so what is stored does not depend on the interface language. A label with no translation is
// shown as it is.
void AddStoredLabel(QComboBox* popup, const QString& label) {
  popup->addItem(QCoreApplication::translate("corvane::app::PreferencesWindow", label.toUtf8().constData()), label);
}

// Clears first, so refilling a popup never duplicates items. Only each choice's display text is
// added; for date and time, StoreChoice turns it back into the stored value through the
// transformer.
void FillChoices(QComboBox* popup, const std::vector<PreferenceChoice>& choices) {
  popup->clear();
  for (const auto& c : choices) AddStoredLabel(popup, c.display);
}

}  // namespace

// The two Build calls must create every control before LoadValues selects values in them. Geometry
// is restored last so that the stored size wins over the layout's.
PreferencesWindow::PreferencesWindow(Corvane3Application& app, Alerts& ui, SettingsStore& settings, QWidget* parent)
    : QDialog(parent), app_(app), ui_(ui), settings_(settings) {
  setWindowTitle(tr("Preferences"));
  setObjectName(QStringLiteral("Preferences"));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->addTab(BuildGeneralTab(), tr("&General"));
  QWidget* users = BuildUsersTab();
  // ShowUsersTab finds this tab by its object name, so the visible "Devices" title can change
  // freely, but this name cannot.
  users->setObjectName(QStringLiteral("Users"));
  tabs_->addTab(users, tr("D&evices"));
  layout->addWidget(tabs_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  layout->addWidget(buttons);
  LoadValues();
  const QByteArray geometry = StoredGeometry(settings_, keys::kPreferencesGeometry);
  if (!geometry.isEmpty()) restoreGeometry(geometry);
}

// Creates the general controls and connects them. Every handler stores at once, and each is
// guarded so that LoadValues can set the controls without storing.
QWidget* PreferencesWindow::BuildGeneralTab() {
  auto* page = new QWidget(this);
  auto* form = new QFormLayout(page);
  date_ = new QComboBox(page);
  time_ = new QComboBox(page);
  decimal_ = new QComboBox(page);
  delimiter_ = new QComboBox(page);
  autoSave_ = new QCheckBox(tr("&Save a database automatically when its window closes"), page);
  askBeforeDelete_ = new QCheckBox(tr("As&k before deleting a record"), page);
  installEverySave_ = new QCheckBox(tr("Offer the install window after eve&ry save (not once a file)"), page);
  noteRows_ = new QSpinBox(page);
  FillChoices(date_, DateFormatChoices());
  FillChoices(time_, TimeFormatChoices());
  FillChoices(decimal_, DecimalSeparatorChoices());
  FillChoices(delimiter_, DelimiterChoices());
  // Values outside 1..50 are clamped by the spin box. For example, a stored "80" shows as 50.
  noteRows_->setRange(1, 50);
  date_->setAccessibleName(tr("Date format"));
  time_->setAccessibleName(tr("Time format"));
  decimal_->setAccessibleName(tr("Decimal separator"));
  delimiter_->setAccessibleName(tr("Delimiter"));
  noteRows_->setAccessibleName(tr("Rows for note fields in the record view"));
  form->addRow(tr("&Date format:"), date_);
  form->addRow(tr("&Time format:"), time_);
  form->addRow(tr("De&cimal separator:"), decimal_);
  form->addRow(tr("De&limiter:"), delimiter_);
  form->addRow(QString(), autoSave_);
  form->addRow(QString(), askBeforeDelete_);
  form->addRow(QString(), installEverySave_);
  form->addRow(tr("&Note field rows in the record view:"), noteRows_);

  // activated fires only on user choice, not on setCurrentIndex, so selecting in LoadValues stores
  // nothing. Date and time pass true, so the label is mapped to its stored form; the decimal
  // separator and the delimiter store their label text as it is.
  connect(date_, &QComboBox::activated, this, [this] { StoreChoice(date_, keys::kDateFormat, true); });
  connect(time_, &QComboBox::activated, this, [this] { StoreChoice(time_, keys::kTimeFormat, true); });
  connect(decimal_, &QComboBox::activated, this, [this] { StoreChoice(decimal_, keys::kDecimalSeparator, false); });
  connect(delimiter_, &QComboBox::activated, this, [this] { StoreChoice(delimiter_, keys::kDelimiter, false); });
  // toggled also fires on setChecked, so the loading_ guard stops LoadValues from writing back the
  // values it has just read.
  connect(autoSave_, &QCheckBox::toggled, this, [this](bool on) {
    if (!loading_) SetPreferenceYes(settings_, keys::kAutoSaveOnClose, on);
  });
  connect(askBeforeDelete_, &QCheckBox::toggled, this, [this](bool on) {
    if (!loading_) SetPreferenceYes(settings_, keys::kAskBeforeDeletingRecord, on);
  });
  connect(installEverySave_, &QCheckBox::toggled, this, [this](bool on) {
    if (!loading_) SetPreferenceYes(settings_, keys::kOfferInstallAfterEverySave, on);
  });
  // valueChanged fires on setValue and on each edit. The count is stored as decimal text, for
  // example "7".
  connect(noteRows_, &QSpinBox::valueChanged, this, [this](int rows) {
    if (!loading_) settings_.SetString(keys::kNoteRows, std::to_string(rows));
  });
  return page;
}

// Builds the device tab. Its controls show the device chosen in device_ and edit only the copy
// held in devices_ through EditDevice.
QWidget* PreferencesWindow::BuildUsersTab() {
  auto* page = new QWidget(this);
  auto* form = new QFormLayout(page);
  device_ = new QComboBox(page);
  device_->setAccessibleName(tr("Device"));
  deviceType_ = new QComboBox(page);
  for (const QString& type : DeviceTypeChoices()) AddStoredLabel(deviceType_, type);
  deviceType_->setAccessibleName(tr("Device type"));
  displayInList_ = new QCheckBox(tr("Show this device in the launch &window"), page);
  installFolder_ = new QLineEdit(page);
  installFolder_->setReadOnly(true);
  installFolder_->setAccessibleName(tr("Install folder"));
  backupFolder_ = new QLineEdit(page);
  backupFolder_->setReadOnly(true);
  backupFolder_->setAccessibleName(tr("Folder of the database files"));
  changeInstall_ = new QPushButton(tr("C&hange\u2026"), page);
  changeInstall_->setAccessibleName(tr("Change the install folder"));
  changeBackup_ = new QPushButton(tr("Ch&ange\u2026"), page);
  changeBackup_->setAccessibleName(tr("Change the folder of the database files"));
  // Gives the field stretch factor 1, so it takes the extra width while the button keeps its
  // natural size.
  auto row = [page](QLineEdit* field, QPushButton* button) {
    auto* w = new QWidget(page);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(field, 1);
    l->addWidget(button);
    return w;
  };
  form->addRow(tr("De&vice:"), device_);
  form->addRow(tr("T&ype:"), deviceType_);
  form->addRow(QString(), displayInList_);
  form->addRow(tr("&Install folder:"), row(installFolder_, changeInstall_));
  form->addRow(tr("Database f&older:"), row(backupFolder_, changeBackup_));
  auto* note = new QLabel(tr("Devices are added when a handheld is first synchronised."), page);
  note->setWordWrap(true);
  form->addRow(note);

  // This also fires on programmatic index changes; LoadValues blocks it while refilling and then
  // calls UpdateDeviceDetails once itself.
  connect(device_, &QComboBox::currentIndexChanged, this, &PreferencesWindow::UpdateDeviceDetails);
  // Stores the item's data, the untranslated type label, not the text shown.
  connect(deviceType_, &QComboBox::activated, this, [this] {
    EditDevice([this](CV3HandheldDevice& d) { d.deviceType = deviceType_->currentData().toString(); });
  });
  connect(displayInList_, &QCheckBox::toggled, this, [this](bool on) {
    if (!loading_) EditDevice([on](CV3HandheldDevice& d) { d.displayInUserList = on; });
  });
  connect(changeInstall_, &QPushButton::clicked, this, [this] {
    const QString folder = ui_.ChooseFolder(this, tr("Install folder"), installFolder_->text());
    // An empty result from the folder chooser leaves the device unchanged. The reference capture
    // of folder holds because EditDevice runs the change before returning.
    if (!folder.isEmpty()) EditDevice([&folder](CV3HandheldDevice& d) { d.deviceInstallFolder = folder; });
  });
  connect(changeBackup_, &QPushButton::clicked, this, [this] {
    const QString folder = ui_.ChooseFolder(this, tr("Database folder"), backupFolder_->text());
    if (!folder.isEmpty()) EditDevice([&folder](CV3HandheldDevice& d) { d.deviceBackupDirectory = folder; });
  });
  return page;
}

// Unset keys fall back to the literal defaults given here. When no choice shows a stored value,
// the first choice is selected, but nothing is written back.
void PreferencesWindow::LoadValues() {
  loading_ = true;
  SettingsStore& s = settings_;
  auto select = [](QComboBox* popup, const std::vector<PreferenceChoice>& choices, const std::string& stored) {
    const int at = ChoiceIndexForStored(choices, stored);
    popup->setCurrentIndex(at >= 0 ? at : 0);
  };
  select(date_, DateFormatChoices(), s.StringOr(keys::kDateFormat, "%m/%d/%Y"));
  select(time_, TimeFormatChoices(), s.StringOr(keys::kTimeFormat, "%H:%M:%S"));
  select(decimal_, DecimalSeparatorChoices(), s.StringOr(keys::kDecimalSeparator, "."));
  select(delimiter_, DelimiterChoices(), s.StringOr(keys::kDelimiter, ","));
  autoSave_->setChecked(PreferenceIsYes(s, keys::kAutoSaveOnClose));
  // Unlike the other two boxes, this one is checked unless the value is exactly "NO", so an unset
  // key or any other text counts as on.
  askBeforeDelete_->setChecked(s.StringOr(keys::kAskBeforeDeletingRecord, "YES") != "NO");
  installEverySave_->setChecked(PreferenceIsYes(s, keys::kOfferInstallAfterEverySave));
  // Text that is not a number converts to 0, which the spin box clamps to 1. The clamped value is
  // not stored because loading_ is set.
  noteRows_->setValue(QString::fromStdString(s.StringOr(keys::kNoteRows, "5")).toInt());

  // The current device's key is taken before the list is replaced, so the same device stays
  // selected after a reload.
  const QString chosen = device_->currentData().toString();
  // devices_ is a fresh copy, taken from the open launch window or otherwise collected from the
  // settings and folders. Any pointer from ChosenDevice into the old list must not outlive this
  // line.
  devices_ = app_.LaunchWindow() ? app_.LaunchWindow()->Devices() : CollectDevices(s, app_.Folders());
  {
    // Without the blocker, clear and addItem would emit currentIndexChanged and run
    // UpdateDeviceDetails on a half-filled popup.
    const QSignalBlocker block(device_);
    device_->clear();
    for (const CV3HandheldDevice& d : devices_) device_->addItem(d.description(), d.sourceKey);
    const int at = device_->findData(chosen);
    // With no devices the index is -1, so ChosenDevice returns null and UpdateDeviceDetails
    // empties and disables the device controls.
    device_->setCurrentIndex(at >= 0 ? at : (device_->count() ? 0 : -1));
  }
  loading_ = false;
  UpdateDeviceDetails();
}

// Searching by object name keeps this working whatever the tab order; when no tab matches, the
// current tab stays.
void PreferencesWindow::ShowUsersTab() {
  for (int i = 0; i < tabs_->count(); ++i)
    if (tabs_->widget(i)->objectName() == QLatin1String("Users")) tabs_->setCurrentIndex(i);
}

// Ignores calls made during loading and calls on an empty popup (index -1). After storing, it
// tells the application that the preferences changed.
void PreferencesWindow::StoreChoice(QComboBox* popup, const char* key, bool transform) {
  if (loading_ || popup->currentIndex() < 0) return;
  const QString label = popup->currentData().toString();
  const std::string value =
      transform ? CV3PreferencesValueTransformer::Transform(label) : label.toStdString();
  settings_.SetString(key, value);
  app_.PreferencesChanged();
}

// Returns a pointer into devices_, matched by the popup item's source key; the first match wins
// and null means none.
CV3HandheldDevice* PreferencesWindow::ChosenDevice() {
  const QString key = device_->currentData().toString();
  for (CV3HandheldDevice& d : devices_)
    if (d.sourceKey == key) return &d;
  return nullptr;
}

// Sets loading_ so that setChecked on displayInList_ does not edit the device. A type missing from
// the choices gives indexOf -1, which max turns into the first choice. The controls are disabled
// when no device is chosen or its type is kDeviceTypePalm.
void PreferencesWindow::UpdateDeviceDetails() {
  loading_ = true;
  const CV3HandheldDevice* d = ChosenDevice();
  installFolder_->setText(d ? d->deviceInstallFolder : QString());
  backupFolder_->setText(d ? d->deviceBackupDirectory : QString());
  displayInList_->setChecked(d ? d->displayInUserList : false);
  deviceType_->setCurrentIndex(d ? std::max(0, static_cast<int>(DeviceTypeChoices().indexOf(d->deviceType))) : 0);
  const bool editable = d && d->deviceType != kDeviceTypePalm;
  for (QWidget* w : std::initializer_list<QWidget*>{deviceType_, changeInstall_, changeBackup_, displayInList_})
    w->setEnabled(editable);
  loading_ = false;
}

// Applies the change to the copy in devices_. It then persists the device through the open launch
// window's UpdateDevice, or otherwise straight into the settings. Next it renames the popup item,
// since the description may depend on the edited fields. Finally it re-reads the details, so that,
// for example, a change of type can disable the controls.
void PreferencesWindow::EditDevice(const std::function<void(CV3HandheldDevice&)>& change) {
  CV3HandheldDevice* d = ChosenDevice();
  if (!d) return;
  change(*d);
  if (Corvane3LaunchWindow* launch = app_.LaunchWindow())
    launch->UpdateDevice(*d);
  else
    StoreDeviceDetails(settings_, *d);
  const QString key = d->sourceKey;
  {
    const QSignalBlocker block(device_);
    const int at = device_->findData(key);
    if (at >= 0) device_->setItemText(at, d->description());
  }
  UpdateDeviceDetails();
}

// Saves the geometry whenever a close event arrives, including from the Close button, before the
// base class handles the event.
void PreferencesWindow::closeEvent(QCloseEvent* event) {
  StoreGeometry(settings_, keys::kPreferencesGeometry, saveGeometry());
  QDialog::closeEvent(event);
}

}  // namespace corvane::app
