/*
 * Reads and writes big-endian 16- and 32-bit integers on a stdio stream through the memory coders
 * of ByteOrder.h. Reads never fail: ReadBytes zero-fills whatever fread did not deliver, so every
 * reader returns 1. Writers return 1 only when every byte was written.
 */
#include "storage/ByteOrder.h"

namespace corvane {
namespace {
// Reads n bytes; bytes past the end of the file read as zero.
void ReadBytes(std::FILE* f, std::uint8_t* out, std::size_t n) {
  const std::size_t got = std::fread(out, 1, n, f);
  for (std::size_t i = got; i < n; ++i) out[i] = 0;
}
}  // namespace

int ReadShort(std::FILE* f, std::uint16_t* out) {
  std::uint8_t b[2];
  ReadBytes(f, b, 2);
  *out = LoadBE16(b);
  return 1;
}
int ReadShort(std::FILE* f, std::int32_t* out) {
  std::uint8_t b[2];
  ReadBytes(f, b, 2);
  *out = LoadBE16(b);
  return 1;
}
int ReadLong(std::FILE* f, std::int32_t* out) {
  std::uint8_t b[4];
  ReadBytes(f, b, 4);
  *out = static_cast<std::int32_t>(LoadBE32(b));
  return 1;
}
int ReadULong(std::FILE* f, std::uint32_t* out) {
  std::uint8_t b[4];
  ReadBytes(f, b, 4);
  *out = LoadBE32(b);
  return 1;
}
int WriteShort(std::FILE* f, std::uint16_t v) {
  std::uint8_t b[2];
  StoreBE16(b, v);
  return std::fwrite(b, 1, 2, f) == 2 ? 1 : 0;
}
// The cast keeps the two's-complement bits, so -1 is written as FF FF FF FF.
int WriteLong(std::FILE* f, std::int32_t v) { return WriteULong(f, static_cast<std::uint32_t>(v)); }
int WriteULong(std::FILE* f, std::uint32_t v) {
  std::uint8_t b[4];
  StoreBE32(b, v);
  return std::fwrite(b, 1, 4, f) == 4 ? 1 : 0;
}

}  // namespace corvane
