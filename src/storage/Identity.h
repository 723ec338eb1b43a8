// Identities and change stamps of records, popup items and the schema.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "storage/Clock.h"

namespace corvane {

struct MasterRecord;
class RecordIO;

inline constexpr std::size_t kGuidSize = 14;
inline constexpr std::size_t kRecordHeaderSize = 22;
inline constexpr std::size_t kDeletedEntrySize = 16;

// Record header flag bits.
inline constexpr std::uint8_t kFlagFieldsEnciphered = 0x20;
inline constexpr std::uint8_t kFlagRecordEnciphered = 0x10;

struct VeskGUID {
  std::array<std::uint8_t, 8> user{};
  std::array<std::uint8_t, 3> created{};  // minutes since 2000, LSB first
  std::uint8_t flags = 0;
  std::uint16_t unique = 0;
};

struct RecordHeader {
  std::array<std::uint8_t, 8> user{};
  std::array<std::uint8_t, 3> created{};
  std::uint8_t flags = 0;
  std::uint16_t unique = 0;
  std::array<std::uint8_t, 3> modified{};
  std::array<std::uint8_t, 3> alarmtime{};
  std::uint8_t checksum = 0;
  std::uint8_t extra = 0;
};

struct DeletedRecordGUID {
  std::array<std::uint8_t, 8> user{};
  std::array<std::uint8_t, 3> created{};
  std::array<std::uint8_t, 3> modified{};
  std::uint16_t unique = 0;
};

// Where new identities and stamps come from: a clock and the pseudo-random
// generator whose draws make the device part of an identity. Each document,
// sync session or command owns one (usually inside its engine context) and
// passes it to what it creates; one source is used by one thread at a time.
class IdentitySource {
 public:
  // The system clock, seeded from the system's random device.
  IdentitySource();
  explicit IdentitySource(const Clock& clock);
  // Repeatable identities, for tests and sample data.
  IdentitySource(std::uint32_t seed, const Clock& clock);
  IdentitySource(const IdentitySource&) = delete;
  IdentitySource& operator=(const IdentitySource&) = delete;

  const Clock& clock() const { return *clock_; }
  // The clock is the caller's and must outlive its use here.
  void SetClock(const Clock& clock) { clock_ = &clock; }
  // Restarts the generator: the same seed gives the same identities.
  void Seed(std::uint32_t seed) { generator_.seed(seed); }
  // A draw of the size the handheld's generator gives (15 bits).
  std::uint32_t Draw() { return generator_() & 0x7FFF; }

 private:
  const Clock* clock_;
  std::mt19937 generator_;
};

// Minutes since 00:00 on 1 January 2000, local time, cut to 24 bits.
std::uint32_t CurrentStamp(const Clock& clock);
std::uint32_t StampValue(const std::array<std::uint8_t, 3>& stamp);
void SetStamp(std::array<std::uint8_t, 3>& stamp, std::uint32_t minutes);

// "duvid", two bytes of one draw, the low byte of a second draw.
void GetUniqueIDBase(std::uint8_t out[8], IdentitySource& ids);

void InitNewHeader(RecordHeader& header, MasterRecord& master, IdentitySource& ids);
void UpdateHeader(RecordHeader& header, const Clock& clock);
void ConvertHeaderToGUID(const RecordHeader& header, VeskGUID& guid);

// 0 when equal (user, created, unique), 1 otherwise.
int CompareGUIDs(const VeskGUID& a, const VeskGUID& b);
int CompareGUIDToHeaderID(const VeskGUID& a, const RecordHeader& b);
int CompareHeaderIDs(const RecordHeader& a, const RecordHeader& b);

// In-memory forms: 22 bytes of header, 14 of identity, 16 of a deleted entry.
void WriteRecordHeaderIntoMemory(const RecordHeader& header, std::uint8_t* out22);
void ReadRecordHeaderIntoStruct(const std::uint8_t* in22, RecordHeader& header);
void WriteGUIDIntoMemory(const VeskGUID& guid, std::uint8_t* out14);
void ReadGUIDIntoStruct(const std::uint8_t* in14, VeskGUID& guid);
void WriteDeletedGUIDIntoMemory(const DeletedRecordGUID& entry, std::uint8_t* out16);
void ReadDeletedGUIDIntoStruct(const std::uint8_t* in16, DeletedRecordGUID& entry);

void WriteRecordHeader(const RecordHeader& header, RecordIO& io);
int ReadRecordHeader(RecordHeader& header, RecordIO& io);
void WriteVeskGUID(const VeskGUID& guid, RecordIO& io);
int ReadVeskGUID(VeskGUID& guid, RecordIO& io);

// Identity text "0011223344556677, created, unique" (idPart) or information
// text "flags, modified, alarmtime, checksum, extra".
std::string RowHeaderToText(const RecordHeader& header, bool idPart);
// 1 on success, 0 when the text is in neither form (header partly filled).
int TextToRowHeader(const std::string& text, RecordHeader& header, bool idPart);
void GetNewRowHeaderStrs(MasterRecord& master, std::string& id, std::string& info,
                         IdentitySource& ids);

}  // namespace corvane
