// Text to stored field values.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "engine/DateTimeText.h"
#include "engine/FieldText.h"
#include "engine/NumberText.h"
#include "engine/StringHelpers.h"
#include "storage/ByteOrder.h"
#include "storage/DateTime.h"
#include "storage/PopupList.h"
#include "storage/StringsCI.h"

namespace corvane {
namespace {

constexpr std::uint32_t kUniqueJump = 100000000;
constexpr std::size_t kLinkedHeaderOffset = 4;
constexpr std::size_t kLinkedHeaderBytes = 20;  // identity and stamps, no checksum/extra

// Writes `bytes` at the start of the slot and zeroes the rest of it.
void FillSlot(std::span<std::uint8_t> slot, const std::uint8_t* bytes, std::size_t n) {
  n = std::min(n, slot.size());
  if (n) std::memcpy(slot.data(), bytes, n);
  std::fill(slot.begin() + static_cast<std::ptrdiff_t>(n), slot.end(), std::uint8_t{0});
}

void StoreValue(std::span<std::uint8_t> slot, std::uint32_t value) {
  std::uint8_t bytes[4];
  StoreLE32(bytes, value);
  FillSlot(slot, bytes, sizeof bytes);
}

// A text cut to `limit` characters and to the slot less its NUL.
void StoreText(std::span<std::uint8_t> slot, std::string_view text, std::size_t limit) {
  if (slot.empty()) return;
  const std::size_t n = std::min({text.size(), limit, slot.size() - 1});
  FillSlot(slot, reinterpret_cast<const std::uint8_t*>(text.data()), n);
}

std::size_t TextLimit(int type, const FieldDefType& def) {
  switch (type) {
    case kFieldFloat: return 16;
    case kFieldNote: return 2001;
    default: return static_cast<std::size_t>(std::max(0, def.sizealloc));
  }
}

int CheckboxValue(std::string_view text) {
  if (text.size() == 4 && strstri(text, "TRUE") == 0) return 1;
  double v = 0;
  if (ScanDouble(text, v)) return v != 0 ? 1 : 0;
  return 0;
}

// A number as atol reads it, kept in 32 bits as the stored value is.
std::uint32_t Value32(std::string_view text) {
  return static_cast<std::uint32_t>(static_cast<unsigned long>(AtoL(text)));
}

// The Unique value of the text, advancing the schema's counter.
std::uint32_t UniqueValue(std::string_view text, MasterRecord& master) {
  std::uint32_t v = Value32(text);
  if (v == 0) v = master.Unique++;
  if (v == master.Unique) {
    master.Unique = v + 1;
  } else if (v > master.Unique) {
    if (static_cast<std::int32_t>(v) <= static_cast<std::int32_t>(kUniqueJump))
      master.Unique = v + 1;
    else if (std::uint64_t{v} >= std::uint64_t{master.Unique} + kUniqueJump)
      master.Unique = v - (kUniqueJump - 1);
  }
  return v;
}

// Link and Linked text "<value>, <identity text>": the value (0 without a
// comma) and the identity (all zero without one, or when it doesn't parse).
void StoreLink(std::span<std::uint8_t> slot, std::string_view text) {
  std::array<std::uint8_t, 4 + kRecordHeaderSize> bytes{};
  const std::size_t comma = text.find(',');
  if (comma != std::string_view::npos) {
    StoreLE32(bytes.data(), Value32(text));
    RecordHeader header;
    const std::size_t start = std::min(text.size(), comma + 2);
    if (!TextToRowHeader(std::string(text.substr(start)), header, true)) header = RecordHeader{};
    std::array<std::uint8_t, kRecordHeaderSize> headerBytes{};
    WriteRecordHeaderIntoMemory(header, headerBytes.data());
    std::copy_n(headerBytes.begin(), kLinkedHeaderBytes, bytes.begin() + kLinkedHeaderOffset);
  }
  // Value, header, then an empty display text: the rest of the slot is zero.
  FillSlot(slot, bytes.data(), 4 + kLinkedHeaderBytes);
}

}  // namespace

int SetFieldStr(Database& db, int field, std::string_view text, MasterRecord& master,
                WorkingRecord& working) {
  text = CText(text);
  if (FindFieldDataOffsetOfString(field, working) < 0) return 0;
  const std::span<std::uint8_t> slot = WorkingSlot(field, working);
  const FieldDefType& def = master.Fields[field];
  const int type = def.fieldtype;
  switch (type) {
    case kFieldText:
    case kFieldFloat:
    case kFieldNote:
    case kFieldDBPopup:
      StoreText(slot, text, TextLimit(type, def));
      break;
    case kFieldInteger:
      StoreValue(slot, static_cast<std::uint32_t>(AtoI(text)));
      break;
    case kFieldPopup: {
      VeskGUID identity;
      SetNoValue(identity);  // a text that a full list cannot take stores no value
      db.Store().GetPopupVal(field, std::string(text), &identity);
      std::array<std::uint8_t, kGuidSize> bytes{};
      ReadPopupValueIntoMemory(identity, bytes.data());
      FillSlot(slot, bytes.data(), bytes.size());
      break;
    }
    case kFieldCheckbox: {
      const std::uint8_t b = static_cast<std::uint8_t>(CheckboxValue(text));
      FillSlot(slot, &b, 1);
      break;
    }
    case kFieldUnique:
      StoreValue(slot, UniqueValue(text, master));
      break;
    case kFieldDate: {
      int month = 1, day = 1, year = 1904;
      str2datevars(db.Formats(), text, month, day, year);
      std::uint8_t bytes[4];
      SaveDate(month, day, year, bytes);
      FillSlot(slot, bytes, sizeof bytes);
      break;
    }
    case kFieldTime: {
      int hour = 0, minute = 0, second = 0;
      str2timevars(db.Formats(), text, hour, minute, second);
      std::uint8_t bytes[4];
      SaveTime(hour, minute, second, bytes);
      FillSlot(slot, bytes, sizeof bytes);
      break;
    }
    case kFieldLink:
    case kFieldLinked:
      StoreLink(slot, text);
      break;
    default:  // Image, Heading, Calculated, Relationship, Conditional, External: not from text
      break;
  }
  return 1;
}

int SetFieldStr(Database& db, int field, const char* text, MasterRecord& master,
                WorkingRecord& working) {
  return SetFieldStr(db, field, std::string_view(text ? text : ""), master, working);
}

}  // namespace corvane
