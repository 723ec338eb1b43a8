/*
 * Fills a working record's defaults when a record is created or read, restamps dates and times
 * when it is stored, evaluates Conditional fields and hands out unique numbers. Each step skips
 * fields whose slot is empty or too small and fields the record holds encrypted. Many of these
 * writes mark the field in the database view's changed-field flags. Unique and Link fields draw
 * from the master record's Unique counter, which each assignment advances.
 */
#include "engine/DefaultValues.h"

#include <algorithm>
#include <cstring>

#include "engine/Calculation.h"
#include "engine/Dependencies.h"
#include "engine/FieldText.h"
#include "engine/NumberText.h"
#include "engine/SlotText.h"
#include "storage/ByteOrder.h"
#include "storage/Clock.h"
#include "storage/DateTime.h"

namespace corvane {
namespace {

constexpr int kPreviousTextChars = 2000;  // Text, Float, Note defaults
constexpr int kPreviousShortChars = 254;  // Integer, Checkbox, DB Popup defaults
// Linked field slots hold the link value at byte 0, the parent GUID at byte 4 and the link text
// from this byte on.
constexpr std::size_t kLinkedTextAt = 24;

bool ValidField(int f) { return f >= 0 && f < kNumFields; }

void StoreToday(const Clock& clock, std::span<std::uint8_t> slot) {
  if (slot.size() < 4) return;
  int month = 1, day = 1, year = 1904;
  GetDate(clock, &month, &day, &year);
  SaveDate(month, day, year, slot.data());
}

void StoreNow(const Clock& clock, std::span<std::uint8_t> slot) {
  if (slot.size() < 4) return;
  int hour = 0, minute = 0, second = 0;
  GetCurrentTime(clock, &hour, &minute, &second);
  SaveTime(hour, minute, second, slot.data());
}

void StoreNoTime(std::span<std::uint8_t> slot) {
  if (slot.size() >= 4) SaveTime(kNoTimeHour, 0, 0, slot.data());
}

// The default of a field: its constant text, or the text of the field it
// names in the previous shown record.
std::string DefaultText(const Database& db, const FieldDefType& def, int recordNumber, int capacity) {
  // operatefieldnums[1] names the field to copy from; kNoField selects the constant text in
  // defaultval, cut to capacity characters.
  const int source = def.operatefieldnums[1];
  if (source == kNoField) {
    std::string text = FixedText(def.defaultval);
    if (static_cast<int>(text.size()) > capacity) text.resize(static_cast<std::size_t>(capacity));
    return text;
  }
  std::string text;
  GetPreviousRecordTextVal(db, source, recordNumber, text, capacity);
  return text;
}

bool IsTextual(int type) {
  return type == kFieldText || type == kFieldDBPopup || type == kFieldNote ||
         type == kFieldRelationship || type == kFieldConditional || type == kFieldPopup;
}

// The stored text of field A for a textual comparison; false when the
// record holds no entry for it.
bool TestedText(const Database& db, ByteView record, int field, int type, std::string& text) {
  // Popup texts are cut to 79 characters, as is the value CheckConditional compares them with.
  constexpr std::size_t kMaxCompared = 79;
  int size = 0;
  const int offset = FindFieldDataOffsetAndSizeOfString(field, record, &size);
  if (offset < 0) return false;
  const ByteView entry = record.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
  if (type == kFieldPopup) {
    if (entry.size() < kGuidSize) return false;
    VeskGUID id;
    ReadGUIDIntoStruct(entry.data(), id);
    text = db.GetPopupValue(field, id).substr(0, kMaxCompared);
  } else {
    text = SlotText(entry);
  }
  return true;
}

// The constant texts of a Conditional field: B at dbname[0], then at
// dbname[9], else at dbname[20], each up to the next one.
std::string ConditionalConstant(const FieldDefType& def, std::size_t at, std::size_t end) {
  std::size_t n = at;
  while (n < end && def.dbname[n] != '\0') ++n;
  return std::string(def.dbname.data() + at, n - at);
}

// The text a Conditional field takes from field `source` or, for 255, its
// constant.
std::string ChosenValue(const Database& db, const FieldDefType& def, ByteView record, int source,
                        std::size_t at, std::size_t end) {
  constexpr int kMaxValueChars = 253;
  if (source == kNoField) return ConditionalConstant(def, at, end);
  std::string text;
  GetFieldOfPtrStr(db, record, source, text, kMaxValueChars, 1);
  return text;
}

void StoreLinkedFromContext(const DBLinkInfoType& link, std::span<std::uint8_t> slot) {
  if (slot.size() <= kLinkedTextAt) return;
  std::fill(slot.begin(), slot.end(), std::uint8_t{0});
  StoreLE32(slot.data(), link.linkvalue);
  WriteGUIDIntoMemory(link.parent, slot.data() + 4);
  WriteSlotText(slot, link.text, kLinkedTextAt);
}

}  // namespace

void CheckInitValues(Database& db, bool isNew, MasterRecord& master, WorkingRecord& working,
                     const DBLinkInfoType* link, bool applyDefaults, int recordNumber) {
  // The record header is set only for a new record, when the master record asks for the user name
  // and the working record is longer than a header.
  if (isNew && master.saveusername && working.size() > kRecordHeaderSize) {
    RecordHeader header;
    InitNewHeader(header, master, db.Identities());
    SetHeader(header, working);
  }
  // Fields are visited in master.fieldorder's order, so a Calculated or Conditional field sees the
  // values already set for fields earlier in it.
  for (std::uint8_t f : master.fieldorder) {
    if (!ValidField(f)) continue;
    const FieldDefType& def = master.Fields[f];
    const auto slot = WorkingSlot(f, working);
    if (slot.empty() || IsFieldEncryptedByPtr(working, f, master)) continue;
    const bool defaults = isNew && applyDefaults;
    switch (def.fieldtype) {
      case kFieldText:
      case kFieldFloat:
      case kFieldNote:
        if (defaults) {
          WriteSlotText(slot, DefaultText(db, def, recordNumber, kPreviousTextChars));
          db.View().SetFieldChanged(f);
        }
        break;
      case kFieldDBPopup:
        if (defaults) {
          WriteSlotText(slot, DefaultText(db, def, recordNumber, kPreviousShortChars));
          db.View().SetFieldChanged(f);
        }
        break;
      case kFieldInteger:
        if (defaults && slot.size() >= 4) {
          const long value = AtoL(DefaultText(db, def, recordNumber, kPreviousShortChars));
          StoreLE32(slot.data(), static_cast<std::uint32_t>(value));
          db.View().SetFieldChanged(f);
        }
        break;
      case kFieldCheckbox:
        if (defaults) {
          if (def.operatefieldnums[1] == kNoField) {
            // A constant Checkbox default is the first byte of defaultval; copied text other than
            // empty or "0" checks the box.
            slot[0] = static_cast<std::uint8_t>(def.defaultval[0]);
          } else {
            // Without a previous record there is nothing to copy: unchecked.
            const std::string text = DefaultText(db, def, recordNumber, kPreviousShortChars);
            slot[0] = !text.empty() && text != "0" ? 1 : 0;
          }
          db.View().SetFieldChanged(f);
        }
        break;
      case kFieldPopup:
        if (defaults && slot.size() >= kGuidSize)
          std::memcpy(slot.data(), def.defaultval.data(), kGuidSize);
        break;
      case kFieldUnique:
      case kFieldLink:
        // Post-increment: the field gets the current counter and the master's counter moves on, so
        // two such fields in one record get consecutive numbers.
        if (isNew && slot.size() >= 4) StoreLE32(slot.data(), master.Unique++);
        break;
      case kFieldDate:
        if (isNew) {
          // Behaviors 1 to 3 stamp today on creation; behavior 3 also restamps an existing record,
          // marking the field only when the date really changes.
          if (def.behavior >= 1 && def.behavior <= 3) StoreToday(db.GetClock(), slot);
        } else if (def.behavior == 3 && slot.size() >= 4) {
          std::array<std::uint8_t, 4> today{};
          StoreToday(db.GetClock(), today);
          if (!std::equal(today.begin(), today.end(), slot.begin())) {
            std::copy(today.begin(), today.end(), slot.begin());
            db.View().SetFieldChanged(f);
          }
        }
        break;
      case kFieldTime:
        if (isNew) {
          // Times with behavior 1 or 2 take the current time; all others start as No Time.
          if (def.behavior == 1 || def.behavior == 2)
            StoreNow(db.GetClock(), slot);
          else
            StoreNoTime(slot);
        }
        break;
      case kFieldLinked:
        // Only the field the link context names receives its link value, parent and text.
        if (isNew && link && link->field == f) StoreLinkedFromContext(*link, slot);
        break;
      case kFieldCalculated:
        PerformCalculation(db, f, master, &working, recordNumber);
        break;
      case kFieldConditional:
        CheckConditional(db, f, master, working, recordNumber);
        break;
      default:
        break;
    }
  }
  // A second pass recomputes the calculations that depend on relationships, after every field has
  // its first value.
  for (std::uint8_t f : master.fieldorder)
    if (ValidField(f) && CalculationDependsOnRelationship(f, master))
      PerformCalculation(db, f, master, &working, recordNumber);
}

void CheckSaveValues(Database& db, bool isNew, const MasterRecord& master, WorkingRecord& working,
                     int /*recordNumber*/) {
  RecordHeader header;
  // An existing record's header is refreshed from the clock and written after the first byte of
  // the working record.
  if (!isNew && master.saveusername && GetHeaderOfRecord(working, header)) {
    UpdateHeader(header, db.GetClock());
    WriteRecordHeaderIntoMemory(header, working.data() + 1);
  }
  for (int f = 0; f < kNumFields; ++f) {
    const FieldDefType& def = master.Fields[static_cast<std::size_t>(f)];
    // Dates with behavior 2 or 3 and times with behavior 2 are stamped again on every save, new
    // records included, and marked changed whether or not the stamp differs.
    const bool date = def.fieldtype == kFieldDate && (def.behavior == 2 || def.behavior == 3);
    const bool time = def.fieldtype == kFieldTime && def.behavior == 2;
    if (!date && !time) continue;
    if (IsFieldEncryptedByPtr(working, f, master)) continue;
    const auto slot = WorkingSlot(f, working);
    if (slot.size() < 4) continue;
    if (date)
      StoreToday(db.GetClock(), slot);
    else
      StoreNow(db.GetClock(), slot);
    db.View().SetFieldChanged(f);
  }
}

int CheckConditional(Database& db, int field, const MasterRecord& master, WorkingRecord& working,
                     int /*recordNumber*/) {
  if (!ValidField(field) || IsFieldEncryptedByPtr(working, field, master)) return 0;
  const auto slot = WorkingSlot(field, working);
  if (slot.empty()) return 0;
  const FieldDefType& def = master.Fields[static_cast<std::size_t>(field)];
  // A is the tested field, B the value compared with it (or the constant at dbname[0] for
  // kNoField), and operations[0] the comparison.
  const int a = def.operatefieldnums[0];
  const int b = def.operatefieldnums[1];
  const int op = def.operations[0];
  // An encrypted A can't be read, so the result is -1 and the slot stays as it is.
  if (ValidField(a) && IsFieldEncryptedByPtr(working, a, master)) return -1;

  bool holds = false;
  const int aType = FieldType(a, master);
  // Equal and not-equal on a textual A compare text, so "10" and "10.0" differ; other cases
  // compare both sides as numbers. When A has no entry, holds stays false.
  if (IsTextual(aType) && (op == kCondEqual || op == kCondNotEqual)) {
    std::string aText;
    const std::string bText = ChosenValue(db, def, working, b, 0, 9).substr(0, 79);
    if (TestedText(db, working, a, aType, aText)) holds = (aText == bText) == (op == kCondEqual);
  } else {
    const double av = GetFieldValueFloat(db, working, a);
    const double bv = b == kNoField ? cvt_atof(ConditionalConstant(def, 0, 9), db.Formats())
                                    : GetFieldValueFloat(db, working, b);
    holds = CompareValues(av, bv, op) != 0;
  }
  // True takes operatefieldnums[2] or the constant at dbname[9]; false takes operatefieldnums[3]
  // or the constant at dbname[20], up to byte 40.
  const std::string value = holds ? ChosenValue(db, def, working, def.operatefieldnums[2], 9, 20)
                                  : ChosenValue(db, def, working, def.operatefieldnums[3], 20, 40);
  // The slot is rewritten each time but marked changed only when its text differs.
  if (value != SlotText(slot)) db.View().SetFieldChanged(field);
  WriteSlotText(slot, value);
  return 0;
}

// An unknown operator gives 0, so the condition is false and the false value is chosen.
double CompareValues(double a, double b, int op) {
  switch (op) {
    case kCondEqual: return a == b ? 1.0 : 0.0;
    case kCondNotEqual: return a != b ? 1.0 : 0.0;
    case kCondLess: return a < b ? 1.0 : 0.0;
    case kCondLessEqual: return a <= b ? 1.0 : 0.0;
    case kCondGreater: return a > b ? 1.0 : 0.0;
    case kCondGreaterEqual: return a >= b ? 1.0 : 0.0;
    default: return 0.0;
  }
}

void SetNewUniques(Database& db, WorkingRecord& working) {
  // Every Unique and Link field gets the next counter value in field-number order, advancing
  // master.Unique once per field filled.
  MasterRecord& master = db.GetMasterRecord(1);
  for (int f = 0; f < kNumFields; ++f) {
    const int type = master.Fields[static_cast<std::size_t>(f)].fieldtype;
    if (type != kFieldUnique && type != kFieldLink) continue;
    if (IsFieldEncryptedByPtr(working, f, master)) continue;
    const auto slot = WorkingSlot(f, working);
    if (slot.size() < 4) continue;
    StoreLE32(slot.data(), master.Unique++);
  }
}

int IsChanged(int field, ByteView newValue, const WorkingRecord& working, const MasterRecord& master) {
  const ByteView slot = RecordSlot(field, working);
  // Only the first n bytes count, n being the smaller of the slot size and the field's working
  // size (a negative size as 0); a new value shorter than n is always a change.
  const std::size_t n = std::min<std::size_t>(slot.size(), static_cast<std::size_t>(
                                                               std::max(0, GetFieldWorkingSize(field, master))));
  if (newValue.size() < n) return 1;
  return std::equal(slot.begin(), slot.begin() + static_cast<std::ptrdiff_t>(n), newValue.begin()) ? 0 : 1;
}

int CompareLinked(ByteView a, ByteView b) {
  // Linked entries differ when their four-byte values, their bytes 4 to 23 read as text up to a
  // NUL, or their texts from byte 24 differ; an entry under four bytes has value 0.
  auto value = [](ByteView e) { return e.size() >= 4 ? LoadLE32(e.data()) : 0u; };
  if (value(a) != value(b)) return 1;
  // The header bytes as text: up to the first NUL, at most 20 bytes.
  auto headerText = [](ByteView e) {
    return e.size() > 4 ? SlotText(e.subspan(4, std::min<std::size_t>(20, e.size() - 4))) : std::string();
  };
  if (headerText(a) != headerText(b)) return 1;
  return SlotText(a, kLinkedTextAt) != SlotText(b, kLinkedTextAt) ? 1 : 0;
}

}  // namespace corvane
