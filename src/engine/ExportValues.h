// The values of the export columns of a database, record by record, read
// the fast way: the path that export and the command-line dump share.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Database.h"
#include "engine/DateTimeText.h"
#include "engine/DelimitedExport.h"
#include "engine/FieldText.h"
#include "storage/ByteOrder.h"

namespace corvane {

// The values of the export columns of one record at a time, as
// GetFieldOfRecordNStr gives them with export flag 1, without building a
// string for every value: text kinds are read straight from the record,
// numbers, dates and times are written straight from their bytes, and the
// kinds whose text follows from the stored bytes alone and that hold few
// distinct values (a popup item, a box) are converted once per distinct
// value.
class ExportValues {
 public:
  ExportValues(const Database& db, const std::vector<int>& columns)
      : db_(db), master_(db.GetMasterRecord(0)) {
    for (int field : columns) {
      columns_.push_back({field, KindOf(FieldType(field, master_)),
                          field >= 0 && field < kNumFields && master_.Fields[field].encrypt != 0, {}, {}, 0, {}});
      lastField_ = std::max(lastField_, field);
    }
  }

  // Appends the record's values, each quoted as needed, joined by the delimiter.
  void Append(ByteView record, std::string& out, std::string_view delimiter, char d,
              bool forceQuotes) {
    FindSlots(record);
    for (std::size_t k = 0; k < columns_.size(); ++k) {
      if (k) out.append(delimiter);
      AppendDelimitedValue(out, Value(columns_[k], record), d, forceQuotes);
    }
  }

  // The record's values, one per column; each stays valid until the next
  // call of Values or Append.
  const std::vector<std::string_view>& Values(ByteView record) {
    FindSlots(record);
    values_.resize(columns_.size());
    for (std::size_t k = 0; k < columns_.size(); ++k) values_[k] = Value(columns_[k], record);
    return values_;
  }

 private:
  enum class Kind { kText, kNumber, kDate, kTime, kByBytes, kOther };
  // Stored bytes (at most 15) and their length, as a key.
  struct Key {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool operator==(const Key&) const = default;
  };
  struct Slot {
    Key key;
    std::uint32_t text = 0;  // index into texts, plus one; 0 for a free slot
  };
  struct Column {
    int field;
    Kind kind;
    bool marked;                      // to be enciphered
    std::vector<Slot> slots;          // open addressing, a power of two in size
    std::vector<std::string> texts;   // the distinct texts found
    std::size_t used;
    std::string own;                  // the value of the current record, when converted
  };

  static Kind KindOf(int type) {
    switch (type) {
      case kFieldText:
      case kFieldFloat:
      case kFieldNote:
      case kFieldDBPopup:
      case kFieldConditional:
        return Kind::kText;
      case kFieldInteger:
      case kFieldUnique:
        return Kind::kNumber;
      case kFieldDate:
        return Kind::kDate;
      case kFieldTime:
        return Kind::kTime;
      case kFieldPopup:
      case kFieldCheckbox:
        return Kind::kByBytes;
      default:
        return Kind::kOther;
    }
  }

  // The slots of the record up to the last column, as ParseSlots finds them.
  void FindSlots(ByteView record) {
    std::fill_n(offset_.begin(), lastField_ + 1, -1);
    std::size_t pos = record.empty() ? 0 : 1 + std::size_t{record[0]};
    for (int field = 0; field <= lastField_; ++field) {
      if (pos + 2 > record.size()) break;
      const std::uint16_t len = static_cast<std::uint16_t>(record[pos] | (record[pos + 1] << 8));
      if (len == kEndMarker) break;
      pos += 2;
      offset_[static_cast<std::size_t>(field)] = static_cast<std::int32_t>(pos);
      size_[static_cast<std::size_t>(field)] =
          static_cast<std::int32_t>(std::min<std::size_t>(len, record.size() - pos));
      pos += len;
    }
  }

  static std::size_t Hash(const Key& k) {
    const std::uint64_t h = (k.low ^ (k.high * 0x9E3779B97F4A7C15ull)) * 0xD6E8FEB86659FD93ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }

  // The text of stored bytes already converted, or null.
  const std::string* Find(const Column& c, const Key& key) const {
    if (c.slots.empty()) return nullptr;
    const std::size_t mask = c.slots.size() - 1;
    for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      const Slot& slot = c.slots[i];
      if (slot.text == 0) return nullptr;
      if (slot.key == key) return &c.texts[slot.text - 1];
    }
  }

  void Insert(Column& c, const Key& key, std::string text) {
    if (2 * (c.used + 1) > c.slots.size()) {
      std::vector<Slot> old = std::move(c.slots);
      c.slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
      c.used = 0;
      for (const Slot& slot : old)
        if (slot.text) Place(c, slot);
    }
    c.texts.push_back(std::move(text));
    Place(c, Slot{key, static_cast<std::uint32_t>(c.texts.size())});
  }

  static void Place(Column& c, const Slot& slot) {
    const std::size_t mask = c.slots.size() - 1;
    std::size_t i = Hash(slot.key) & mask;
    while (c.slots[i].text != 0) i = (i + 1) & mask;
    c.slots[i] = slot;
    ++c.used;
  }

  std::string_view Value(Column& c, ByteView record) {
    if (record.empty()) return {};
    const std::int32_t offset = offset_[static_cast<std::size_t>(c.field)];
    if (offset < 0) return {};
    const auto size = static_cast<std::size_t>(size_[static_cast<std::size_t>(c.field)]);
    const std::uint8_t* entry = record.data() + offset;
    const bool plain = c.kind != Kind::kOther && !(c.marked && IsFieldEncryptedByPtr(record, c.field, master_));
    if (plain && c.kind == Kind::kText) {
      const void* nul = std::memchr(entry, 0, size);
      const std::size_t n =
          nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - entry) : size;
      return std::string_view(reinterpret_cast<const char*>(entry),
                              std::min<std::size_t>(n, kExportValueCapacity));
    }
    if (plain && (c.kind == Kind::kNumber || c.kind == Kind::kDate || c.kind == Kind::kTime)) {
      // Four bytes; a short entry reads as if filled with zeros, an empty
      // one has no text.
      if (size == 0) return {};
      std::uint8_t bytes[4] = {};
      std::memcpy(bytes, entry, std::min<std::size_t>(size, 4));
      char text[kDateTimeTextSize];
      std::size_t n = 0;
      if (c.kind == Kind::kDate) {
        n = WriteDate(db_.Formats(), bytes, text);
      } else if (c.kind == Kind::kTime) {
        n = WriteTime(db_.Formats(), bytes, text);
      } else {  // a signed number, least significant byte first
        const auto value = static_cast<std::int32_t>(LoadLE32(bytes));
        n = static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text);
      }
      c.own.assign(text, n);
      return c.own;
    }
    if (plain && size < 16) {
      std::uint8_t bytes[16] = {};
      std::memcpy(bytes, entry, size);
      bytes[15] = static_cast<std::uint8_t>(size);
      Key key;
      std::memcpy(&key.low, bytes, 8);
      std::memcpy(&key.high, bytes + 8, 8);
      if (const std::string* text = Find(c, key)) return *text;
      GetFieldOfPtrStr(db_, record, c.field, c.own, kExportValueCapacity, 1);
      Insert(c, key, c.own);
      return c.own;
    }
    // Integer values are written without the export flag, as
    // GetFieldOfRecordNStr writes them.
    const int exportFlag = FieldType(c.field, master_) == kFieldInteger ? 0 : 1;
    GetFieldOfPtrStr(db_, record, c.field, c.own, kExportValueCapacity, exportFlag);
    return c.own;
  }

  const Database& db_;
  const MasterRecord& master_;
  std::vector<Column> columns_;
  int lastField_ = -1;
  std::array<std::int32_t, kNumFields> offset_{};
  std::array<std::int32_t, kNumFields> size_{};
  std::vector<std::string_view> values_;
};

}  // namespace corvane
