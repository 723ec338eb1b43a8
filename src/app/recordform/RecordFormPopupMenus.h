// The popup menus of the record form's rows: a field's popup list as a
// menu nested by level (a Popup field's button, the small popup beside a
// text or number box) with "No Value" and "Edit Popup List..", the date
// presets of a Date field, and what choosing an item does to the row and
// the working record. After the popup list editor, the Popup buttons show
// their items again.
#pragma once

#include <QCoreApplication>
class QMenu;

namespace corvane::app {

class RecordEditor;
class RecordFormRows;
struct RecordFormRow;

class RecordFormPopupMenus {
  Q_DECLARE_TR_FUNCTIONS(RecordFormPopupMenus)

 public:
  // Menu item tags besides the items' indexes.
  static constexpr int kNoValueTag = -1;   // a title or "No Value"
  static constexpr int kEditListTag = -2;  // "Edit Popup List.."

  RecordFormPopupMenus(RecordEditor& engine, RecordFormRows& rows) : engine_(engine), rows_(rows) {}

  // Fills `menu` with the row's items as it is about to open.
  void Build(QMenu* menu, const RecordFormRow& row) const;
  // The menu of a field's row, filled; null when the row has none.
  QMenu* MenuOf(int field) const;
  // The item tagged `tag` of the field's menu was chosen: the box shows
  // it (and stores it), a Popup field takes it, a Date field its preset.
  // "Edit Popup List.." is the form's to open, not handled here.
  void Choose(int field, int tag);
  // The popup lists were edited: a Popup field whose item was deleted is
  // left without a value, every Popup button shows its item again, and
  // the calculations run again.
  void ListsEdited();

 private:
  RecordEditor& engine_;
  RecordFormRows& rows_;
};

}  // namespace corvane::app
