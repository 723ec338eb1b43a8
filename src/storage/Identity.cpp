/*
 * Creates and converts the identity of a record: the header's user ID, its creation and
 * modification stamps, its flags and a per-database unique number. IdentitySource supplies the
 * clock and the random draws. InitNewHeader combines these with the schema's recordunique counter
 * to number a new header. The other functions move headers, GUIDs and deleted-record entries
 * between structs, byte layouts, record streams and text.
 */
#include "storage/Identity.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "storage/ByteOrder.h"
#include "storage/Clock.h"
#include "storage/DateTime.h"
#include "storage/RecordIO.h"
#include "storage/Schema.h"

namespace corvane {

IdentitySource::IdentitySource() : IdentitySource(SystemClock()) {}

// The clock is held by pointer, so it must outlive the source; seeding from the random device
// gives a different sequence on each construction, while the seeded constructor below repeats its
// draws from run to run.
IdentitySource::IdentitySource(const Clock& clock)
    : clock_(&clock), generator_(std::random_device{}()) {}

IdentitySource::IdentitySource(std::uint32_t seed, const Clock& clock)
    : clock_(&clock), generator_(seed) {}

std::uint32_t CurrentStamp(const Clock& clock) {
  const LocalTime t = clock.LocalNow();
  const std::uint32_t days = static_cast<std::uint32_t>(ConvertDateToDays(t.month, t.day, t.year));
  // Local time is turned into seconds from the day count and time of day, shifted by a fixed
  // constant, then cut to minutes.
  const std::uint32_t seconds = days * 86400u + std::uint32_t(t.hour) * 3600u +
                                std::uint32_t(t.minute) * 60u + std::uint32_t(t.second) -
                                3029529600u;
  // Masked to 24 bits so the stamp fits the 3-byte fields: 0x1234567 minutes is stored as
  // 0x234567.
  return (seconds / 60u) & 0xFFFFFF;
}

std::uint32_t StampValue(const std::array<std::uint8_t, 3>& stamp) {
  return Read3ByteLong(stamp.data(), false);
}

void SetStamp(std::array<std::uint8_t, 3>& stamp, std::uint32_t minutes) {
  Write3ByteLong(minutes, stamp.data(), false);
}

// Five fixed bytes are followed by three random ones: the low two bytes of one draw and the low
// byte of another.
void GetUniqueIDBase(std::uint8_t out[8], IdentitySource& ids) {
  std::memcpy(out, "duvid", 5);
  const std::uint32_t first = ids.Draw();
  out[5] = static_cast<std::uint8_t>(first);
  out[6] = static_cast<std::uint8_t>(first >> 8);
  out[7] = static_cast<std::uint8_t>(ids.Draw());
}

void InitNewHeader(RecordHeader& header, MasterRecord& master, IdentitySource& ids) {
  // The header takes the schema's current counter and the counter moves on, wrapping from 65535 to
  // 0, so successive new headers get successive numbers.
  header.unique = static_cast<std::uint16_t>(master.recordunique);
  master.recordunique = static_cast<std::uint16_t>(master.recordunique + 1);
  const std::uint32_t now = CurrentStamp(ids.clock());
  // Created and modified share one stamp, so a new header reads as never changed.
  SetStamp(header.created, now);
  SetStamp(header.modified, now);
  header.alarmtime = {0, 0, 0};
  header.flags = 0;
  GetUniqueIDBase(header.user.data(), ids);
}

void UpdateHeader(RecordHeader& header, const Clock& clock) {
  SetStamp(header.modified, CurrentStamp(clock));
}

void ConvertHeaderToGUID(const RecordHeader& header, VeskGUID& guid) {
  guid.user = header.user;
  guid.created = header.created;
  guid.flags = header.flags;
  guid.unique = header.unique;
}

// Identity is the unique number, creation stamp and user ID; flags and the modified stamp do not
// count. All three comparisons give 0 for a match and 1 otherwise, with no ordering.
int CompareGUIDs(const VeskGUID& a, const VeskGUID& b) {
  return (a.unique == b.unique && a.created == b.created && a.user == b.user) ? 0 : 1;
}
int CompareGUIDToHeaderID(const VeskGUID& a, const RecordHeader& b) {
  return (a.unique == b.unique && a.created == b.created && a.user == b.user) ? 0 : 1;
}
int CompareHeaderIDs(const RecordHeader& a, const RecordHeader& b) {
  return (a.unique == b.unique && a.created == b.created && a.user == b.user) ? 0 : 1;
}

// The 22-byte header layout: user ID at 0, created at 8, flags at 11, unique big-endian at 12,
// modified at 14, alarm at 17, checksum at 20, extra at 21.
void WriteRecordHeaderIntoMemory(const RecordHeader& h, std::uint8_t* out) {
  std::memcpy(out, h.user.data(), 8);
  std::memcpy(out + 8, h.created.data(), 3);
  out[11] = h.flags;
  StoreBE16(out + 12, h.unique);
  std::memcpy(out + 14, h.modified.data(), 3);
  std::memcpy(out + 17, h.alarmtime.data(), 3);
  out[20] = h.checksum;
  out[21] = h.extra;
}

void ReadRecordHeaderIntoStruct(const std::uint8_t* in, RecordHeader& h) {
  std::memcpy(h.user.data(), in, 8);
  std::memcpy(h.created.data(), in + 8, 3);
  h.flags = in[11];
  h.unique = LoadBE16(in + 12);
  std::memcpy(h.modified.data(), in + 14, 3);
  std::memcpy(h.alarmtime.data(), in + 17, 3);
  h.checksum = in[20];
  h.extra = in[21];
}

// A GUID uses the first 14 bytes of the header layout, without the modified stamp, alarm, checksum
// and extra byte.
void WriteGUIDIntoMemory(const VeskGUID& g, std::uint8_t* out) {
  std::memcpy(out, g.user.data(), 8);
  std::memcpy(out + 8, g.created.data(), 3);
  out[11] = g.flags;
  StoreBE16(out + 12, g.unique);
}

void ReadGUIDIntoStruct(const std::uint8_t* in, VeskGUID& g) {
  std::memcpy(g.user.data(), in, 8);
  std::memcpy(g.created.data(), in + 8, 3);
  g.flags = in[11];
  g.unique = LoadBE16(in + 12);
}

// A deleted-record entry is 16 bytes: user ID, created, modified, then the unique number
// big-endian at 14; it keeps no flags.
void WriteDeletedGUIDIntoMemory(const DeletedRecordGUID& e, std::uint8_t* out) {
  std::memcpy(out, e.user.data(), 8);
  std::memcpy(out + 8, e.created.data(), 3);
  std::memcpy(out + 11, e.modified.data(), 3);
  StoreBE16(out + 14, e.unique);
}

void ReadDeletedGUIDIntoStruct(const std::uint8_t* in, DeletedRecordGUID& e) {
  std::memcpy(e.user.data(), in, 8);
  std::memcpy(e.created.data(), in + 8, 3);
  std::memcpy(e.modified.data(), in + 11, 3);
  e.unique = LoadBE16(in + 14);
}

void WriteRecordHeader(const RecordHeader& header, RecordIO& io) {
  std::uint8_t bytes[kRecordHeaderSize];
  WriteRecordHeaderIntoMemory(header, bytes);
  io.Write(bytes, sizeof bytes);
}

int ReadRecordHeader(RecordHeader& header, RecordIO& io) {
  std::uint8_t bytes[kRecordHeaderSize];
  const int r = io.Read(bytes, sizeof bytes);
  ReadRecordHeaderIntoStruct(bytes, header);
  return r;
}

void WriteVeskGUID(const VeskGUID& guid, RecordIO& io) {
  std::uint8_t bytes[kGuidSize];
  WriteGUIDIntoMemory(guid, bytes);
  io.Write(bytes, sizeof bytes);
}

int ReadVeskGUID(VeskGUID& guid, RecordIO& io) {
  std::uint8_t bytes[kGuidSize];
  const int r = io.Read(bytes, sizeof bytes);
  ReadGUIDIntoStruct(bytes, guid);
  return r;
}

std::string RowHeaderToText(const RecordHeader& h, bool idPart) {
  char text[128];
  if (idPart) {
    char* p = text;
    // Each of the 8 user bytes becomes two hex digits; the created stamp and unique number follow
    // as decimals, as in '0011223344556677, 1234, 9'.
    for (std::uint8_t b : h.user) p += std::snprintf(p, 3, "%02x", b);
    std::snprintf(p, sizeof text - 16, ", %lu, %u",
                  static_cast<unsigned long>(StampValue(h.created)), unsigned{h.unique});
  } else {
    std::snprintf(text, sizeof text, "%u, %lu, %lu, %u, %u", unsigned{h.flags},
                  static_cast<unsigned long>(StampValue(h.modified)),
                  static_cast<unsigned long>(StampValue(h.alarmtime)), unsigned{h.checksum},
                  unsigned{h.extra});
  }
  return text;
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses unsigned decimal numbers separated by commas and spaces.
int ScanNumbers(const char* p, unsigned long* out, int wanted) {
  int count = 0;
  while (count < wanted) {
    while (*p == ' ' || *p == ',') ++p;
    // Scanning stops at the first character that cannot start a number, so the count shows how
    // many were found.
    if (*p < '0' || *p > '9') break;
    char* end = nullptr;
    out[count++] = std::strtoul(p, &end, 10);
    p = end;
  }
  return count;
}
}  // namespace

// Reverses RowHeaderToText: the ID form needs 16 hex digits, a comma at position 16 and two
// numbers, and the other form needs five numbers. Returns 1 on success and 0 otherwise; h may be
// partly written on failure.
int TextToRowHeader(const std::string& text, RecordHeader& h, bool idPart) {
  if (idPart) {
    if (text.size() < 17 || text[16] != ',') return 0;
    for (int i = 0; i < 8; ++i) {
      const int hi = HexValue(text[2 * i]);
      const int lo = HexValue(text[2 * i + 1]);
      if (hi < 0 || lo < 0) return 0;
      h.user[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    unsigned long n[2];
    if (ScanNumbers(text.c_str() + 17, n, 2) != 2) return 0;
    SetStamp(h.created, static_cast<std::uint32_t>(n[0]));
    // Numbers are cut to the field's width: a unique of 70000 is stored as 4464.
    h.unique = static_cast<std::uint16_t>(n[1]);
    return 1;
  }
  unsigned long n[5];
  if (ScanNumbers(text.c_str(), n, 5) != 5) return 0;
  h.flags = static_cast<std::uint8_t>(n[0]);
  SetStamp(h.modified, static_cast<std::uint32_t>(n[1]));
  SetStamp(h.alarmtime, static_cast<std::uint32_t>(n[2]));
  h.checksum = static_cast<std::uint8_t>(n[3]);
  h.extra = static_cast<std::uint8_t>(n[4]);
  return 1;
}

void GetNewRowHeaderStrs(MasterRecord& master, std::string& id, std::string& info,
                         IdentitySource& ids) {
  RecordHeader header;
  // Consumes one value of the schema's recordunique counter, even though only the text is
  // returned.
  InitNewHeader(header, master, ids);
  id = RowHeaderToText(header, true);
  info = RowHeaderToText(header, false);
}

}  // namespace corvane
