/*
 * Opens two database files in one engine context, can refuse damaged ones, then runs
 * DatabaseMerger and SettleConflicts on their stores. It then chooses what to write. Normally each
 * merged copy goes back to its own path. When the merge refuses the copies and keepNewer is set,
 * the newer copy is written over both paths. A dry run only lists the paths. Otherwise a dated
 * backup is made once per path before any save, and the first failing step ends the call with its
 * status. SyncFiles wraps this for integer flags.
 */
#include "merge/FileMerge.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "merge/Backup.h"
#include "merge/DatabaseMerger.h"
#include "merge/Merge.h"
#include "engine/Database.h"

namespace corvane {
namespace {

// Nobody looks at a merge's databases: they are opened without their view
// (no filter table is built, at the open or after the merge's re-sort).
bool Open(Database& db, const std::string& path, std::vector<std::string>* problems,
          std::string* error) {
  const Result r = db.OpenFile(path, problems, OpenView::kWithoutView);
  if (r.ok()) return true;
  *error = "Cannot open " + path + " (error " + std::to_string(r.code) + ")";
  if (!r.message.empty()) *error += ": " + r.message;
  while (!error->empty() && error->back() == '\n') error->pop_back();
  return false;
}

}  // namespace

FileMergeOutcome MergeDatabaseFiles(const FileMergeRequest& request) {
  FileMergeOutcome out;
  EngineContext fresh;
  // Without a caller's context, a local one is used for this call only.
  EngineContext& context = request.context ? *request.context : fresh;
  auto first = std::make_unique<Database>(context);
  auto second = std::make_unique<Database>(context);
  // The damage check looks at the bytes each open read.
  std::vector<std::string> firstProblems, secondProblems;
  // Problem lists are collected only when damaged files are to be refused.
  const bool check = request.refuseDamaged;
  // The || short-circuits, so the second file is not opened when the first fails, and out.error
  // describes whichever open failed.
  if (!Open(*first, request.firstPath, check ? &firstProblems : nullptr, &out.error) ||
      !Open(*second, request.secondPath, check ? &secondProblems : nullptr, &out.error)) {
    out.status = FileMergeStatus::OpenFailed;
    return out;
  }
  if (request.refuseDamaged) {
    // Only the first damaged file is reported, with its first problem.
    for (const auto& [path, problems] : {std::pair{&request.firstPath, &firstProblems},
                                         std::pair{&request.secondPath, &secondProblems}}) {
      if (problems->empty()) continue;
      out.status = FileMergeStatus::Damaged;
      out.error = *path + " is damaged: " + problems->front() +
                  (problems->size() > 1 ? " (and more; 'check' lists them)" : "");
      return out;
    }
  }

  DatabaseMerger merger(first->Store(), second->Store(), request.twoWay, request.options);
  MergeReport report = merger.Run();
  // Conflicts are settled only when the merge actually ran (result >= 0). A nonzero settled count
  // alone still triggers the recheck and the save.
  if (report.result >= 0)
    out.settled = SettleConflicts(first->Store(), second->Store(), report.conflicts, request.prefer);
  if (report.result == kMergeChanged || out.settled) {
    first->ReCheckFlags(false);
    if (request.twoWay) second->ReCheckFlags(false);
  }
  out.result = report.result;
  out.counts = report.counts;
  out.changes = std::move(report.changes);
  out.conflicts = std::move(report.conflicts);

  // What goes where: the merged copies to their own files, or the newer
  // copy over both.
  std::vector<std::pair<Database*, std::string>> writes;
  if (out.result >= 0) {
    out.status = FileMergeStatus::Merged;
    // Nothing is written when the merge changed nothing, nothing was settled and saveUnchanged is
    // off.
    if (out.result == kMergeUnchanged && out.settled == 0 && !request.saveUnchanged) return out;
    if (request.saveFirst) writes.emplace_back(first.get(), request.firstPath);
    if (request.saveSecond) writes.emplace_back(second.get(), request.secondPath);
  } else if (!request.keepNewer) {
    out.status = FileMergeStatus::Refused;
    // WhichIsNewer answering 1 means the second is newer.
    out.secondIsNewer = WhichIsNewer(first->Store(), second->Store()) == 1;
    return out;
  } else {
    out.status = FileMergeStatus::KeptNewer;
    out.secondIsNewer = WhichIsNewer(first->Store(), second->Store()) == 1;
    Database* winner = out.secondIsNewer ? second.get() : first.get();
    const bool winnerSave = out.secondIsNewer ? request.saveSecond : request.saveFirst;
    const bool otherSave = out.secondIsNewer ? request.saveFirst : request.saveSecond;
    const std::string& winnerPath = out.secondIsNewer ? request.secondPath : request.firstPath;
    const std::string& otherPath = out.secondIsNewer ? request.firstPath : request.secondPath;
    if (winnerSave) writes.emplace_back(winner, winnerPath);
    // The winner's Database is saved under the other copy's path as well, replacing that file with
    // the newer copy.
    if (otherSave) writes.emplace_back(winner, otherPath);
  }

  if (request.dryRun) {
    for (const auto& write : writes) out.wouldWrite.push_back(write.second);
    return out;
  }

  if (request.backup) {
    std::vector<std::string> done;
    for (const auto& [db, path] : writes) {
      // When both writes name one path, that file is backed up only once.
      if (std::find(done.begin(), done.end(), path) != done.end()) continue;
      done.push_back(path);
      std::string backup = MakeDatedBackup(path, context.clock(), &out.error, request.device);
      // An empty backup name means the backup failed, and nothing has been saved yet.
      if (backup.empty()) {
        out.status = FileMergeStatus::BackupFailed;
        return out;
      }
      out.backups.push_back(std::move(backup));
    }
  }

  for (const auto& [db, path] : writes) {
    // A failed save stops the loop. Files saved before it stay written and are listed in
    // out.written.
    if (const Result saved = db->Save(path, request.device); !saved) {
      out.status = FileMergeStatus::SaveFailed;
      out.error = "Cannot save " + path + ": " + saved.message;
      return out;
    }
    out.written.push_back(path);
  }
  return out;
}

// Returns 0 for any open, damage, backup or save failure, and otherwise the merge result. An
// unchanged merge therefore also returns 0, and refused or kept-newer copies return a negative
// result.
int SyncFiles(const std::string& firstPath, const std::string& secondPath, int twoWay,
              int saveFirst, int saveSecond, EngineContext* context) {
  FileMergeRequest request;
  request.firstPath = firstPath;
  request.secondPath = secondPath;
  request.twoWay = twoWay != 0;
  request.saveFirst = saveFirst != 0;
  request.saveSecond = saveSecond != 0;
  request.context = context;
  const FileMergeOutcome out = MergeDatabaseFiles(request);
  switch (out.status) {
    case FileMergeStatus::OpenFailed:
    case FileMergeStatus::Damaged:
    case FileMergeStatus::BackupFailed:
    case FileMergeStatus::SaveFailed:
      return 0;
    default:
      return out.result;
  }
}

}  // namespace corvane
