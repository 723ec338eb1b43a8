/*
 * Builds one user's sync settings window and keeps its controls in step with the store through
 * SyncSettingsEditor. Each outline item carries a kind and a name in item data roles. Selecting an
 * item loads the record into the controls while `loading_` is set, so the controls' own change
 * signals do not write anything back. Every later change to a control goes through SaveControls to
 * the editor at once. A refusal reloads the controls, and toggling the share box rebuilds the
 * outline. BuildOutline re-reads the store and reselects the previous record by kind and name,
 * falling back to the defaults.
 */
#include "app/sync/SyncSettingsWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/common/EscapeKey.h"
#include "app/common/Alerts.h"
#include "platform/SettingsStore.h"
#include "app/document/DatabaseFiles.h"
#include "app/preferences/Preferences.h"

namespace corvane::app {
namespace {

// Group headers store kind -1, which matches no SettingsSelection kind, so they can never be
// selected.
constexpr int kKindRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

SyncSettingsWindow::SyncSettingsWindow(Alerts& ui, SettingsStore& settings, const QString& user, QWidget* parent)
    : QWidget(parent, Qt::Window),
      ui_(ui), settings_(settings),
      editor_(settings, user.toStdString()),
      outline_(new QTreeWidget(this)),
      heading_(new QLabel(this)),
      useDefaults_(new QCheckBox(tr("Use the Default Settings for this Database"), this)),
      modes_(new QGroupBox(tr("Sync Mode"), this)),
      modeGroup_(new QButtonGroup(this)),
      deleteHandheld_(new QCheckBox(tr("Delete Handheld Records after a Sync"), this)),
      deleteDesktop_(new QCheckBox(tr("Delete Desktop Records after a Sync"), this)),
      backups_(new QSpinBox(this)),
      sharing_(new QGroupBox(tr("Sharing"), this)),
      share_(new QCheckBox(tr("Share this Database"), this)),
      shareAll_(new QRadioButton(tr("Share With All Users"), this)),
      shareSelected_(new QRadioButton(tr("Share With Selected Users"), this)),
      shareUsers_(new QListWidget(this)),
      delete_(new QPushButton(tr("&Delete Settings\u2026"), this)) {
  setObjectName(QStringLiteral("SyncSettingsWindow"));
  CloseOnEscape(this);
  // Closing the window deletes it, so a new window is built each time it is opened.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("Sync Settings for ") + user);

  outline_->setHeaderHidden(true);
  outline_->setAccessibleName(tr("Databases"));
  outline_->setRootIsDecorated(true);
  auto* addShared = new QPushButton(tr("&Add Shared Database\u2026"), this);
  addShared->setToolTip(tr("Share a database file that belongs to no user"));
  auto* left = new QWidget(this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(outline_, 1);
  auto* leftButtons = new QHBoxLayout();
  leftButtons->addWidget(addShared);
  leftButtons->addWidget(delete_);
  leftLayout->addLayout(leftButtons);

  QFont bold = heading_->font();
  bold.setBold(true);
  heading_->setFont(bold);
  heading_->setWordWrap(true);
  heading_->setTextFormat(Qt::PlainText);
  auto* modeLayout = new QVBoxLayout(modes_);
  // One radio button per sync mode, with the mode value as its button id, so checkedId() and
  // button(mode) map straight to stored SyncMode values.
  for (int mode = kSyncDatabase; mode <= kOneWayHandheldToDesktop; ++mode) {
    auto* b = new QRadioButton(Q(SyncModeLabel(mode)), modes_);
    modeGroup_->addButton(b, mode);
    modeLayout->addWidget(b);
  }
  // QSpinBox clamps a stored value outside 1–999 when it is loaded.
  backups_->setRange(1, 999);
  backups_->setAccessibleName(tr("Number of Backups"));
  shareUsers_->setAccessibleName(tr("Users sharing the database"));
  shareUsers_->setMaximumHeight(110);
  auto* shareLayout = new QVBoxLayout(sharing_);
  shareLayout->addWidget(share_);
  shareLayout->addWidget(shareAll_);
  shareLayout->addWidget(shareSelected_);
  shareLayout->addWidget(shareUsers_);
  auto* shareModes = new QButtonGroup(this);
  shareModes->addButton(shareAll_, kShareWithAllUsers);
  shareModes->addButton(shareSelected_, kShareWithSelectedUsers);

  auto* right = new QWidget(this);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(heading_);
  rightLayout->addWidget(useDefaults_);
  rightLayout->addWidget(modes_);
  rightLayout->addWidget(deleteHandheld_);
  rightLayout->addWidget(deleteDesktop_);
  auto* backupsRow = new QFormLayout();
  backupsRow->addRow(tr("Number of Backups to Keep:"), backups_);
  rightLayout->addLayout(backupsRow);
  rightLayout->addWidget(sharing_);
  rightLayout->addStretch(1);

  auto* split = new QSplitter(this);
  split->addWidget(left);
  split->addWidget(right);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  auto* close = new QPushButton(tr("&Close"), this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(split, 1);
  auto* bottom = new QHBoxLayout();
  bottom->addStretch(1);
  bottom->addWidget(close);
  layout->addLayout(bottom);

  connect(outline_, &QTreeWidget::itemSelectionChanged, this, &SyncSettingsWindow::OnSelectionChanged);
  for (QCheckBox* c : {useDefaults_, deleteHandheld_, deleteDesktop_, share_})
    connect(c, &QCheckBox::toggled, this, &SyncSettingsWindow::SaveControls);
  // idToggled fires for the button turned off as well as the one turned on, so saving only when
  // `on` is true writes once per change.
  connect(modeGroup_, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) SaveControls();
  });
  connect(shareModes, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) SaveControls();
  });
  connect(backups_, &QSpinBox::valueChanged, this, &SyncSettingsWindow::SaveControls);
  // List items created while loading also emit itemChanged, but SaveControls ignores them because
  // `loading_` is set.
  connect(shareUsers_, &QListWidget::itemChanged, this, &SyncSettingsWindow::SaveControls);
  connect(addShared, &QPushButton::clicked, this, &SyncSettingsWindow::AddSharedDatabaseFromFile);
  connect(delete_, &QPushButton::clicked, this, &SyncSettingsWindow::DeleteSettings);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  resize(820, 560);
  BuildOutline();
  // This is a fallback that selects the defaults when building the outline left nothing selected.
  if (!selection_) Select(SettingsSelection::kDefaults, {});
}

QString SyncSettingsWindow::User() const { return Q(editor_.User()); }

// Returns null for an id that is not a sync mode.
QRadioButton* SyncSettingsWindow::ModeButton(int mode) const {
  return qobject_cast<QRadioButton*>(modeGroup_->button(mode));
}

// Top-level items in order: 0 is the defaults, 1 the previously synced group, 2 the shared group
// and 3 the available group.
QTreeWidgetItem* SyncSettingsWindow::Group(int index) const { return outline_->topLevelItem(index); }

void SyncSettingsWindow::BuildOutline() {
  // The selection is copied before clearing, because clear() destroys the items it refers to.
  const std::optional<SettingsSelection> keep = selection_;
  {
    // Blocking signals stops clear() and the inserts from running OnSelectionChanged while
    // `selection_` still names the old record.
    const QSignalBlocker block(outline_);
    outline_->clear();
    auto add = [this](QTreeWidgetItem* parent, const QString& text, int kind, const QString& name) {
      auto* item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(outline_, {text});
      item->setData(0, kKindRole, kind);
      item->setData(0, kNameRole, name);
      return item;
    };
    add(nullptr, tr("Default Settings for ") + User(), SettingsSelection::kDefaults, {});
    const auto listed = editor_.ListedDatabases();
    const auto groups = editor_.SharedGroups();
    // The translated header has "%d" replaced by the count, so three listed databases give
    // "Previously Synced Databases (3)". Headers cannot be selected and are expanded.
    auto group = [&](const char* format, const std::vector<std::string>& names, int kind) {
      QTreeWidgetItem* g = add(nullptr, tr(format).replace(QLatin1String("%d"),
                                                                            QString::number(names.size())),
                               -1, {});
      g->setFlags(g->flags() & ~Qt::ItemIsSelectable);
      for (const std::string& n : names) add(g, Q(n), kind, Q(n));
      g->setExpanded(true);
    };
    group(QT_TR_NOOP("Previously Synced Databases (%d)"), listed, SettingsSelection::kListed);
    group(QT_TR_NOOP("Shared Databases (%d)"), groups.shared, SettingsSelection::kShared);
    group(QT_TR_NOOP("Available Shared Databases (%d)"), groups.available, SettingsSelection::kAvailable);
  }
  // Resetting first means a failed match leaves no stale selection behind.
  selection_.reset();
  if (!keep || !Select(keep->kind, Q(keep->database))) Select(SettingsSelection::kDefaults, {});
}

// Walks every item depth-first and takes the first one whose kind and name both match.
bool SyncSettingsWindow::Select(SettingsSelection::Kind kind, const QString& name) {
  for (QTreeWidgetItemIterator it(outline_); *it; ++it) {
    if ((*it)->data(0, kKindRole).toInt() == kind && (*it)->data(0, kNameRole).toString() == name) {
      outline_->setCurrentItem(*it);
      (*it)->setSelected(true);
      // Called directly because itemSelectionChanged does not fire when the item was already
      // selected, and the controls must still be loaded.
      OnSelectionChanged();
      return true;
    }
  }
  return false;
}

void SyncSettingsWindow::OnSelectionChanged() {
  const auto items = outline_->selectedItems();
  // No selection, or a group header, clears the selection, and the controls show only the prompt.
  if (items.isEmpty() || items.first()->data(0, kKindRole).toInt() < 0) {
    selection_.reset();
  } else {
    selection_ = SettingsSelection{static_cast<SettingsSelection::Kind>(items.first()->data(0, kKindRole).toInt()),
                                   items.first()->data(0, kNameRole).toString().toStdString()};
  }
  LoadControls();
}

void SyncSettingsWindow::LoadControls() {
  // Setting controls below emits toggled, valueChanged and itemChanged signals. Without this flag,
  // SaveControls would write half-loaded values.
  loading_ = true;
  if (!selection_) {
    heading_->setText(tr("Select the default settings or a database."));
  } else {
    const SettingsValues v = editor_.Load(*selection_);
    heading_->setText(selection_->kind == SettingsSelection::kDefaults
                          ? tr("Default settings of %1's databases").arg(User())
                          : tr("Settings for %1").arg(Q(selection_->database)));
    useDefaults_->setChecked(v.params.UseDefaultSettings != 0);
    // An unknown SyncMode leaves whichever mode button was checked before.
    if (QAbstractButton* b = modeGroup_->button(v.params.SyncMode)) b->setChecked(true);
    deleteHandheld_->setChecked(v.params.DeleteHandheldRecords != 0);
    deleteDesktop_->setChecked(v.params.DeleteDesktopRecords != 0);
    backups_->setValue(v.params.NumberOfBackups);
    share_->setChecked(v.sharing);
    (v.shareMode == kShareWithSelectedUsers ? shareSelected_ : shareAll_)->setChecked(true);
    shareUsers_->clear();
    for (const std::string& u : editor_.AllUsers()) {
      auto* item = new QListWidgetItem(Q(u), shareUsers_);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // When the record is not shared, its owner starts ticked. Turning on selected-users sharing
      // therefore begins with the owner as a subscriber.
      const bool on = std::find(v.subscribers.begin(), v.subscribers.end(), u) != v.subscribers.end() ||
                      (!v.sharing && u == v.owner);
      item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
  }
  loading_ = false;
  UpdateEnabled();
}

// Defaults: their own fields are editable, but following the defaults, sharing and Delete are not.
// A record that follows the defaults locks the mode, delete and backup controls. The user list is
// enabled only while sharing with selected users.
void SyncSettingsWindow::UpdateEnabled() {
  const bool any = selection_.has_value();
  const bool defaults = any && selection_->kind == SettingsSelection::kDefaults;
  useDefaults_->setEnabled(any && !defaults);
  const bool own = any && (defaults || !useDefaults_->isChecked());
  modes_->setEnabled(own);
  deleteHandheld_->setEnabled(own);
  deleteDesktop_->setEnabled(own);
  backups_->setEnabled(own);
  sharing_->setEnabled(any && !defaults);
  shareAll_->setEnabled(share_->isChecked());
  shareSelected_->setEnabled(share_->isChecked());
  shareUsers_->setEnabled(share_->isChecked() && shareSelected_->isChecked());
  delete_->setEnabled(any && !defaults);
}

void SyncSettingsWindow::SaveControls() {
  // Changes made by loading, and changes made with nothing selected, are never saved.
  if (loading_ || !selection_) return;
  SettingsValues v;
  v.params.UseDefaultSettings = useDefaults_->isChecked() ? 1 : 0;
  // checkedId() is -1 when no mode button is checked, and then the first mode is used.
  v.params.SyncMode = modeGroup_->checkedId() < 0 ? kSyncDatabase : modeGroup_->checkedId();
  v.params.DeleteHandheldRecords = deleteHandheld_->isChecked() ? 1 : 0;
  v.params.DeleteDesktopRecords = deleteDesktop_->isChecked() ? 1 : 0;
  v.params.NumberOfBackups = backups_->value();
  v.sharing = share_->isChecked();
  v.shareMode = shareSelected_->isChecked() ? kShareWithSelectedUsers : kShareWithAllUsers;
  v.canShare = selection_->kind != SettingsSelection::kDefaults;
  // Subscribers are taken in list order from the ticked items.
  for (int i = 0; i < shareUsers_->count(); ++i)
    if (shareUsers_->item(i)->checkState() == Qt::Checked) v.subscribers.push_back(shareUsers_->item(i)->text().toStdString());
  switch (editor_.Save(*selection_, v)) {
    case SettingsRefusal::kSharedOnly:
      ui_.Warn(this, tr("Cannot Remove Sharing from a Shared Only Database."), QString());
      // Reloading puts back the stored state, with the share box ticked again, and `loading_`
      // stops that from saving a second time.
      LoadControls();
      return;
    case SettingsRefusal::kOwner:
      ui_.Warn(this, tr("Cannot Remove Owner from Sharing Database."),
                     tr("The selected iPhone/iPad/iPod touch user is the owner of that database file and "
                                    "can't be removed from the group sharing that file."));
      // The list is refilled once the item that changed is no longer in use.
      QMetaObject::invokeMethod(this, [this] { LoadControls(); }, Qt::QueuedConnection);
      return;
    case SettingsRefusal::kNone:
      break;
  }
  // Refreshes the enabled state after a successful save. For example, clearing "Use the Default
  // Settings" enables the mode controls.
  UpdateEnabled();
  // Sharing moves a database between the groups of the outline.
  const bool regroup = sender() == share_;
  if (regroup) BuildOutline();
}

void SyncSettingsWindow::AddSharedDatabaseFromFile() {
  // The dialog starts in the folder saved as the last open/save folder.
  const QString path = ui_.OpenFile(this, tr("Share a database file"),
                                          FolderPreference(settings_, keys::kLastOpenSaveFolder),
                                          tr("Corvane databases (*.pdb *.PDB);;All files (*)"));
  if (path.isEmpty()) return;
  const auto header = ReadDatabaseFileHeader(path);
  // A file is rejected when it is not recognised or when its header cannot be read.
  if (!IsCorvaneDatabaseFile(path) || !header) {
    ui_.Warn(this, tr("Not a Corvane database file."),
                   tr("The selected file is not a Corvane database file."));
    return;
  }
  // The path goes to the store in the file system's local encoding, with an explicit length, while
  // the name goes as UTF-8.
  const QByteArray local = QFile::encodeName(path);
  const std::string entry =
      editor_.AddSharedOnly(header->databaseName.toStdString(), std::string(local.constData(), static_cast<std::size_t>(local.size())));
  BuildOutline();
  // The new entry may appear in either sharing group, so the shared group is tried first and then
  // the available one.
  Select(SettingsSelection::kShared, Q(entry)) || Select(SettingsSelection::kAvailable, Q(entry));
}

void SyncSettingsWindow::DeleteSettings() {
  if (!selection_ || selection_->kind == SettingsSelection::kDefaults) return;
  // Only the first button, "Delete", goes ahead; any other answer leaves the settings alone.
  if (ui_.Ask(this, tr("Delete this Database's Sync Settings?"),
                    tr("If you delete these settings, the database itself won't be deleted from the "
                                   "desktop, but you will lose the synchronization settings.  Are you sure you want "
                                   "to continue?"),
                    {tr("Delete"), tr("Cancel")}, 1) != 0)
    return;
  editor_.Delete(*selection_);
  // Clearing the selection makes BuildOutline fall back to the defaults instead of looking for the
  // deleted record.
  selection_.reset();
  BuildOutline();
}

}  // namespace corvane::app
