// One fuzz input as what the simulated handheld is sent: the first byte
// chooses (bit 0) between an upload's body and the name of a file asked
// for; the rest is the body or the name. The simulator's folder holds a
// database, a forms file and an image before each input.
//
// An upload that is refused leaves the folder as it was; one that is
// stored lands under a plain file name with exactly the bytes sent, and
// the same upload again replaces that file. A name served is a file of the
// folder or of its images.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzScratch.h"
#include "FuzzSetup.h"
#include "SimulatorFolder.h"
#include "forms/FormPDB.h"
#include "platform/SafeFile.h"
#include "storage/CorvanePDB.h"

namespace corvane::fuzz {

// Every file under `folder` with its bytes, by path relative to it.
inline std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::string bytes;
    CORVANE_FUZZ_CHECK(ReadFileContents(entry.path(), 16u << 20, bytes, nullptr),
                       "cannot read " + entry.path().string());
    files.emplace(std::filesystem::relative(entry.path(), folder).string(), std::move(bytes));
  }
  return files;
}

// The simulator's folder as each input finds it, built once per process.
inline const std::map<std::string, std::string>& SimulatorFolderStart(const ScratchDir& dir) {
  static const std::map<std::string, std::string> start = [&dir] {
    const std::filesystem::path folder = dir.File("start");
    std::filesystem::create_directories(folder / "images");
    CorvanePDB db;
    db.SetDatabaseName("Existing");
    MasterRecord& m = db.GetMasterRecord();
    m.Fields[0].fieldtype = kFieldText;
    m.Fields[0].sizealloc = 20;
    SetFixedText(m.Fields[0].fieldname, "Name");
    db.SetFileName((folder / "Existing.PDB").string());
    CORVANE_FUZZ_CHECK(db.Save(db.GetFileName()) == kFileOK, "cannot write the simulator's database");
    FormPDB forms;
    forms.SetDatabaseName("Existing Forms");
    forms.SetFileName((folder / "Existing_Forms.PDB").string());
    CORVANE_FUZZ_CHECK(forms.Save(forms.GetFileName()) == 1, "cannot write the simulator's forms file");
    std::string error;
    CORVANE_FUZZ_CHECK(ReplaceFileContents(folder / "images" / "photo.jpg", "image bytes", &error), error);
    auto files = FolderContents(folder);
    std::filesystem::remove_all(folder);
    return files;
  }();
  return start;
}

inline void CheckUpload(const std::filesystem::path& folder, std::string_view body) {
  const auto before = FolderContents(folder);
  std::string stored, error;
  if (!sim::StoreUpload(folder, body, &stored, &error)) {
    CORVANE_FUZZ_CHECK(!error.empty(), "a refused upload says nothing");
    CORVANE_FUZZ_CHECK(FolderContents(folder) == before, "a refused upload changed the folder");
    return;
  }
  CORVANE_FUZZ_CHECK(sim::IsPlainName(stored), "an upload was stored as \"" + stored + "\"");
  auto after = FolderContents(folder);
  CORVANE_FUZZ_CHECK(after.contains(stored) && after.at(stored) == body, "the upload was not stored whole");
  after.erase(stored);
  auto others = before;
  others.erase(stored);
  CORVANE_FUZZ_CHECK(after == others, "an upload changed another file");
  std::string again;
  CORVANE_FUZZ_CHECK(sim::StoreUpload(folder, body, &again, &error), "the same upload was refused: " + error);
  CORVANE_FUZZ_CHECK(again == stored, "the same upload went to another file");
}

inline void CheckServedName(const std::filesystem::path& folder, std::string_view name) {
  const auto served = sim::FindServedFile(folder, name);
  if (!served) return;
  CORVANE_FUZZ_CHECK(sim::IsPlainName(name), "a name with a folder part was served");
  CORVANE_FUZZ_CHECK(served->parent_path() == folder || served->parent_path() == folder / "images",
                     "a file outside the folder was served: " + served->string());
}

inline void RunSimulatorUpload(std::span<const std::uint8_t> data) {
  StartInput();
  if (data.empty()) return;
  const ScratchDir& dir = ScratchDir::Get();
  const auto& start = SimulatorFolderStart(dir);
  dir.Clear();
  const std::filesystem::path folder = dir.File("device");
  std::filesystem::create_directories(folder / "images");
  // Written plainly: the folder is the fuzzer's own.
  for (const auto& [name, bytes] : start)
    dir.Write("device/" + name, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  const std::string_view rest(reinterpret_cast<const char*>(data.data()) + 1, data.size() - 1);
  if (data[0] & 1) CheckServedName(folder, rest);
  else CheckUpload(folder, rest);
  EndInput();
}

}  // namespace corvane::fuzz
