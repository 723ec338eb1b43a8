/*
 * Converts between a view's stored filter records and the form in which the filters are shown and
 * edited. FilterKindOf and FilterSpecOf choose the test from the field's type: text-like fields
 * test contains, numbers, times and calculations test between, dates test between or a preset
 * range, and popups and check boxes test is. SetViewFilters writes an ordered list back into the
 * view's slots through design::SetViewFilter, changing only slots that differ. OneFilterText and
 * DateRangeChoices give the words shown to the user.
 */
#include "app/properties/ViewFilters.h"

#include <QCoreApplication>
#include <cstring>

#include "engine/DateTimeText.h"
#include "engine/FieldText.h"
#include "engine/FilterValues.h"
#include "engine/Filters.h"
#include "engine/Formula.h"
#include "engine/design/FieldLayout.h"
#include "text/FilterWords.h"

namespace corvane::app {
namespace {

using design::FilterSpec;
using design::FilterTest;

// The i-th stored expression of the filter, as text.
std::string Expression(const FilterType& f, int i) { return FixedText(f.expressions[static_cast<std::size_t>(i)]); }

std::string DayText(const Database& db, const FilterType& f, int i) { return FilterDateText(db, f, i); }
std::string TimeText(const Database& db, const FilterType& f, int i) { return FilterTimeText(db, f, i); }
std::string PopupText(const Database& db, const FilterType& f) { return FilterPopupText(db, f); }

}  // namespace

bool SameFilter(const FilterType& a, const FilterType& b) {
  // Compares every stored part of the two filters. SetViewFilters uses it to leave unchanged slots
  // alone.
  return a.enabled == b.enabled && a.whichfield == b.whichfield && a.expressions == b.expressions &&
         a.values == b.values && a.filtermode == b.filtermode && a.parenthesis == b.parenthesis;
}

FilterKind FilterKindOf(const MasterRecord& m, int field) {
  // Out-of-range field numbers, and types not listed below such as headings, give kNone.
  if (field < 0 || field >= kNumFields) return FilterKind::kNone;
  switch (m.Fields[static_cast<std::size_t>(field)].fieldtype) {
    case kFieldText:
    case kFieldNote:
    case kFieldDBPopup:
    case kFieldConditional:
    case kFieldLinked:
      return FilterKind::kContains;
    case kFieldInteger:
    case kFieldUnique:
    case kFieldFloat:
    case kFieldTime:
    case kFieldCalculated:
      return FilterKind::kBetween;
    case kFieldDate:
      return FilterKind::kDate;
    case kFieldPopup:
    case kFieldCheckbox:
      return FilterKind::kChoice;
    default:
      return FilterKind::kNone;
  }
}

FilterSpec FilterSpecOf(const Database& db, const FilterType& f) {
  const MasterRecord& m = db.GetMasterRecord();
  FilterSpec wanted;
  wanted.field = f.whichfield;
  // The flags are copied before the field is checked, so a filter on an out-of-range field keeps
  // its NOT, OR and parentheses, with the default test and empty text.
  wanted.negate = (f.filtermode & kFilterNegate) != 0;
  wanted.joinWithOr = (f.filtermode & kFilterOr) != 0;
  wanted.openParen = (f.parenthesis & kFilterOpenParen) != 0;
  wanted.closeParen = (f.parenthesis & kFilterCloseParen) != 0;
  if (f.whichfield < 0 || f.whichfield >= kNumFields) return wanted;
  const FieldDefType& d = m.Fields[static_cast<std::size_t>(f.whichfield)];
  switch (d.fieldtype) {
    case kFieldText:
    case kFieldNote:
    case kFieldDBPopup:
    case kFieldConditional:
    case kFieldLinked:
      wanted.test = FilterTest::kContains;
      wanted.text = Expression(f, 0);
      break;
    case kFieldInteger:
      wanted.test = FilterTest::kBetween;
      wanted.text = std::to_string(f.values[0]);
      wanted.high = std::to_string(f.values[1]);
      break;
    case kFieldUnique:
      wanted.test = FilterTest::kBetween;
      // Cast to unsigned so that unique numbers print without a sign; a stored -1 prints as
      // 4294967295.
      wanted.text = std::to_string(static_cast<std::uint32_t>(f.values[0]));
      wanted.high = std::to_string(static_cast<std::uint32_t>(f.values[1]));
      break;
    case kFieldFloat:
      wanted.test = FilterTest::kBetween;
      // Float bounds are kept as the text of the stored expressions, not as the values.
      wanted.text = Expression(f, 0);
      wanted.high = Expression(f, 1);
      break;
    case kFieldTime:
      wanted.test = FilterTest::kBetween;
      wanted.text = TimeText(db, f, 0);
      wanted.high = TimeText(db, f, 1);
      break;
    case kFieldDate:
      // A values[0] between kPresetThisYear and kPresetNextNYears is read as a preset, with
      // values[1] as its count of days, months or years. Any other value is read as day bounds.
      if (f.values[0] >= kPresetThisYear && f.values[0] <= kPresetNextNYears) {
        wanted.test = FilterTest::kPreset;
        wanted.preset = f.values[0];
        wanted.count = f.values[1];
      } else {
        wanted.test = FilterTest::kBetween;
        wanted.text = DayText(db, f, 0);
        wanted.high = DayText(db, f, 1);
      }
      break;
    case kFieldCalculated:
      wanted.test = FilterTest::kBetween;
      // The byte at kCalcResultKindByte of dbname picks how the bounds are shown; an unknown kind
      // shows the stored expressions.
      switch (static_cast<std::uint8_t>(d.dbname[kCalcResultKindByte])) {
        case kResultInteger:
          wanted.text = std::to_string(f.values[0]);
          wanted.high = std::to_string(f.values[1]);
          break;
        case kResultTime:
          wanted.text = TimeText(db, f, 0);
          wanted.high = TimeText(db, f, 1);
          break;
        case kResultDate:
          wanted.text = DayText(db, f, 0);
          wanted.high = DayText(db, f, 1);
          break;
        default:
          wanted.text = Expression(f, 0);
          wanted.high = Expression(f, 1);
          break;
      }
      break;
    case kFieldPopup:
      wanted.test = FilterTest::kIs;
      wanted.text = PopupText(db, f);
      break;
    case kFieldCheckbox:
      wanted.test = FilterTest::kIs;
      // Only zero means unchecked; any other value means checked.
      wanted.text = f.values[0] == 0 ? "unchecked" : "checked";
      break;
    default:
      break;
  }
  return wanted;
}

std::vector<FilterType> EnabledFilters(const std::array<FilterType, kNumFilters>& filters) {
  std::vector<FilterType> list;
  // Keeps the enabled filters in slot order; disabled slots are skipped even when they lie between
  // enabled ones.
  for (const FilterType& f : filters)
    if (f.enabled) list.push_back(f);
  return list;
}

Result SetViewFilters(Database& db, int view, const std::vector<FilterType>& filters, design::DesignReport& report) {
  if (filters.size() > static_cast<std::size_t>(kNumFilters)) return Result::Fail(0, "a view holds at most six filters");
  const MasterRecord& m = db.GetMasterRecord();
  // For a view number out of range, the call to design::SetViewFilter decides the result.
  if (view < 0 || view >= design::ViewCount(m)) return design::SetViewFilter(db, view, 0, FilterType{}, report);
  for (int slot = 0; slot < kNumFilters; ++slot) {
    // Re-read on each slot, since the previous SetViewFilter may have changed the master record.
    const FilterType& now = db.GetMasterRecord().views[static_cast<std::size_t>(view)].Filters[static_cast<std::size_t>(slot)];
    FilterType wanted{};
    if (slot < static_cast<int>(filters.size())) {
      wanted = filters[static_cast<std::size_t>(slot)];
      if (SameFilter(now, wanted)) continue;
    } else {
      if (!now.enabled) continue;
      ClearFilter(wanted);
    }
    // Stops at the first failure; slots already written keep their new filters.
    if (Result r = design::SetViewFilter(db, view, slot, wanted, report); !r) return r;
  }
  return Result::Ok();
}

std::string OneFilterText(const Database& db, const FilterType& f) {
  // Builds, for example, "(NOT " + field label + " " + test + ")", adding the parentheses and NOT
  // only when their flags are set.
  std::string text = (f.parenthesis & kFilterOpenParen) ? "(" : "";
  if (f.filtermode & kFilterNegate) text += "NOT ";
  text += text::FilterFieldLabel(db, f.whichfield) + " " + text::FilterTestText(db, f);
  if (f.parenthesis & kFilterCloseParen) text += ")";
  return text;
}

namespace {

// Each date preset with the words offered for it; the span returned below gives them in this
// order.
constexpr DateRangeChoice kDateRangeChoices[] = {
    {kPresetToday, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "today")},
    {kPresetYesterday, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "yesterday")},
    {kPresetTomorrow, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "tomorrow")},
    {kPresetThisWeek, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "this week (from Sunday)")},
    {kPresetThisMonth, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "this month")},
    {kPresetThisYear, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "this year")},
    {kPresetLastWeek, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "last week")},
    {kPresetLastMonth, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "last month")},
    {kPresetLastYear, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "last year")},
    {kPresetPast7Days, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "the past 7 days")},
    {kPresetPastMonth, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "the past month")},
    {kPresetPastYear, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "the past year")},
    {kPresetNext7Days, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "the next 7 days")},
    {kPresetNextMonth, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "the next month")},
    {kPresetNextYear, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "the next year")},
    {kPresetPastNDays, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "the past n days")},
    {kPresetPastNMonths, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "the past n months")},
    {kPresetPastNYears, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "the past n years")},
    {kPresetNextNDays, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "the next n days")},
    {kPresetNextNMonths, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "the next n months")},
    {kPresetNextNYears, QT_TRANSLATE_NOOP("corvane::app::FilterDialog", "the next n years")},
};

}  // namespace

std::span<const DateRangeChoice> DateRangeChoices() { return kDateRangeChoices; }

}  // namespace corvane::app
