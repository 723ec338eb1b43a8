/*
 * Packs a CalcDefType formula into the byte arrays of a field definition and unpacks it again.
 * Each item has one byte, found through GetStoragePtrCalcOpValueFromField across operations,
 * operatefieldnums and numoperands, plus a kind byte in defaultval. Integer and real constants are
 * stored as text in six fixed slots, and an item byte holds the slot number. Writing builds a copy
 * and assigns it only after every item fits. The schema-level writer then also rejects a formula
 * that reads its own field, checked on a trial copy of the schema.
 */
#include "engine/Formula.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Dependencies.h"
#include "engine/NumberText.h"

namespace corvane {
namespace {

// Kinds for items 0-10 fill defaultval[19-29], past the last constant slot there, which ends at
// defaultval[18].
constexpr std::size_t kKindsAt = 19;  // defaultval[19-29]: item kinds

// Where each constant slot starts and how many bytes it may use (its text
// and NUL) before the next stored value.
struct ConstantSlot {
  bool inDbname;
  std::size_t at;
  std::size_t room;
};
// The dbname slots cover 0-8, 9-18, 20-29 and 30-39, skipping dbname[19], which holds the result
// kind.
constexpr std::array<ConstantSlot, kMaxCalcConstants> kConstantSlots = {{
    {true, 0, 9}, {true, 9, 10}, {true, 20, 10}, {true, 30, 10}, {false, 0, 9}, {false, 9, 10}}};

// Reads up to the slot's room and stops early at a NUL, so a slot filled without a terminator
// still ends at its boundary; slot must be 1-6.
std::string ConstantText(const FieldDefType& def, int slot) {
  const ConstantSlot& s = kConstantSlots[static_cast<std::size_t>(slot - 1)];
  const char* p = s.inDbname ? def.dbname.data() + s.at : def.defaultval.data() + s.at;
  std::size_t n = 0;
  while (n < s.room && p[n] != '\0') ++n;
  return std::string(p, n);
}

// 16 bytes hold any int32 text, the longest being "-2147483648" at 11 characters plus NUL.
std::string IntegerConstantText(std::int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  return text;
}

}  // namespace

CalcFormulaItemType CalcUnary(int op) {
  CalcFormulaItemType item;
  item.kind = kCalcUnary;
  item.op = op;
  return item;
}

CalcFormulaItemType CalcBinary(int op) {
  CalcFormulaItemType item;
  item.kind = kCalcBinary;
  item.op = op;
  return item;
}

CalcFormulaItemType CalcInteger(std::int32_t value) {
  CalcFormulaItemType item;
  item.kind = kCalcInteger;
  item.integer = value;
  return item;
}

CalcFormulaItemType CalcReal(double value) {
  CalcFormulaItemType item;
  item.kind = kCalcReal;
  item.real = value;
  return item;
}

CalcFormulaItemType CalcField(int field, bool previous) {
  CalcFormulaItemType item;
  item.kind = kCalcField;
  // The byte is 1-based and its sign marks the previous record: field 4 gives 5, or -5 with
  // previous.
  item.field = static_cast<std::int8_t>(previous ? -(field + 1) : field + 1);
  return item;
}

// Items 0-3, 4-7 and 8-11 map in turn onto the three arrays, e.g. item 9 is numoperands[1];
// negative items give null.
std::uint8_t* GetStoragePtrCalcOpValueFromField(int item, FieldDefType& def) {
  if (item < 0 || item > 11) return nullptr;
  if (item < 4) return &def.operations[static_cast<std::size_t>(item)];
  if (item < 8) return &def.operatefieldnums[static_cast<std::size_t>(item - 4)];
  return &def.numoperands[static_cast<std::size_t>(item - 8)];
}

const std::uint8_t* GetStoragePtrCalcOpValueFromField(int item, const FieldDefType& def) {
  // Reuses the mutable lookup and returns the address as const, so nothing is written through it.
  return GetStoragePtrCalcOpValueFromField(item, const_cast<FieldDefType&>(def));
}

std::uint8_t* GetStoragePtrCalcOpValue(int item, int field, MasterRecord& master) {
  if (field < 0 || field >= kNumFields) return nullptr;
  return GetStoragePtrCalcOpValueFromField(item, master.Fields[static_cast<std::size_t>(field)]);
}

char* GetStoragePtrCalcNumValueFromField(int slot, FieldDefType& def) {
  if (slot < 1 || slot > kMaxCalcConstants) return nullptr;
  const ConstantSlot& s = kConstantSlots[static_cast<std::size_t>(slot - 1)];
  return s.inDbname ? def.dbname.data() + s.at : def.defaultval.data() + s.at;
}

const char* GetStoragePtrCalcNumValueFromField(int slot, const FieldDefType& def) {
  return GetStoragePtrCalcNumValueFromField(slot, const_cast<FieldDefType&>(def));
}

char* GetStoragePtrCalcNumValue(int slot, int field, MasterRecord& master) {
  if (field < 0 || field >= kNumFields) return nullptr;
  return GetStoragePtrCalcNumValueFromField(slot, master.Fields[static_cast<std::size_t>(field)]);
}

void GetFormulaFromField(CalcDefType& def, const FieldDefType& f, const DisplayFormats& formats) {
  def = CalcDefType{};
  // count is clamped to 11.
  def.count = f.dbgroupnum < kMaxCalcItems ? f.dbgroupnum : kMaxCalcItems;
  def.prevrecord = f.prevrecord;
  def.dbfieldnum = f.dbfieldnum;
  // All 11 items are decoded, including those past count.
  for (int i = 0; i < kMaxCalcItems; ++i) {
    CalcFormulaItemType& item = def.items[static_cast<std::size_t>(i)];
    // The byte's meaning depends on the kind read next: an operator code, a constant slot number
    // or a field reference.
    const std::uint8_t byte = *GetStoragePtrCalcOpValueFromField(i, f);
    item.kind = static_cast<std::uint8_t>(f.defaultval[kKindsAt + static_cast<std::size_t>(i)]);
    switch (item.kind) {
      case kCalcUnary:
      case kCalcBinary:
        item.op = byte;
        break;
      case kCalcInteger:
        // A slot number outside 1-6 leaves the value at 0.
        if (byte >= 1 && byte <= kMaxCalcConstants)
          item.integer = static_cast<std::int32_t>(AtoL(ConstantText(f, byte)));
        break;
      case kCalcReal:
        // SetFormulaToField writes real constants with format_number under its formats, so the
        // same decimal style is needed here to read them back.
        if (byte >= 1 && byte <= kMaxCalcConstants) item.real = cvt_atof(ConstantText(f, byte), formats);
        break;
      case kCalcField:
        // The unsigned byte is reinterpreted as signed, e.g. 251 reads as -5, a previous-record
        // reference to field 4.
        item.field = static_cast<std::int8_t>(byte);
        break;
      default:
        break;
    }
  }
}

void GetFormulaFromMasterRecord(CalcDefType& def, int field, const MasterRecord& master,
                                const DisplayFormats& formats) {
  // An out-of-range field yields an empty formula with count 0.
  if (field < 0 || field >= kNumFields) {
    def = CalcDefType{};
    return;
  }
  GetFormulaFromField(def, master.Fields[static_cast<std::size_t>(field)], formats);
}

int SetFormulaToField(const CalcDefType& def, FieldDefType& f, const DisplayFormats& formats) {
  // Returns before f is touched.
  if (def.count < 0 || def.count > kMaxCalcItems) return 0;
  // All writes go to this copy; f is assigned only on success, so every return 0 leaves it
  // unchanged.
  FieldDefType out = f;
  // Saved because the fill below clears dbname, result kind included.
  const char resultKind = out.dbname[19];
  out.dbname.fill('\0');
  out.defaultval.fill('\0');
  out.dbname[19] = resultKind;
  out.behavior = 1;
  out.operations.fill(0);
  out.operatefieldnums.fill(0);
  out.numoperands.fill(0);
  out.prevrecord = def.prevrecord;
  out.dbfieldnum = def.dbfieldnum;
  out.dbgroupnum = static_cast<std::uint8_t>(def.count);
  // Constants take slots 1, 2, ... in item order, e.g. Integer 2, a field, then Real 1.5 use slots
  // 1 and 2.
  int constants = 0;
  for (int i = 0; i < def.count; ++i) {
    const CalcFormulaItemType& item = def.items[static_cast<std::size_t>(i)];
    std::uint8_t byte = 0;
    switch (item.kind) {
      case kCalcUnary:
      case kCalcBinary:
        // An operator code must fit in one byte.
        if (item.op < 0 || item.op > 255) return 0;
        byte = static_cast<std::uint8_t>(item.op);
        break;
      case kCalcInteger:
      case kCalcReal: {
        const std::string text =
            item.kind == kCalcInteger ? IntegerConstantText(item.integer) : format_number(item.real, 4, formats);
        // Eight characters plus a NUL fit every slot's room; no NUL is copied because the cleared
        // arrays already end each text.
        if (constants == kMaxCalcConstants || text.size() > kMaxConstantChars) return 0;
        byte = static_cast<std::uint8_t>(++constants);
        char* slot = GetStoragePtrCalcNumValueFromField(constants, out);
        for (std::size_t k = 0; k < text.size(); ++k) slot[k] = text[k];
        break;
      }
      case kCalcField:
        // References must be in -100..-1 or 1..100; the cast stores a negative one as its
        // two's-complement byte, e.g. -5 as 251.
        if (item.field == 0 || item.field > kNumFields || item.field < -kNumFields) return 0;
        byte = static_cast<std::uint8_t>(item.field);
        break;
      // Stores byte 0, but the kind is still recorded.
      case kCalcNothing:
        break;
      default:
        return 0;
    }
    *GetStoragePtrCalcOpValueFromField(i, out) = byte;
    out.defaultval[kKindsAt + static_cast<std::size_t>(i)] = static_cast<char>(item.kind);
  }
  f = out;
  return 1;
}

int SetFormulaToMasterRecord(const CalcDefType& def, int field, MasterRecord& master,
                             const DisplayFormats& formats) {
  if (field < 0 || field >= kNumFields) return 0;
  // The formula is encoded into a copy first, so an unfitting formula returns before any check.
  FieldDefType written = master.Fields[static_cast<std::size_t>(field)];
  if (!SetFormulaToField(def, written, formats)) return 0;
  // Tried on a copy of the schema in which the field is Calculated.
  auto trial = std::make_unique<MasterRecord>(master);
  trial->Fields[static_cast<std::size_t>(field)] = written;
  trial->Fields[static_cast<std::size_t>(field)].fieldtype = kFieldCalculated;
  if (ReadsOwnValue(field, *trial)) return 0;
  // Only the encoded definition is stored; master's fieldtype for this field is not changed here.
  master.Fields[static_cast<std::size_t>(field)] = written;
  return 1;
}

}  // namespace corvane
