// A small database with one field of every type, for the encryption tests:
// field i has type i + 1 (Text … External), all marked for encryption, and
// field 18 is an unmarked Text field that must never change.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/ByteOrder.h"
#include "TempDir.h"
#include "storage/CorvanePDB.h"
#include "storage/RecordLayout.h"
#include "storage/Schema.h"

namespace corvane::cryptotest {

inline constexpr int kPlainField = 18;
inline constexpr int kExternalSize = 10;

inline int FieldOfType(int type) { return type - 1; }

inline void DefineAllTypes(MasterRecord& m, int setting) {
  for (int type = 1; type <= kMaxFieldType; ++type) {
    FieldDefType& f = m.Fields[FieldOfType(type)];
    f.fieldtype = type;
    f.sizealloc = type == kFieldExternal ? kExternalSize : 40;
    f.encrypt = 1;
  }
  m.Fields[kPlainField].fieldtype = kFieldText;
  m.Fields[kPlainField].sizealloc = 40;
  m.Fields[kPlainField].encrypt = 0;
  m.saveusername = 1;
  m.encryptionsetting = static_cast<std::uint8_t>(setting);
}

// A byte pattern that differs per field and per record.
inline std::uint8_t Pattern(int seed, std::size_t i) {
  return static_cast<std::uint8_t>(seed * 31 + static_cast<int>(i) * 7 + 1);
}

inline void PutText(std::span<std::uint8_t> slot, const std::string& text) {
  std::fill(slot.begin(), slot.end(), 0);
  std::memcpy(slot.data(), text.data(), std::min(text.size(), slot.size() - 1));
}

enum class Fill { kTypical, kEmpty, kLongest };

// Writes a value into every field slot of a working record.
inline void FillRecord(const MasterRecord& m, WorkingRecord& w, int seed, Fill fill) {
  for (int field = 0; field < kNumFields; ++field) {
    auto slot = WorkingSlot(field, w);
    if (slot.empty()) continue;
    const int type = m.Fields[field].fieldtype;
    const std::size_t longest = slot.size() - 1;
    auto text = [&](std::size_t typical) {
      const std::size_t n = fill == Fill::kEmpty ? 0 : fill == Fill::kLongest ? longest : typical;
      std::string s;
      for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + (seed + i) % 26));
      PutText(slot, s);
    };
    switch (type) {
      case kFieldText:
      case kFieldDBPopup:
      case kFieldConditional:
        text(11);
        break;
      case kFieldFloat:
      case kFieldCalculated:
        PutText(slot, fill == Fill::kEmpty ? "" : fill == Fill::kLongest ? "-1234567.12345678" : "12.5");
        break;
      case kFieldNote:
        // The longest Note that can be held enciphered leaves room for the
        // two-byte length.
        if (fill == Fill::kLongest) {
          PutText(slot, std::string(slot.size() - 2, 'n'));
        } else {
          text(300);
        }
        break;
      case kFieldLinked: {
        for (std::size_t i = 0; i < 24; ++i) slot[i] = fill == Fill::kEmpty ? 0 : Pattern(seed, i);
        std::string s = fill == Fill::kEmpty ? "" : fill == Fill::kLongest ? std::string(255, 'L') : "Linked name";
        std::fill(slot.begin() + 24, slot.end(), 0);
        std::memcpy(slot.data() + 24, s.data(), s.size());
        break;
      }
      case kFieldImage:
        std::fill(slot.begin(), slot.end(), 0);
        if (fill != Fill::kEmpty) {
          slot[0] = 1;
          for (std::size_t i = 1; i < slot.size(); ++i) slot[i] = Pattern(seed, i);
        }
        break;
      case kFieldCheckbox:
        slot[0] = fill == Fill::kEmpty ? 0 : 1;
        break;
      default:  // Integer, Popup, Unique, Date, Time, Link, External
        for (std::size_t i = 0; i < slot.size(); ++i)
          slot[i] = fill == Fill::kEmpty ? 0 : Pattern(seed + field, i);
        break;
    }
  }
}

// Appends records holding typical, empty and longest values.
inline void AddSampleRecords(CorvanePDB& db) {
  const MasterRecord& m = db.GetMasterRecord();
  int seed = 1;
  for (Fill fill : {Fill::kTypical, Fill::kEmpty, Fill::kLongest, Fill::kTypical}) {
    WorkingRecord w = InitWorkingRecordHandle(m);
    FillRecord(m, w, seed++, fill);
    ASSERT_GE(db.AppendRecord(w), 0);
  }
}

inline std::vector<Bytes> StoredRecords(const CorvanePDB& db) {
  std::vector<Bytes> out;
  for (int i = 0; i < db.GetNumRecords(); ++i) {
    const ByteView raw = db.GetRawRecord(i);
    out.emplace_back(raw.begin(), raw.end());
  }
  return out;
}

inline std::uint8_t Flags(ByteView record) { return record.size() > 12 ? record[12] : 0; }
inline std::uint8_t Checksum(ByteView record) { return record.size() > 21 ? record[21] : 0; }

// The header checksum is byte 20 of the 22-byte header (after user 8,
// created 3, flags 1, unique 2, modified 3, alarmtime 3).
static_assert(1 + 8 + 3 + 1 + 2 + 3 + 3 == 21);

using TempDir = corvane::testing::TempDir;

}  // namespace corvane::cryptotest
