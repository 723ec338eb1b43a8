/*
 * Ties the window's quick search box and a find panel, made on first use, to the database engine
 * and the record table. Typing in the box sets the engine's quick search text, reloads the table's
 * rows and emits rowsChanged. The panel's Find and Find Again signals go to FindRecord, which asks
 * the engine for a match from a start row and selects it. Refresh is for after the database
 * changed as a whole: the box gets the engine's stored text back and an existing panel relists its
 * fields.
 */
#include "app/databasewindow/FindCommands.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

#include "app/common/Alerts.h"
#include "app/databasewindow/DatabaseTable.h"
#include "app/databasewindow/FindPanel.h"
#include "app/document/DocumentDatabase.h"

namespace corvane::app {

namespace {

// Shared by FocusQuickSearch and QuickSearchChanged, both of which warn when the database has no
// quick search field.
QString NoQuickSearchFieldText() {
  return QCoreApplication::translate("FindCommands",
                                     "This Database does not have a quick search field defined.  Please define a quick "
                                     "search field before using this search box, or consider using the Find button to "
                                     "search any or all fields.");
}

}  // namespace

FindCommands::FindCommands(DocumentDatabase& engine, DatabaseTable& table, Alerts& alerts, QLineEdit* quickSearch,
                           QWidget* window)
    : QObject(window), engine_(engine), table_(table), alerts_(alerts), quickSearch_(quickSearch), window_(window) {
  // Every text change, typed or set in code, reaches QuickSearchChanged unless a QSignalBlocker is
  // active.
  connect(quickSearch_, &QLineEdit::textChanged, this, &FindCommands::QuickSearchChanged);
  UpdateQuickSearchBox();
}

void FindCommands::UpdateQuickSearchBox() {
  // Without a quick search field the box takes no typing; its tip says
  // why (the alert is kept for a text that reaches it another way).
  const bool usable = engine_.HasQuickSearchField();
  quickSearch_->setEnabled(usable);
  quickSearch_->setPlaceholderText(usable ? tr("Quick Search") : tr("No quick search field"));
  // Wide enough for the whole placeholder (and the clear button).
  const int room = quickSearch_->fontMetrics().horizontalAdvance(quickSearch_->placeholderText()) + 48;
  // The width is the placeholder's pixel width plus 48, capped at the box's maximum width so the
  // minimum never exceeds it.
  quickSearch_->setMinimumWidth(std::min(room, quickSearch_->maximumWidth()));
  quickSearch_->setToolTip(usable ? tr("Shows only the records whose quick search field holds the text")
                                  : tr("This database has no quick search field. Choose one on the "
                                                   "Views page of Database Properties, or use Find\u2026 to "
                                                   "search any field."));
}

void FindCommands::FocusQuickSearch() {
  // The warning takes the place of focusing, since the box is disabled in this case.
  if (!engine_.HasQuickSearchField()) {
    alerts_.Warn(window_, tr("No Quick Search Field"), NoQuickSearchFieldText());
    return;
  }
  quickSearch_->setFocus();
  quickSearch_->selectAll();
}

FindPanel* FindCommands::Finder() {
  // The panel is parented to the window, and its two signals are connected only here, once.
  if (!findPanel_) {
    findPanel_ = new FindPanel(window_);
    findPanel_->BuildFieldList(engine_);
    connect(findPanel_, &FindPanel::findRequested, this, &FindCommands::PerformFind);
    connect(findPanel_, &FindPanel::findAgainRequested, this, &FindCommands::FindAgain);
  }
  return findPanel_;
}

void FindCommands::ShowFindPanel() {
  // Relisted on every show so a design change since the last show appears; BuildFieldList keeps
  // the chosen field when it still exists.
  Finder()->BuildFieldList(engine_);
  findPanel_->show();
  findPanel_->raise();
  findPanel_->activateWindow();
  findPanel_->FindTextField()->setFocus();
  findPanel_->FindTextField()->selectAll();
}

void FindCommands::HideFindPanel() {
  if (findPanel_) findPanel_->hide();
}

// Find always starts at row 0, so it selects the first matching record in table order.
void FindCommands::PerformFind() { FindRecord(0); }

void FindCommands::FindAgain() {
  // Always past the selected row: starting on row 0 again when row 0 is
  // selected would find the same record forever.
  const int selected = table_.SelectedRow();
  // With no selection (-1) the search starts at row 0; with row 4 selected it starts at row 5.
  FindRecord(selected < 0 ? 0 : selected + 1);
}

int FindCommands::FindRecord(int startRow) {
  // Finder() makes the panel when needed, so Request() always has controls to read; a negative row
  // means no match from startRow on.
  const int row = engine_.Find(Finder()->Request(), startRow);
  if (row < 0) {
    alerts_.Tell(window_, tr("No Matches Found"),
                 tr("No Matches Found.  Please adjust your search terms as required."));
    return -1;
  }
  table_.SelectRow(row);
  return row;
}

void FindCommands::QuickSearchChanged(const QString& text) {
  if (!engine_.HasQuickSearchField()) {
    // An empty box needs no alert.
    if (text.isEmpty()) return;
    alerts_.Warn(window_, tr("No Quick Search Field"), NoQuickSearchFieldText());
    // Blocked so clear() does not run this slot again.
    const QSignalBlocker block(quickSearch_);
    quickSearch_->clear();
    return;
  }
  engine_.SetQuickSearch(text);
  // The engine's filter comes first, then the table reloads its rows.
  table_.ReloadRows();
  Q_EMIT rowsChanged();
}

void FindCommands::Refresh() {
  {
    // Blocked so restoring the stored text does not reload the table, emit rowsChanged or show the
    // alert.
    const QSignalBlocker block(quickSearch_);
    quickSearch_->setText(engine_.QuickSearchText());
  }
  UpdateQuickSearchBox();
  // A panel made later gets its list in Finder() instead.
  if (findPanel_) findPanel_->BuildFieldList(engine_);
}

}  // namespace corvane::app
