// Small explicit byte coders. The container is big-endian throughout, except
// the field-slot lengths and numeric field values inside records, and the
// 3-byte minute stamps, which are little-endian.
#pragma once

#include <cstdint>
#include <cstdio>

namespace corvane {

inline std::uint16_t LoadBE16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::uint32_t LoadBE32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
         (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}
inline std::uint16_t LoadLE16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t LoadLE32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
         (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
inline void StoreBE16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}
inline void StoreBE32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}
inline void StoreLE16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void StoreLE32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

// 24-bit unsigned value; with bigEndian the first byte is the most significant.
inline std::uint32_t Read3ByteLong(const std::uint8_t* bytes, bool bigEndian) {
  return bigEndian ? (std::uint32_t{bytes[0]} << 16) | (std::uint32_t{bytes[1]} << 8) | bytes[2]
                   : (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[1]} << 8) | bytes[0];
}
inline void Write3ByteLong(std::uint32_t value, std::uint8_t* bytes, bool bigEndian) {
  const std::uint8_t hi = static_cast<std::uint8_t>(value >> 16);
  const std::uint8_t mid = static_cast<std::uint8_t>(value >> 8);
  const std::uint8_t lo = static_cast<std::uint8_t>(value);
  bytes[0] = bigEndian ? hi : lo;
  bytes[1] = mid;
  bytes[2] = bigEndian ? lo : hi;
}

// 16-bit big-endian from memory; reports the 2 bytes consumed.
inline int ReadMemShort(const std::uint8_t* p, std::uint16_t* out) {
  *out = LoadBE16(p);
  return 2;
}
// Sign-extends the 16-bit value into a 32-bit target.
inline int ReadMemShort(const std::uint8_t* p, std::int32_t* out) {
  *out = static_cast<std::int16_t>(LoadBE16(p));
  return 2;
}
inline int WriteMemShort(std::uint8_t* p, std::uint16_t v) {
  StoreBE16(p, v);
  return 2;
}

// Big-endian helpers on a FILE. Missing bytes read as zero.
int ReadShort(std::FILE* f, std::uint16_t* out);
int ReadShort(std::FILE* f, std::int32_t* out);  // no sign extension
int ReadLong(std::FILE* f, std::int32_t* out);
int ReadULong(std::FILE* f, std::uint32_t* out);
int WriteShort(std::FILE* f, std::uint16_t v);
int WriteLong(std::FILE* f, std::int32_t v);
int WriteULong(std::FILE* f, std::uint32_t v);

}  // namespace corvane
