/*
 * A fixed-capacity list of database entries: Add stops at kMaxPDBFiles, and HasDatabase searches
 * it by exact name, front to back.
 */
#include "sync/PDBFileList.h"

namespace corvane {

bool PDBFileList::Add(std::string file, std::string name) {
  if (Full()) return false;
  entries.push_back({std::move(file), std::move(name), false});
  return true;
}

void PDBFileList::ClearProcessed() {
  for (auto& entry : entries) entry.processed = false;
}

bool HasDatabase(const PDBFileList& list, std::string_view name, int* index) {
  for (int i = 0; i < list.count(); ++i)
    if (list.entries[static_cast<std::size_t>(i)].name == name) {
      // index may be null when only presence matters.
      if (index) *index = i;
      return true;
    }
  return false;
}

}  // namespace corvane
