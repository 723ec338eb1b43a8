/*
 * Shows a view's sort keys as table rows, each holding a field box and an order box, and turns
 * Add, Remove, Up, Down and choices made in the boxes into design changes. Each action builds a
 * new key list from what the boxes show (ShownKeys) and passes it to SetKeys. SetKeys compares it
 * with shown_, the keys last read from the view, and calls design::SetViewSort through
 * owner_.Apply only when they differ. ShowView rebuilds offered_, shown_ and every row's boxes;
 * while it runs, refreshing_ makes the boxes' change handlers do nothing.
 */
#include "app/properties/ViewSortBox.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "app/properties/DatabasePropertiesWindow.h"
#include "app/common/TextConvert.h"
#include "engine/Database.h"
#include "engine/PreviousRecordRefs.h"
#include "engine/design/DesignProtection.h"
#include "engine/design/FieldLayout.h"

namespace corvane::app {
namespace {

using design::DesignReport;
using design::SortKey;

// Whether a field may be a sort key: the engine sorts it, and it is not
// held enciphered.
bool Offered(const MasterRecord& m, int field) {
  const FieldDefType& d = m.Fields[static_cast<std::size_t>(field)];
  // An enciphered field is left out only while the database's encryption setting is not
  // kNoEncryption.
  if (d.encrypt && m.encryptionsetting != design::kNoEncryption) return false;
  switch (d.fieldtype) {
    case kFieldUnused:
    case kFieldImage:
    case kFieldLink:
    case kFieldHeading:
    case kFieldRelationship:
    case kFieldExternal:
      return false;
    case kFieldCalculated:
    case kFieldConditional:
      // Calculated and conditional fields are offered only when FieldDependsOnPreviousRecord is
      // false for them.
      return !FieldDependsOnPreviousRecord(m, field);
    default:
      // Any other type is offered when IsValidFieldType accepts it.
      return IsValidFieldType(d.fieldtype);
  }
}

}  // namespace

ViewSortBox::ViewSortBox(DatabasePropertiesWindow& owner, QWidget* parent)
    : QGroupBox(tr("Sort keys"), parent), owner_(owner) {
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableWidget(0, 2, this);
  table_->setHorizontalHeaderLabels({tr("Field"), tr("Order")});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setTabKeyNavigation(false);  // Tab goes on to the buttons
  table_->setAccessibleName(tr("Sort keys"));
  // The vertical header carries the "Sort by" and "then" labels that ShowView sets on each row.
  table_->verticalHeader()->setVisible(true);
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  // The fixed height below fits every row, so no scroll bar is needed.
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Room for the three keys a view holds, no more.
  table_->setFixedHeight(table_->horizontalHeader()->sizeHint().height() +
                         kNumSorts * table_->verticalHeader()->defaultSectionSize() + 2 * table_->frameWidth());
  layout->addWidget(table_);
  auto* buttons = new QHBoxLayout;
  add_ = AddPropertiesButton(buttons, tr("Add Key"), this, [this] { AddKey(); });
  remove_ = AddPropertiesButton(buttons, tr("Remove"), this, [this] { RemoveKey(); });
  up_ = AddPropertiesButton(buttons, tr("Up"), this, [this] { MoveKey(-1); });
  down_ = AddPropertiesButton(buttons, tr("Down"), this, [this] { MoveKey(1); });
  buttons->addStretch();
  layout->addLayout(buttons);
  auto* hint = new QLabel(tr("The first key orders the records; each key after it orders those that "
                                         "the keys before it leave tied."),
                          this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  layout->addStretch();
  // There is no Change button: a key is changed in place through its boxes.
  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
    remove_->setEnabled(row >= 0);
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row + 1 < table_->rowCount());
  });
}

// qobject_cast gives null when the cell holds no widget of that kind.
QComboBox* ViewSortBox::FieldBox(int row) const { return qobject_cast<QComboBox*>(table_->cellWidget(row, 0)); }
QComboBox* ViewSortBox::OrderBox(int row) const { return qobject_cast<QComboBox*>(table_->cellWidget(row, 1)); }

int ViewSortBox::SelectedKey() const { return table_->currentRow(); }

void ViewSortBox::SelectKey(int row) {
  if (row >= 0 && row < table_->rowCount()) table_->setCurrentCell(row, 0);
}

std::vector<SortKey> ViewSortBox::ShownKeys() const {
  std::vector<SortKey> keys;
  for (int r = 0; r < table_->rowCount(); ++r)
    keys.push_back({FieldBox(r)->currentData().toInt(), OrderBox(r)->currentIndex() == 0});
  return keys;
}

void ViewSortBox::SetKeys(const QString& what, const std::vector<SortKey>& keys, int select) {
  const int view = view_;
  // A choice that leaves every field and order as stored, such as picking a box's current field
  // again, makes no design change.
  if (keys.size() == shown_.size() &&
      std::equal(keys.begin(), keys.end(), shown_.begin(), [](const SortKey& a, const SortKey& b) {
        return a.field == b.field && a.ascending == b.ascending;
      }))
    return;  // the keys as they are: no change
  // The row in `select` is selected only when Apply reports success.
  if (owner_.Apply(what, [&](Database& db, DesignReport& r) { return design::SetViewSort(db, view, keys, r); }))
    SelectKey(select);
}

void ViewSortBox::AddKey() {
  std::vector<SortKey> keys = ShownKeys();
  // No key is added once there are as many keys as a view has sort slots.
  if (keys.size() >= static_cast<std::size_t>(kNumSorts)) return;
  // The first field offered that is not a key yet.
  const auto unused = std::find_if(offered_.begin(), offered_.end(), [&](int f) {
    return std::none_of(keys.begin(), keys.end(), [f](const SortKey& k) { return k.field == f; });
  });
  if (unused == offered_.end()) return;
  // The new key is ascending and is added last and selected; with offered fields 2, 5 and 7 and
  // one key on field 2, it names field 5.
  keys.push_back({*unused, true});
  SetKeys(tr("Add Sort Key"), keys, static_cast<int>(keys.size()) - 1);
}

void ViewSortBox::RemoveKey() {
  const int row = SelectedKey();
  std::vector<SortKey> keys = ShownKeys();
  if (row < 0 || row >= static_cast<int>(keys.size())) return;
  keys.erase(keys.begin() + row);
  // Removing the only key selects min(0, -1) = -1, which SelectKey ignores, so nothing stays
  // selected.
  SetKeys(tr("Remove Sort Key"), keys, std::min(row, static_cast<int>(keys.size()) - 1));
}

void ViewSortBox::MoveKey(int by) {
  const int row = SelectedKey();
  std::vector<SortKey> keys = ShownKeys();
  const int to = row + by;
  // A move past either end of the key list does nothing.
  if (row < 0 || to < 0 || to >= static_cast<int>(keys.size())) return;
  std::swap(keys[static_cast<std::size_t>(row)], keys[static_cast<std::size_t>(to)]);
  SetKeys(tr("Move Sort Key"), keys, to);
}

void ViewSortBox::ShowView(const Database& db, int view) {
  refreshing_ = true;
  view_ = view;
  const MasterRecord& m = db.GetMasterRecord();
  // The selected row is read before the rows are rebuilt and kept even when another view is shown,
  // clamped to its key count below.
  const int selected = SelectedKey();
  offered_.clear();
  std::vector<SortKey> keys;
  if (view >= 0 && view < design::ViewCount(m)) {
    // Only the fields that UsedInOrder returns are considered, in that order, and only those that
    // pass Offered are kept.
    for (int f : design::UsedInOrder(m.fieldorder, m))
      if (Offered(m, f)) offered_.push_back(f);
    for (const SortType& s : m.views[static_cast<std::size_t>(view)].Sorts)
      if (s.whichfield < kNumFields) keys.push_back({s.whichfield, s.direction != 0});
  }
  // shown_ is the baseline SetKeys compares with, so it must match the rows built below.
  shown_ = keys;
  table_->setRowCount(static_cast<int>(keys.size()));
  for (int r = 0; r < static_cast<int>(keys.size()); ++r) {
    const SortKey& key = keys[static_cast<std::size_t>(r)];
    auto* field = new QComboBox(table_);
    // Every row's field box lists each offered field, carrying the field index as its data.
    for (int f : offered_) field->addItem(FromEngineText(FieldName(f, m)), f);
    if (field->findData(key.field) < 0)  // a key the window would not offer, kept as it is
      field->addItem(FromEngineText(FieldName(key.field, m)), key.field);
    field->setCurrentIndex(field->findData(key.field));
    auto* order = new QComboBox(table_);
    order->addItems({tr("Ascending"), tr("Descending")});
    order->setCurrentIndex(key.ascending ? 0 : 1);
    table_->setCellWidget(r, 0, field);
    table_->setCellWidget(r, 1, order);
    table_->setVerticalHeaderItem(r, new QTableWidgetItem(r == 0 ? tr("Sort by") : tr("then")));
    // `r` is captured by value; a choice in any box rewrites the whole key list from all rows and
    // selects that row.
    auto changed = [this, r] {
      if (refreshing_) return;
      SetKeys(tr("Sort Keys"), ShownKeys(), r);
    };
    // activated is raised only when the user picks an item, not when setCurrentIndex is called
    // above.
    connect(field, &QComboBox::activated, this, changed);
    connect(order, &QComboBox::activated, this, changed);
  }
  const bool some = view >= 0 && view < design::ViewCount(m);
  setEnabled(some);
  setTitle(some ? tr("%1 of \u201c%2\u201d")
                      .arg(tr("Sort keys"),
                           FromEngineText(FixedText(db.GetMasterRecord().views[static_cast<std::size_t>(view)].viewname)))
               : tr("Sort keys"));
  // Add needs a free sort slot and more offered fields than keys: with two offered fields and two
  // keys it is disabled.
  add_->setEnabled(some && keys.size() < static_cast<std::size_t>(kNumSorts) && keys.size() < offered_.size());
  table_->setCurrentCell(-1, -1);
  // With no keys the clamp gives -1 and nothing is selected.
  SelectKey(std::min(selected, static_cast<int>(keys.size()) - 1));
  remove_->setEnabled(SelectedKey() >= 0);
  up_->setEnabled(SelectedKey() > 0);
  down_->setEnabled(SelectedKey() >= 0 && SelectedKey() + 1 < table_->rowCount());
  refreshing_ = false;
}

}  // namespace corvane::app
