// What the record form asks of the engine: one record loaded into a working
// record with its initial values, each field's value read and written in
// the working record's own bytes, the popup menus of a field,
// recalculation as values change, the save with everything that follows it,
// stepping to the neighbouring records of the view, and deleting. The form
// and its controls call only this class; it converts between the form's
// texts and the engine's record form (engine/FormRecord.h).
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/document/DocumentDatabase.h"
#include "app/document/LinkNavigation.h"
#include "engine/FormRecord.h"

namespace corvane::app {

// The image value of a Picture field: byte 0 says whether anything is
// inked, then 100 rows of 20 bytes (row 0 at the top, the leftmost pixel in
// the most significant bit).
inline constexpr int kImageBytes = corvane::kFormImageBytes;
inline constexpr int kImageRowBytes = 20;
// Digits an Integer box keeps.
inline constexpr int kMaxIntegerDigits = 12;
// A new record's number until it is stored.
inline constexpr int kNewRecordNumber = corvane::kNewRecord;

// One row of the form: a visible field, in display order.
struct FormField {
  int position = 0;  // display position
  int field = 0;     // field number
  int type = 0;
  QString name;
  bool enciphered = false;  // enciphered in this record: label only
  int workingSize = 0;
  int decimals = 0;     // a Float's places
  bool appendPopup = false;  // popup items append to the text
};

// One entry of a field's popup list as its menu shows it.
struct PopupMenuEntry {
  int index = 0;  // the tag: the item's place in the list
  int level = 0;
  QString text;
};

using ImageBytes = corvane::FormImage;

class RecordEditor {
 public:
  explicit RecordEditor(DocumentDatabase& engine) : engine_(engine) {}

  // ---- loading -------------------------------------------------------------
  // Loads record `record` (or a new, empty one) with its initial values.
  // False when the record does not exist.
  bool Load(int record, bool isNew);
  bool Loaded() const { return state_.working.has_value(); }
  int RecordNumber() const { return state_.record; }
  bool IsNew() const { return state_.isNew; }
  // The visible fields in display order, as of the loaded record.
  std::vector<FormField> Fields() const;
  int FieldWidth() const;
  bool DecimalComma() const { return engine_.DecimalComma(); }

  // ---- reading values from the working record --------------------------------
  QString Text(int field) const;          // Text, Note, DB Popup, Relationship, Conditional
  QString IntegerText(int field) const;   // Integer, Unique: "%ld"
  QString FloatText(int field) const;     // printed with the field's places
  QString PopupText(int field) const;     // the chosen item's text; empty for none
  bool PopupHasValue(int field) const;
  bool Checked(int field) const;
  ImageBytes Image(int field) const;
  std::int32_t DateDays(int field) const;  // 0: no date
  int TimeSeconds(int field) const;        // -1: no time
  QString LinkedText(int field) const;
  QString CalculatedText(int field) const;

  // ---- writing values into the working record --------------------------------
  // Each answers whether the stored bytes changed (and marks the field
  // changed when they did).
  bool SetText(int field, const QString& text);  // cut to working size - 1 bytes, CRs removed
  bool SetInteger(int field, const QString& text);
  bool SetFloat(int field, const QString& text);
  // Why the engine refuses text typed for the field (an Integer or Float
  // it cannot read, a number out of range), in its own words; empty when
  // it takes the text.
  QString TypedTextRefusal(int field, const QString& text) const;
  bool SetChecked(int field, bool on);
  bool SetImage(int field, const ImageBytes& image);
  bool SetDate(int field, std::int32_t days);
  bool SetTime(int field, int seconds);  // -1: no time (hour 255)
  // A Popup field's item (by list index); false when the item has sub-items
  // (nothing is stored) or does not exist.
  bool SetPopupItem(int field, int index);
  void SetPopupNoValue(int field);
  void MarkChanged(int field);

  // ---- popups ----------------------------------------------------------------
  std::vector<PopupMenuEntry> PopupEntries(int field) const;
  QString PopupItemText(int field, int index) const;

  // ---- calculations ------------------------------------------------------------
  // Recalculates the working record when calculations depend on the field
  // (or `always`). True when it did.
  bool CheckRecalc(int field, bool always);

  // ---- saving and moving ---------------------------------------------------------
  // Whether the working record differs from the record as it was loaded.
  bool Edited() const;
  // Saves the working record through the document: the guards of an edit
  // (or, for a new record, of an addition) first, then save-time values,
  // recalculation, the save (re-sorted when new or a sort field changed;
  // the record number follows it), the previous-record calculations and
  // the filter table. A record that was not edited is not saved (its
  // stamps stay). 1 when saved, 0 when there was nothing to save, -1 when
  // the save was refused or failed (the reason in `why`; the working
  // record is kept).
  int Save(QString* why = nullptr);
  // The neighbouring record in the view, or -1.
  int Neighbour(bool previous) const;

  // ---- deleting ------------------------------------------------------------------
  bool DatabaseHasLinks() const;
  // Deletes the loaded record; with `linked` its linked records too, in
  // the child databases (those open in `openDocuments` are used as they
  // are; the others are handed back in `linked` to be saved after this
  // database). False, with the reason in `why`, when there is no such
  // record or the document refuses the deletion.
  bool DeleteRecord(LinkedDeletion* linked = nullptr, const std::vector<DocumentDatabase*>& openDocuments = {},
                    QString* why = nullptr);

  DocumentDatabase& Engine() { return engine_; }

 private:
  // The form's record in the document held now (a reading again replaces
  // the document).
  corvane::FormRecord Form() const { return {engine_.EngineDocument(), state_}; }

  DocumentDatabase& engine_;
  mutable corvane::FormRecordState state_;
};

// Helpers the controls share (plain byte work).
// Cuts text to `maxBytes` engine bytes and removes carriage returns.
QString CutFormText(const QString& text, int maxBytes);
// An Integer box's text: at most 12 characters.
QString CutIntegerText(const QString& text);
// Image bytes from 160 x 100 gray pixels (row 0 at the top; a byte below
// 128 is ink) and back.
ImageBytes ImageFromGray(const std::uint8_t* gray);
bool ImagePixel(const ImageBytes& image, int x, int row);

}  // namespace corvane::app

namespace corvane::app {
// Day counts of dates (1 January 1904 is day 0, which also means no date).
std::int32_t DaysFromDate(int year, int month, int day);
void DateFromDays(std::int32_t days, int* year, int* month, int* day);
}  // namespace corvane::app
