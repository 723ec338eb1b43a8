// The 78-byte file header of a database or forms file.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "storage/Clock.h"

namespace corvane {

inline constexpr std::size_t kPdbHeaderSize = 78;
inline constexpr std::size_t kRecordEntrySize = 8;
// The modified bit of a record-list entry's attributes.
inline constexpr std::uint8_t kAttrDirty = 0x40;
inline constexpr std::uint16_t kBackupFlag = 0x0008;

// Four-character codes as big-endian numbers.
constexpr std::uint32_t FourCC(const char (&s)[5]) {
  return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16) |
         (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}
inline constexpr std::uint32_t kCorvType = FourCC("Corv");
inline constexpr std::uint32_t kCorvCreator = FourCC("Corv");

struct PDBHeader {
  std::array<char, 32> pdbname{};
  std::uint16_t pdbflags = 0;
  std::uint16_t pdbversion = 0;
  std::uint32_t creationTime = 0;
  std::uint32_t modificationTime = 0;
  std::uint32_t backupTime = 0;
  std::uint32_t modificationNumber = 0;
  std::uint32_t appInfoOffset = 0;
  std::uint32_t sortInfoOffset = 0;
  std::uint32_t pdbtype = 0;
  std::uint32_t pdbcreator = 0;
  std::uint32_t uniqueID = 0;
  std::uint32_t nextRecordID = 0;
  std::uint16_t numRecords = 0;

  std::string Name() const;             // the name up to its NUL
  void SetName(std::string_view name);  // cut to 31 characters, NUL-padded
};

// A new header: name, backup flag, now-stamps, type and creator "Corv".
void InitPDBHeader(std::string_view name, PDBHeader& header, const Clock& clock);
// Lowers the creation time to the modification time when it is later.
void ClampHeaderTimes(PDBHeader& header);

void EncodeHeader(const PDBHeader& header, std::uint8_t* out78);
void DecodeHeader(const std::uint8_t* in78, PDBHeader& header);

// Clamps the times (in the caller's header too), then writes the 78 bytes.
// Returns 1, or 0 when the file took fewer bytes.
int WriteHeader(PDBHeader& header, std::FILE* file);
// 1 when the creator is "Corv", -1 for another creator, 0 when the file cannot
// be opened or is shorter than a header.
int ReadHeader(const std::string& path, PDBHeader& header);
// As ReadHeader, but a different creator is accepted when it equals `creator`.
int ReadHeaderWithCreator(const std::string& path, PDBHeader& header, std::uint32_t creator);

// Whether the word at offset 64 of the file is "Corv"; error -1 when the file
// cannot be opened.
bool PDBFileIsCV3File(const std::string& path, int* error);

std::string FourCCText(std::uint32_t code);

}  // namespace corvane
