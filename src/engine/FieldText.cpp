// Stored field values to text.
#include "engine/FieldText.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "engine/DateTimeText.h"
#include "engine/NumberText.h"
#include "engine/StringHelpers.h"
#include "storage/ByteOrder.h"
#include "storage/DateTime.h"
#include "storage/PopupList.h"

namespace corvane {
namespace {

// A Linked entry holds a 4-byte value, then the linked record's identity from byte 4, then its
// display text from byte 24.
constexpr std::size_t kLinkedHeaderOffset = 4;
constexpr std::size_t kLinkedTextOffset = 24;
constexpr std::size_t kDisplayTextLimit = 2000;

// N bytes of the entry from `offset`, zero-filled where the entry is short.
template <std::size_t N>
std::array<std::uint8_t, N> EntryBytes(ByteView entry, std::size_t offset = 0) {
  // The array is zero-initialised, so missing bytes stay zero. For example, a 2-byte entry read
  // with N=4 gives its two bytes and then two zeros, and an offset past the end gives all zeros.
  std::array<std::uint8_t, N> bytes{};
  if (offset < entry.size())
    std::copy_n(entry.begin() + static_cast<std::ptrdiff_t>(offset),
                std::min(N, entry.size() - offset), bytes.begin());
  return bytes;
}

// The entry's first four bytes are read least significant first, with zeros filling in for a
// shorter entry.
std::uint32_t EntryValue(ByteView entry) { return LoadLE32(EntryBytes<4>(entry).data()); }

// The NUL-terminated text of the entry from `offset`, never read past it.
std::string EntryText(ByteView entry, std::size_t offset = 0) {
  // Without a NUL, the whole rest of the entry is taken as the text.
  if (offset >= entry.size()) return {};
  const auto* p = reinterpret_cast<const char*>(entry.data() + offset);
  const std::size_t n = entry.size() - offset;
  const void* nul = std::memchr(p, 0, n);
  return std::string(p, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - p) : n);
}

std::string SignedText(ByteView entry) {
  // The 32 bits are reinterpreted as signed, so stored bytes FF FF FF FF print as -1.
  return std::to_string(static_cast<std::int32_t>(EntryValue(entry)));
}

// "<value>, <identity text>" of a Link or Linked value.
std::string LinkExportText(std::uint32_t value, const RecordHeader& header) {
  return std::to_string(value) + ", " + RowHeaderToText(header, true);
}

RecordHeader LinkedRecordHeader(ByteView entry) {
  const auto bytes = EntryBytes<kRecordHeaderSize>(entry, kLinkedHeaderOffset);
  RecordHeader header;
  ReadRecordHeaderIntoStruct(bytes.data(), header);
  return header;
}

std::string PopupText(const Database& db, int field, ByteView entry) {
  VeskGUID identity;
  ReadPopupValueIntoStruct(EntryBytes<kGuidSize>(entry).data(), identity);
  return db.GetPopupValue(field, identity);
}

std::string DateText(const Database& db, ByteView entry) {
  return ExpandDateToStr(db.Formats(), EntryBytes<4>(entry).data());
}
std::string TimeText(const Database& db, ByteView entry) {
  return ExpandTime(db.Formats(), EntryBytes<4>(entry).data());
}

// Any negative capacity leaves the text whole.
void CutTo(std::string& text, int capacity) {
  if (capacity >= 0 && text.size() > static_cast<std::size_t>(capacity))
    text.resize(static_cast<std::size_t>(capacity));
}

}  // namespace

std::string OutputCalcFieldAsString(const MasterRecord& master, int field, ByteView record,
                                    const DisplayFormats& formats) {
  const ByteView entry = RecordSlot(field, record);
  // Gives the text "Error!" rather than failing when the field is not Calculated or its slot is
  // missing.
  if (FieldType(field, master) != kFieldCalculated || entry.empty()) return "Error!";
  const std::string stored = EntryText(entry);
  // The byte of the field's dbname at kCalcResultKindByte chooses how the stored text is shown.
  // Kinds 0, 1, 4, 5 and 6 show as stored, 2 as a duration, 3 as a date from a day count, and any
  // other kind is an error.
  switch (static_cast<std::uint8_t>(master.Fields[field].dbname[kCalcResultKindByte])) {
    case 0:
    case 1:
    case 4:
    case 5:
    case 6:
      return stored;
    case 2:
      return ExpandLongToTimeDurStr(AtoL(stored));
    case 3: {
      DateTriple date;
      // The day count is clamped to int range before the 32-bit cast, so an oversized stored
      // number cannot wrap.
      NewDateDaysToDate(static_cast<std::int32_t>(std::clamp<long>(AtoL(stored), INT_MIN, INT_MAX)),
                        &date);
      return Date2Str(formats, date.month, date.day, date.year);
    }
    default:
      return "Error!";
  }
}

std::string OutputCalcFieldAsString(const Database& db, int field, ByteView record) {
  return OutputCalcFieldAsString(db.GetMasterRecord(0), field, record, db.Formats());
}

int GetFieldOfPtrStr(const Database& db, ByteView record, int field, std::string& out,
                     int capacity, int exportFlag) {
  // Clearing first means that every early return leaves out empty.
  out.clear();
  // Returns 0 only when the record or the field's slot is missing. Every other path returns 1,
  // even when no text was produced.
  if (record.empty()) return 0;
  int size = 0;
  const int offset = FindFieldDataOffsetAndSizeOfString(field, record, &size);
  if (offset < 0) return 0;
  const ByteView entry = record.subspan(static_cast<std::size_t>(offset),
                                        static_cast<std::size_t>(size));
  const MasterRecord& master = db.GetMasterRecord(0);

  // An enciphered field is never decoded. For display it shows one X per stored byte, at most
  // capacity-1 of them (10 bytes with capacity 5 gives XXXX). For export it stays empty.
  if (IsFieldEncryptedByPtr(record, field, master)) {
    if (!exportFlag) {
      int count = size;
      if (capacity >= 0) count = std::max(0, std::min(capacity - 1, size));
      out.assign(static_cast<std::size_t>(count), 'X');
    }
    return 1;
  }

  const int type = FieldType(field, master);
  // An empty entry gives empty text here, unlike GetFieldValueStr, which gives kind defaults such
  // as "0" or "No Value".
  if (entry.empty()) return 1;
  std::string text;
  switch (type) {
    case kFieldText:
    case kFieldFloat:
    case kFieldNote:
    case kFieldDBPopup:
    case kFieldConditional:
      text = EntryText(entry);
      break;
    case kFieldInteger:
    case kFieldUnique:
      text = SignedText(entry);
      break;
    case kFieldPopup:
      text = PopupText(db, field, entry);
      break;
    case kFieldCheckbox:
      text = entry[0] ? "1" : "0";
      break;
    case kFieldDate:
      text = DateText(db, entry);
      break;
    case kFieldTime:
      text = TimeText(db, entry);
      break;
    case kFieldLink:
      // Exports the stored value with the identity of the record holding the field, read from its
      // own header. For display a Link has no text.
      if (exportFlag) {
        RecordHeader own;
        GetHeaderOfRecord(record, own);  // a record without a header exports zeros
        text = LinkExportText(EntryValue(entry), own);
      }
      break;
    case kFieldLinked:
      // Export joins the value with the identity stored in the entry, while display shows the text
      // stored after that identity.
      text = exportFlag ? LinkExportText(EntryValue(entry), LinkedRecordHeader(entry))
                        : EntryText(entry, kLinkedTextOffset);
      break;
    case kFieldCalculated:
      text = OutputCalcFieldAsString(master, field, record, db.Formats());
      break;
    default:  // not used, Image, Heading, Relationship, External, invalid codes
      break;
  }
  // Truncation comes after conversion, so formatted dates, times and numbers are cut to capacity
  // too.
  CutTo(text, capacity);
  out = std::move(text);
  return 1;
}

int GetFieldOfRecordNStr(const Database& db, int recordNumber, int field, std::string& out,
                         int capacity, int exportFlag) {
  out.clear();
  const ByteView record = db.GetRawRecord(recordNumber);
  if (record.empty()) return 0;
  // Forcing flag 0 for Integer fields only matters when the field is enciphered: it then shows X's
  // even in an export.
  if (FieldType(field, db.GetMasterRecord(0)) == kFieldInteger) exportFlag = 0;
  return GetFieldOfPtrStr(db, record, field, out, capacity, exportFlag);
}

int GetFieldOfRecordNStr(const Database& db, int recordNumber, int field, std::string& out,
                         int capacity) {
  // These overloads read in display mode; the shortest one also passes kUnbounded as the capacity.
  return GetFieldOfRecordNStr(db, recordNumber, field, out, capacity, 0);
}

int GetFieldOfRecordNStr(const Database& db, int recordNumber, int field, std::string& out) {
  return GetFieldOfRecordNStr(db, recordNumber, field, out, kUnbounded, 0);
}

std::optional<std::string> GetFieldValueStr(const Database& db, const MasterRecord& master,
                                            ByteView record, int field) {
  const int type = FieldType(field, master);
  // Enciphered fields, and kinds that have no text value, give nullopt so that callers can tell
  // "no value" apart from empty text.
  if (IsFieldEncryptedByPtr(record, field, master)) return std::nullopt;
  switch (type) {
    case kFieldUnused:
    case kFieldImage:
    case kFieldLink:
    case kFieldHeading:
    case kFieldExternal:
      return std::nullopt;
    default:
      // Unknown type codes also give nullopt.
      if (!IsValidFieldType(type)) return std::nullopt;
      break;
  }
  const ByteView entry = RecordSlot(field, record);
  const bool missing = entry.empty();
  switch (type) {
    case kFieldText:
    case kFieldNote:
    case kFieldDBPopup:
      // Line feeds become CR LF, with kDisplayTextLimit+1 passed as ChangeLFToCRLF's limit.
      return ChangeLFToCRLF(EntryText(entry), kDisplayTextLimit + 1);
    case kFieldInteger:
    case kFieldUnique:
      // A missing slot gives a fixed default text for each kind rather than an empty string.
      return missing ? std::string("0") : SignedText(entry);
    case kFieldFloat:
    case kFieldConditional:
      return missing ? std::string("0") : EntryText(entry);
    case kFieldPopup:
      return missing ? std::string("No Value") : PopupText(db, field, entry);
    case kFieldCheckbox:
      return std::string(!missing && entry[0] ? "1" : "0");
    case kFieldDate:
      return missing ? std::string("No Date")
                     : ExpandDateToFormattedStr(EntryBytes<4>(entry).data());
    case kFieldTime:
      return missing ? std::string("No Time")
                     : ExpandTimeToFormattedString(EntryBytes<4>(entry).data());
    case kFieldLinked:
      // A missing Linked slot gives empty text, because EntryText returns empty past the end.
      return EntryText(entry, kLinkedTextOffset);
    case kFieldCalculated:
      return missing ? std::string("0") : OutputCalcFieldAsString(master, field, record, db.Formats());
    // Relationship, and any other valid type not listed above, gives an empty string rather than
    // nullopt.
    default:  // Relationship
      return std::string();
  }
}

}  // namespace corvane
