// Helpers shared by the storage tests: temporary folders, whole-file access,
// in-memory record streams and small database builders.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "base/AtomicFile.h"
#include "storage/ByteOrder.h"
#include "storage/CorvanePDB.h"
#include "storage/RecordIO.h"
#include "storage/RecordLayout.h"
#include "storage/Schema.h"

namespace corvane::testing {

inline Bytes ReadBytes(const std::string& path) {
  Bytes out;
  if (!ReadWholeFile(path, out)) ADD_FAILURE() << "cannot read " << path;
  return out;
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(f.good()) << "cannot write " << path;
}

inline Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A record stream that collects every written record.
class MemoryRecordSink : public RecordIO {
 public:
  MemoryRecordSink() { Init(); }
  int DumpRecord(std::uint8_t, const std::uint8_t*) override {
    records.emplace_back(GetBuf(), GetBuf() + GetBufLen());
    return 1;
  }
  std::vector<Bytes> records;
};

// A record stream that hands out prepared records in order.
class MemoryRecordSource : public RecordIO {
 public:
  explicit MemoryRecordSource(std::vector<Bytes> records) : records_(std::move(records)) { Init(); }
  int GetRecord(std::uint8_t* attr, std::uint8_t uid[3]) override {
    if (next_ >= records_.size()) return 0;
    const Bytes& r = records_[next_++];
    const std::size_t n = std::min(r.size(), kMaxRecordSize);
    if (n) std::memcpy(buffer_.data(), r.data(), n);
    SetLineLen(n);
    if (attr) *attr = 0;
    if (uid) uid[0] = uid[1] = uid[2] = 0;
    return 1;
  }

 private:
  std::vector<Bytes> records_;
  std::size_t next_ = 0;
};

inline void DefineField(MasterRecord& m, int field, int type, int sizealloc = 40) {
  m.Fields[field].fieldtype = type;
  m.Fields[field].sizealloc = sizealloc;
}

// Encodes a schema as its 35852-byte record.
inline Bytes EncodeSchema(const MasterRecord& m) {
  MemoryRecordSink sink;
  WriteRecordInfo(m, sink);
  sink.WriteRecord(0, nullptr);
  return sink.records.empty() ? Bytes() : sink.records.front();
}

// Decodes a schema record; false when the reader refuses it.
inline bool DecodeSchema(const Bytes& record, MasterRecord& m) {
  MemoryRecordSource source({record});
  return ReadRecordInfo(m, source) == 1;
}

// Working-record field writers.
inline void PutText(WorkingRecord& w, int field, std::string_view text) {
  auto slot = WorkingSlot(field, w);
  ASSERT_GT(slot.size(), text.size()) << "field " << field;
  std::fill(slot.begin(), slot.end(), 0);
  std::memcpy(slot.data(), text.data(), text.size());
}
inline void PutBytes(WorkingRecord& w, int field, const Bytes& bytes) {
  auto slot = WorkingSlot(field, w);
  ASSERT_GE(slot.size(), bytes.size()) << "field " << field;
  std::copy(bytes.begin(), bytes.end(), slot.begin());
}
inline void PutInt(WorkingRecord& w, int field, std::int32_t v) {
  auto slot = WorkingSlot(field, w);
  ASSERT_EQ(slot.size(), 4u);
  StoreLE32(slot.data(), static_cast<std::uint32_t>(v));
}
inline std::string GetText(WorkingRecord& w, int field) {
  auto slot = WorkingSlot(field, w);
  std::size_t n = 0;
  while (n < slot.size() && slot[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(slot.data()), n);
}
inline std::string GetText(WorkingRecord&& w, int field) { return GetText(w, field); }

// Offsets of a saved file's record list.
inline std::uint32_t EntryOffset(const Bytes& file, int index) {
  return LoadBE32(file.data() + kPdbHeaderSize + 8 * index);
}
inline void SetEntryOffset(Bytes& file, int index, std::uint32_t offset) {
  StoreBE32(file.data() + kPdbHeaderSize + 8 * index, offset);
}
inline std::uint16_t NumRecordsField(const Bytes& file) { return LoadBE16(file.data() + 76); }

// The schema of the sample database used by the file tests.
inline void DefineSampleFields(MasterRecord& m) {
  DefineField(m, 0, kFieldText, 20);
  DefineField(m, 1, kFieldInteger);
  DefineField(m, 2, kFieldPopup);
  DefineField(m, 3, kFieldDate);
  DefineField(m, 4, kFieldNote);
  DefineField(m, 6, kFieldCheckbox);
  DefineField(m, 7, kFieldImage);
  DefineField(m, 8, kFieldLinked);
  DefineField(m, 9, kFieldFloat, 2);
  DefineField(m, 10, kFieldExternal, 6);
  DefineField(m, 11, kFieldTime);
  SetFixedText(m.Fields[0].fieldname, "Name");
  SetFixedText(m.Fields[2].fieldname, "Colour");
}

// Fills a fresh database with fields, popup items (one deleted), records
// (one deleted and logged), a header-less raw record and a few attribute
// bits and record-list IDs, so that every part of the file has content.
inline void BuildSampleDatabase(CorvanePDB& db) {
  MasterRecord& m = db.GetMasterRecord();
  DefineSampleFields(m);
  db.SetDatabaseName("Sample");
  db.AddPopupValue("Red", 2);
  db.AddPopupValue("Green", 2);
  db.AddPopupValue("Dark green", 2);
  db.AddPopupValue("Blue", 2);
  db.GetPopupList(2)->items[2].header.level = 1;
  db.DeletePopupItem(0, 2, false);  // "Red" goes to the deleted-item log
  db.AddPopupValue("", 0);          // an empty item text
  db.SetPopupModified(0);

  const char* names[] = {"alpha", "bravo", "charlie", "delta", "echo"};
  for (int i = 0; i < 5; ++i) {
    WorkingRecord w = InitWorkingRecordHandle(m);
    PutText(w, 0, names[i]);
    PutInt(w, 1, i * 1000 - 1);
    VeskGUID colour;
    db.GetPopupVal(2, i % 2 ? "Blue" : "Green", &colour);
    std::uint8_t id[14];
    WriteGUIDIntoMemory(colour, id);
    PutBytes(w, 2, Bytes(id, id + 14));
    PutInt(w, 3, 35124 + i);
    PutText(w, 4, std::string(30 * i, 'n'));
    PutBytes(w, 6, {static_cast<std::uint8_t>(i % 2)});
    if (i == 2) PutBytes(w, 7, Bytes(2001, 0x5A));
    Bytes linked(27, static_cast<std::uint8_t>(i));
    linked[24] = 'l';
    linked[25] = 'k';
    linked[26] = 0;
    PutBytes(w, 8, linked);
    PutText(w, 9, "3.25");
    PutBytes(w, 10, {1, 2, 3, 0, 5, 6});
    PutBytes(w, 11, {30, 15, static_cast<std::uint8_t>(i), 0});
    ASSERT_GE(db.AppendRecord(w), 0);
  }
  db.DeleteRecord(1, false, true);  // "bravo" is logged
  const std::uint8_t uid[3] = {0x56, 0x34, 0x12};
  Bytes raw = {0, 3, 0, 'x', 'y', 0, 0xFF, 0xFF};  // no header
  ASSERT_NE(db.AddRawRecord(raw, false, uid), 99999);
  db.GetRecord(0)->attr = 0x80;
  db.GetRecord(1)->uidLow = 7;
  db.GetRecord(2)->attr = 0x41;
}

}  // namespace corvane::testing
