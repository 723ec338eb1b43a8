/*
 * Works out Calculated fields by reading numeric values from records, running each formula as a
 * postfix stack program and storing the formatted result in the working record's slot.
 * RecalculateDatabase and the per-record entry points call ReCalc or ReCalcPrevs, which call
 * CalculateField for each field. CalculateField hands Calculated fields to PerformCalculation,
 * which goes through EvaluateCalcField, GetTheRealValue and GetFieldValueFloat. The view's
 * per-field changed flags are shared state: PerformCalculation sets them, and the bulk passes save
 * them beforehand and restore them afterwards.
 */
#include "engine/Calculation.h"

#include <array>
#include <cmath>

#include "engine/DefaultValues.h"
#include "engine/Dependencies.h"
#include "engine/FieldText.h"
#include "engine/Filters.h"
#include "engine/NumberText.h"
#include "engine/Search.h"
#include "engine/SlotText.h"
#include "engine/Sorting.h"
#include "storage/ByteOrder.h"
#include "storage/DateTime.h"
#include "storage/PopupList.h"

namespace corvane {
namespace {

// Stored results are cut to this many characters: a 20-character formatted number keeps its first
// 16.
constexpr std::size_t kMaxResultChars = 16;
// A Linked entry's text is read starting this many bytes into the entry.
constexpr std::size_t kLinkedTextAt = 24;

bool ValidField(int f) { return f >= 0 && f < kNumFields; }

// The Calculated and Conditional fields in display order.
template <typename Fn>
void ForEachCalcFieldInOrder(const MasterRecord& m, Fn&& fn) {
  // Out-of-range entries in the display order are skipped; a field listed twice is calculated
  // twice.
  for (std::uint8_t f : m.fieldorder) {
    if (!ValidField(f)) continue;
    const int type = m.Fields[f].fieldtype;
    if (type == kFieldCalculated || type == kFieldConditional) fn(static_cast<int>(f), type);
  }
}

using ChangedFlags = std::array<bool, kNumFields>;

ChangedFlags SaveChangedFlags(const Database& db) {
  ChangedFlags flags{};
  for (int f = 0; f < kNumFields; ++f) flags[static_cast<std::size_t>(f)] = db.View().FieldChanged(f);
  return flags;
}

void RestoreChangedFlags(Database& db, const ChangedFlags& flags) {
  for (int f = 0; f < kNumFields; ++f) {
    if (flags[static_cast<std::size_t>(f)])
      db.View().SetFieldChanged(f);
    else
      db.View().ClearFieldChanged(f);
  }
}

// Calculated fields get a new value; Conditional fields go to CheckConditional instead.
void CalculateField(Database& db, const MasterRecord& m, WorkingRecord& working, int f, int type,
                    int recordNumber) {
  if (type == kFieldCalculated)
    PerformCalculation(db, f, m, &working, recordNumber);
  else
    CheckConditional(db, f, m, working, recordNumber);
}

}  // namespace

double PerformUniCalcOperation(int op, double a) {
  switch (op) {
    // Square root and both logarithms give 0 for zero or negative input instead of NaN: sqrt(-4)
    // gives 0.
    case kOpSqrt: return a > 0 ? std::sqrt(a) : 0;
    case kOpSin: return std::sin(a);
    case kOpCos: return std::cos(a);
    case kOpLn: return a > 0 ? std::log(a) : 0;
    case kOpLog10: return a > 0 ? std::log10(a) : 0;
    case kOpFloor: return std::floor(a);
    case kOpCeil: return std::ceil(a);
    // NaN is not equal to 0, so NOT of NaN gives 0.
    case kOpNot: return a == 0 ? 1 : 0;
    default: return 0;
  }
}

double PerformBiCalcOperation(int op, double a, double b) {
  switch (op) {
    // Division by zero gives 0, not infinity.
    case kOpDivide: return b == 0 ? 0 : a / b;
    case kOpMultiply: return a * b;
    case kOpAdd: return a + b;
    case kOpSubtract: return a - b;
    case kOpPower: return std::pow(a, b);
    case kOpMin: return b > a ? a : b;
    case kOpMax: return a > b ? a : b;
    case kOpAverage: return (a + b) / 2;
    // Floor division makes the sign follow the divisor: -7 rem 3 is -7 - floor(-2.33)*3 = -7 + 9 =
    // 2.
    case kOpRemainder: return b == 0 ? 0 : a - std::floor(a / b) * b;
    case kOpLess: return a < b ? 1 : 0;
    case kOpGreater: return a > b ? 1 : 0;
    case kOpLessEqual: return a <= b ? 1 : 0;
    case kOpGreaterEqual: return a >= b ? 1 : 0;
    case kOpNotEqual: return a != b ? 1 : 0;
    case kOpEqual: return a == b ? 1 : 0;
    case kOpAnd: return a == 0 ? 0 : (b != 0 ? 1 : 0);  // a NaN b counts as non-zero
    case kOpOr: return a != 0 ? 1 : (b != 0 ? 1 : 0);
    case kOpXor: return (a != 0) != (b != 0) ? 1 : 0;
    default: return 0;
  }
}

double GetFieldValueFloat(const Database& db, ByteView record, int field) {
  // A field index outside the schema, or an empty record, reads as 0 rather than an error.
  if (!ValidField(field) || record.empty()) return 0;
  const MasterRecord& m = db.GetMasterRecord(0);
  // An enciphered field reads as 0 so that cipher bytes are never parsed as a number.
  if (IsFieldEncryptedByPtr(record, field, m)) return 0;
  int size = 0;
  // A negative offset means the record has no entry for this field.
  const int offset = FindFieldDataOffsetAndSizeOfString(field, record, &size);
  if (offset < 0) return 0;
  const ByteView entry = record.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
  switch (m.Fields[static_cast<std::size_t>(field)].fieldtype) {
    case kFieldText:
    case kFieldFloat:
    case kFieldNote:
    case kFieldDBPopup:
    case kFieldCalculated:
    case kFieldConditional:
      return cvt_atof(SlotText(entry), db.Formats());
    case kFieldInteger:
    case kFieldUnique:
      // The value is a 4-byte little-endian signed value; a shorter entry gives 0.
      return entry.size() >= 4 ? static_cast<double>(static_cast<std::int32_t>(LoadLE32(entry.data()))) : 0;
    case kFieldDate:
      return entry.size() >= 4 ? static_cast<double>(LoadDays(entry.data())) : 0;
    case kFieldTime:
      return entry.size() >= 4 ? static_cast<double>(ExpandTimeToLong(entry.data())) : 0;
    case kFieldPopup: {
      // A popup entry holds the item's GUID; the item's text is looked up and its leading number
      // is parsed.
      if (entry.size() < kGuidSize) return 0;
      VeskGUID id;
      ReadGUIDIntoStruct(entry.data(), id);
      return cvt_atof(db.GetPopupValue(field, id), db.Formats());
    }
    case kFieldCheckbox:
      return !entry.empty() && entry[0] ? 1 : 0;
    case kFieldLinked:
      return cvt_atof(SlotText(entry, kLinkedTextAt), db.Formats());
    default:
      return 0;
  }
}

double GetPreviousRecordFloatVal(const Database& db, int field, int recordNumber) {
  int at = recordNumber;
  // SeekRecord moves `at` from recordNumber to the record before it; kNoRecord means there is
  // none, which reads as 0.
  if (SeekRecord(db, &at, 1, true) == kNoRecord) return 0;
  return GetFieldValueFloat(db, db.GetRawRecord(at), field);
}

int GetPreviousRecordTextVal(const Database& db, int field, int recordNumber, std::string& out,
                             int capacity) {
  out.clear();
  int at = recordNumber;
  if (SeekRecord(db, &at, 1, true) == kNoRecord) return 0;
  GetFieldOfPtrStr(db, db.GetRawRecord(at), field, out, capacity, 1);
  return 1;
}

double GetTheRealValue(const CalcFormulaItemType& item, int recordNumber, ByteView record,
                       const Database& db) {
  switch (item.kind) {
    case kCalcInteger: return item.integer;
    case kCalcReal: return item.real;
    case kCalcField:
      // Field references are offset by one: +3 reads field 2 of this record, -3 reads field 2 of
      // the previous record, and 0 gives 0.
      if (item.field >= 1) return GetFieldValueFloat(db, record, item.field - 1);
      if (item.field <= -1) return GetPreviousRecordFloatVal(db, -item.field - 1, recordNumber);
      return 0;
    default: return 0;
  }
}

double EvaluateCalcField(const CalcDefType& def, int recordNumber, ByteView record,
                         const Database& db) {
  // Each item pushes at most one value and count is capped at the array size, so depth can never
  // pass the end.
  std::array<double, kMaxCalcItems> stack{};
  std::size_t depth = 0;
  const int count = def.count < kMaxCalcItems ? def.count : kMaxCalcItems;
  for (int i = 0; i < count; ++i) {
    const CalcFormulaItemType& item = def.items[static_cast<std::size_t>(i)];
    switch (item.kind) {
      case kCalcInteger:
      case kCalcReal:
      case kCalcField:
        stack[depth++] = GetTheRealValue(item, recordNumber, record, db);
        break;
      case kCalcBinary: {
        // A missing operand stops evaluation with -1, and that -1 is then formatted and stored
        // like any result.
        if (depth < 2) return -1;
        const double b = stack[--depth];
        // The deeper value is the left operand and is replaced in place: 10, 3, Subtract pops b=3,
        // reads a=10 and leaves 7.
        const double a = stack[depth - 1];
        stack[depth - 1] = PerformBiCalcOperation(item.op, a, b);
        break;
      }
      case kCalcUnary:
        if (depth < 1) return -1;
        stack[depth - 1] = PerformUniCalcOperation(item.op, stack[depth - 1]);
        break;
      // Items of any other kind are ignored.
      default:
        break;
    }
  }
  // The bottom value is returned, not the top: items 1 and 2 with no operator give 1.
  return depth ? stack[0] : 0;
}

std::string FormatCalcResult(double value, int field, const MasterRecord& master,
                             const DisplayFormats& formats) {
  std::string text = format_number(value, GetPlaces(field, master), formats);
  if (text.size() > kMaxResultChars) text.resize(kMaxResultChars);
  return text;
}

int PerformCalculation(Database& db, int field, const MasterRecord& master, WorkingRecord* working,
                       int recordNumber) {
  if (!working) return -1;
  // An enciphered field keeps its slot as it is and counts as success (0).
  if (!ValidField(field) || IsFieldEncryptedByPtr(*working, field, master)) return 0;
  const auto slot = WorkingSlot(field, *working);
  if (slot.empty()) return 0;
  CalcDefType def;
  GetFormulaFromMasterRecord(def, field, master, db.Formats());
  const std::string text = FormatCalcResult(EvaluateCalcField(def, recordNumber, *working, db), field, master,
                                            db.Formats());
  // The old text is compared before it is overwritten, so the changed flag is set only when the
  // result really differs.
  if (text != SlotText(slot)) db.View().SetFieldChanged(field);
  WriteSlotText(slot, text);
  return 0;
}

void ReCalc(Database& db, const MasterRecord& master, WorkingRecord& working, int recordNumber) {
  // Fields are calculated in sequence, so a formula sees earlier fields' new results and later
  // fields' old ones.
  ForEachCalcFieldInOrder(master, [&](int f, int type) {
    CalculateField(db, master, working, f, type, recordNumber);
  });
}

void ReCalcPrevs(Database& db, WorkingRecord& working, int recordNumber) {
  const MasterRecord& m = db.GetMasterRecord(1);
  ForEachCalcFieldInOrder(m, [&](int f, int type) {
    // Only fields whose operands reach the previous record are recalculated.
    if (OperandReferencePreviousRecords(db, f)) CalculateField(db, m, working, f, type, recordNumber);
  });
}

bool RecordEncipheredWhole(ByteView record) {
  RecordHeader header;
  // A record with no readable header counts as not enciphered.
  return GetHeaderOfRecord(record, header) && (header.flags & kFlagRecordEnciphered);
}

int ReCalculateRecord(Database& db, int* n, bool reposition) {
  // A record enciphered whole is left untouched and reported as 0.
  if (!n || RecordEncipheredWhole(db.GetRawRecord(*n))) return 0;
  auto working = db.ReadRecord(*n);
  if (!working) return 0;
  ReCalc(db, db.GetMasterRecord(1), *working, *n);
  return db.SaveRecord(n, *working, reposition, true);
}

int ReCalculatePrevRecordCalcs(Database& db, int* n) {
  if (!n) return 0;
  auto working = db.ReadRecord(*n);
  if (!working) return 0;
  // A record enciphered whole returns 1 so that RecalculateAllPrevCalcs goes on past it.
  if (RecordEncipheredWhole(db.GetRawRecord(*n))) return 1;
  // The copy lets an unchanged record be skipped, so it is not saved and not restamped.
  const WorkingRecord before = *working;
  ReCalcPrevs(db, *working, *n);
  if (*working != before) return db.SaveRecord(n, *working, false, true);
  return 1;
}

void RecalculateAllPrevCalcs(Database& db) {
  const ChangedFlags flags = SaveChangedFlags(db);
  // With a filter active, records that fail ShouldInclude are skipped.
  const bool shownOnly = AnyFilters(db) != 0;
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    if (shownOnly && !ShouldInclude(db, i)) continue;
    int n = i;
    // The first 0 (unreadable or failed save) ends the pass.
    if (!ReCalculatePrevRecordCalcs(db, &n)) break;
  }
  // Saves during the pass set changed flags; restoring them leaves the caller's marks as they
  // were.
  RestoreChangedFlags(db, flags);
}

int RecalculateDatabase(Database& db) {
  MasterRecord& m = db.GetMasterRecord(1);
  // The re-sort runs first because previous-record values depend on record order.
  if (m.resort) {
    BriskQuickSort(db, false);
    m.resort = 0;
    db.Store().SetDBChanged(true);
  }
  int changed = 0;
  if (db.AnyCalcFields()) {
    // The changed marks belong to whoever asked; each record's own changes
    // are seen through its bytes.
    const ChangedFlags flags = SaveChangedFlags(db);
    for (int i = 0; i < db.GetNumRecords(); ++i) {
      const ByteView stored = db.GetRawRecord(i);
      if (stored.empty() || RecordEncipheredWhole(stored)) continue;
      auto working = db.ReadRecord(i);
      if (!working) continue;
      const WorkingRecord before = *working;
      ReCalc(db, m, *working, i);
      // Identical bytes mean nothing is saved, so the record keeps its stamp.
      if (*working == before) continue;
      int n = i;
      // `changed` counts only saves that succeeded.
      if (db.SaveRecord(&n, *working, false, true)) ++changed;
    }
    RestoreChangedFlags(db, flags);
  }
  if (m.recalc) {
    m.recalc = 0;
    db.Store().SetDBChanged(true);
  }
  // New values can change which records pass the filters, so the table is rebuilt.
  db.CreateFilterTable();
  return changed;
}

}  // namespace corvane
