// The forms of a forms file in record-list order, with each entry's
// record-list ID and attributes, and whether they changed since they were
// read or saved: storing, deleting and moving forms, the IDs of new forms
// and controls, start forms and scale factors.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "forms/FormTypes.h"

namespace corvane {

// One record-list entry. An entry without a form is a slot left by
// DeleteRecord(index, true) until DeleteMarkedRecords.
struct FormEntry {
  std::unique_ptr<CVRecordType> record;
  std::array<std::uint8_t, 3> uid{};  // least significant byte first
  std::uint8_t attr = 0;
  std::uint32_t size = 0;  // stored size
};

class FormList {
 public:
  std::vector<FormEntry>& Entries() { return entries_; }
  const std::vector<FormEntry>& Entries() const { return entries_; }
  int GetNumRecords() const { return static_cast<int>(entries_.size()); }
  void Clear() { entries_.clear(); }

  // Whether the forms differ from the file they were read from.
  bool Changed() const { return changed_; }
  void SetChanged(bool changed) { changed_ = changed; }

  // ---- records ---------------------------------------------------------
  // The form at `index`; null out of range or for an emptied slot.
  CVRecordType* GetRecord(int index);
  const CVRecordType* GetRecord(int index) const;
  // Copies the form out; 1, or 0 when there is none at `index`.
  int GetRecord(int index, CVRecordType& out) const;
  const FormEntry* GetEntry(int index) const;
  // Stores a copy of `record` at `index`, or appends it when `index` is
  // 65000 (`index` then names the new entry). Marks the form and the list
  // modified. The index, or -1 when it is out of range, the list is full or
  // the form holds more than 100 controls.
  int SaveRecord(int& index, const CVRecordType& record);
  int AddRecord(const CVRecordType& record);
  void DeleteRecord(int index, bool keepSlot);
  void DeleteMarkedRecords();
  // Moves entry `from` before the entry that was at `to`; a `to` at or past
  // the end moves it to the end.
  void DmMoveRecord(int from, int to);

  void SetModified(int index);
  // 1 when any form carries the modified bit.
  int GetModified() const;

  // ---- IDs -------------------------------------------------------------
  // The ID for a new form: the last form's ID + 100, or 1000 without forms.
  std::uint16_t GetHighestFormID() const;
  // The ID for a new control: the largest control ID of the form + 10, or
  // 10 when the form does not exist or has no controls.
  std::uint16_t GetHighestResourceID(int record) const;

  // ---- start forms and scale factors -------------------------------------
  void SetStartFormForRecord(int record, int platform, int kind);
  // Gives the first start form of (source, kind) the flag of (target, kind).
  // 1, or 0 when there is none.
  int SetStartForm(int sourcePlatform, int kind, int targetPlatform);
  int HasStartForm(int platform, int kind) const;
  void UncheckOtherStartForms(int platform, int kind, int record);
  // Copies the text (at most 4 characters) into scale factor k of every form.
  void SetScaleFactors(int k, std::string_view text);

  // Brings forms of version 4 or less up to version 5; true when any was.
  bool UpgradeRecords();

 private:
  std::vector<FormEntry> entries_;
  bool changed_ = false;
};

}  // namespace corvane
