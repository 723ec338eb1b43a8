/*
 * Lets the record form read and edit one working record held in FormRecordState, which outlives
 * each FormRecord. Load fills state_.working from the database and keeps a copy in state_.loaded,
 * the baseline Edited compares against. Readers go through Slot, which yields a field's bytes only
 * when a record is loaded and the slot covers the field's working size. Every setter builds a full
 * working-size value for Write, which stores it through SetField and marks the field changed in
 * the view only when the bytes differ; CheckRecalc then reruns calculations that depend on the
 * edited field.
 */
#include "engine/FormRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/Calculation.h"
#include "engine/Dependencies.h"
#include "engine/FieldText.h"
#include "engine/Links.h"
#include "engine/NumberText.h"
#include "engine/RecordEdit.h"
#include "engine/Search.h"
#include "storage/ByteOrder.h"
#include "storage/DateTime.h"
#include "storage/PopupList.h"
#include "storage/Schema.h"

namespace corvane {
namespace {

// Text ends at the first NUL or, without one, after size bytes; a null or empty slot gives an
// empty string.
std::string SlotString(const std::uint8_t* slot, int size) {
  if (!slot || size <= 0) return {};
  const auto* begin = reinterpret_cast<const char*>(slot);
  const auto* end = static_cast<const char*>(std::memchr(begin, 0, static_cast<std::size_t>(size)));
  return std::string(begin, end ? static_cast<std::size_t>(end - begin) : static_cast<std::size_t>(size));
}

bool AllZero(const std::uint8_t* slot, int size) {
  // A null slot counts as all zero, so callers treat a missing slot like an empty one.
  return !slot || std::all_of(slot, slot + size, [](std::uint8_t b) { return b == 0; });
}

}  // namespace

std::string FormFloatText(double value, int decimals, bool comma) {
  char buffer[64];
  // Decimals are clamped to 0-20 and the padding spaces removed below; e.g. 3.14159 with 2 places
  // prints as right-aligned "3.14", then "3.14", or "3,14" with comma.
  std::snprintf(buffer, sizeof buffer, "%15.*f", std::clamp(decimals, 0, 20), value);
  std::string text(buffer);
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  if (comma) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

std::int32_t FormDaysFromDate(int year, int month, int day) { return ConvertDateToDays(month, day, year); }

void FormDateFromDays(std::int32_t days, int* year, int* month, int* day) {
  DateTriple t;
  NewDateDaysToDate(days, &t);
  *year = t.year;
  *month = t.month;
  *day = t.day;
}

bool FormRecord::Load(int record, bool isNew) {
  Database& db = doc_.database();
  // State is cleared before any check, so a failed load leaves nothing loaded rather than the
  // previous record.
  state_.working.reset();
  state_.loaded.clear();
  if (!isNew && (record < 0 || record >= db.GetNumRecords())) return false;
  auto working = LoadRecordForForm(db, isNew ? kNewRecord : record, isNew, db.LinkContext());
  if (!working) return false;
  // Loading marks no field changed: what follows marks only real edits.
  ClearChanged();
  state_.working = std::move(*working);
  state_.loaded = *state_.working;
  state_.record = isNew ? kNewRecord : record;
  state_.isNew = isNew;
  return true;
}

std::vector<FormFieldInfo> FormRecord::Fields() const {
  const MasterRecord& m = doc_.database().GetMasterRecord();
  std::vector<FormFieldInfo> rows;
  // fieldorder may repeat a field or hold numbers at or above kNumFields; seen keeps each field at
  // its first display position and skips the rest.
  std::array<bool, kNumFields> seen{};
  for (int p = 0; p < kNumFields; ++p) {
    const int f = m.fieldorder[static_cast<std::size_t>(p)];
    if (f >= kNumFields || seen[static_cast<std::size_t>(f)]) continue;
    seen[static_cast<std::size_t>(f)] = true;
    const FieldDefType& def = m.Fields[static_cast<std::size_t>(f)];
    // Hidden, unused and out-of-range types get no row.
    if (!def.visible || def.fieldtype == kFieldUnused || def.fieldtype > kMaxFieldType) continue;
    FormFieldInfo row;
    row.position = p;
    row.field = f;
    row.type = def.fieldtype;
    row.name = FieldName(f, m);
    // Enciphered status needs a loaded record; without one every row reports false.
    row.enciphered = state_.working && IsFieldEncryptedByPtr(*state_.working, f, m);
    row.workingSize = GetFieldWorkingSize(f, m);
    row.decimals = def.sizealloc;
    row.appendPopup = def.popupmode != 0;
    rows.push_back(std::move(row));
  }
  return rows;
}

int FormRecord::FieldWidth() const { return doc_.database().GetMasterRecord().fieldwidth; }

int FormRecord::WorkingSize(int field) const { return GetFieldWorkingSize(field, doc_.database().GetMasterRecord()); }

std::uint8_t* FormRecord::Slot(int field) {
  if (!state_.working || field < 0 || field >= kNumFields) return nullptr;
  auto slot = WorkingSlot(field, *state_.working);
  // A slot shorter than the field's working size yields null, so the fixed-size reads and the
  // memcmp in Write never run past it.
  return slot.size() >= static_cast<std::size_t>(WorkingSize(field)) && !slot.empty() ? slot.data() : nullptr;
}

const std::uint8_t* FormRecord::Slot(int field) const { return const_cast<FormRecord*>(this)->Slot(field); }

bool FormRecord::Write(int field, const std::uint8_t* value) {
  std::uint8_t* slot = Slot(field);
  if (!slot) return false;
  const int size = WorkingSize(field);
  // Identical bytes return false without calling SetField or marking the field, so setting the
  // same value again is not an edit.
  if (std::memcmp(slot, value, static_cast<std::size_t>(size)) == 0) return false;
  SetField(field, value, *state_.working, doc_.database().GetMasterRecord());
  doc_.database().View().SetFieldChanged(field);
  return true;
}

void FormRecord::MarkChanged(int field) { doc_.database().View().SetFieldChanged(field); }

void FormRecord::ClearChanged() {
  doc_.database().View().ClearAllFieldsChanged();
}

std::string FormRecord::Text(int field) const { return SlotString(Slot(field), WorkingSize(field)); }

std::int32_t FormRecord::Integer(int field) const {
  const std::uint8_t* slot = Slot(field);
  return slot ? static_cast<std::int32_t>(LoadLE32(slot)) : 0;
}

std::string FormRecord::FloatText(int field, bool comma) const {
  const std::uint8_t* slot = Slot(field);
  // An all-zero slot reads as "0" without parsing; otherwise the stored text is parsed and
  // reprinted with the field's places from sizealloc.
  if (!slot || AllZero(slot, WorkingSize(field))) return "0";
  const Database& db = doc_.database();
  return FormFloatText(convertatof(SlotString(slot, WorkingSize(field)), db.Formats()),
                       db.GetMasterRecord().Fields[static_cast<std::size_t>(field)].sizealloc, comma);
}

bool FormRecord::PopupHasValue(int field) const {
  const std::uint8_t* slot = Slot(field);
  // A never-set popup (all zero bytes) has no value before its identity is even read.
  if (!slot || AllZero(slot, WorkingSize(field))) return false;
  VeskGUID id;
  ReadPopupValueIntoStruct(slot, id);
  return !NoValue(id);
}

std::string FormRecord::PopupText(int field) const {
  if (!PopupHasValue(field)) return {};
  VeskGUID id;
  ReadPopupValueIntoStruct(Slot(field), id);
  return doc_.database().GetPopupValue(field, id);
}

bool FormRecord::Checked(int field) const {
  const std::uint8_t* slot = Slot(field);
  return slot && slot[0] != 0;
}

FormImage FormRecord::Image(int field) const {
  FormImage image{};
  if (const std::uint8_t* slot = Slot(field); slot && WorkingSize(field) >= kFormImageBytes)
    std::copy(slot, slot + kFormImageBytes, image.begin());
  return image;
}

std::int32_t FormRecord::DateDays(int field) const {
  const std::uint8_t* slot = Slot(field);
  return slot ? LoadDays(slot) : 0;
}

int FormRecord::TimeSeconds(int field) const {
  const std::uint8_t* slot = Slot(field);
  // Hour kNoTimeHour marks no time; e.g. second 30, minute 5, hour 13 give 30 + 300 + 46800 =
  // 47130.
  if (!slot || slot[2] == kNoTimeHour) return -1;
  // A record that never had the field holds zeros: midnight, as stored.
  return slot[0] + 60 * slot[1] + 3600 * slot[2];
}

std::string FormRecord::LinkedText(int field) const {
  const std::uint8_t* slot = Slot(field);
  const int size = WorkingSize(field);
  // A Linked slot's text starts at byte 24; a slot of 24 bytes or fewer has none.
  if (!slot || size <= 24) return {};
  return SlotString(slot + 24, size - 24);
}

std::string FormRecord::CalculatedText(int field) const {
  const std::uint8_t* slot = Slot(field);
  if (!slot || AllZero(slot, WorkingSize(field))) return "0";
  return OutputCalcFieldAsString(doc_.database(), field, *state_.working);
}

bool FormRecord::SetText(int field, std::string_view text) {
  const int size = WorkingSize(field);
  if (size <= 0) return false;
  std::string bytes(text);
  // Carriage returns are dropped and the text cut to size - 1, leaving at least one zero
  // terminator (size 10 keeps 9 characters); the rest is zero-filled so a shorter text leaves no
  // stale bytes.
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
  bytes.resize(std::min(bytes.size(), static_cast<std::size_t>(size - 1)));
  std::vector<std::uint8_t> value(static_cast<std::size_t>(size), 0);
  std::memcpy(value.data(), bytes.data(), bytes.size());
  return Write(field, value.data());
}

bool FormRecord::SetInteger(int field, std::string_view text) {
  std::uint8_t value[4];
  // Parsed through AtoL, narrowed to 32 bits and stored little-endian.
  StoreLE32(value, static_cast<std::uint32_t>(static_cast<std::int32_t>(AtoL(std::string(text)))));
  return Write(field, value);
}

bool FormRecord::SetFloat(int field, std::string_view text, bool comma) {
  // Guards the Fields index below; SetText then applies the text size rules to the printed number.
  if (field < 0 || field >= kNumFields) return false;
  const Database& db = doc_.database();
  const int decimals = db.GetMasterRecord().Fields[static_cast<std::size_t>(field)].sizealloc;
  const double number = convertatof(text, db.Formats());
  return SetText(field, FormFloatText(number, decimals, comma));
}

bool FormRecord::SetChecked(int field, bool on) {
  const std::uint8_t value = on ? 1 : 0;
  return Write(field, &value);
}

bool FormRecord::SetImage(int field, const FormImage& image) {
  if (WorkingSize(field) < kFormImageBytes) return false;
  const bool changed = Write(field, image.data());
  // The picture row always counts as changed at a save.
  MarkChanged(field);
  return changed;
}

bool FormRecord::SetDate(int field, std::int32_t days) {
  std::uint8_t value[4];
  // Negative day counts are stored as 0, the no-date value.
  StoreLE32(value, static_cast<std::uint32_t>(std::max<std::int32_t>(days, 0)));
  return Write(field, value);
}

bool FormRecord::SetTime(int field, int seconds) {
  // Starts as the no-time value; seconds above 86399 are clamped before being split into hour,
  // minute and second.
  std::uint8_t value[4] = {0, 0, static_cast<std::uint8_t>(kNoTimeHour), 0};
  if (seconds >= 0) {
    int hour = 0, minute = 0, second = 0;
    ExpandLongToTimeVars(std::min(seconds, 86399), &hour, &minute, &second);
    SaveTime(hour, minute, second, value);
  }
  return Write(field, value);
}

bool FormRecord::SetPopupItem(int field, int index) {
  const PopupField* list = doc_.database().GetPopupList(field);
  if (!list || index < 0 || index >= list->numpopups() || list->items[static_cast<std::size_t>(index)].emptySlot)
    return false;
  if (HasSubItems(*list, index)) return false;
  std::uint8_t value[kGuidSize]{};
  ReadPopupValueIntoMemory(PopupIdentity(list->items[static_cast<std::size_t>(index)].header), value);
  // Returns true even when the same item was already stored, unlike the other setters.
  Write(field, value);
  return true;
}

void FormRecord::SetPopupNoValue(int field) {
  VeskGUID none;
  SetNoValue(none);
  std::uint8_t value[kGuidSize]{};
  ReadPopupValueIntoMemory(none, value);
  // The none identity goes through the same byte form as an item, so PopupHasValue reads it back
  // as NoValue.
  Write(field, value);
}

std::vector<FormPopupEntry> FormRecord::PopupEntries(int field) const {
  std::vector<FormPopupEntry> entries;
  const PopupField* list = doc_.database().GetPopupList(field);
  if (!list) return entries;
  for (int i = 0; i < list->numpopups(); ++i) {
    const PopupItem& item = list->items[static_cast<std::size_t>(i)];
    // Empty slots are skipped but keep their index, so each entry's index stays valid for
    // SetPopupItem and PopupItemText.
    if (item.emptySlot) continue;
    entries.push_back({i, item.header.level, item.text});
  }
  return entries;
}

std::string FormRecord::PopupItemText(int field, int index) const {
  const PopupField* list = doc_.database().GetPopupList(field);
  if (!list || index < 0 || index >= list->numpopups()) return {};
  return list->items[static_cast<std::size_t>(index)].text;
}

bool FormRecord::CheckRecalc(int field, bool always) {
  if (!state_.working) return false;
  Database& db = doc_.database();
  // Unless always is set, recalculation runs only for a valid field that some calculation depends
  // on.
  if (!always && !(field >= 0 && field < kNumFields && CalcsDependOnField(field, db.GetMasterRecord()))) return false;
  ReCalc(db, db.GetMasterRecord(), *state_.working, state_.isNew ? kNewRecord : state_.record);
  return true;
}

bool FormRecord::Edited() const { return state_.working && *state_.working != state_.loaded; }

int FormRecord::Neighbour(bool previous) const {
  const Database& db = doc_.database();
  int number = state_.isNew ? kNewRecord : state_.record;
  // A new record has no next neighbour; its previous one is sought from one past the last record.
  if (state_.isNew && !previous) return -1;
  if (state_.isNew) number = db.GetNumRecords();
  const int found = SeekRecord(db, &number, 1, previous, db.LinkContext());
  // kNoRecord or any out-of-range answer becomes -1.
  return found == kNoRecord || found < 0 || found >= db.GetNumRecords() ? -1 : found;
}

bool FormRecord::DatabaseHasLinks() const { return AnyLinks(doc_.database().GetMasterRecord()) != 0; }

}  // namespace corvane
