/*
 * Matches search text against record fields. ComparisonText turns a field's stored bytes into the
 * text a search sees, chosen by field type. SearchField applies the case and starts-with rules to
 * one field of one record. PerformSearch walks the rows of the view's filter table with the
 * schema's saved search settings, starting from a given row and field. SeekRecord steps over the
 * records that ShouldInclude accepts for a link context. With case ignored, SearchField expects an
 * already lowered needle, and PerformSearch lowers it once before its loop.
 */
#include "engine/Search.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "engine/DateTimeText.h"
#include "engine/FieldText.h"
#include "engine/Filters.h"
#include "engine/NumberText.h"
#include "engine/StringHelpers.h"
#include "storage/ByteOrder.h"
#include "storage/DateTime.h"

namespace corvane {
namespace {

// A Linked entry keeps its text from byte 24 on, so an entry of 24 bytes or fewer has nothing to
// search.
constexpr std::size_t kLinkedTextAt = 24;
// Note and DB Popup texts are cut to this length before lowering. In a search that ignores case,
// text past this point is never searched.
constexpr std::size_t kLoweredLongTextLimit = 2000;

std::string_view EntryText(const std::uint8_t* p, std::size_t n) {
  return CText(std::string_view(reinterpret_cast<const char*>(p), n));
}

// Reads up to four little-endian bytes, and missing bytes count as zero. For example, the two
// bytes 34 12 read as 0x1234.
std::uint32_t Entry32(const std::uint8_t* p, std::size_t n) {
  std::uint8_t b[4] = {0, 0, 0, 0};
  std::memcpy(b, p, std::min<std::size_t>(n, 4));
  return LoadLE32(b);
}

// An empty text becomes no text, so an empty field never matches, not even an empty needle.
std::optional<std::string> NonEmpty(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return std::string(text);
}

// Converts a day count to a date, then formats it in the database's date format.
std::string DateText(const DisplayFormats& formats, std::int32_t days) {
  DateTriple d;
  NewDateDaysToDate(days, &d);
  return Date2Str(formats, d.month, d.day, d.year);
}

// The text a field is searched in; none when the field can't match.
std::optional<std::string> ComparisonText(const Database& db, int field, int type,
                                          const std::uint8_t* p, std::size_t n) {
  const MasterRecord& m = db.GetMasterRecord(0);
  switch (type) {
    case kFieldText:
    case kFieldConditional:
    case kFieldNote:
    case kFieldDBPopup:
    case kFieldFloat:
      return NonEmpty(EntryText(p, n));
    case kFieldInteger:
      // Integer entries are read as signed, so the bytes FF FF FF FF are searched as "-1".
      return StrLToA(static_cast<std::int32_t>(Entry32(p, n)));
    case kFieldUnique:
      // Unique entries stay unsigned, so the same four bytes are searched as "4294967295".
      return StrLToA(static_cast<long>(Entry32(p, n)));
    case kFieldPopup: {
      // An entry shorter than a GUID cannot name a popup item.
      if (n < kGuidSize) return std::nullopt;
      VeskGUID identity;
      ReadPopupValueIntoStruct(p, identity);
      // The field is matched by the item's current text, not by its stored identity.
      return db.GetPopupValue(field, identity);
    }
    case kFieldDate: {
      const auto days = static_cast<std::int32_t>(Entry32(p, n));
      // A day count of 0 is searched as the text "No Date".
      return days == 0 ? std::string("No Date") : DateText(db.Formats(), days);
    }
    case kFieldTime: {
      std::uint8_t t[4] = {0, 0, 0, 0};
      std::memcpy(t, p, std::min<std::size_t>(n, 4));
      // The hour is in the third byte. When the hour equals kNoTimeHour, the field reads as "No
      // Time".
      return t[2] == kNoTimeHour ? std::string("No Time") : ExpandTime(db.Formats(), t);
    }
    case kFieldLinked:
      if (n <= kLinkedTextAt) return std::nullopt;
      return std::string(EntryText(p + kLinkedTextAt, n - kLinkedTextAt));
    case kFieldCalculated: {
      const std::string_view text = EntryText(p, n);
      if (text.empty()) return std::nullopt;
      // The result kind is a byte of the field's dbname. Kinds 2 and 3 turn the stored number into
      // a duration or date text. Kinds 0, 1, 4, 5 and 6 are searched as stored. Any other kind
      // never matches.
      switch (static_cast<std::uint8_t>(m.Fields[static_cast<std::size_t>(field)].dbname[kCalcResultKindByte])) {
        case 0:
        case 1:
        case 4:
        case 5:
        case 6:
          return std::string(text);
        case 2:
          return ExpandLongToTimeDurStr(AtoL(text));
        case 3:
          return DateText(db.Formats(), static_cast<std::int32_t>(AtoL(text)));
        default:
          return std::nullopt;
      }
    }
    default:  // unused, Image, Link, Heading, Relationship, External
      return std::nullopt;
  }
}

}  // namespace

// Only A to Z are changed; every other byte, non-ASCII included, is kept.
std::string LowerSearchText(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lowered;
}

int SearchField(const Database& db, ByteView record, int field, std::string_view needle,
                bool caseSensitive, bool mustStartWith) {
  const MasterRecord& m = db.GetMasterRecord(0);
  // Field numbers outside 0 to kNumFields - 1 and enciphered fields never match.
  if (field < 0 || field >= kNumFields || IsFieldEncryptedByPtr(record, field, m)) return 0;
  int size = 0;
  const int offset = FindFieldDataOffsetAndSizeOfString(field, record, &size);
  // A negative offset means the record holds no entry for this field.
  if (offset < 0) return 0;
  const std::uint8_t* p = record.data() + offset;
  const auto n = static_cast<std::size_t>(size);
  const int type = FieldType(field, m);
  // A checkbox matches only the exact needle "1" when checked, or "0" when not. The case and
  // starts-with settings do not apply.
  if (type == kFieldCheckbox) {
    const bool checked = n > 0 && p[0] != 0;
    return needle == (checked ? "1" : "0") ? 1 : 0;
  }
  // Integer and Unique fields are tried only with needles that isalldigit accepts.
  if ((type == kFieldInteger || type == kFieldUnique) && !isalldigit(needle)) return 0;
  std::optional<std::string> text = ComparisonText(db, field, type, p, n);
  if (!text) return 0;
  if (!caseSensitive) {
    if ((type == kFieldNote || type == kFieldDBPopup) && text->size() > kLoweredLongTextLimit)
      text->resize(kLoweredLongTextLimit);
    *text = LowerSearchText(*text);
  }
  // An empty needle matches every field that has text, both with starts-with and without.
  if (mustStartWith) return text->starts_with(needle) ? 1 : 0;
  return text->find(needle) != std::string::npos ? 1 : 0;
}

int PerformSearch(const Database& db, int startRow, int startField, int* recordOut,
                  int* columnOut, int* fieldOut) {
  const MasterRecord& m = db.GetMasterRecord(0);
  const bool caseSensitive = m.SearchCaseSensitive != 0;
  const bool mustStartWith = m.SearchMustStartWith != 0;
  // The needle is lowered once here, when case is ignored, so SearchField can compare it with
  // lowered field texts.
  std::string needle = FixedText(m.SearchForStr);
  if (!caseSensitive) needle = LowerSearchText(needle);
  // Each row of the filter table holds a record number. The returned row and *recordOut differ
  // whenever the table is filtered or sorted.
  const std::vector<std::int32_t>& rows = db.View().FilterTable();
  const int first = std::max(startRow, 0);
  // Writes only the outputs that were given. The column is written only for a position of 0 or
  // more; the row is returned.
  auto found = [&](int row, int record, int field, int position) {
    if (recordOut) *recordOut = record;
    if (fieldOut) *fieldOut = field;
    if (columnOut && position >= 0) *columnOut = position;
    return row;
  };
  for (int r = first; r < static_cast<int>(rows.size()); ++r) {
    const int record = rows[static_cast<std::size_t>(r)];
    const ByteView bytes = db.GetRawRecord(record);
    // With a single search field set, only that field is tried on each row, and startField is
    // ignored.
    if (m.SearchFieldNum != kNoField) {
      const int f = m.SearchFieldNum;
      if (SearchField(db, bytes, f, needle, caseSensitive, mustStartWith))
        return found(r, record, f, f != 0 ? WhereInOrder(f, m) : -1);
      continue;
    }
    // startField applies only to the first row; later rows start at field 0. To resume after a
    // match at field f, pass f + 1, since passing f again finds the same match.
    for (int f = r == first ? std::max(startField, 0) : 0; f < kNumFields; ++f) {
      if (!SearchField(db, bytes, f, needle, caseSensitive, mustStartWith)) continue;
      const int position = WhereInOrder(f, m);
      return found(r, record, f, position != 0 ? position : -1);
    }
  }
  // No row from startRow on has a match.
  return -1;
}

int SeekRecord(const Database& db, int* recordNumber, int count, bool backwards,
               const DBLinkInfoType* link) {
  const int total = db.GetNumRecords();
  int at = recordNumber ? *recordNumber : -1;
  int result = kNoRecord;
  if (total > 0) {
    // Stepping backwards from before the first record, or forwards from past the last, finds
    // nothing.
    if (at < 0 && backwards) at = -1, count = 0;  // nothing before the start
    if (at >= total && !backwards) count = 0;       // nothing after the end
    if (at < 0) at = -1;
    // An out-of-range start is clamped to -1 or total. So from -1, forwards with count 1 reaches
    // record 0, and from total, backwards reaches total - 1.
    if (at > total) at = total;
    while (count > 0) {
      at += backwards ? -1 : 1;
      if (at < 0 || at >= total) break;
      // Only included records use up the count. For example, seeking 2 forwards from 3 when record
      // 4 is excluded lands on 6, provided records 5 and 6 are included.
      if (ShouldInclude(db, at, link) && --count == 0) result = at;
    }
  }
  // The result is stored even when nothing was reached, so *recordNumber becomes kNoRecord.
  if (recordNumber) *recordNumber = result;
  return result;
}

int SeekRecord(const Database& db, int* recordNumber, int count, bool backwards) {
  // Uses the database's own link context to decide which records are shown.
  return SeekRecord(db, recordNumber, count, backwards, db.LinkContext());
}

}  // namespace corvane
