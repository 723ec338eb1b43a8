/*
 * Builds a row's popup menu just before it opens and carries out the item chosen from it. MenuOf
 * finds the row's menu and refills it with Build, so the menu follows the engine's current popup
 * list each time it opens. Each item's data holds the tag that Choose later receives. Choose puts
 * a text or number choice into the box, whose textChanged handler in RecordFormRows stores it,
 * while Popup and Date choices go to the engine directly. ListsEdited runs after the list editor
 * and relabels every Popup button from the engine.
 */
#include "app/recordform/RecordFormPopupMenus.h"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <vector>

#include "app/recordform/DateTimeControl.h"
#include "app/recordform/RecordEditor.h"
#include "app/recordform/RecordFormRows.h"
#include "engine/FieldKinds.h"

namespace corvane::app {

// Returns null for an unknown field or a row with neither menu. A Popup row's button menu wins
// over a pulldown, and the menu is rebuilt on every call.
QMenu* RecordFormPopupMenus::MenuOf(int field) const {
  const RecordFormRow* row = rows_.RowOfField(field);
  if (!row) return nullptr;
  QMenu* menu = row->popup ? row->popup->menu() : row->pulldown ? row->pulldown->menu() : nullptr;
  if (menu) Build(menu, *row);
  return menu;
}

void RecordFormPopupMenus::Build(QMenu* menu, const RecordFormRow& row) const {
  // Cleared first because the same QMenu is reused each time it opens.
  menu->clear();
  const int type = row.field.type;
  const auto add = [](QMenu* m, const QString& text, int tag) {
    QAction* a = m->addAction(text);
    a->setData(tag);
    return a;
  };
  // Date presets carry tags 0 to 4, the same numbers that Choose's Date switch turns into Today,
  // Tomorrow, Yesterday, Next Week and No Date.
  if (type == kFieldDate) {
    add(menu, tr("Today"), 0);
    add(menu, tr("Tomorrow"), 1);
    add(menu, tr("Yesterday"), 2);
    add(menu, tr("Next Week"), 3);
    add(menu, tr("No Date"), 4);
    return;
  }
  // Items nest by level: a deeper item opens a submenu on the item before
  // it; a shallower one climbs back one menu per level.
  std::vector<QMenu*> menus{menu};
  int previousLevel = 0;
  QAction* last = nullptr;
  for (const PopupMenuEntry& e : engine_.PopupEntries(row.field.field)) {
    // Only one submenu opens per step down, even if the level jumps by more than one, and an entry
    // deeper than the first has no item to hang on, so it stays in the current menu. Example with
    // levels 0, 1, 1, 0: the second entry opens a submenu on the first, the third joins it, and
    // the fourth climbs back to the top menu.
    if (e.level > previousLevel && last) {
      auto* sub = new QMenu(last->text(), menus.back());
      sub->setTitle(last->text());
      last->setMenu(sub);
      menus.push_back(sub);
    } else if (e.level < previousLevel) {
      // Pops one menu per level climbed, but never the top menu.
      for (int up = e.level; up < previousLevel && menus.size() > 1; ++up) menus.pop_back();
    }
    previousLevel = e.level;
    // Each item's data is the entry's index, which Choose hands back to the engine as the tag. An
    // empty entry is added as a single space.
    last = add(menus.back(), e.text.isEmpty() ? QStringLiteral(" ") : e.text, e.index);
  }
  // Only a Popup field can be left without a value; the other types just take text from the list.
  if (type == kFieldPopup) {
    menu->addSeparator();
    add(menu, tr("No Value"), kNoValueTag);
  }
  menu->addSeparator();
  add(menu, tr("Edit Popup List.."), kEditListTag);
}

void RecordFormPopupMenus::Choose(int field, int tag) {
  RecordFormRow* row = rows_.RowOfField(field);
  // Enciphered rows have no value controls, so there is nothing to choose into.
  if (!row || row->field.enciphered) return;
  const FormField f = row->field;
  switch (f.type) {
    case kFieldText:
    case kFieldFloat:
    case kFieldNote:
    case kFieldDBPopup:
    case kFieldInteger: {
      // A negative tag carries no list item for a box, so the choice only recalculates.
      if (tag < 0) break;
      const QString item = engine_.PopupItemText(field, tag);
      const QString current = TextOf(*row);
      // With appendPopup the item goes after the box's text instead of replacing it.
      QString next = f.appendPopup ? current + item : item;
      if (f.type == kFieldInteger) {
        // Integers go through CutIntegerText. Other text is cut to one less than the field's
        // working size, the same limit TextEdited applies to typing.
        next = CutIntegerText(next);
      } else {
        next = CutFormText(next, f.workingSize - 1);
      }
      // An unchanged text is not set again, so no textChanged fires and the row is not marked
      // edited.
      if (next != current) {
        // The box shows it; its handler stores it.
        if (row->text) row->text->setPlainText(next);
        if (row->line) row->line->setText(next);
      }
      break;
    }
    case kFieldPopup:
      // Popup values go straight to the engine. The field is marked changed and the row edited
      // before the item is set.
      engine_.MarkChanged(field);
      row->edited = true;
      if (tag >= 0) {
        // The button's text changes only when the engine takes the item.
        if (engine_.SetPopupItem(field, tag)) row->popup->setText(engine_.PopupItemText(field, tag));
      } else {
        // Any negative tag clears the value.
        engine_.SetPopupNoValue(field);
        row->popup->setText(tr("No Value"));
      }
      break;
    case kFieldDate:
      switch (tag) {
        case 0: row->dateTime->SetToday(); break;
        case 1: row->dateTime->SetTomorrow(); break;
        case 2: row->dateTime->SetYesterday(); break;
        case 3: row->dateTime->SetNextWeek(); break;
        case 4: row->dateTime->SetNoValue(); break;
        // An unknown tag leaves the control alone and also skips the recalculation below.
        default: return;
      }
      // Writes the new date into the working record, as a user's edit of the control would.
      rows_.DateTimeEdited(*row);
      break;
    default:
      break;
  }
  rows_.CheckRecalc(field, false);
}

void RecordFormPopupMenus::ListsEdited() {
  for (const RecordFormRow& row : rows_.Rows()) {
    // Only non-enciphered Popup rows have a button to relabel.
    if (row.field.type != kFieldPopup || row.field.enciphered) continue;
    const int f = row.field.field;
    // An item deleted in the editor leaves the field without a value.
    if (engine_.PopupHasValue(f) && engine_.PopupText(f).isEmpty()) {
      // An empty text is still a real value when the edited list holds an empty item, so the value
      // is cleared only when no entry is empty.
      bool listed = false;
      for (const PopupMenuEntry& e : engine_.PopupEntries(f)) listed = listed || e.text.isEmpty();
      if (!listed) engine_.SetPopupNoValue(f);
    }
    // Every Popup button is relabelled from the engine's current text, not only the ones just
    // cleared.
    row.popup->setText(engine_.PopupHasValue(f) ? engine_.PopupText(f) : tr("No Value"));
  }
  // With always set, the recalculation runs whatever changed.
  rows_.CheckRecalc(0, true);
}

}  // namespace corvane::app
