/*
 * Builds the Views page and keeps it in step with the database: a table of views with command
 * buttons, the filter and sort boxes for the chosen view, and the quick-search field box. Each
 * command reads SelectedView, asks for a name where one is needed, and hands a design function to
 * owner_.Apply. Refresh refills the table and the quick-search box with refreshing_ set, so the
 * selection and activation handlers ignore its own changes. It then calls ShowChosenView itself.
 */
#include "app/properties/PropertiesViewsPage.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QTableWidget>

#include "app/properties/DatabasePropertiesWindow.h"
#include "app/properties/ViewFiltersBox.h"
#include "app/properties/ViewSortBox.h"
#include "app/common/TextConvert.h"
#include "engine/Database.h"
#include "engine/design/DesignViews.h"
#include "engine/design/FieldLayout.h"
#include "text/FilterWords.h"

namespace corvane::app {

using namespace design;

PropertiesViewsPage::PropertiesViewsPage(DatabasePropertiesWindow& owner, QWidget* parent)
    : QWidget(parent), owner_(owner) {
  auto* outer = new QVBoxLayout(this);
  auto* layout = new QHBoxLayout;
  // Three columns: the view's name (marked when active), its filters in words and its sort keys in
  // words.
  table_ = new QTableWidget(0, 3, this);
  table_->setHorizontalHeaderLabels({tr("View"), tr("Filters"), tr("Sorted by")});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setTabKeyNavigation(false);  // Tab goes on to the buttons
  table_->setAccessibleName(tr("Views"));
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(table_, 1);
  auto* buttons = new QVBoxLayout;
  // Adds each command button to the column at the right of the table.
  auto button = [&](const QString& text, std::function<void()> fn) { AddPropertiesButton(buttons, text, this, std::move(fn)); };
  button(tr("Add View\u2026"), [this] { AddView(); });
  button(tr("Rename\u2026"), [this] { RenameView(); });
  button(tr("Copy\u2026"), [this] { CopyView(); });
  button(tr("Delete"), [this] { DeleteView(); });
  button(tr("Make Active"), [this] { ActivateView(); });
  buttons->addStretch();
  layout->addLayout(buttons);
  outer->addLayout(layout, 2);
  auto* chosen = new QHBoxLayout;
  filters_ = new ViewFiltersBox(owner_, this);
  sorts_ = new ViewSortBox(owner_, this);
  chosen->addWidget(filters_, 3);
  chosen->addWidget(sorts_, 2);
  outer->addLayout(chosen, 3);
  // Moving the selection shows that view's filters and sort keys. This is skipped during Refresh,
  // which shows the chosen view once at its end.
  connect(table_, &QTableWidget::currentCellChanged, this, [this] {
    if (!refreshing_) ShowChosenView(owner_.Db());
  });
  auto* quickRow = new QFormLayout;
  quick_ = new QComboBox(this);
  quickRow->addRow(tr("Quick search field:"), quick_);
  outer->addLayout(quickRow);
  connect(quick_, &QComboBox::activated, this, [this](int index) {
    if (refreshing_) return;
    // The item data is the field number, or -1 for None.
    const int field = quick_->itemData(index).toInt();
    owner_.Apply(tr("Quick Search Field"),
                 [field](Database& db, DesignReport& r) { return SetQuickSearchField(db, field, r); });
  });
}

void PropertiesViewsPage::ShowChosenView(const Database& db) {
  // Both boxes get the same index, which is -1 when no row is selected.
  filters_->ShowView(db, SelectedView());
  sorts_->ShowView(db, SelectedView());
}

int PropertiesViewsPage::SelectedView() const { return table_->currentRow(); }

void PropertiesViewsPage::SelectView(int view) {
  // Indices outside the table are ignored and leave the selection as it was.
  if (view >= 0 && view < table_->rowCount()) table_->selectRow(view);
}

void PropertiesViewsPage::Refresh(const Database& db) {
  refreshing_ = true;
  const MasterRecord& m = db.GetMasterRecord();
  // Read before setRowCount, which may drop the selected row.
  const int view = SelectedView();
  const int views = ViewCount(m);
  table_->setRowCount(views);
  for (int v = 0; v < views; ++v) {
    const ViewType& vt = m.views[static_cast<std::size_t>(v)];
    const QString name = FromEngineText(FixedText(vt.viewname)) + (v == m.activeview ? tr("  (active)") : QString());
    table_->setItem(v, 0, new QTableWidgetItem(name));
    table_->setItem(v, 1, new QTableWidgetItem(FromEngineText(text::FiltersText(db, vt.Filters))));
    table_->setItem(v, 2, new QTableWidgetItem(FromEngineText(text::SortText(db, vt.Sorts))));
  }
  table_->resizeColumnsToContents();
  // The view chosen stays chosen; at first it is the active one.
  const int chosen = view >= 0 && view < views ? view : m.activeview < views ? m.activeview : views - 1;
  if (chosen >= 0) table_->selectRow(chosen);
  ShowChosenView(db);

  quick_->clear();
  quick_->addItem(tr("None"), -1);
  for (int f : UsedInOrder(m.fieldorder, m)) {
    const int t = m.Fields[static_cast<std::size_t>(f)].fieldtype;
    // Only searchable types are offered, and headings are excluded even if searchable.
    if (IsSearchableType(t) && t != kFieldHeading) quick_->addItem(FromEngineText(FieldName(f, m)), f);
  }
  // A stored field number of kNumFields or more means none. A field that is not offered (findData
  // gives -1) also falls back to None.
  const int q = quick_->findData(m.quicksearchfield < kNumFields ? static_cast<int>(m.quicksearchfield) : -1);
  quick_->setCurrentIndex(q < 0 ? 0 : q);
  refreshing_ = false;
}

void PropertiesViewsPage::AddView() {
  bool ok = false;
  const QString name = QInputDialog::getText(this, tr("Add View"),
                                             tr("Name of the new view (it holds what the database shows now):"),
                                             QLineEdit::Normal, QString(), &ok);
  // A cancel or an empty name adds nothing.
  if (!ok || name.isEmpty()) return;
  // Characters a database cannot store are replaced or dropped here rather than refused.
  const std::string n = ToEngineTextLossy(name);
  owner_.Apply(tr("Add View"), [&](Database& db, DesignReport& r) { return design::AddView(db, n, nullptr, r); });
}

void PropertiesViewsPage::RenameView() {
  const int v = SelectedView();
  if (v < 0) return;
  bool ok = false;
  // The field starts with the view's current name. An empty name is not refused here but passed on
  // to design::RenameView.
  const QString name = QInputDialog::getText(this, tr("Rename View"), tr("New name:"), QLineEdit::Normal,
                                             FromEngineText(FixedText(owner_.Db().GetMasterRecord().views[static_cast<std::size_t>(v)].viewname)), &ok);
  if (!ok) return;
  const std::string n = ToEngineTextLossy(name);
  owner_.Apply(tr("Rename View"), [&](Database& db, DesignReport& r) { return design::RenameView(db, v, n, r); });
}

void PropertiesViewsPage::CopyView() {
  const int v = SelectedView();
  if (v < 0) return;
  bool ok = false;
  const QString name = QInputDialog::getText(this, tr("Copy View"), tr("Name of the copy:"), QLineEdit::Normal,
                                             QString(), &ok);
  if (!ok || name.isEmpty()) return;
  const std::string n = ToEngineTextLossy(name);
  owner_.Apply(tr("Copy View"), [&](Database& db, DesignReport& r) { return design::CopyView(db, v, n, nullptr, r); });
}

void PropertiesViewsPage::DeleteView() {
  const int v = SelectedView();
  if (v < 0) return;
  // Deletes the selected view at once, with no question asked.
  owner_.Apply(tr("Delete View"), [&](Database& db, DesignReport& r) { return design::DeleteView(db, v, r); });
}

void PropertiesViewsPage::ActivateView() {
  const int v = SelectedView();
  if (v < 0) return;
  owner_.Apply(tr("Make View Active"), [&](Database& db, DesignReport& r) { return design::ActivateView(db, v, r); });
}


}  // namespace corvane::app
