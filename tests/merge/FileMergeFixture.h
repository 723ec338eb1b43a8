// Two copies of one database saved as files, for the tests of merging
// files (the merge's own file level and the merge command's job).
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TwoDevices.h"
#include "base/AtomicFile.h"

namespace corvane::mergetest {

class FileMerge : public TwoDevices {
 protected:
  // The handheld and desktop copies as files, after the steps.
  void SaveBoth(const std::vector<Step>& steps) {
    Apply(steps);
    hhPath = dir_.Path("Inventory.HH");
    dtPath = dir_.Path("Inventory.PDB");
    handheld->SetFileName(hhPath);
    desktop->SetFileName(dtPath);
    ASSERT_EQ(handheld->Save(handheld->GetFileName()), kFileOK);
    ASSERT_EQ(desktop->Save(desktop->GetFileName()), kFileOK);
  }
  static Bytes Read(const std::string& path) {
    Bytes bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
  }
  std::string NamesIn(const std::string& path) {
    CorvanePDB db(&clock_.ids());
    if (db.OpenFile(path) != kFileOK) return "<cannot open>";
    return Names(db);
  }
  std::vector<std::string> Backups() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(hhPath).parent_path()))
      if (entry.path().extension() == ".bak") found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }

  std::string hhPath, dtPath;
};

}  // namespace corvane::mergetest
