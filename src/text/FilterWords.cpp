// Filters and sort keys in words.
#include "text/FilterWords.h"

#include <cstring>

#include "engine/DateTimeText.h"
#include "engine/FieldText.h"
#include "engine/Filters.h"
#include "storage/ByteOrder.h"
#include "storage/DateTime.h"
#include "storage/PopupList.h"

namespace corvane::text {
namespace {

// Expression slot i as text through FixedText; TestText reads slot 0 as the search text or low
// bound and slot 1 as the high bound.
std::string Expression(const FilterType& f, int i) {
  return FixedText(f.expressions[static_cast<std::size_t>(i)]);
}

// The same slot as raw bytes, for the binary forms: a popup identity, a little-endian day number
// or time bytes.
const std::uint8_t* ExpressionBytes(const FilterType& f, int i) {
  return reinterpret_cast<const std::uint8_t*>(f.expressions[static_cast<std::size_t>(i)].data());
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The day count is narrowed to 32 bits, turned into month, day and year, and formatted with the
// database's own date format.
std::string DayText(const Database& db, std::int64_t days) {
  DateTriple d;
  NewDateDaysToDate(static_cast<std::int32_t>(days), &d);
  return Date2Str(db.Formats(), d.month, d.day, d.year);
}

// Only the first three bytes of the stored time are passed on, followed by a zero fourth byte, so
// whatever follows them in the buffer never reaches ExpandTime.
std::string TimeText(const Database& db, const std::uint8_t* smh) {
  const std::uint8_t t[4] = {smh[0], smh[1], smh[2], 0};
  return ExpandTime(db.Formats(), t);
}

std::string Between(const std::string& low, const std::string& high) {
  return "is between " + low + " and " + high;
}

// `what` names the part tested ("" for the value itself).
std::string ContainsText(const std::string& expression, const std::string& what) {
  // For example, "abc" with what "display text" gives: display text contains "abc" (ignoring
  // case); an empty expression always reads "is empty".
  const std::string prefix = what.empty() ? "" : what + " ";
  if (expression.empty()) return prefix + "is empty";
  return prefix + "contains " + Quoted(expression) + " (ignoring case)";
}

// n is used only by the N-days, N-months and N-years presets; kPresetPastNDays with n 3 gives "is
// between 3 days ago and today". Any other value gives empty text, which tells TestText to use
// explicit dates.
std::string PresetText(int preset, int n) {
  const std::string count = std::to_string(n);
  switch (preset) {
    case kPresetThisYear: return "is in this year, up to today";
    case kPresetThisMonth: return "is in this month, up to today";
    case kPresetThisWeek: return "is in this week (from Sunday), up to today";
    case kPresetLastYear: return "is in last year";
    case kPresetLastMonth: return "is in last month";
    case kPresetLastWeek: return "is in last week (Sunday to Saturday)";
    case kPresetPast7Days: return "is in the past 7 days (today - 7 to today)";
    case kPresetPastMonth: return "is between the same day last month and today";
    case kPresetPastYear: return "is between the same day last year and today";
    case kPresetYesterday: return "is yesterday";
    case kPresetToday: return "is today";
    case kPresetTomorrow: return "is tomorrow";
    case kPresetNext7Days: return "is in the next 7 days (today to today + 6)";
    case kPresetNextMonth: return "is between today and the same day next month";
    case kPresetNextYear: return "is between today and the same day next year";
    case kPresetPastNDays: return "is between " + count + " days ago and today";
    case kPresetPastNMonths: return "is between the same day " + count + " months ago and today";
    case kPresetPastNYears: return "is between the same day " + count + " years ago and today";
    case kPresetNextNDays: return "is between today and " + count + " days ahead";
    case kPresetNextNMonths: return "is between today and the same day " + count + " months ahead";
    case kPresetNextNYears: return "is between today and the same day " + count + " years ahead";
    default: return {};
  }
}

// The test of one filter in words (engine text).
std::string TestText(const Database& db, const FilterType& f) {
  // Field types always come from master record 0.
  const MasterRecord& m = db.GetMasterRecord(0);
  const int field = f.whichfield;
  // Field numbers are shown one-based, so whichfield -1 reads "there is no field 0".
  if (field < 0 || field >= kNumFields) return "never passes (there is no field " + std::to_string(field + 1) + ")";
  switch (m.Fields[static_cast<std::size_t>(field)].fieldtype) {
    case kFieldText:
    case kFieldNote:
    case kFieldDBPopup:
    case kFieldConditional:
      return ContainsText(Expression(f, 0), "");
    case kFieldInteger:
      // Integer bounds are printed signed; Unique casts the same values to unsigned, so an
      // identity with the top bit set never shows a minus sign.
      return Between(std::to_string(f.values[0]), std::to_string(f.values[1]));
    case kFieldUnique:
      return Between(std::to_string(static_cast<std::uint32_t>(f.values[0])),
                     std::to_string(static_cast<std::uint32_t>(f.values[1])));
    // Float bounds are kept as text in the two expression slots and shown exactly as stored.
    case kFieldFloat:
      return Between(Expression(f, 0), Expression(f, 1));
    // The expression bytes are decoded into a popup identity, which is then looked up in this
    // field's popup list to get its display text.
    case kFieldPopup: {
      VeskGUID identity;
      ReadPopupValueIntoStruct(ExpressionBytes(f, 0), identity);
      return "is " + Quoted(db.GetPopupValue(field, identity));
    }
    // Values other than 0 or 1 are shown as the raw number.
    case kFieldCheckbox:
      if (f.values[0] == 1) return "is checked";
      if (f.values[0] == 0) return "is not checked";
      return "holds " + std::to_string(f.values[0]);
    // values[0] picks a preset and values[1] is its count. When no preset matches, the two
    // expression slots hold little-endian day numbers instead.
    case kFieldDate: {
      const std::string preset = PresetText(f.values[0], f.values[1]);
      if (!preset.empty()) return preset;
      return Between(DayText(db, static_cast<std::int32_t>(LoadLE32(ExpressionBytes(f, 0)))),
                     DayText(db, static_cast<std::int32_t>(LoadLE32(ExpressionBytes(f, 1)))));
    }
    case kFieldTime:
      return Between(TimeText(db, ExpressionBytes(f, 0)), TimeText(db, ExpressionBytes(f, 1)));
    case kFieldLinked:
      return ContainsText(Expression(f, 0), "display text");
    // The result kind is a byte stored inside the field's dbname at kCalcResultKindByte. Kinds 0,
    // 4, 5 and 6 show their bounds as stored text, 1 as integer values, 2 as time durations and 3
    // as dates.
    case kFieldCalculated:
      switch (static_cast<std::uint8_t>(m.Fields[static_cast<std::size_t>(field)].dbname[kCalcResultKindByte])) {
        case 0: case 4: case 5: case 6:
          return Between(Expression(f, 0), Expression(f, 1));
        case 1:
          return Between(std::to_string(f.values[0]), std::to_string(f.values[1]));
        case 2:
          return Between(ExpandLongToTimeDurStr(ExpandTimeToLong(ExpressionBytes(f, 0))),
                         ExpandLongToTimeDurStr(ExpandTimeToLong(ExpressionBytes(f, 1))));
        case 3:
          return Between(DayText(db, static_cast<std::int32_t>(LoadLE32(ExpressionBytes(f, 0)))),
                         DayText(db, static_cast<std::int32_t>(LoadLE32(ExpressionBytes(f, 1)))));
        default:
          return "never passes (unknown result kind)";
      }
    // Any other field type ends up here.
    default:
      return "always passes (nothing to test in this field)";
  }
}

// For example, a negated filter on Name gives: NOT Name contains "x" (ignoring case).
std::string OneFilter(const Database& db, const FilterType& f) {
  return ((f.filtermode & kFilterNegate) ? "NOT " : "") + FilterFieldLabel(db, f.whichfield) + " " +
         FilterTestText(db, f);
}

// Mirrors the evaluation: a group runs from a filter with an opening
// parenthesis to the first filter (itself included) with a closing one.
std::string Group(const Database& db, const std::array<FilterType, kNumFilters>& filters, int start,
                  bool inGroup, int* end) {
  std::string out;
  bool first = true;
  for (int i = start; i < kNumFilters; ++i) {
    const FilterType& f = filters[static_cast<std::size_t>(i)];
    // A disabled filter is skipped before the closing check, so its parentheses neither open nor
    // close a group.
    if (!f.enabled) continue;
    std::string piece;
    // A filter's opening parenthesis starts a nested group, unless it is the filter that opened
    // the group being built; without that exception the call would recurse forever. The inner call
    // reports the index of its closing filter in last, and the loop carries on after it.
    if ((f.parenthesis & kFilterOpenParen) && !(inGroup && i == start)) {
      int last = i;
      piece = "(" + Group(db, filters, i, true, &last) + ")";
      i = last;
    } else {
      piece = OneFilter(db, f);
    }
    // For a nested group, f is still the group's opening filter, so that filter's OR bit joins the
    // group to what precedes it; pieces are joined left to right.
    if (!first) out += (f.filtermode & kFilterOr) ? " OR " : " AND ";
    out += piece;
    first = false;
    // After a nested group, i points at that group's closing filter, so the same filter also ends
    // this enclosing group.
    if (inGroup && (filters[static_cast<std::size_t>(i)].parenthesis & kFilterCloseParen)) {
      *end = i;
      return out;
    }
  }
  *end = kNumFilters - 1;
  // Running out of filters without a closing one leaves the group open up to the last filter.
  return out;
}

}  // namespace

std::string FilterTestText(const Database& db, const FilterType& f) { return TestText(db, f); }

// For example, field 40 lies outside the schema and reads "field 41".
std::string FilterFieldLabel(const Database& db, int field) {
  if (field < 0 || field >= kNumFields) return "field " + std::to_string(field + 1);
  return FieldName(field, db.GetMasterRecord(0));
}

// The top level is not a group, so a closing parenthesis there is ignored; end is not read
// afterwards.
std::string FiltersText(const Database& db, const std::array<FilterType, kNumFilters>& filters) {
  int end = 0;
  const std::string text = Group(db, filters, 0, false, &end);
  return text.empty() ? "none" : text;
}

// Unset keys (at or above kNumFields) are skipped wherever they appear, and later keys are still
// listed; a nonzero direction reads as ascending.
std::string SortText(const Database& db, const std::array<SortType, kNumSorts>& sorts) {
  std::string text;
  for (const SortType& s : sorts) {
    if (s.whichfield >= kNumFields) continue;
    if (!text.empty()) text += ", then ";
    text += FilterFieldLabel(db, s.whichfield) + (s.direction ? " ascending" : " descending");
  }
  // When key 1 is unset but a later key is set, the text notes that the listed keys are not
  // applied.
  if (sorts[0].whichfield >= kNumFields && !text.empty()) text += " (not applied: key 1 is not set)";
  return text.empty() ? "none" : text;
}

}  // namespace corvane::text
