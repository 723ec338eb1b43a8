/*
 * Decides which records a view shows, reading every filter from master record 0. CheckFilter finds
 * the filter field's entry in a stored record and tests it by the field's type against the
 * filter's values or expression bytes. EvaluateFilterExpression folds the enabled filters left to
 * right and recurses into parenthesised groups. InFilterRange adds the quick search, ShouldInclude
 * adds the record's existence and the link context, and FilteredRows runs ShouldInclude over every
 * record number in order.
 */
#include "engine/Filters.h"

#include <cstring>

#include "engine/FieldText.h"
#include "engine/NumberText.h"
#include "engine/Search.h"
#include "engine/StringHelpers.h"
#include "storage/ByteOrder.h"
#include "storage/DateTime.h"

namespace corvane {
namespace {

// A Linked entry's text begins after its first 24 bytes.
constexpr std::size_t kLinkedTextAt = 24;

// Points into the record's own bytes and owns nothing, so it must not outlive the record buffer.
struct Entry {
  const std::uint8_t* data;
  std::size_t size;
  std::string_view text() const { return CText(std::string_view(reinterpret_cast<const char*>(data), size)); }
  // Up to four bytes, little-endian; missing bytes count as zero.
  std::uint32_t u32() const {
    std::uint8_t b[4] = {0, 0, 0, 0};
    std::memcpy(b, data, size < 4 ? size : 4);
    return LoadLE32(b);
  }
  // Bytes past the entry's end read as 0, so a Time entry shorter than three bytes still yields a
  // key.
  std::uint8_t byte(std::size_t i) const { return i < size ? data[i] : 0; }
};

std::string_view Expression(const FilterType& f, int i) {
  return CText(std::string_view(f.expressions[static_cast<std::size_t>(i)].data(), 40));
}

std::uint32_t ExpressionU32(const FilterType& f, int i) {
  return LoadLE32(reinterpret_cast<const std::uint8_t*>(f.expressions[static_cast<std::size_t>(i)].data()));
}

// hour x 65536 + minute x 256 + second of a stored time (second, minute, hour).
std::int64_t TimeKey(std::uint8_t second, std::uint8_t minute, std::uint8_t hour) {
  // Packing keeps time order: 13:05:30 gives 13*65536 + 5*256 + 30 = 853278, above every 12:xx:xx
  // key because minute and second stay below 256.
  return std::int64_t{hour} * 65536 + minute * 256 + second;
}

std::int64_t ExpressionTimeKey(const FilterType& f, int i) {
  const auto& e = f.expressions[static_cast<std::size_t>(i)];
  return TimeKey(static_cast<std::uint8_t>(e[0]), static_cast<std::uint8_t>(e[1]),
                 static_cast<std::uint8_t>(e[2]));
}

// Seconds of an expression's time; no time (hour 255) counts as hour 0.
long ExpressionSeconds(const FilterType& f, int i) {
  const auto* e = reinterpret_cast<const std::uint8_t*>(f.expressions[static_cast<std::size_t>(i)].data());
  return ExpandTimeToLong(e);
}

bool TextPasses(std::string_view value, std::string_view expression) {
  // An empty expression matches only an empty value; otherwise the value passes when strstri finds
  // the expression anywhere in it.
  if (expression.empty()) return value.empty();
  return strstri(value, expression) != std::string_view::npos;
}

bool RealPasses(const DisplayFormats& formats, const FilterType& f, std::string_view value) {
  const double v = convertatof(value, formats);
  // Both bounds are inclusive; expression 0 is the low bound and expression 1 the high one, each
  // parsed with the same formats as the value.
  return convertatof(Expression(f, 0), formats) <= v && v <= convertatof(Expression(f, 1), formats);
}

template <typename T>
bool Between(T low, T value, T high) {
  return low <= value && value <= high;
}

bool DatePasses(const Clock& clock, const FilterType& f, std::int64_t day) {
  std::int32_t from = 0;
  std::int32_t to = 0;
  // A preset in values[0] (n in values[1]) wins; when GetDateRangeValues returns 0, as for preset
  // 0, the two expressions hold the day counts themselves.
  if (!GetDateRangeValues(clock, f.values[0], f.values[1], &from, &to)) {
    from = static_cast<std::int32_t>(ExpressionU32(f, 0));
    to = static_cast<std::int32_t>(ExpressionU32(f, 1));
  }
  return Between<std::int64_t>(from, day, to);
}

bool CalculatedPasses(const DisplayFormats& formats, const MasterRecord& m, const FilterType& f,
                      int field, const Entry& e) {
  const std::string_view text = e.text();
  // The result kind picks the comparison: kinds 0, 4, 5, 6 as real numbers, 1 as a whole number
  // against values, 2 as seconds against expression times, 3 as day counts against expression
  // bytes; any other kind fails.
  switch (static_cast<std::uint8_t>(m.Fields[static_cast<std::size_t>(field)].dbname[kCalcResultKindByte])) {
    case 0:
    case 4:
    case 5:
    case 6:
      return RealPasses(formats, f, text);
    case 1:
      return Between<long>(f.values[0], AtoL(text), f.values[1]);
    case 2:
      return Between<long>(ExpressionSeconds(f, 0), AtoL(text), ExpressionSeconds(f, 1));
    case 3:
      return Between<std::int64_t>(static_cast<std::int32_t>(ExpressionU32(f, 0)), AtoL(text),
                                   static_cast<std::int32_t>(ExpressionU32(f, 1)));
    default:
      return false;
  }
}

bool QuickSearchActive(const Database& db) {
  return db.GetMasterRecord(0).quicksearchfield < kNumFields && !db.View().QuickSearchText().empty();
}

bool AnyFilterEnabled(const MasterRecord& m) {
  for (const FilterType& f : m.Filters)
    if (f.enabled) return true;
  return false;
}

}  // namespace

int CheckFilter(const Database& db, int filter, ByteView record) {
  if (filter < 0 || filter >= kNumFilters) return 0;
  const MasterRecord& m = db.GetMasterRecord(0);
  const FilterType& f = m.Filters[static_cast<std::size_t>(filter)];
  const int field = f.whichfield;
  int size = 0;
  const int offset = FindFieldDataOffsetAndSizeOfString(field, record, &size);
  // No entry for the field in this record fails the test.
  if (offset < 0) return 0;
  const Entry e{record.data() + offset, static_cast<std::size_t>(size)};
  switch (FieldType(field, m)) {
    case kFieldText:
    case kFieldNote:
    case kFieldDBPopup:
    case kFieldConditional:
      return TextPasses(e.text(), Expression(f, 0));
    case kFieldInteger:
      // The four bytes are read as signed, so negative integers compare correctly against the
      // values range.
      return Between<std::int64_t>(f.values[0], static_cast<std::int32_t>(e.u32()), f.values[1]);
    case kFieldFloat:
      return RealPasses(db.Formats(), f, e.text());
    case kFieldPopup:
      // Passes only when the first kGuidSize bytes equal expression 0's, that is the same item
      // identity; shorter entries fail.
      return e.size >= kGuidSize && std::memcmp(e.data, f.expressions[0].data(), kGuidSize) == 0;
    case kFieldCheckbox:
      return e.size > 0 && e.data[0] == f.values[0];
    case kFieldUnique:
      return Between<std::uint32_t>(static_cast<std::uint32_t>(f.values[0]), e.u32(),
                                    static_cast<std::uint32_t>(f.values[1]));
    case kFieldDate:
      return DatePasses(db.GetClock(), f, e.u32());
    case kFieldTime:
      return Between(ExpressionTimeKey(f, 0), TimeKey(e.byte(0), e.byte(1), e.byte(2)),
                     ExpressionTimeKey(f, 1));
    case kFieldLinked:
      // An entry with no text past its 24-byte header fails even an empty expression.
      if (e.size <= kLinkedTextAt) return 0;
      return TextPasses(Entry{e.data + kLinkedTextAt, e.size - kLinkedTextAt}.text(), Expression(f, 0));
    case kFieldCalculated:
      return CalculatedPasses(db.Formats(), m, f, field, e);
    default:  // nothing to test: unused, Image, Link, Heading, Relationship, External
      return 1;
  }
}

int EvaluateFilterExpression(const Database& db, int start, int* end, ByteView record,
                             bool inGroup) {
  const MasterRecord& m = db.GetMasterRecord(0);
  int result = -1;
  for (int i = start < 0 ? 0 : start; i < kNumFilters; ++i) {
    const FilterType& f = m.Filters[static_cast<std::size_t>(i)];
    if (!f.enabled) continue;
    const std::uint8_t mode = f.filtermode;
    int value;
    // An open parenthesis starts a recursive group, except at the group's own first filter, which
    // would otherwise recurse forever; i jumps to the group's last filter so the loop resumes
    // after it, and the group joins by its first filter's mode.
    if ((f.parenthesis & kFilterOpenParen) && !(inGroup && i == start)) {
      int last = i;
      value = EvaluateFilterExpression(db, i, &last, record, true);
      i = last;
    } else {
      value = CheckFilter(db, i, record) ? 1 : 0;
      if (mode & kFilterNegate) value = !value;
    }
    // The first enabled term seeds the result; each later one joins by its own mode bit with no
    // precedence, so A OR B AND C is (A OR B) AND C.
    if (result == -1)
      result = value;
    else if (mode & kFilterOr)
      result = (result || value) ? 1 : 0;
    else
      result = (result && value) ? 1 : 0;
    // Checked on filter i after any nested group, so a close parenthesis that ends a nested group
    // also ends this one.
    if (inGroup && (m.Filters[static_cast<std::size_t>(i)].parenthesis & kFilterCloseParen)) {
      if (end) *end = i;
      return result;
    }
  }
  // Running off the end without a close parenthesis reports the last filter as the end.
  if (end) *end = kNumFilters - 1;
  return result;
}

int AnyFilters(const Database& db) {
  // A current link context counts as a filter even when all six filters are disabled.
  return AnyFilterEnabled(db.GetMasterRecord(0)) || db.LinkContext() != nullptr ? 1 : 0;
}

int QuickSearchSingleRecord(const Database& db, int field, std::string_view text,
                            ByteView record) {
  return SearchField(db, record, field, LowerSearchText(text), false, true);
}

int InFilterRange(const Database& db, ByteView record) {
  // Only 0 fails; -1 (no filter enabled) lets the record go on to the quick search.
  if (EvaluateFilterExpression(db, 0, nullptr, record, false) == 0) return 0;
  if (QuickSearchActive(db) &&
      !QuickSearchSingleRecord(db, db.GetMasterRecord(0).quicksearchfield, db.View().QuickSearchText(), record))
    return 0;
  return 1;
}

int ShouldInclude(const Database& db, int recordNumber, const DBLinkInfoType* link) {
  const RecordItem* item = db.GetRecord(recordNumber);
  // A missing or empty record is never shown, whatever the filters.
  if (!item || item->data.empty()) return 0;
  // With no link, no enabled filter and no quick search text every existing record shows, skipping
  // the expression walk.
  if (!link && !AnyFilterEnabled(db.GetMasterRecord(0)) && db.View().QuickSearchText().empty()) return 1;
  // A link whose field is negative imposes no link test.
  if (link && link->field >= 0 && !CheckLink(*link, item->data)) return 0;
  return InFilterRange(db, item->data);
}

int ShouldInclude(const Database& db, int recordNumber) {
  return ShouldInclude(db, recordNumber, db.LinkContext());
}

std::vector<std::int32_t> FilteredRows(const Database& db) {
  std::vector<std::int32_t> rows;
  const int count = db.GetNumRecords();
  rows.reserve(static_cast<std::size_t>(count));
  // Fetched once and reused for every record.
  const DBLinkInfoType* link = db.LinkContext();
  for (int i = 0; i < count; ++i)
    if (ShouldInclude(db, i, link)) rows.push_back(i);
  return rows;
}

}  // namespace corvane
