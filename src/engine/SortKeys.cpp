/*
 * Builds and orders the sort keys of one field. SortKeyKindOf picks how a field sorts from its
 * type, and for Calculated fields from the result-kind byte of its dbname. ExtractSortKey reads
 * one record's entry into a SortKeyValue, filling only the member that belongs to the kind.
 * CompareSortKeys compares two values by that same member. For this reason, extraction and
 * comparison of a field take the same kind.
 */
#include "engine/SortKeys.h"

#include <algorithm>
#include <cstring>

#include "engine/FieldText.h"
#include "engine/NumberText.h"
#include "engine/StringHelpers.h"
#include "storage/ByteOrder.h"

namespace corvane {
namespace {

// A Linked entry's text starts at byte 24.
constexpr int kLinkedTextAt = 24;

// Stops at the first NUL within n bytes and lowers only A to Z, so text keys ignore ASCII case.
std::string LoweredText(const std::uint8_t* p, std::size_t n) {
  const void* nul = std::memchr(p, 0, n);
  if (nul) n = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - p);
  std::string text(reinterpret_cast<const char*>(p), n);
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string_view EntryText(const std::uint8_t* p, std::size_t n) {
  return CText(std::string_view(reinterpret_cast<const char*>(p), n));
}

// Up to four bytes, little-endian; missing bytes count as zero.
std::uint32_t Entry32(const std::uint8_t* p, std::size_t n) {
  std::uint8_t bytes[4] = {0, 0, 0, 0};
  std::memcpy(bytes, p, std::min<std::size_t>(n, 4));
  return LoadLE32(bytes);
}

int CalcKind(const MasterRecord& m, int field) {
  return static_cast<std::uint8_t>(m.Fields[static_cast<std::size_t>(field)].dbname[kCalcResultKindByte]);
}

// Uses only <, so any ordered type works, and the answer is always -1, 0 or 1.
template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Compares byte by byte through std::string::compare and folds the result to -1, 0 or 1.
int CompareText(const std::string& a, const std::string& b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

SortKeyKind SortKeyKindOf(const MasterRecord& m, int field) {
  switch (FieldType(field, m)) {
    case kFieldText:
    case kFieldNote:
    case kFieldDBPopup:
    case kFieldConditional:
      return SortKeyKind::kText;
    case kFieldInteger:
    case kFieldUnique:
    case kFieldDate:
    case kFieldCheckbox:
    case kFieldTime:
      return SortKeyKind::kNumber;
    case kFieldFloat:
      return SortKeyKind::kReal;
    case kFieldPopup:
      return SortKeyKind::kPopup;
    case kFieldLinked:
      return SortKeyKind::kLinked;
    case kFieldCalculated:
      // Result kinds 0, 4, 5 and 6 sort as reals, and 1, 2 and 3 as numbers. Other kinds, like
      // other field types, become kEqual, so all of their records compare equal.
      switch (CalcKind(m, field)) {
        case 0:
        case 4:
        case 5:
        case 6:
          return SortKeyKind::kReal;
        case 1:
        case 2:
        case 3:
          return SortKeyKind::kNumber;
        default:
          return SortKeyKind::kEqual;
      }
    default:
      return SortKeyKind::kEqual;
  }
}

SortKeyValue ExtractSortKey(const Database& db, SortKeyKind kind, int field, ByteView record) {
  SortKeyValue v;
  int size = 0;
  const int offset = FindFieldDataOffsetAndSizeOfString(field, record, &size);
  if (offset < 0) return v;  // kNoEntry
  v.state = SortKeyValue::kPresent;
  const std::uint8_t* p = record.data() + offset;
  const auto n = static_cast<std::size_t>(size);
  // Field types for the number branch are read from master record 1.
  const MasterRecord& m = db.GetMasterRecord(1);
  switch (kind) {
    case SortKeyKind::kEqual:
      break;
    case SortKeyKind::kText:
      v.text = LoweredText(p, n);
      break;
    case SortKeyKind::kReal:
      // Float text is parsed with the database's number formats.
      v.real = convertatof(EntryText(p, n), db.Formats());
      break;
    case SortKeyKind::kNumber:
      switch (FieldType(field, m)) {
        case kFieldInteger:
          // Integer is read as signed while Unique and Date are unsigned. So FF FF FF FF sorts as
          // -1 for Integer but as 4294967295 for Unique.
          v.number = static_cast<std::int32_t>(Entry32(p, n));
          break;
        case kFieldUnique:
        case kFieldDate:
          v.number = Entry32(p, n);
          break;
        case kFieldCheckbox:
          v.number = n > 0 ? p[0] : 0;
          break;
        case kFieldTime: {
          const std::uint32_t t = Entry32(p, n);  // second, minute, hour
          // The stored bytes are second, minute, hour, so the hour weighs most. For example,
          // 13:05:30 gives 13*65536 + 5*256 + 30 = 853278.
          v.number = std::int64_t{(t >> 16) & 0xFF} * 65536 + ((t >> 8) & 0xFF) * 256 + (t & 0xFF);
          break;
        }
        default:  // Calculated integer, time and date results
          // Calculated results are parsed from their stored text with AtoL.
          v.number = AtoL(EntryText(p, n));
          break;
      }
      break;
    case SortKeyKind::kPopup: {
      // An entry shorter than a GUID cannot name an item and is marked special.
      if (n < kGuidSize) {
        v.state = SortKeyValue::kSpecial;
        break;
      }
      VeskGUID identity;
      ReadPopupValueIntoStruct(p, identity);
      // The key is the item's current text, lowered, not its stored identity.
      const std::string text = db.GetPopupValue(field, identity);
      v.text = LoweredText(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
      break;
    }
    case SortKeyKind::kLinked:
      // A Linked entry with nothing past byte 24 is marked special.
      if (n < kLinkedTextAt + 1) {
        v.state = SortKeyValue::kSpecial;
        break;
      }
      v.text = LoweredText(p + kLinkedTextAt, n - kLinkedTextAt);
      break;
  }
  return v;
}

int CompareSortKeys(SortKeyKind kind, const SortKeyValue& a0, const SortKeyValue& b0,
                    bool ascending) {
  // Absent entries are checked before the direction swap, so they come first in both directions.
  // When the first value is absent the answer is -1, even if the second is absent too.
  if (a0.state == SortKeyValue::kNoEntry) return -1;
  if (b0.state == SortKeyValue::kNoEntry) return 1;
  // Descending order swaps the operands instead of negating the result.
  const SortKeyValue& a = ascending ? a0 : b0;
  const SortKeyValue& b = ascending ? b0 : a0;
  switch (kind) {
    case SortKeyKind::kEqual:
      return 0;
    case SortKeyKind::kText:
      return CompareText(a.text, b.text);
    case SortKeyKind::kNumber:
      return Sign(a.number, b.number);
    case SortKeyKind::kReal:
      // A NaN fails both tests, so it compares equal to any real.
      return a.real > b.real ? 1 : (a.real < b.real ? -1 : 0);
    case SortKeyKind::kPopup:
      // If either value is special, the answer is 1, whichever of the two it is.
      if (a.state != SortKeyValue::kPresent || b.state != SortKeyValue::kPresent) return 1;
      return CompareText(a.text, b.text);
    case SortKeyKind::kLinked: {
      const bool shortA = a.state != SortKeyValue::kPresent;
      const bool shortB = b.state != SortKeyValue::kPresent;
      // A short Linked entry sorts before one with text, and two short entries are equal. This is
      // applied after the swap, so short entries come last when descending.
      if (shortA || shortB) return shortA && shortB ? 0 : (shortA ? -1 : 1);
      return CompareText(a.text, b.text);
    }
  }
  return 0;
}

}  // namespace corvane
