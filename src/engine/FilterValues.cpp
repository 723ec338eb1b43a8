/*
 * Turns a filter's raw expression bytes into display text: a little-endian day count into a date,
 * three bytes (second, minute, hour) into a time, and a popup identity into the text of the
 * matching item in the field's popup list.
 */
#include "engine/FilterValues.h"

#include "engine/DateTimeText.h"
#include "storage/ByteOrder.h"
#include "storage/DateTime.h"
#include "storage/PopupList.h"

namespace corvane {
namespace {

const std::uint8_t* ExpressionBytes(const FilterType& f, int i) {
  return reinterpret_cast<const std::uint8_t*>(f.expressions[static_cast<std::size_t>(i)].data());
}

}  // namespace

std::string FilterDateText(const Database& db, const FilterType& f, int i) {
  DateTriple d;
  NewDateDaysToDate(static_cast<std::int32_t>(LoadLE32(ExpressionBytes(f, i))), &d);
  return Date2Str(db.Formats(), d.month, d.day, d.year);
}

std::string FilterTimeText(const Database& db, const FilterType& f, int i) {
  const std::uint8_t* smh = ExpressionBytes(f, i);
  // The fourth byte is zeroed so ExpandTime sees only the stored second, minute and hour.
  const std::uint8_t t[4] = {smh[0], smh[1], smh[2], 0};
  return ExpandTime(db.Formats(), t);
}

std::string FilterPopupText(const Database& db, const FilterType& f) {
  VeskGUID identity;
  ReadPopupValueIntoStruct(ExpressionBytes(f, 0), identity);
  if (NoValue(identity)) return "No Value";
  if (const PopupField* list = db.GetPopupList(f.whichfield))
    for (const PopupItem& item : list->items)
      if (!item.emptySlot && ComparePopupHeaders(PopupIdentity(item.header), identity) == 0) return item.text;
  return {};
}

}  // namespace corvane
