// The record form's record: one record (or a new one) loaded into a
// working record with its initial values, each field's value read from and
// written into the working record's own bytes, the popup items a field
// offers, recalculation as values change, and the neighbouring records of
// the view. FormRecord works on a document and a state the form keeps (so
// that a document read again is simply the next one handed in); texts are
// Windows-1252.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Document.h"

namespace corvane {

// The image value of a Picture field: byte 0 says whether anything is
// inked, then 100 rows of 20 bytes.
inline constexpr int kFormImageBytes = 2001;
using FormImage = std::array<std::uint8_t, kFormImageBytes>;

// What the form keeps between calls.
struct FormRecordState {
  std::optional<WorkingRecord> working;  // none: nothing loaded
  WorkingRecord loaded;                  // the working record as loaded or last saved
  int record = kNewRecord;               // kNewRecord until a new record is stored
  bool isNew = true;
};

// One visible field of the form, in display order.
struct FormFieldInfo {
  int position = 0;  // display position
  int field = 0;     // field number
  int type = 0;
  std::string name;
  bool enciphered = false;  // enciphered in this record: label only
  int workingSize = 0;
  int decimals = 0;          // a Float's places
  bool appendPopup = false;  // popup items append to the text
};

// One entry of a field's popup list as its menu shows it.
struct FormPopupEntry {
  int index = 0;  // the item's place in the list
  int level = 0;
  std::string text;
};

class FormRecord {
 public:
  FormRecord(Document& document, FormRecordState& state) : doc_(document), state_(state) {}

  // ---- loading -------------------------------------------------------------
  // Loads record `record` (or a new, empty one) with its initial values;
  // no field counts as changed after it. False when there is no such record.
  bool Load(int record, bool isNew);
  std::vector<FormFieldInfo> Fields() const;
  int FieldWidth() const;

  // ---- reading the working record ------------------------------------------
  std::string Text(int field) const;               // up to the first NUL
  std::int32_t Integer(int field) const;           // 0 without a value
  std::string FloatText(int field, bool comma) const;  // with the field's places; "0" when empty
  bool PopupHasValue(int field) const;
  std::string PopupText(int field) const;  // the chosen item's text; empty for none
  bool Checked(int field) const;
  FormImage Image(int field) const;
  std::int32_t DateDays(int field) const;  // 0: no date
  int TimeSeconds(int field) const;        // -1: no time
  std::string LinkedText(int field) const;
  std::string CalculatedText(int field) const;  // "0" when empty

  // ---- writing the working record -------------------------------------------
  // Each answers whether the stored bytes changed (and marks the field
  // changed when they did).
  bool SetText(int field, std::string_view text);  // carriage returns removed, cut to working size - 1
  bool SetInteger(int field, std::string_view text);  // read as a whole number
  bool SetFloat(int field, std::string_view text, bool comma);  // printed with the field's places
  bool SetChecked(int field, bool on);
  bool SetImage(int field, const FormImage& image);  // the field always counts as changed
  bool SetDate(int field, std::int32_t days);
  bool SetTime(int field, int seconds);  // -1: no time
  // A Popup field's item (by list index); false when the item has
  // sub-items (nothing is stored) or does not exist.
  bool SetPopupItem(int field, int index);
  void SetPopupNoValue(int field);
  void MarkChanged(int field);
  // No field counts as changed.
  void ClearChanged();

  // ---- popups ----------------------------------------------------------------
  std::vector<FormPopupEntry> PopupEntries(int field) const;
  std::string PopupItemText(int field, int index) const;

  // ---- calculations, neighbours ----------------------------------------------
  // Recalculates the working record when calculations depend on the field
  // (or `always`). True when it did.
  bool CheckRecalc(int field, bool always);
  // Whether the working record differs from the record as it was loaded.
  bool Edited() const;
  // The neighbouring record in the view, or -1.
  int Neighbour(bool previous) const;
  bool DatabaseHasLinks() const;

 private:
  std::uint8_t* Slot(int field);
  const std::uint8_t* Slot(int field) const;
  int WorkingSize(int field) const;
  bool Write(int field, const std::uint8_t* value);

  Document& doc_;
  FormRecordState& state_;
};

// A float printed 15 wide with `decimals` places, spaces removed, its
// point a comma when asked.
std::string FormFloatText(double value, int decimals, bool comma);

// Day counts of dates (1 January 1904 is day 0, which also means no date).
std::int32_t FormDaysFromDate(int year, int month, int day);
void FormDateFromDays(std::int32_t days, int* year, int* month, int* day);

}  // namespace corvane
