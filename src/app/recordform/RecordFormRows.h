// The rows of the record form: one row per visible field in display order,
// built on a page inside the form's scroll area and laid out from the
// form's geometry. The rows load their values from the working record,
// write every edit into it as it is made (cutting text the field cannot
// hold, with a word), recalculate as values change, and write what was
// edited once more before a save. Buttons and menus of a row are passed
// on to the form as signals: following a link and a popup menu are the
// form's.
#pragma once

#include <QMenu>
#include <QObject>
#include <QString>
#include <vector>

#include "app/recordform/RecordFormRow.h"

class QScrollArea;
class QWidget;

namespace corvane::app {

class Alerts;
class RecordEditor;

class RecordFormRows : public QObject {
  Q_OBJECT

 public:
  // The page of rows goes into `scroll`; `form` hears the rows' keys and
  // is the parent of their alerts (none: edits are cut without a word).
  RecordFormRows(RecordEditor& engine, QScrollArea* scroll, QWidget* form, Alerts* alerts);
  ~RecordFormRows() override;

  // Builds the rows of the loaded record's fields on a new page (the old
  // page goes) and lays them out `formWidth` wide.
  void Build(int formWidth);
  // Lays the rows out again for a form `formWidth` wide.
  void Place(int formWidth);
  // The width the rows were last laid out for (-1: never).
  int PlacedWidth() const { return placedWidth_; }
  // The width of the label column: the longest name (with a link
  // button's frame), at most kMaxLabelWidth; longer names are cut short
  // with "..." and shown whole in their tooltip.
  int LabelWidth() const { return labelWidth_; }
  static constexpr int kMinLabelWidth = 60;
  static constexpr int kMaxLabelWidth = 220;
  // Shows dates and times in the document's date and time formats.
  void ApplyFormats();
  // Whether the rows were built for the fields the loaded record shows
  // (the same fields, enciphered alike), so that they can stay.
  bool FitLoadedRecord() const;
  // Shows the working record's values; no row is edited afterwards.
  void Load();

  const std::vector<RecordFormRow>& Rows() const { return rows_; }
  // The row of a field, or null.
  RecordFormRow* RowOfField(int field);
  // The first row with a text or number box, or -1.
  int FirstTextRow() const { return firstText_; }
  // The height of the page of rows.
  int DocumentHeight() const;

  // ---- editing --------------------------------------------------------------
  // Recalculates after field `field` changed (`always`: whatever changed)
  // and shows the calculated values again when anything changed.
  void CheckRecalc(int field, bool always);
  // The row's date or time control changed: into the working record.
  void DateTimeEdited(RecordFormRow& row);
  // The first edited Integer or Float box whose text the engine cannot
  // read as its field's type, with the engine's words in `why`; null when
  // every typed value is taken.
  RecordFormRow* RefusedTypedValue(QString* why);
  // Writes every edited row into the working record.
  void WriteEdited();
  // After a save: no row is edited.
  void MarkSaved();

 Q_SIGNALS:
  // A link button of field `field` was clicked.
  void linkClicked(int field);
  // A row's popup menu is about to open, and an item of it was chosen.
  void menuAboutToShow(QMenu* menu, int field);
  void menuItemChosen(int field, int tag);

 private:
  void Clear();
  // Measures the names for the label column and cuts the ones too long.
  void FitLabels();
  void ConnectRow(const RecordFormRow& row);
  void LoadRow(RecordFormRow& row);
  void RefreshCalculatedRows();
  void TextEdited(RecordFormRow& row);

  RecordEditor& engine_;
  QScrollArea* scroll_;
  QWidget* form_;
  Alerts* alerts_;
  QWidget* page_ = nullptr;
  std::vector<RecordFormRow> rows_;
  int firstText_ = -1;
  int placedWidth_ = -1;
  int labelWidth_ = kMinLabelWidth;
  bool loading_ = false;
};

}  // namespace corvane::app
