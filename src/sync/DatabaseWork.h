// Every call a sync session makes into the database engine and the merge.
//
// A session may run on a worker thread while windows use the engine on
// their own documents: the calls here open their own database objects in
// the session's engine context (its clock, formats and identities) and
// share nothing with anyone else.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "merge/MergeTypes.h"
#include "sync/SyncSessionTypes.h"

namespace corvane {

class EngineContext;
class WriteDevice;

// The database name from the header of a database file, as UTF-8 (the
// header holds Windows-1252); false when the header cannot be read or is
// not a database's.
bool ReadDatabaseName(const std::filesystem::path& file, std::string* name);
// The name in a forms file's header, as UTF-8; false when it is not a forms file.
bool ReadFormsFileName(const std::filesystem::path& file, std::string* name);

// True when the file is a database the engine opens; `why` says what is
// wrong otherwise.
bool IsSoundDatabase(const std::filesystem::path& file, std::string* why);

struct SyncMergeOutcome {
  bool ok = false;  // both opened and both saved (or, for a preview, merged)
  int result = kMergeUnchanged;
  MultiSyncResults counts{};
  MergeEffects effects{};
  // Records edited on both sides within the same minute, left as they
  // were (the handheld copy's headers); the log names each.
  std::vector<RecordHeader> conflicts;
  std::string error;
};

// Merges the handheld copy (first) with the desktop copy (second) in both
// directions and saves both; copies that cannot be merged leave the one
// with the newer schema in both files.
// `device` writes both files (none: the system's).
SyncMergeOutcome MergeForSync(const std::filesystem::path& handheld,
                              const std::filesystem::path& desktop, EngineContext& context,
                              const WriteDevice* device = nullptr);

// The same merge on the same two files, saving neither: what MergeForSync
// would do to them.
SyncMergeOutcome PreviewMergeForSync(const std::filesystem::path& handheld,
                                     const std::filesystem::path& desktop, EngineContext& context);

// Removes every record of the file without logging the deletions, so that
// the next merge does not carry them to the other side; saves it in place.
bool EmptyDatabaseFile(const std::filesystem::path& file, EngineContext& context,
                       std::string* error);

}  // namespace corvane
