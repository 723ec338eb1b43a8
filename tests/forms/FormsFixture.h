// Builders for forms-file fixtures, written byte by byte with the byte
// coders so that the reader is tested against bytes it did not produce.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "TempDir.h"
#include "forms/FormTypes.h"
#include "base/AtomicFile.h"
#include "storage/ByteOrder.h"
#include "storage/PdbHeader.h"
#include "storage/RecordLayout.h"

namespace corvane::testing {

using FormsTempDir = corvane::testing::TempDir;

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

inline Bytes ReadBytes(const std::string& path) {
  Bytes out;
  if (!ReadWholeFile(path, out)) ADD_FAILURE() << "cannot read " << path;
  return out;
}

// Offsets inside a form record.
inline constexpr std::size_t kOffPalmStart1 = 1, kOffPalmStart0 = 2;
inline constexpr std::size_t kOffFormID = 40;
inline constexpr std::size_t kOffPPCStart1 = 43, kOffPPCStart0 = 189;
inline constexpr std::size_t kOffDesktopStart1 = 194, kOffDesktopStart0 = 195;
inline constexpr std::size_t kOffCount = 196;
inline constexpr std::size_t kOffVersion = 198;
inline constexpr std::size_t kOffFourthStart1 = 200, kOffFourthStart0 = 201;
inline constexpr std::size_t kOffScale = 202;
// Offsets inside a control.
inline constexpr std::size_t kCtlID = 2, kCtlType = 4, kCtlCaptionSource = 6, kCtlText = 11;
inline constexpr std::size_t kCtlField = 144 + 4, kCtlRect = 284, kCtlZero = 317;

// A form record in the full format: every byte random except the control
// count, a version of 5 or more (so nothing is upgraded) and the zero byte
// of each control. Start-form flags are cleared; set them with the offsets.
inline Bytes FullRecordBytes(int controls, std::uint32_t seed, std::uint16_t formID = 1000) {
  std::mt19937 rng(seed);
  Bytes r(kFormHeaderSize + kControlSize * controls);
  for (auto& b : r) b = static_cast<std::uint8_t>(rng());
  for (std::size_t off : {kOffPalmStart1, kOffPalmStart0, kOffPPCStart1, kOffPPCStart0,
                          kOffDesktopStart1, kOffDesktopStart0, kOffFourthStart1,
                          kOffFourthStart0})
    r[off] = 0;
  StoreBE16(r.data() + kOffFormID, formID);
  StoreBE16(r.data() + kOffCount, static_cast<std::uint16_t>(controls));
  r[kOffVersion] = static_cast<std::uint8_t>(5 + rng() % 200);
  for (int c = 0; c < controls; ++c) r[kFormHeaderSize + kControlSize * c + kCtlZero] = 0;
  return r;
}

// A form record in the short format (198 + 330 n bytes), random bytes.
inline Bytes ShortRecordBytes(int controls, std::uint32_t seed, std::uint16_t formID = 1000) {
  std::mt19937 rng(seed);
  Bytes r(kShortFormHeaderSize + kControlSize * controls);
  for (auto& b : r) b = static_cast<std::uint8_t>(rng());
  for (std::size_t off : {kOffPalmStart1, kOffPalmStart0, kOffPPCStart1, kOffPPCStart0,
                          kOffDesktopStart1, kOffDesktopStart0})
    r[off] = 0;
  StoreBE16(r.data() + kOffFormID, formID);
  StoreBE16(r.data() + kOffCount, static_cast<std::uint16_t>(controls));
  for (int c = 0; c < controls; ++c) r[kShortFormHeaderSize + kControlSize * c + kCtlZero] = 0;
  return r;
}

struct FixtureRecord {
  Bytes bytes;
  std::uint8_t attr = 0;
  std::uint32_t uid = 0;
};

// Header fields of a fixture file; the defaults are what a save writes.
struct FixtureHeader {
  std::string name = "Inventory";
  std::uint16_t flags = kBackupFlag;
  std::uint16_t version = 1;
  std::uint32_t creationTime = 893970430;
  std::uint32_t modificationTime = 946684800;  // the fixed test clock
  std::uint32_t backupTime = 0;
  std::uint32_t modificationNumber = 86;
  std::uint32_t appInfoOffset = 0;
  std::uint32_t sortInfoOffset = 0;
  std::uint32_t type = kFormsType;
  std::uint32_t creator = kFormsCreator;
  std::uint32_t uniqueID = 0;
  std::uint32_t nextRecordID = 0;
};

// A whole forms file: header, record list, two zero bytes, the records.
inline Bytes FormsFileBytes(const std::vector<FixtureRecord>& records,
                            const FixtureHeader& h = FixtureHeader{}) {
  const std::size_t n = records.size();
  Bytes file(kPdbHeaderSize + kRecordEntrySize * n + 2, 0);
  std::copy_n(h.name.begin(), std::min<std::size_t>(h.name.size(), 31), file.begin());
  StoreBE16(&file[32], h.flags);
  StoreBE16(&file[34], h.version);
  StoreBE32(&file[36], h.creationTime);
  StoreBE32(&file[40], h.modificationTime);
  StoreBE32(&file[44], h.backupTime);
  StoreBE32(&file[48], h.modificationNumber);
  StoreBE32(&file[52], h.appInfoOffset);
  StoreBE32(&file[56], h.sortInfoOffset);
  StoreBE32(&file[60], h.type);
  StoreBE32(&file[64], h.creator);
  StoreBE32(&file[68], h.uniqueID);
  StoreBE32(&file[72], h.nextRecordID);
  StoreBE16(&file[76], static_cast<std::uint16_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    std::uint8_t* e = &file[kPdbHeaderSize + kRecordEntrySize * i];
    StoreBE32(e, static_cast<std::uint32_t>(file.size()));
    e[4] = records[i].attr;
    Write3ByteLong(records[i].uid, e + 5, true);
    file.insert(file.end(), records[i].bytes.begin(), records[i].bytes.end());
  }
  return file;
}

// Offset of record-list entry i.
inline std::size_t EntryOffset(std::size_t i) { return kPdbHeaderSize + kRecordEntrySize * i; }

}  // namespace corvane::testing
