// The whole job of `corvane-cli merge FIRST SECOND`: merge two database
// files (FIRST receives changes; SECOND too unless one-way), back up and save
// them, and word what the merge answered: its counters as text or JSON, its
// messages and the command's exit code.
#pragma once

#include <string>
#include <vector>

#include "merge/FileMerge.h"
#include "merge/MergeSummary.h"

namespace corvane::cli {

enum class MergeOutputFormat { Text, Json };

struct MergeFilesOptions {
  bool oneWay = false;     // --one-way: SECOND is read only, never written
  bool noPopups = false;   // --no-popups
  bool noSchema = false;   // --no-schema
  bool noDeletes = false;  // --no-deletes: deletions are not carried over
  bool keepNewer = false;  // --keep-newer: for copies that cannot be merged
  // --dry-run: the merge is run on the files as read and nothing is written
  // or backed up; the output says what each file would receive.
  bool dryRun = false;
  // --prefer first|second: records edited in both copies within the same
  // minute take that copy's version, stamped now, in both files.
  ConflictPreference prefer = ConflictPreference::kNone;
  MergeOutputFormat format = MergeOutputFormat::Text;
  EngineContext* context = nullptr;  // none: a fresh one (defaults, system clock)
};

// Exit codes of the command.
enum MergeExitCode : int {
  kMergeExitOK = 0,       // merged (or the newer copy kept with --keep-newer)
  kMergeExitFailed = 1,   // a file could not be opened, backed up or saved
  kMergeExitRefused = 3,  // different databases or field types; nothing changed
  kMergeExitUsage = 2,    // the two paths name one file
};

struct MergeFilesResult {
  int exitCode = kMergeExitOK;
  // For standard output: the counters (with a dry run, then what each file
  // would receive; with --prefer, the conflicts settled), or nothing on
  // failure.
  std::string output;
  std::string messages;  // for standard error: backups made, refusals, failures
  FileMergeOutcome outcome;
};

MergeFilesResult MergeFiles(const std::string& firstPath, const std::string& secondPath,
                            const MergeFilesOptions& options);

// "name: value" lines of the twelve counters and of the conflicts (records
// edited on both sides within one minute, left as they were), or one JSON
// object of them, "result" and "conflictRecords" (their identities).
std::string FormatMergeCounters(const MultiSyncResults& counts, int result,
                                const std::vector<RecordHeader>& conflicts,
                                MergeOutputFormat format);
// What a merge does to one file, in a few words: "1 record added, 2
// replaced; 1 popup item added; schema replaced", or "nothing".
std::string DescribeMergeSide(const MergeSideSummary& summary);

// "text" or "json"; false for anything else.
bool ParseMergeOutputFormat(const std::string& text, MergeOutputFormat* format);

}  // namespace corvane::cli
