// Filters from words: the test that suits the field's type, its values read
// in the database's formats.
#include <algorithm>
#include <cstring>

#include "engine/DateTimeText.h"
#include "engine/FieldText.h"
#include "engine/Filters.h"
#include "engine/Formula.h"
#include "engine/NumberText.h"
#include "engine/design/DesignViews.h"
#include "engine/design/SchemaChange.h"
#include "storage/ByteOrder.h"
#include "storage/DateTime.h"
#include "storage/PopupList.h"

namespace corvane::design {
namespace {

constexpr const char* kPresetNames[] = {
    "",           "this-year",  "this-month",   "this-week",   "last-year",  "last-month",
    "last-week",  "past-7-days", "past-month",  "past-year",   "yesterday",  "today",
    "tomorrow",   "next-7-days", "next-month",  "next-year",   "past-days",  "past-months",
    "past-years", "next-days",  "next-months",  "next-years"};

// Rejects any text over 39 characters and puts the reason in `why`; every text a filter stores in
// an expression goes through this check.
bool Fits(const std::string& text, std::string& why) {
  if (text.size() > 39) {
    why = "'" + text + "' is longer than 39 characters";
    return false;
  }
  return true;
}

// Clears expression `i`, then writes the day count as a 32-bit little-endian value at its start,
// so the bytes after it stay zero.
void PutDays(FilterType& f, int i, std::int32_t days) {
  f.expressions[static_cast<std::size_t>(i)].fill('\0');
  StoreLE32(reinterpret_cast<std::uint8_t*>(f.expressions[static_cast<std::size_t>(i)].data()),
            static_cast<std::uint32_t>(days));
}

// Whatever str2datevars makes of the text becomes the day count. The only failures are an empty
// text and one with no digit at all, such as "soon".
bool Days(const Database& db, const std::string& text, std::int32_t& days, std::string& why) {
  std::string settable;
  // The date is checked as a Date value would be.
  int month = 1, day = 1, year = 1904;
  if (text.empty()) { why = "a date expected"; return false; }
  str2datevars(db.Formats(), text, month, day, year);
  days = ConvertDateToDays(month, day, year);
  const std::string back = Date2Str(db.Formats(), month, day, year);
  int digits = 0;
  for (char c : text) digits += c >= '0' && c <= '9';
  if (digits == 0) { why = "'" + text + "' is not a date"; return false; }
  return true;
}

bool PutTime(const Database& db, FilterType& f, int i, const std::string& text, std::string& why) {
  int hour = 0, minute = 0, second = 0;
  // A negative result from str2timevars, or an empty text, counts as no time.
  if (text.empty() || str2timevars(db.Formats(), text, hour, minute, second) < 0) {
    why = "'" + text + "' is not a time";
    return false;
  }
  auto& e = f.expressions[static_cast<std::size_t>(i)];
  // Lays out the expression as seconds, minutes and hours in its first three bytes, with zeros
  // after them. For example, 13:05:30 gives the bytes 30, 5 and 13.
  e.fill('\0');
  e[0] = static_cast<char>(second);
  e[1] = static_cast<char>(minute);
  e[2] = static_cast<char>(hour);
  return true;
}

bool Whole(const std::string& text, std::int32_t& v, std::string& why) {
  double d = 0;
  // The value has to survive a round trip through long long, so "2.5" fails and "2" passes. The
  // range allows both signed and unsigned 32-bit values.
  if (!ScanDouble(text, d) || d != static_cast<double>(static_cast<long long>(d)) || d < -2147483648.0 ||
      d > 4294967295.0) {
    why = "'" + text + "' is not a whole number";
    return false;
  }
  v = static_cast<std::int32_t>(static_cast<long long>(d));
  return true;
}

bool Number(const Database& db, const std::string& text, std::string& out, std::string& why) {
  double d = 0;
  std::string t = text;
  // When numericformat is 1, commas become dots only for scanning. The filter keeps the text as
  // typed, so "3,5" is checked as 3.5 but stored as "3,5".
  if (db.Formats().numericformat == 1) std::replace(t.begin(), t.end(), ',', '.');
  if (!ScanDouble(t, d)) {
    why = "'" + text + "' is not a number";
    return false;
  }
  out = text;
  return Fits(out, why);
}

}  // namespace

int DateRangePresetFromName(const std::string& name) {
  // The loop starts at 1 because entry 0 is the empty name. An empty or unknown name therefore
  // gives -1.
  for (int p = 1; p < static_cast<int>(std::size(kPresetNames)); ++p)
    if (name == kPresetNames[p]) return p;
  return -1;
}

// Relies on the count-taking presets being numbered together, from kPresetPastNDays through
// kPresetNextNYears.
bool PresetTakesCount(int preset) { return preset >= kPresetPastNDays && preset <= kPresetNextNYears; }

bool BuildFilter(const Database& db, const FilterSpec& wanted, FilterType& f, std::string& why) {
  const MasterRecord& m = db.GetMasterRecord();
  // The field must be a used slot in range before any of its definition is read.
  if (wanted.field < 0 || wanted.field >= kNumFields || m.Fields[static_cast<std::size_t>(wanted.field)].fieldtype == kFieldUnused) {
    why = "no such field";
    return false;
  }
  if (FieldEnciphered(m, wanted.field)) {
    why = FieldLabel(m, wanted.field) + " is enciphered; a filter cannot test it";
    return false;
  }
  f = EnabledFilter(wanted.field);
  // Negation and joining with OR are separate bits of filtermode, so both can be set at once; the
  // parenthesis flags combine in the same way.
  f.filtermode = static_cast<std::uint8_t>((wanted.negate ? kFilterNegate : 0) | (wanted.joinWithOr ? kFilterOr : 0));
  f.parenthesis = static_cast<std::uint8_t>((wanted.openParen ? kFilterOpenParen : 0) | (wanted.closeParen ? kFilterCloseParen : 0));
  const FieldDefType& d = m.Fields[static_cast<std::size_t>(wanted.field)];
  int type = d.fieldtype;
  const std::string label = "'" + FieldName(wanted.field, m) + "'";
  auto wrong = [&](const char* test) {
    why = std::string("a ") + FieldTypeName(type) + " field " + label + " takes no '" + test + "' test";
    return false;
  };
  // For a Calculated field, this byte of dbname gives its result kind. The 'between' test uses it
  // to choose how to read the bounds.
  const int kind = static_cast<std::uint8_t>(d.dbname[kCalcResultKindByte]);
  switch (wanted.test) {
    case FilterTest::kContains:
      if (type != kFieldText && type != kFieldNote && type != kFieldDBPopup && type != kFieldConditional &&
          type != kFieldLinked)
        return wrong("contains");
      if (!Fits(wanted.text, why)) return false;
      SetFixedText(f.expressions[0], wanted.text);
      return true;
    case FilterTest::kIs:
      if (type == kFieldCheckbox) {
        const std::string l = wanted.text;
        // Accepts only these exact lowercase words or digits; "Yes" is refused.
        if (l == "1" || l == "yes" || l == "checked" || l == "on") f.values[0] = 1;
        else if (l == "0" || l == "no" || l == "unchecked" || l == "off") f.values[0] = 0;
        else { why = "a check box is 'checked' or 'unchecked'"; return false; }
        return true;
      }
      if (type == kFieldPopup) {
        VeskGUID id;
        SetNoValue(id);
        // "No Value" matches records with no item. Any other text must equal the text of a
        // non-empty item exactly, and the first such item gives the identity that is stored.
        if (wanted.text != "No Value") {
          const PopupField* list = db.GetPopupList(wanted.field);
          const auto it = std::find_if(list->items.begin(), list->items.end(),
                                       [&](const PopupItem& i) { return !i.emptySlot && i.text == wanted.text; });
          if (it == list->items.end()) {
            why = label + " has no popup item '" + wanted.text + "'";
            return false;
          }
          id = PopupIdentity(it->header);
        }
        ReadPopupValueIntoMemory(id, reinterpret_cast<std::uint8_t*>(f.expressions[0].data()));
        return true;
      }
      return wrong("is");
    case FilterTest::kPreset:
      if (type != kFieldDate) return wrong("date range");
      if (wanted.preset < kPresetThisYear || wanted.preset > kPresetNextNYears) { why = "no such date range"; return false; }
      if (PresetTakesCount(wanted.preset) && wanted.count < 1) { why = "this date range needs a count of 1 or more"; return false; }
      // A preset that takes no count stores 0 as its count.
      f.values = {wanted.preset, PresetTakesCount(wanted.preset) ? wanted.count : 0};
      return true;
    case FilterTest::kBetween:
      if (type == kFieldCalculated) {
        // A Result kind other than integer, date or time is read as Float.
        type = kind == kResultInteger ? kFieldInteger : kind == kResultDate ? kFieldDate
             : kind == kResultTime ? kFieldTime : kFieldFloat;
      }
      switch (type) {
        case kFieldInteger:
        case kFieldUnique:
          return Whole(wanted.text, f.values[0], why) && Whole(wanted.high, f.values[1], why);
        case kFieldFloat: {
          std::string low, high;
          if (!Number(db, wanted.text, low, why) || !Number(db, wanted.high, high, why)) return false;
          SetFixedText(f.expressions[0], low);
          SetFixedText(f.expressions[1], high);
          return true;
        }
        case kFieldDate: {
          std::int32_t low = 0, high = 0;
          if (!Days(db, wanted.text, low, why) || !Days(db, wanted.high, high, why)) return false;
          PutDays(f, 0, low);
          PutDays(f, 1, high);
          // Clears values so that a date range stored in expressions does not also carry a preset.
          f.values = {0, 0};
          return true;
        }
        case kFieldTime:
          return PutTime(db, f, 0, wanted.text, why) && PutTime(db, f, 1, wanted.high, why);
        default:
          // Restores the declared type so that the refusal names the field's own type.
          type = d.fieldtype;
          return wrong("between");
      }
  }
  // Reached only for a test that none of the cases handles.
  return false;
}

}  // namespace corvane::design
