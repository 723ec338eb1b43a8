// The two forms of a data record. Both start with a header-length byte (22
// or 0) and an optional 22-byte RecordHeader, followed by field slots in
// field-number order: a 2-byte little-endian length and the value bytes.
// The stored form keeps each value at its actual length and ends with 0xFFFF
// after the last used slot; the working form holds every slot at its full
// working size so that a field can be written in place.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "storage/Identity.h"

namespace corvane {

struct MasterRecord;

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;
using WorkingRecord = Bytes;

inline constexpr std::uint16_t kEndMarker = 0xFFFF;

// Offsets and sizes of the 100 slots of a record; offset -1 for a slot at or
// after the end marker, or one whose length prefix lies past the record's end.
struct SlotTable {
  std::array<std::int32_t, 100> offset{};
  std::array<std::int32_t, 100> size{};
};
SlotTable ParseSlots(ByteView record);

// Offset of the slot's value bytes, or -1 at an end marker or past the end.
int FindFieldDataOffsetOfString(int field, ByteView record);
int FindFieldDataOffsetAndSizeOfString(int field, ByteView record, int* size);
int GetPDBFieldSize(ByteView record, int field);

// Whether the record carries a RecordHeader (first byte 22 and room for it).
bool HasRecordHeader(ByteView record);
bool GetHeaderOfRecord(ByteView record, RecordHeader& header);
void SetHeader(const RecordHeader& header, WorkingRecord& working);

bool IsFieldEncryptedByPtr(ByteView record, int field, const MasterRecord& master);

// Copies the field's working size of bytes into its working slot.
int SetField(int field, const std::uint8_t* value, WorkingRecord& working,
             const MasterRecord& master);
// The value bytes of a slot of a working record (empty when absent).
std::span<std::uint8_t> WorkingSlot(int field, WorkingRecord& working);
ByteView RecordSlot(int field, ByteView record);

int CalculateSaveSize(WorkingRecord& working, const MasterRecord& master);
void InitRecordHandle(WorkingRecord& working, const MasterRecord& master, std::size_t size);
WorkingRecord InitWorkingRecordHandle(const MasterRecord& master);
// Converts working to stored form. May write a NUL into a Float slot's last
// byte, as the conversion always has.
Bytes WriteWorkingRecord(WorkingRecord& working, const MasterRecord& master);
// Loads a stored record into an initialised working record.
void LoadWorkingRecord(ByteView stored, WorkingRecord& working, const MasterRecord& master);

}  // namespace corvane
