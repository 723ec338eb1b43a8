// Editing the forms in memory: records, order, IDs, start forms, scale
// factors.
#include "forms/FormPDB.h"

#include <algorithm>

namespace corvane {

CVRecordType* FormPDB::GetRecord(int index) {
  return (index >= 0 && index < GetNumRecords()) ? entries_[index].record.get() : nullptr;
}

const CVRecordType* FormPDB::GetRecord(int index) const {
  return (index >= 0 && index < GetNumRecords()) ? entries_[index].record.get() : nullptr;
}

int FormPDB::GetRecord(int index, CVRecordType& out) const {
  const CVRecordType* record = GetRecord(index);
  if (!record) return 0;
  out = *record;
  return 1;
}

const FormEntry* FormPDB::GetEntry(int index) const {
  return (index >= 0 && index < GetNumRecords()) ? &entries_[index] : nullptr;
}

int FormPDB::SaveRecord(int& index, const CVRecordType& record) {
  if (record.controls.size() > static_cast<std::size_t>(kMaxFormControls)) return -1;
  if (index == kNewForm) {
    if (GetNumRecords() >= kMaxForms) return -1;
    entries_.emplace_back();
    index = GetNumRecords() - 1;
  } else if (index < 0 || index >= GetNumRecords()) {
    return -1;
  }
  FormEntry& entry = entries_[index];
  entry.record = std::make_unique<CVRecordType>(record);
  entry.size = static_cast<std::uint32_t>(CalculateCVRecordSize(record));
  entry.attr |= kFormDirty;
  fileModified_ = true;
  return index;
}

int FormPDB::AddRecord(const CVRecordType& record) {
  int index = kNewForm;
  return SaveRecord(index, record);
}

void FormPDB::DeleteRecord(int index, bool keepSlot) {
  if (index < 0 || index >= GetNumRecords()) return;
  if (keepSlot) {
    entries_[index].record.reset();
    entries_[index].size = 0;
  } else {
    entries_.erase(entries_.begin() + index);
  }
  fileModified_ = true;
}

void FormPDB::DeleteMarkedRecords() {
  std::erase_if(entries_, [](const FormEntry& e) { return !e.record; });
}

void FormPDB::DmMoveRecord(int from, int to) {
  const int count = GetNumRecords();
  if (from < 0 || from >= count || to < 0) return;
  // Moving down, the entry lands before the one that was at `to`, which is
  // one place up once the entry itself has left.
  const int target = std::min(to, count) - (to > from ? 1 : 0);
  if (target == from) return;
  auto begin = entries_.begin();
  if (target < from)
    std::rotate(begin + target, begin + from, begin + from + 1);
  else
    std::rotate(begin + from, begin + from + 1, begin + target + 1);
  fileModified_ = true;
}

void FormPDB::SetModified(int index) {
  if (index < 0 || index >= GetNumRecords()) return;
  entries_[index].attr |= kFormDirty;
  fileModified_ = true;
}

int FormPDB::GetModified() const {
  for (const FormEntry& entry : entries_)
    if (entry.record && (entry.attr & kFormDirty)) return 1;
  return 0;
}

std::uint16_t FormPDB::GetHighestFormID() const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (it->record) return static_cast<std::uint16_t>(it->record->formID + 100);
  return 1000;
}

std::uint16_t FormPDB::GetHighestResourceID(int record) const {
  const CVRecordType* form = GetRecord(record);
  if (!form || form->controls.empty()) return 10;
  std::uint16_t highest = 0;
  for (const CVResourceType& control : form->controls)
    highest = std::max(highest, control.resourceID);
  return static_cast<std::uint16_t>(highest + 10);
}

void FormPDB::SetStartFormForRecord(int record, int platform, int kind) {
  CVRecordType* form = GetRecord(record);
  if (!form || !ValidStartForm(platform, kind)) return;
  form->startForm[platform][kind] = 1;
  fileModified_ = true;
}

int FormPDB::SetStartForm(int sourcePlatform, int kind, int targetPlatform) {
  if (!ValidStartForm(sourcePlatform, kind) || !ValidStartForm(targetPlatform, kind)) return 0;
  for (FormEntry& entry : entries_) {
    if (entry.record && entry.record->startForm[sourcePlatform][kind]) {
      entry.record->startForm[targetPlatform][kind] = 1;
      fileModified_ = true;
      return 1;
    }
  }
  return 0;
}

int FormPDB::HasStartForm(int platform, int kind) const {
  if (!ValidStartForm(platform, kind)) return 0;
  for (const FormEntry& entry : entries_)
    if (entry.record && entry.record->startForm[platform][kind]) return 1;
  return 0;
}

void FormPDB::UncheckOtherStartForms(int platform, int kind, int record) {
  if (!ValidStartForm(platform, kind)) return;
  for (int i = 0; i < GetNumRecords(); ++i)
    if (i != record && entries_[i].record) entries_[i].record->startForm[platform][kind] = 0;
  fileModified_ = true;
}

void FormPDB::SetScaleFactors(int k, std::string_view text) {
  if (k < 0 || k >= 4) return;
  for (FormEntry& entry : entries_)
    if (entry.record) SetScaleFactorText(entry.record->scaleFactors[k], text);
  fileModified_ = true;
}

}  // namespace corvane
