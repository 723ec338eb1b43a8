/*
 * Shows the enabled filters of one view as a table of join and filter words, with the whole
 * condition in words below it, and turns Add, Change, Remove, Up and Down into design changes.
 * Every change rereads the view's filters from the database inside the owner's Apply callback,
 * edits that list and writes it back with SetViewFilters. The table is used only to pick a row and
 * to bound it, never as the source of the filters. ShowView sets view_ and fills the rows and
 * buttons; the actions do nothing until it has named an existing view.
 */
#include "app/properties/ViewFiltersBox.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "app/properties/DatabasePropertiesWindow.h"
#include "app/properties/FilterDialog.h"
#include "app/common/TextConvert.h"
#include "app/properties/ViewFilters.h"
#include "engine/Database.h"
#include "engine/Filters.h"
#include "engine/design/FieldLayout.h"
#include "text/FilterWords.h"

namespace corvane::app {
namespace {

using design::DesignReport;

// The enabled filters of view `view`; none for a view that is not there.
std::vector<FilterType> ViewFilters(const Database& db, int view) {
  const MasterRecord& m = db.GetMasterRecord();
  // A view of -1 (none shown) or past the view count yields an empty list, so callers check a row
  // against the list size before indexing.
  if (view < 0 || view >= design::ViewCount(m)) return {};
  return EnabledFilters(m.views[static_cast<std::size_t>(view)].Filters);
}

}  // namespace

ViewFiltersBox::ViewFiltersBox(DatabasePropertiesWindow& owner, QWidget* parent)
    : QGroupBox(tr("Filters"), parent), owner_(owner) {
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableWidget(0, 2, this);
  table_->setHorizontalHeaderLabels({tr("Join"), tr("Filter")});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setTabKeyNavigation(false);  // Tab goes on to the buttons
  table_->setAccessibleName(tr("Filters"));
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_, 1);
  words_ = new QLabel(this);
  words_->setWordWrap(true);
  words_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(words_);
  auto* buttons = new QHBoxLayout;
  add_ = AddPropertiesButton(buttons, tr("Add\u2026"), this, [this] { AddFilter(); });
  change_ = AddPropertiesButton(buttons, tr("Change\u2026"), this, [this] { ChangeFilter(); });
  remove_ = AddPropertiesButton(buttons, tr("Remove"), this, [this] { RemoveFilter(); });
  up_ = AddPropertiesButton(buttons, tr("Up"), this, [this] { MoveFilter(-1); });
  down_ = AddPropertiesButton(buttons, tr("Down"), this, [this] { MoveFilter(1); });
  buttons->addStretch();
  layout->addLayout(buttons);
  // A double-click opens the same editor as the Change button.
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { ChangeFilter(); });
  // The first argument is the new current row, -1 when there is none. Up needs a row above and
  // Down a row below: with three rows, row 2 enables Up but not Down, since 2 + 1 < 3 is false.
  connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
    change_->setEnabled(row >= 0);
    remove_->setEnabled(row >= 0);
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row + 1 < table_->rowCount());
  });
}

int ViewFiltersBox::SelectedFilter() const { return table_->currentRow(); }

void ViewFiltersBox::SelectFilter(int row) {
  if (row >= 0 && row < table_->rowCount()) table_->setCurrentCell(row, 1);
}

FilterDialog* ViewFiltersBox::AddFilter() {
  // Adding stops once the table holds as many rows as the view has filter slots.
  if (view_ < 0 || table_->rowCount() >= kNumFilters) return nullptr;
  return OpenFilter(-1);
}

FilterDialog* ViewFiltersBox::ChangeFilter() {
  const int row = SelectedFilter();
  if (view_ < 0 || row < 0) return nullptr;
  return OpenFilter(row);
}

FilterDialog* ViewFiltersBox::OpenFilter(int row) {
  const Database& db = owner_.Db();
  const std::vector<FilterType> filters = ViewFilters(db, view_);
  design::FilterSpec start;
  // A new filter starts from a spec whose field is -1; only a row that exists in the stored list
  // is read back into words.
  start.field = -1;
  if (row >= 0 && row < static_cast<int>(filters.size())) start = FilterSpecOf(db, filters[static_cast<std::size_t>(row)]);
  // The third argument says whether the filter is the first one: for an add when there are none
  // yet, for a change when it is row 0, the row ShowView shows without a join.
  auto* dialog = new FilterDialog(db, start, row < 0 ? filters.empty() : row == 0, this);
  dialog->setWindowTitle(row < 0 ? tr("Add Filter") : tr("Change Filter"));
  // The view is copied because the dialog stays open after this returns, and a later ShowView may
  // change view_ before it is accepted.
  const int view = view_;
  connect(dialog, &QDialog::accepted, this, [this, dialog, row, view] {
    const auto wanted = dialog->Wanted();
    if (!wanted) return;
    // The wanted filter is built and compared byte for byte with the stored one; if they match, no
    // design change is made. If building fails here, the same failure is reported by the Apply
    // callback below.
    if (row >= 0) {  // a filter accepted as it was is no change
      const std::vector<FilterType> now = ViewFilters(owner_.Db(), view);
      FilterType built;
      std::string why;
      if (row < static_cast<int>(now.size()) && design::BuildFilter(owner_.Db(), *wanted, built, why) &&
          SameFilter(built, now[static_cast<std::size_t>(row)]))
        return;
    }
    // For a change the selection stays on the edited row; for an add the callback moves it to the
    // new last index, e.g. index 3 when the view had three filters.
    int at = row;
    if (owner_.Apply(row < 0 ? tr("Add Filter") : tr("Change Filter"),
                     [&](Database& db, DesignReport& r) {
                       FilterType filter;
                       std::string why;
                       // On failure SetViewFilters is not called, so this callback leaves the
                       // view's filters as they were.
                       if (!design::BuildFilter(db, *wanted, filter, why)) return Result::Fail(0, why);
                       std::vector<FilterType> list = ViewFilters(db, view);
                       if (row < 0) {
                         list.push_back(filter);
                         at = static_cast<int>(list.size()) - 1;
                       } else if (row < static_cast<int>(list.size())) {
                         list[static_cast<std::size_t>(row)] = filter;
                       }
                       // The list is written into the first slots in order and the enabled slots
                       // after it are cleared, so the filters stay packed at the front.
                       return SetViewFilters(db, view, list, r);
                     }))
      SelectFilter(at);
  });
  // open() returns at once; the change is made only in the accepted handler above.
  dialog->open();
  return dialog;
}

void ViewFiltersBox::RemoveFilter() {
  const int row = SelectedFilter();
  if (view_ < 0 || row < 0) return;
  const int view = view_;
  if (owner_.Apply(tr("Remove Filter"), [&](Database& db, DesignReport& r) {
        std::vector<FilterType> list = ViewFilters(db, view);
        // The filters after the removed one each move up one slot when the list is written.
        if (row < static_cast<int>(list.size())) list.erase(list.begin() + row);
        return SetViewFilters(db, view, list, r);
      }))
    SelectFilter(std::min(row, table_->rowCount() - 1));
}

void ViewFiltersBox::MoveFilter(int by) {
  const int row = SelectedFilter();
  const int to = row + by;
  // `by` is -1 or 1 from the Up and Down buttons; a move past either end of the table does
  // nothing.
  if (view_ < 0 || row < 0 || to < 0 || to >= table_->rowCount()) return;
  const int view = view_;
  if (owner_.Apply(tr("Move Filter"), [&](Database& db, DesignReport& r) {
        std::vector<FilterType> list = ViewFilters(db, view);
        if (to < static_cast<int>(list.size()))
          std::swap(list[static_cast<std::size_t>(row)], list[static_cast<std::size_t>(to)]);
        return SetViewFilters(db, view, list, r);
      }))
    SelectFilter(to);
}

void ViewFiltersBox::ShowView(const Database& db, int view) {
  // The selection is kept only when the same view is shown again; showing another view starts with
  // no row selected.
  const int selected = view == view_ ? SelectedFilter() : -1;
  view_ = view;
  const std::vector<FilterType> filters = ViewFilters(db, view);
  table_->setRowCount(static_cast<int>(filters.size()));
  for (int r = 0; r < static_cast<int>(filters.size()); ++r) {
    const FilterType& f = filters[static_cast<std::size_t>(r)];
    // The first filter has no join; each later one shows OR when filtermode has the kFilterOr bit
    // set, and AND otherwise.
    const QString join = r == 0 ? QString() : (f.filtermode & kFilterOr) ? tr("OR") : tr("AND");
    table_->setItem(r, 0, new QTableWidgetItem(join));
    table_->setItem(r, 1, new QTableWidgetItem(FromEngineText(OneFilterText(db, f))));
  }
  // The view's name is read for the title only when this is true, so -1 or a removed view never
  // indexes past the views.
  const bool some = view >= 0 && view < design::ViewCount(db.GetMasterRecord());
  setEnabled(some);
  setTitle(some ? tr("%1 of \u201c%2\u201d")
                      .arg(tr("Filters"),
                           FromEngineText(FixedText(db.GetMasterRecord().views[static_cast<std::size_t>(view)].viewname)))
               : tr("Filters"));
  if (!some) words_->setText(tr("Add a view to give it filters and sort keys."));
  else if (filters.empty()) words_->setText(tr("No filters: the view shows every record."));
  else
    words_->setText(tr("Shows the records where %1.")
                        .arg(FromEngineText(text::FiltersText(db, db.GetMasterRecord().views[static_cast<std::size_t>(view)].Filters))));
  add_->setEnabled(some && filters.size() < static_cast<std::size_t>(kNumFilters));
  // Clearing first means a kept index of -1 leaves nothing selected. Otherwise the kept index is
  // clamped: an index of 4 with three rows selects row 2.
  table_->setCurrentCell(-1, -1);
  SelectFilter(std::min(selected, table_->rowCount() - 1));
  const int row = SelectedFilter();
  // The buttons are set here by the same rules as the currentCellChanged handler.
  change_->setEnabled(row >= 0);
  remove_->setEnabled(row >= 0);
  up_->setEnabled(row > 0);
  down_->setEnabled(row >= 0 && row + 1 < table_->rowCount());
}

}  // namespace corvane::app
