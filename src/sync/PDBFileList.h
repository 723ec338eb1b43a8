// A list of up to 300 database files: the files on a device (filled from
// its database list) or in a desktop folder. Names and paths are engine
// text (Windows-1252).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

inline constexpr int kMaxPDBFiles = 300;

struct PDBFileEntry {
  // Device list: the file's name with extension; desktop list: its full path.
  std::string file;
  // The database name ("other file" in an install folder for a file that is
  // neither a database nor a forms file).
  std::string name;
  // Set by the session once the entry has been dealt with.
  bool processed = false;
};

struct PDBFileList {
  std::vector<PDBFileEntry> entries;  // never more than kMaxPDBFiles
  // The database names of entries left out for their file's name.
  std::vector<std::string> leftOut;

  int count() const { return static_cast<int>(entries.size()); }
  bool Full() const { return entries.size() >= static_cast<std::size_t>(kMaxPDBFiles); }
  // Appends an entry; false (nothing stored) when the list is full.
  bool Add(std::string file, std::string name);
  void Clear() {
    entries.clear();
    leftOut.clear();
  }
  void ClearProcessed();
};

// The first entry whose database name equals `name` exactly: true and its
// index, or false.
bool HasDatabase(const PDBFileList& list, std::string_view name, int* index);

}  // namespace corvane
