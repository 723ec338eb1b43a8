/*
 * Runs the merge command and words its answer. MergeFiles turns the command-line options into a
 * FileMergeRequest, refuses two paths that name one file, calls MergeDatabaseFiles and maps the
 * outcome's status to an exit code and to standard-error messages. Standard output starts with
 * FormatMergeCounters. A dry run or a conflict preference extends it with the settled count and
 * with DryRunOutput's per-file description. In JSON this means reopening the counters' object, so
 * that function's exact ending matters. DescribeMergeSide words one side's summary for the dry-run
 * text, and ParseMergeOutputFormat maps the format word.
 */
#include "cli/MergeFiles.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/AtomicFile.h"
#include "storage/Identity.h"

namespace corvane::cli {
namespace {

// Picks the noun by the count: Count(1, "record", "records") gives "1 record", 3 gives "3
// records", and 0 takes the plural, "0 records".
std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The dry run's part of the output: what each file would receive.
std::string DryRunOutput(const FileMergeOutcome& out, const std::string& firstPath,
                         const std::string& secondPath, MergeOutputFormat format) {
  // FIRST then SECOND, in that order in both formats; the pointers refer to the caller's path
  // strings, which outlive this call.
  const std::pair<const std::string*, MergeSide> sides[] = {{&firstPath, MergeSide::First},
                                                            {&secondPath, MergeSide::Second}};
  // True when the path appears in out.wouldWrite, compared as exact strings against the paths the
  // caller gave.
  auto written = [&](const std::string& path) {
    return std::find(out.wouldWrite.begin(), out.wouldWrite.end(), path) != out.wouldWrite.end();
  };
  // JSON form: an array of two objects, each with file, side, written, one key per entry of
  // kMergeSideCounters and schemaReplaced.
  if (format == MergeOutputFormat::Json) {
    nlohmann::json files = nlohmann::json::array();
    for (const auto& [path, side] : sides) {
      const MergeSideSummary s = SummarizeMergeSide(out.changes, side);
      nlohmann::json file{{"file", *path}, {"side", side == MergeSide::First ? "first" : "second"},
                          {"written", written(*path)}};
      // c.member is a pointer to a MergeSideSummary member, so each table entry adds one key named
      // c.name with that count.
      for (const MergeSideCounter& c : kMergeSideCounters) file[c.name] = s.*c.member;
      file["schemaReplaced"] = s.schemaReplaced;
      files.push_back(file);
    }
    // No indentation (-1) keeps the array on one line; the replace handler puts U+FFFD for invalid
    // UTF-8 in a path instead of throwing.
    return files.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  // Text form: this header, then one line per side, e.g. "FIRST a.pdb: would be written: 2 records
  // added".
  std::string text = "dryRun: nothing was written\n";
  for (const auto& [path, side] : sides) {
    const MergeSideSummary s = SummarizeMergeSide(out.changes, side);
    text += std::string(side == MergeSide::First ? "FIRST " : "SECOND ") + *path + ": " +
            (written(*path) ? "would be written: " : "would not be written: ") + DescribeMergeSide(s) + "\n";
  }
  return text;
}

// Only kMergeDifferentFieldTypes gets its own wording; every other result code is worded as two
// different databases.
std::string MismatchText(int result) {
  return result == kMergeDifferentFieldTypes ? "have different field types"
                                             : "are not copies of the same database";
}

}  // namespace

// The JSON is built by hand: each counter is followed by ", ", so the conflicts key always comes
// next without a stray comma. It ends with exactly "}\n", which MergeFiles trims to add keys. The
// text form has neither result nor conflict identities.
std::string FormatMergeCounters(const MultiSyncResults& counts, int result,
                                const std::vector<RecordHeader>& conflicts,
                                MergeOutputFormat format) {
  std::string out;
  if (format == MergeOutputFormat::Json) {
    out = "{";
    for (const auto& counter : kMultiSyncCounters) {
      out += "\"";
      out += counter.name;
      out += "\": " + std::to_string(counts.*counter.member) + ", ";
    }
    // Each conflict's identity is quoted without escaping, which the comment below accounts for.
    out += "\"conflicts\": " + std::to_string(conflicts.size()) + ", \"conflictRecords\": [";
    for (std::size_t i = 0; i < conflicts.size(); ++i) {
      // The identity text is hexadecimal digits and punctuation only.
      out += (i ? ", \"" : "\"") + RowHeaderToText(conflicts[i], true) + "\"";
    }
    out += "], \"result\": " + std::to_string(result) + "}\n";
    return out;
  }
  // One "name: value" line per counter in table order, then the conflicts count.
  for (const auto& counter : kMultiSyncCounters) {
    out += counter.name;
    out += ": " + std::to_string(counts.*counter.member) + "\n";
  }
  out += "conflicts: " + std::to_string(conflicts.size()) + "\n";
  return out;
}

// Non-zero counts are collected in two groups, records and popups. Only the first entry of a group
// carries the noun when it is an add, so the rest read after it ("1 record added, 2 replaced").
// When nothing was added, recordsDeleted 3 alone gives "3 deleted". Items are joined by ", " and
// groups by "; ".
std::string DescribeMergeSide(const MergeSideSummary& s) {
  std::vector<std::string> records, popups;
  if (s.recordsAdded) records.push_back(Count(s.recordsAdded, "record added", "records added"));
  if (s.recordsReplaced) records.push_back(std::to_string(s.recordsReplaced) + " replaced");
  if (s.recordsDeleted) records.push_back(std::to_string(s.recordsDeleted) + " deleted");
  if (s.recordsRestored) records.push_back(std::to_string(s.recordsRestored) + " put back");
  if (s.recordsNotAdded) records.push_back(std::to_string(s.recordsNotAdded) + " not added (the file is full)");
  if (s.popupsAdded) popups.push_back(Count(s.popupsAdded, "popup item added", "popup items added"));
  if (s.popupsReplaced) popups.push_back(std::to_string(s.popupsReplaced) + " replaced");
  if (s.popupsDeleted) popups.push_back(std::to_string(s.popupsDeleted) + " deleted");
  if (s.popupsRestored) popups.push_back(std::to_string(s.popupsRestored) + " put back");
  if (s.popupsNotAdded) popups.push_back(std::to_string(s.popupsNotAdded) + " not added (the list is full)");
  // All counts zero and no schema change is the only way to get "nothing"; past this line the text
  // is never empty.
  if (records.empty() && popups.empty() && !s.schemaReplaced) return "nothing";
  auto join = [](const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : ", ") + p;
    return text;
  };
  std::string text = join(records);
  // A separator only follows earlier text: popupsAdded 2 alone gives "2 popup items added" with no
  // leading "; ".
  if (!popups.empty()) text += (text.empty() ? "" : "; ") + join(popups);
  if (s.schemaReplaced) text += (text.empty() ? "" : "; ") + std::string("schema replaced");
  return text;
}

// Exact, case-sensitive match; on false *format is left as it was.
bool ParseMergeOutputFormat(const std::string& text, MergeOutputFormat* format) {
  if (text == "text") {
    *format = MergeOutputFormat::Text;
  } else if (text == "json") {
    *format = MergeOutputFormat::Json;
  } else {
    return false;
  }
  return true;
}

// FIRST is always saved; SECOND is merged into and saved only without --one-way.
MergeFilesResult MergeFiles(const std::string& firstPath, const std::string& secondPath,
                            const MergeFilesOptions& options) {
  FileMergeRequest request;
  request.firstPath = firstPath;
  request.secondPath = secondPath;
  request.twoWay = !options.oneWay;
  request.saveFirst = true;
  request.saveSecond = !options.oneWay;
  // The merge options take 0 or 1; --no-deletes turns deletion off in both directions at once.
  request.options.deleteFromFirst = options.noDeletes ? 0 : 1;
  request.options.deleteFromSecond = options.noDeletes ? 0 : 1;
  request.options.mergePopups = options.noPopups ? 0 : 1;
  request.options.mergeSchema = options.noSchema ? 0 : 1;
  request.keepNewer = options.keepNewer;
  request.backup = true;
  request.dryRun = options.dryRun;
  request.prefer = options.prefer;
  request.context = options.context;

  // Files the merge leaves as they were are not saved again, and damaged files are refused.
  request.saveUnchanged = false;
  request.refuseDamaged = true;

  MergeFilesResult result;
  // Two names of one file are caught before MergeDatabaseFiles runs; output stays empty and the
  // exit code is the usage one, 2.
  if (IsSameFile(firstPath, secondPath)) {
    result.messages += firstPath + " and " + secondPath +
                       " are the same file; a merge needs two copies. Nothing was changed.\n";
    result.exitCode = kMergeExitUsage;
    return result;
  }
  result.outcome = MergeDatabaseFiles(request);
  const FileMergeOutcome& out = result.outcome;
  // Backups are reported before the status is looked at, so a failure after a backup still names
  // the backup file.
  for (const auto& backup : out.backups) result.messages += "Backed up to " + backup + "\n";

  // Only the failures below return early with empty output; Refused breaks and still prints the
  // counters with exit code 3.
  switch (out.status) {
    case FileMergeStatus::Merged:
      result.exitCode = kMergeExitOK;
      break;
    case FileMergeStatus::KeptNewer: {
      // secondIsNewer picks which path is named as kept; with --one-way only FIRST receives it.
      const std::string& kept = out.secondIsNewer ? secondPath : firstPath;
      result.messages += firstPath + " and " + secondPath + " " + MismatchText(out.result) +
                         (options.dryRun ? "; would keep the newer copy, " : "; kept the newer copy, ") + kept +
                         (options.oneWay ? ", in " + firstPath : std::string(", in both files")) +
                         ".\n";
      result.exitCode = kMergeExitOK;
      break;
    }
    case FileMergeStatus::Refused:
      result.messages += firstPath + " and " + secondPath + " " + MismatchText(out.result) +
                         "; nothing was changed (--keep-newer keeps the newer copy).\n";
      result.exitCode = kMergeExitRefused;
      break;
    case FileMergeStatus::OpenFailed:
    case FileMergeStatus::Damaged:
    case FileMergeStatus::BackupFailed:
      result.messages += out.error + "; nothing was changed.\n";
      result.exitCode = kMergeExitFailed;
      return result;
    case FileMergeStatus::SaveFailed:
      result.messages += out.error + "\n";
      // SECOND's save can fail after FIRST was saved; each path in out.written is named so the
      // user knows which file changed.
      for (const auto& path : out.written) result.messages += "Saved " + path + " before the failure.\n";
      if (out.written.empty()) result.messages += "Nothing was changed.\n";
      result.exitCode = kMergeExitFailed;
      return result;
  }
  // Settled conflicts count as a change even when the merge result itself is unchanged, since they
  // are stamped now in both files.
  const bool changesNothing = out.result == kMergeUnchanged && out.settled == 0;
  if (out.status == FileMergeStatus::Merged && changesNothing)
    result.messages += "The copies already agree; neither file was written.\n";
  // Conflicts not settled by --prefer: 3 conflicts with 2 settled leave 1.
  const std::size_t left = out.conflicts.size() - out.settled;
  if (out.settled)
    result.messages += Count(out.settled, "record", "records") + " edited in both copies within the same minute " +
                       (options.dryRun ? "would take " : "took ") +
                       (options.prefer == ConflictPreference::kFirst ? "FIRST" : "SECOND") +
                       "'s version, stamped now, in both files.\n";
  if (left)
    result.messages += std::to_string(left) + (left == 1 ? " record was" : " records were") +
                       " edited in both copies within the same minute and kept as they are; "
                       "the copies still differ there (--prefer first|second settles them).\n";
  if (options.dryRun) result.messages += "Dry run: no file was written and no backup made.\n";
  result.output = FormatMergeCounters(out.counts, out.result, out.conflicts, options.format);
  // Only a dry run or --prefer add anything after the counters.
  const bool extra = options.dryRun || options.prefer != ConflictPreference::kNone;
  if (!extra) return result;
  // JSON: the last two characters of FormatMergeCounters' output are cut off so the extra keys go
  // into the same object, which is then closed again.
  if (options.format == MergeOutputFormat::Json) {
    // The counters' object, with the settled conflicts and the dry run's
    // files added at its end.
    result.output.resize(result.output.size() - 2);  // "}\n"
    // "settled" appears only with --prefer, even when it is 0.
    if (options.prefer != ConflictPreference::kNone) result.output += ", \"settled\": " + std::to_string(out.settled);
    // The files array comes from DryRunOutput in JSON form, placed as the value of "files".
    if (options.dryRun)
      result.output += ", \"dryRun\": true, \"files\": " + DryRunOutput(out, firstPath, secondPath, options.format);
    result.output += "}\n";
    return result;
  }
  // Text: a "settled: N" line, then the dry-run block with its "dryRun: nothing was written"
  // header.
  if (options.prefer != ConflictPreference::kNone) result.output += "settled: " + std::to_string(out.settled) + "\n";
  if (options.dryRun) result.output += DryRunOutput(out, firstPath, secondPath, options.format);
  return result;
}

}  // namespace corvane::cli
