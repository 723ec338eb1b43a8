// One fuzz input as a list the handheld sends: its database list (the text
// also kept as devicedbs.txt), its image list or its forms list. The first
// byte chooses the list (bits 0-1; 3: all three) and the delimiter
// (bits 2-4). Whatever the text, every name kept must be usable as a file
// name in a desktop folder, the database list keeps at most its 300
// entries and the left-out names take a bounded number of log lines.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzSetup.h"
#include "sync/WayfoldLists.h"
#include "sync/WayfoldText.h"

namespace corvane::fuzz {

inline char ListDelimiter(std::uint8_t choice) {
  static constexpr std::array<char, 8> kDelimiters = {',', ';', '\t', '|', ' ', ':', '\x93', ','};
  return kDelimiters[choice & 7];
}

inline void CheckUsableName(std::string_view name, const char* list) {
  std::string why;
  CORVANE_FUZZ_CHECK(IsUsableDeviceFileName(name, &why),
                     std::string(list) + " kept \"" + PrintableName(name) + "\": " + why);
}

inline void RunDeviceList(std::span<const std::uint8_t> data) {
  StartInput();
  if (data.empty()) return;
  const int which = data[0] & 3;
  const char delimiter = ListDelimiter(static_cast<std::uint8_t>(data[0] >> 2));
  const std::string_view answer(reinterpret_cast<const char*>(data.data()) + 1, data.size() - 1);
  std::vector<std::string> logged;
  const LogFunction log = [&logged](const std::string& line) { logged.push_back(line); };
  int lists = 0;

  if (which == 0 || which == 3) {
    PDBFileList list;
    list.Add("stale.pdb", "Stale");  // the parse starts the list afresh
    ParseDatabaseList(answer, delimiter, list, log);
    CORVANE_FUZZ_CHECK(list.count() <= kMaxPDBFiles, "the database list is over its size");
    for (const PDBFileEntry& entry : list.entries) {
      CheckUsableName(entry.file, "the database list");
      CORVANE_FUZZ_CHECK(!entry.processed, "a new entry is marked processed");
    }
    PDBFileList fresh;
    ParseDatabaseList(answer, delimiter, fresh, nullptr);
    CORVANE_FUZZ_CHECK(fresh.count() == list.count(), "the database list kept entries from before");
    ++lists;
  }
  if (which == 1 || which == 3) {
    for (const std::string& name : ParseImageList(answer, delimiter, log))
      CheckUsableName(name, "the image list");
    ++lists;
  }
  if (which == 2 || which == 3) {
    for (const DeviceFormsFile& file : ParseFormsList(answer, delimiter, log))
      CheckUsableName(file.file, "the forms list");
    ++lists;
  }
  CORVANE_FUZZ_CHECK(logged.size() <= static_cast<std::size_t>(lists) * (kMaxLoggedLeftOut + 1),
                     "left-out names took " + std::to_string(logged.size()) + " log lines");
  for (const std::string& line : logged)
    for (const char c : line)
      CORVANE_FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F,
                         "a log line holds a control character");
  EndInput();
}

}  // namespace corvane::fuzz
