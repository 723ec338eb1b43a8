/*
 * Moves whole records between the database and a set of per-field text slots.
 * AllocateReadRecordFieldStrings creates and sizes the slots from the field types of master record
 * 0. GetRecord fills them from one stored record. AddRecord and SetRecord write the non-empty
 * slots back through SetFieldStr and then save. SetFieldOFRecordNStr is the one-field path; it
 * also applies save-time values and recalculates before saving. GetRecord reads only into slots
 * that exist, so a value set is read from and written to with the slots its last allocation gave
 * it.
 */
#include "engine/RecordValues.h"

#include <algorithm>

#include "engine/Calculation.h"
#include "engine/DefaultValues.h"
#include "engine/FieldText.h"

namespace corvane {

// A size of 0 means the type gets no slot at all. Any other size leaves one place spare, because
// GetRecord reads at most size - 1 characters.
std::size_t RecordValueSize(int fieldType) {
  switch (fieldType) {
    case kFieldUnused:
    case kFieldImage:
    case kFieldHeading:
      return 0;
    case kFieldInteger:
    case kFieldFloat:
    case kFieldUnique:
    case kFieldDate:
    case kFieldTime:
    case kFieldLink:
      return 25;
    case kFieldPopup: return 81;
    case kFieldCheckbox: return 10;
    case kFieldLinked: return 300;
    case kFieldNote: return 2001;
    default: return 255;
  }
}

// A slot whose size comes out as 0 is reset, so GetRecord and SetTexts skip that field.
void AllocateReadRecordFieldStrings(CapiRecordValueType& values, const Database& db) {
  const MasterRecord& master = db.GetMasterRecord(0);
  for (int f = 0; f < kNumFields; ++f) {
    values.sizes[f] = RecordValueSize(master.Fields[f].fieldtype);
    if (values.sizes[f])
      values.fields[f].emplace();
    else
      values.fields[f].reset();
  }
}

// Afterwards no slot exists, so GetRecord reads nothing until the slots are allocated again.
void DeallocateReadRecordFieldStrings(CapiRecordValueType& values) {
  for (auto& text : values.fields) text.reset();
  values.sizes.fill(0);
}

// Absent slots stay absent and existing ones are only cleared, so the allocation survives between
// reads.
void InitializeRecord(CapiRecordValueType& values) {
  for (auto& text : values.fields)
    if (text) text->clear();
}

int GetRecord(const Database& db, CapiRecordValueType& values) {
  InitializeRecord(values);
  // The slots are emptied before the existence check, so a missing record leaves every slot empty
  // and returns 0.
  if (db.GetRawRecord(values.recordNumber).empty()) return 0;
  for (int f = 0; f < kNumFields; ++f) {
    if (!values.fields[f]) continue;
    // The capacity is one less than the buffer size. For example, a Popup slot of size 81 reads at
    // most 80 characters.
    const int capacity = values.sizes[f] > 0 ? static_cast<int>(values.sizes[f] - 1) : 0;
    GetFieldOfRecordNStr(db, values.recordNumber, f, *values.fields[f], capacity, 1);
  }
  return 1;
}

namespace {

// An empty text is skipped, so an empty slot leaves the field as it is in the working record
// rather than clearing it.
void SetTexts(Database& db, const CapiRecordValueType& values, WorkingRecord& working) {
  MasterRecord& master = db.GetMasterRecord(0);
  for (int f = 0; f < kNumFields; ++f)
    if (values.fields[f] && !values.fields[f]->empty())
      SetFieldStr(db, f, *values.fields[f], master, working);
}

}  // namespace

int AddRecord(Database& db, CapiRecordValueType& values) {
  MasterRecord& master = db.GetMasterRecord(0);
  WorkingRecord working = InitWorkingRecordHandle(master);
  // The new record gets a header, built from the database's identities, only when the schema keeps
  // user names.
  if (master.saveusername) {
    RecordHeader header;
    InitNewHeader(header, master, db.Identities());
    SetHeader(header, working);
  }
  SetTexts(db, values, working);
  // kNewRecord asks SaveRecord for a new record. On success, the number left in index becomes
  // values.recordNumber.
  int index = kNewRecord;
  const int result = db.SaveRecord(&index, working, false, true);
  if (result) values.recordNumber = index;
  return result;
}

int SetRecord(Database& db, CapiRecordValueType& values) {
  auto working = db.ReadRecord(values.recordNumber);
  if (!working) return 0;
  SetTexts(db, values, *working);
  // The record is saved at its current number. No save-time values or recalculation run on this
  // path.
  int index = values.recordNumber;
  return db.SaveRecord(&index, *working, false, true);
}

int SetFieldOFRecordNStr(Database& db, int* recordNumber, int field, std::string_view text) {
  if (!recordNumber) return 0;
  auto working = db.ReadRecord(*recordNumber);
  if (!working) return 0;
  // The field's changed mark tells the recalculation whether calculations
  // that read this field in the previous record need refreshing.
  const auto slot = WorkingSlot(field, *working);
  // A copy of the old slot bytes is kept so they can be compared with the slot after SetFieldStr
  // has rewritten it.
  const Bytes old(slot.begin(), slot.end());
  SetFieldStr(db, field, text, db.GetMasterRecord(0), *working);
  const auto now = WorkingSlot(field, *working);
  // The field is marked changed only when the bytes differ, length included. Setting a field to
  // the text it already holds leaves it unmarked.
  if (!std::equal(old.begin(), old.end(), now.begin(), now.end())) db.View().SetFieldChanged(field);
  // Save-time values and recalculation read master record 1. The record counts as new only when
  // its number is kNewRecord.
  CheckSaveValues(db, *recordNumber == kNewRecord, db.GetMasterRecord(1), *working, *recordNumber);
  ReCalc(db, db.GetMasterRecord(1), *working, *recordNumber);
  const int result = db.SaveRecord(recordNumber, *working, false, true);
  if (result) {
    // Calculations of later records that read this one keep their values
    // until those records are edited: the whole database is recalculated
    // only when a person asks (RecalculateDatabase).
    db.CreateFilterTable();
  }
  // Changed marks are cleared whether or not the save succeeded, so none carry over to the next
  // edit.
  db.View().ClearAllFieldsChanged();
  return result;
}

int IndexOfRecordItem(const Database& db, const RecordItem* item, int hint) {
  // The hint is tried first, so a record that has not moved is found with one look. Otherwise
  // every record is scanned and compared by pointer. A null item gives -1.
  if (item && db.GetRecord(hint) == item) return hint;
  for (int i = 0; item && i < db.GetNumRecords(); ++i)
    if (db.GetRecord(i) == item) return i;
  return -1;
}

}  // namespace corvane
