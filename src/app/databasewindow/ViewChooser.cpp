/*
 * Keeps the views popup, and once SetMenu has given it, the View menu, in step with the engine's
 * views. Both list the views by index, and a choice from either goes through SelectView.
 * SelectView switches the engine, reloads the columns and their widths, rebuilds both lists and
 * emits rowsChanged.
 */
#include "app/databasewindow/ViewChooser.h"

#include <QActionGroup>
#include <QComboBox>
#include <QMenu>

#include "app/databasewindow/DatabaseTable.h"
#include "app/databasewindow/DatabaseTableModel.h"
#include "app/document/DocumentDatabase.h"

namespace corvane::app {

ViewChooser::ViewChooser(DocumentDatabase& engine, DatabaseTable& table, QComboBox* popup, QWidget* window)
    : QObject(window), engine_(engine), table_(table), popup_(popup) {
  // activated fires only on a user choice, so the setCurrentIndex in Rebuild does not call
  // SelectView again.
  connect(popup_, &QComboBox::activated, this, [this](int index) { SelectView(popup_->itemData(index).toInt()); });
}

void ViewChooser::SetMenu(QMenu* menu) {
  menu_ = menu;
  Rebuild();
}

void ViewChooser::Rebuild() {
  const QStringList names = engine_.ViewNames();
  popup_->clear();
  if (menu_) menu_->clear();
  // The action group makes the menu's checkable view items exclusive.
  auto* group = menu_ ? new QActionGroup(menu_) : nullptr;
  for (int v = 0; v < names.size(); ++v) {
    // An unnamed view is listed as "View n", counting from 1.
    const QString name = names[v].isEmpty() ? tr("View %1").arg(v + 1) : names[v];
    popup_->addItem(name, v);
    if (!menu_) continue;
    QAction* a = menu_->addAction(name, this, [this, v] { SelectView(v); });
    a->setCheckable(true);
    a->setChecked(v == engine_.ActiveView());
    group->addAction(a);
  }
  // Without views the popup says so instead of standing empty.
  if (names.isEmpty()) popup_->addItem(tr("No views"), -1);
  popup_->setEnabled(!names.isEmpty());
  popup_->setToolTip(names.isEmpty() ? tr("This database has no views; add one in Database Properties.")
                                     : QString());
  if (menu_) menu_->setEnabled(!names.isEmpty());
  const int active = engine_.ActiveView();
  // Popup items follow view order, so the active view's index is also its row in the popup.
  if (active >= 0) popup_->setCurrentIndex(active);
}

void ViewChooser::SelectView(int tag) {
  engine_.SelectView(tag);
  // Columns are drawn again in every case.
  table_.Model().ReloadColumns();
  table_.ApplyColumnWidths();
  Rebuild();
  Q_EMIT rowsChanged();
}

}  // namespace corvane::app
