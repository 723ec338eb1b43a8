// Editing the forms in memory: records, order, IDs, start forms, scale
// factors, and the upgrade of old forms.
#include "forms/FormList.h"

#include <algorithm>

namespace corvane {

CVRecordType* FormList::GetRecord(int index) {
  return (index >= 0 && index < GetNumRecords()) ? entries_[index].record.get() : nullptr;
}

const CVRecordType* FormList::GetRecord(int index) const {
  return (index >= 0 && index < GetNumRecords()) ? entries_[index].record.get() : nullptr;
}

int FormList::GetRecord(int index, CVRecordType& out) const {
  const CVRecordType* record = GetRecord(index);
  if (!record) return 0;
  out = *record;
  return 1;
}

const FormEntry* FormList::GetEntry(int index) const {
  return (index >= 0 && index < GetNumRecords()) ? &entries_[index] : nullptr;
}

int FormList::SaveRecord(int& index, const CVRecordType& record) {
  // The control count is checked before anything else, so a form that is too large leaves the list
  // untouched, even when it would have been appended.
  if (record.controls.size() > static_cast<std::size_t>(kMaxFormControls)) return -1;
  if (index == kNewForm) {
    // The full-list check comes before emplace_back, so a refused append adds no empty entry.
    if (GetNumRecords() >= kMaxForms) return -1;
    entries_.emplace_back();
    index = GetNumRecords() - 1;
  } else if (index < 0 || index >= GetNumRecords()) {
    return -1;
  }
  FormEntry& entry = entries_[index];
  // Replaces any earlier form with a new copy. The entry's uid and other attribute bits stay as
  // they are, and a new entry keeps a zero uid.
  entry.record = std::make_unique<CVRecordType>(record);
  entry.size = static_cast<std::uint32_t>(CalculateCVRecordSize(record));
  entry.attr |= kFormDirty;
  changed_ = true;
  return index;
}

int FormList::AddRecord(const CVRecordType& record) {
  int index = kNewForm;
  return SaveRecord(index, record);
}

void FormList::DeleteRecord(int index, bool keepSlot) {
  if (index < 0 || index >= GetNumRecords()) return;
  // Keeping the slot leaves a null record in place, so the indexes of later entries do not shift
  // until DeleteMarkedRecords removes it.
  if (keepSlot) {
    entries_[index].record.reset();
    entries_[index].size = 0;
  } else {
    entries_.erase(entries_.begin() + index);
  }
  changed_ = true;
}

void FormList::DeleteMarkedRecords() {
  // Removes every emptied slot at once. It does not set `changed_`, because DeleteRecord already
  // did.
  std::erase_if(entries_, [](const FormEntry& e) { return !e.record; });
}

void FormList::DmMoveRecord(int from, int to) {
  const int count = GetNumRecords();
  if (from < 0 || from >= count || to < 0) return;
  // Moving down, the entry lands before the one that was at `to`, which is
  // one place up once the entry itself has left.
  const int target = std::min(to, count) - (to > from ? 1 : 0);
  // Example with 5 entries: from 1 to 3 gives target 2, so the entry sits just before the old
  // entry 3. From 1 to 9 gives min(9,5)-1 = 4, the end.
  if (target == from) return;
  auto begin = entries_.begin();
  if (target < from)
    std::rotate(begin + target, begin + from, begin + from + 1);
  else
    std::rotate(begin + from, begin + from + 1, begin + target + 1);
  changed_ = true;
}

void FormList::SetModified(int index) {
  if (index < 0 || index >= GetNumRecords()) return;
  entries_[index].attr |= kFormDirty;
  changed_ = true;
}

int FormList::GetModified() const {
  // Emptied slots are ignored even when their dirty bit is set.
  for (const FormEntry& entry : entries_)
    if (entry.record && (entry.attr & kFormDirty)) return 1;
  return 0;
}

std::uint16_t FormList::GetHighestFormID() const {
  // Searches backward, skipping emptied slots, so the ID comes from the last form in list order,
  // not the largest ID. A last ID of 1200 gives 1300.
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->record) return static_cast<std::uint16_t>(it->record->formID + 100);
  return 1000;
}

std::uint16_t FormList::GetHighestResourceID(int record) const {
  const CVRecordType* form = GetRecord(record);
  if (!form || form->controls.empty()) return 10;
  std::uint16_t highest = 0;
  // For example, control IDs 10, 30 and 20 give 30 + 10 = 40.
  for (const CVResourceType& control : form->controls)
    highest = std::max(highest, control.resourceID);
  return static_cast<std::uint16_t>(highest + 10);
}

void FormList::SetStartFormForRecord(int record, int platform, int kind) {
  CVRecordType* form = GetRecord(record);
  if (!form || !ValidStartForm(platform, kind)) return;
  // Sets the flag without clearing it on other forms. UncheckOtherStartForms does that.
  form->startForm[platform][kind] = 1;
  changed_ = true;
}

int FormList::SetStartForm(int sourcePlatform, int kind, int targetPlatform) {
  if (!ValidStartForm(sourcePlatform, kind) || !ValidStartForm(targetPlatform, kind)) return 0;
  for (FormEntry& entry : entries_) {
    // Only the first flagged form in list order is copied.
    if (entry.record && entry.record->startForm[sourcePlatform][kind]) {
      entry.record->startForm[targetPlatform][kind] = 1;
      changed_ = true;
      return 1;
    }
  }
  return 0;
}

int FormList::HasStartForm(int platform, int kind) const {
  if (!ValidStartForm(platform, kind)) return 0;
  for (const FormEntry& entry : entries_)
    if (entry.record && entry.record->startForm[platform][kind]) return 1;
  return 0;
}

void FormList::UncheckOtherStartForms(int platform, int kind, int record) {
  if (!ValidStartForm(platform, kind)) return;
  for (int i = 0; i < GetNumRecords(); ++i)
    if (i != record && entries_[i].record) entries_[i].record->startForm[platform][kind] = 0;
  changed_ = true;
}

bool FormList::UpgradeRecords() {
  bool upgraded = false;
  for (FormEntry& entry : entries_) {
    // Emptied slots and forms of version 5 or more are skipped.
    if (!entry.record || entry.record->version > 4) continue;
    // Older files knew no fourth platform: its start forms are the PPC ones.
    if (!HasStartForm(kPlatformFourth, 0) && !HasStartForm(kPlatformFourth, 1)) {
      SetStartForm(kPlatformPPC, 0, kPlatformFourth);
      SetStartForm(kPlatformPPC, 1, kPlatformFourth);
    }
    // This sets scale factor 2 on every form, not just this one.
    SetScaleFactors(2, "2.0");
    entry.record->version = 5;
    upgraded = true;
  }
  return upgraded;
}

void FormList::SetScaleFactors(int k, std::string_view text) {
  // Only scale factors 0 to 3 exist, and any other `k` changes nothing.
  if (k < 0 || k >= 4) return;
  for (FormEntry& entry : entries_)
    if (entry.record) SetScaleFactorText(entry.record->scaleFactors[k], text);
  changed_ = true;
}

}  // namespace corvane
