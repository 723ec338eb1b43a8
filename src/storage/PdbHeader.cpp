/*
 * Converts the 78-byte database header between its struct and its big-endian file form, and reads
 * or writes it through files. InitPDBHeader fills a fresh header. WriteHeader clamps the times,
 * then encodes and writes. ReadHeaderWithCreator reads, decodes and clamps, then checks the
 * creator code. PDBFileIsCV3File looks only at the creator word and decodes nothing else.
 */
#include "storage/PdbHeader.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "storage/ByteOrder.h"
#include "storage/Clock.h"

namespace corvane {

std::string PDBHeader::Name() const {
  // DecodeHeader forces byte 31 to NUL, so this search always ends inside the array.
  const auto end = std::find(pdbname.begin(), pdbname.end(), '\0');
  return std::string(pdbname.begin(), end);
}

void PDBHeader::SetName(std::string_view name) {
  // Clearing first pads with NULs; at most 31 bytes are copied, so a 40-character name keeps its
  // first 31 and byte 31 stays NUL.
  pdbname.fill('\0');
  const std::size_t n = std::min<std::size_t>(name.size(), pdbname.size() - 1);
  std::copy_n(name.begin(), n, pdbname.begin());
}

void InitPDBHeader(std::string_view name, PDBHeader& header, const Clock& clock) {
  header = PDBHeader{};
  header.SetName(name);
  header.pdbflags = kBackupFlag;
  header.pdbversion = 0;
  header.creationTime = AdjustedTime(clock);
  // Five above the creation time, so ClampHeaderTimes leaves a new header as it is.
  header.modificationTime = header.creationTime + 5;
  header.backupTime = 0;
  header.modificationNumber = 86;
  header.appInfoOffset = 416;
  header.sortInfoOffset = 0;
  header.pdbtype = kCorvType;
  header.pdbcreator = kCorvCreator;
}

void ClampHeaderTimes(PDBHeader& header) {
  // Only creationTime moves: creation 1000 with modification 900 becomes 900, while creation 900
  // with modification 1000 is kept.
  if (header.modificationTime < header.creationTime) header.creationTime = header.modificationTime;
}

void EncodeHeader(const PDBHeader& h, std::uint8_t* out) {
  // No gaps: name at 0, flags and version at 32 and 34, ten 32-bit words from 36 to 75, record
  // count at 76, ending at byte 78.
  std::memcpy(out, h.pdbname.data(), 32);
  StoreBE16(out + 32, h.pdbflags);
  StoreBE16(out + 34, h.pdbversion);
  StoreBE32(out + 36, h.creationTime);
  StoreBE32(out + 40, h.modificationTime);
  StoreBE32(out + 44, h.backupTime);
  StoreBE32(out + 48, h.modificationNumber);
  StoreBE32(out + 52, h.appInfoOffset);
  StoreBE32(out + 56, h.sortInfoOffset);
  StoreBE32(out + 60, h.pdbtype);
  StoreBE32(out + 64, h.pdbcreator);
  StoreBE32(out + 68, h.uniqueID);
  StoreBE32(out + 72, h.nextRecordID);
  StoreBE16(out + 76, h.numRecords);
}

void DecodeHeader(const std::uint8_t* in, PDBHeader& h) {
  std::memcpy(h.pdbname.data(), in, 32);
  h.pdbname[31] = '\0';
  h.pdbflags = LoadBE16(in + 32);
  h.pdbversion = LoadBE16(in + 34);
  h.creationTime = LoadBE32(in + 36);
  h.modificationTime = LoadBE32(in + 40);
  h.backupTime = LoadBE32(in + 44);
  h.modificationNumber = LoadBE32(in + 48);
  h.appInfoOffset = LoadBE32(in + 52);
  h.sortInfoOffset = LoadBE32(in + 56);
  h.pdbtype = LoadBE32(in + 60);
  h.pdbcreator = LoadBE32(in + 64);
  h.uniqueID = LoadBE32(in + 68);
  h.nextRecordID = LoadBE32(in + 72);
  h.numRecords = LoadBE16(in + 76);
}

int WriteHeader(PDBHeader& header, std::FILE* file) {
  // Clamping before encoding changes the caller's header as well as the bytes written.
  ClampHeaderTimes(header);
  std::uint8_t bytes[kPdbHeaderSize];
  EncodeHeader(header, bytes);
  return std::fwrite(bytes, 1, kPdbHeaderSize, file) == kPdbHeaderSize ? 1 : 0;
}

namespace {
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

int ReadHeaderWithCreator(const std::string& path, PDBHeader& header, std::uint32_t creator) {
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) return 0;
  std::uint8_t bytes[kPdbHeaderSize];
  if (std::fread(bytes, 1, kPdbHeaderSize, f.get()) != kPdbHeaderSize) return 0;
  DecodeHeader(bytes, header);
  ClampHeaderTimes(header);
  // The header is decoded and clamped even when -1 is returned.
  return header.pdbcreator == creator ? 1 : -1;
}

int ReadHeader(const std::string& path, PDBHeader& header) {
  return ReadHeaderWithCreator(path, header, kCorvCreator);
}

bool PDBFileIsCV3File(const std::string& path, int* error) {
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    if (error) *error = -1;
    return false;
  }
  std::uint8_t word[4];
  // Offset 64 is where EncodeHeader puts pdbcreator; a file that opens but is too short gives
  // false with error left as it was.
  if (std::fseek(f.get(), 64, SEEK_SET) != 0 || std::fread(word, 1, 4, f.get()) != 4) return false;
  return LoadBE32(word) == kCorvCreator;
}

std::string FourCCText(std::uint32_t code) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
  return s;
}

}  // namespace corvane
