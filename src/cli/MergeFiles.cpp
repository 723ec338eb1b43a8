#include "cli/MergeFiles.h"

#include "base/AtomicFile.h"
#include "storage/Identity.h"

namespace corvane::cli {
namespace {

std::string MismatchText(int result) {
  return result == kMergeDifferentFieldTypes ? "have different field types"
                                             : "are not copies of the same database";
}

}  // namespace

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
    out += "\"conflicts\": " + std::to_string(conflicts.size()) + ", \"conflictRecords\": [";
    for (std::size_t i = 0; i < conflicts.size(); ++i) {
      // The identity text is hexadecimal digits and punctuation only.
      out += (i ? ", \"" : "\"") + RowHeaderToText(conflicts[i], true) + "\"";
    }
    out += "], \"result\": " + std::to_string(result) + "}\n";
    return out;
  }
  for (const auto& counter : kMultiSyncCounters) {
    out += counter.name;
    out += ": " + std::to_string(counts.*counter.member) + "\n";
  }
  out += "conflicts: " + std::to_string(conflicts.size()) + "\n";
  return out;
}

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

MergeFilesResult MergeFiles(const std::string& firstPath, const std::string& secondPath,
                            const MergeFilesOptions& options) {
  FileMergeRequest request;
  request.firstPath = firstPath;
  request.secondPath = secondPath;
  request.twoWay = !options.oneWay;
  request.saveFirst = true;
  request.saveSecond = !options.oneWay;
  request.options.deleteFromFirst = options.noDeletes ? 0 : 1;
  request.options.deleteFromSecond = options.noDeletes ? 0 : 1;
  request.options.mergePopups = options.noPopups ? 0 : 1;
  request.options.mergeSchema = options.noSchema ? 0 : 1;
  request.keepNewer = options.keepNewer;
  request.backup = true;
  request.context = options.context;

  request.saveUnchanged = false;
  request.refuseDamaged = true;

  MergeFilesResult result;
  if (IsSameFile(firstPath, secondPath)) {
    result.messages += firstPath + " and " + secondPath +
                       " are the same file; a merge needs two copies. Nothing was changed.\n";
    result.exitCode = kMergeExitUsage;
    return result;
  }
  result.outcome = MergeDatabaseFiles(request);
  const FileMergeOutcome& out = result.outcome;
  for (const auto& backup : out.backups) result.messages += "Backed up to " + backup + "\n";

  switch (out.status) {
    case FileMergeStatus::Merged:
      result.exitCode = kMergeExitOK;
      break;
    case FileMergeStatus::KeptNewer: {
      const std::string& kept = out.secondIsNewer ? secondPath : firstPath;
      result.messages += firstPath + " and " + secondPath + " " + MismatchText(out.result) +
                         "; kept the newer copy, " + kept +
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
      for (const auto& path : out.written) result.messages += "Saved " + path + " before the failure.\n";
      if (out.written.empty()) result.messages += "Nothing was changed.\n";
      result.exitCode = kMergeExitFailed;
      return result;
  }
  if (out.status == FileMergeStatus::Merged && out.result == kMergeUnchanged)
    result.messages += "The copies already agree; neither file was written.\n";
  if (!out.conflicts.empty())
    result.messages += std::to_string(out.conflicts.size()) +
                       (out.conflicts.size() == 1 ? " record was" : " records were") +
                       " edited in both copies within the same minute and kept as they are; "
                       "the copies still differ there.\n";
  result.output = FormatMergeCounters(out.counts, out.result, out.conflicts, options.format);
  return result;
}

}  // namespace corvane::cli
