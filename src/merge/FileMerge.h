// Merging two database files: open both, merge, save, and the file-level
// rules for copies that cannot be merged.
#pragma once

#include <string>
#include <vector>

#include "merge/Conflicts.h"
#include "merge/MergeTypes.h"
#include "engine/EngineContext.h"
#include "base/AtomicFile.h"

namespace corvane {

enum class FileMergeStatus {
  Merged,      // merged and saved as asked
  Refused,     // different databases or field types; nothing written
  KeptNewer,   // different databases or field types; the newer copy written
  OpenFailed,  // a file could not be opened; nothing written
  Damaged,     // a file is damaged (refuseDamaged); nothing written
  BackupFailed,  // a backup could not be made; nothing written
  SaveFailed,  // a save failed; the files before it in `written` were saved
};

struct FileMergeRequest {
  std::string firstPath;
  std::string secondPath;
  bool twoWay = true;
  bool saveFirst = true;
  bool saveSecond = true;
  MultiSyncOptions options = MultiSyncOptions::All();
  // For copies that cannot be merged: write the copy with the newer schema
  // (the second when equal) over the files whose save flag is set; when
  // false nothing is written.
  bool keepNewer = true;
  // Make a dated backup of each file before it is overwritten.
  bool backup = false;
  // Save the files after a merge that changed nothing (only the sync
  // bookkeeping moved on). When false such a merge writes neither file and
  // makes no backups.
  bool saveUnchanged = true;
  // Refuse to merge a file that the structural check finds damaged, so
  // that its damage is not written into both files.
  bool refuseDamaged = false;
  // The context the databases are opened in (formats, clock, identities);
  // none: a fresh one with the defaults and the system clock.
  EngineContext* context = nullptr;
  // The write of every backup and saved file; none: the system's. Tests
  // give one that fails part way, as a full disk does.
  const WriteDevice* device = nullptr;
  // Records edited on both sides within the same minute: with kFirst or
  // kSecond that copy's version is stamped now and written into both
  // copies after the merge (SettleConflicts), so the copies agree.
  ConflictPreference prefer = ConflictPreference::kNone;
  // Everything the merge does, on the databases as read, and nothing
  // written: no backup is made and no file saved. The outcome says what
  // would be written (wouldWrite) and what the merge changed in each copy
  // (changes, counts; MergeSummary.h sums them per file); `written` and
  // `backups` stay empty. The same merge runs as without it, so the
  // answer cannot differ from what the real merge then does.
  bool dryRun = false;
};

struct FileMergeOutcome {
  FileMergeStatus status = FileMergeStatus::OpenFailed;
  int result = kMergeUnchanged;  // the merge's result; 0 when a file could not be opened
  MultiSyncResults counts{};
  std::vector<MergeChange> changes;
  // Edited on both sides in one minute (the headers are the first's as
  // found; with `prefer` they were settled, see `settled`).
  std::vector<RecordHeader> conflicts;
  std::size_t settled = 0;           // conflicts settled by `prefer`
  bool secondIsNewer = false;        // for -1 and -2: which copy is kept
  std::vector<std::string> written;  // files saved, in order
  std::vector<std::string> backups;  // backup copies made
  // With dryRun: the files a real run would save, in order (a real run
  // makes a backup of each first when asked).
  std::vector<std::string> wouldWrite;
  std::string error;                 // why the job stopped
};

FileMergeOutcome MergeDatabaseFiles(const FileMergeRequest& request);

// Opens both files, merges them with every option on and saves them: after
// a merge (result 1 or 0) each file whose flag is set; for different
// databases (-1) or field types (-2) the copy with the newer schema over
// both flagged files. Returns the merge result, or 0 when a file cannot be
// opened (nothing is saved) or a save fails.
int SyncFiles(const std::string& firstPath, const std::string& secondPath, int twoWay,
              int saveFirst, int saveSecond, EngineContext* context = nullptr);

}  // namespace corvane
