/*
 * Makes dated backup copies of database and forms files in a sync user's "Backup" folder, and
 * archives databases. BackupPDB and BackupFormPDB only read the name from the file's header, then
 * pass a base name to Backup. Backup tries numbered names until the copy lands on a free one, then
 * calls Rotate with the new path. Rotate counts the folder's backups with the same prefix by
 * modification time and removes at most one, using StampAndNumber to order ties by the dated name.
 */
#include "sync/Backups.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "sync/DatabaseWork.h"
#include "base/AtomicCopy.h"
#include "sync/FileOps.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

// Where a backup stands among those of its prefix made in the same second:
// the stamp, and 1 for the first, 2 for "-2" and so on.
std::pair<std::string, long> StampAndNumber(const std::string& fileName, std::size_t prefixSize) {
  // "# YYYY-MM-DD HH-MM-SS", then "-N" for a later backup of that second.
  constexpr std::size_t kStamp = 21;
  // The name minus the prefix and its four-character extension, e.g. "# YYYY-MM-DD HH-MM-SS-3"; a
  // name no longer than prefix plus extension gives an empty string.
  std::string rest = fileName.size() > prefixSize + 4 ? fileName.substr(prefixSize, fileName.size() - prefixSize - 4) : "";
  // A dash right after the 21-character stamp, with something after it, marks a numbered backup:
  // the example gives the stamp and 3. Other names get 1, so the unnumbered first backup of a
  // second sorts before "-2", and "-10" sorts after "-9" because the number compares as a number.
  if (rest.size() > kStamp + 1 && rest[kStamp] == '-')
    return {rest.substr(0, kStamp), std::strtol(rest.c_str() + kStamp + 1, nullptr, 10)};
  return {rest, 1};
}

// Removes the oldest backup with the prefix when there are more than `keep`;
// `made` is never removed.
fs::path Rotate(const fs::path& folder, const std::string& prefix, int keep, const fs::path& made) {
  struct Found {
    fs::file_time_type time;
    fs::path path;
  };
  std::vector<Found> found;
  std::error_code ec;
  // A folder that cannot be opened, or an error partway through, ends the scan with what was found
  // so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (!HasDatabaseExtension(path)) continue;
    if (!StartsWithIgnoringCase(path.filename().string(), prefix)) continue;
    std::error_code timeError;
    const auto time = fs::last_write_time(path, timeError);
    // Files whose time cannot be read are neither counted nor candidates for removal.
    if (timeError) continue;
    found.push_back({time, path});
  }
  // The count includes the copy just made, and a negative keep acts as 0. E.g. keep 3 with four
  // backups found removes one; only one is removed per call.
  if (found.size() <= static_cast<std::size_t>(std::max(keep, 0))) return {};
  // The earliest modification; equal times fall back to the dated names,
  // which sort in time order.
  std::vector<Found> candidates;
  // Leaving out the new copy keeps it even when its time ties with the oldest.
  for (const Found& f : found)
    if (f.path != made) candidates.push_back(f);
  if (candidates.empty()) return {};
  const auto oldest = std::min_element(candidates.begin(), candidates.end(), [&](const Found& a, const Found& b) {
    if (a.time != b.time) return a.time < b.time;
    return StampAndNumber(a.path.filename().string(), prefix.size()) <
           StampAndNumber(b.path.filename().string(), prefix.size());
  });
  // An empty path when the removal fails, so the outcome names only what is really gone.
  return RemoveFile(oldest->path) ? oldest->path : fs::path();
}

BackupOutcome Backup(const fs::path& file, const std::string& base, int numBackups, BackupSide side,
                     const fs::path& folder, const LocalTime& now, const WriteDevice* device) {
  BackupOutcome out;
  const std::string prefix = BackupPrefix(base, side);
  CopyOptions options;
  // With keepExisting an existing name comes back as TargetExists instead of being replaced, which
  // drives the numbered retry below.
  options.keepExisting = true;
  options.targetLinks = LinkRule::Refuse;
  options.device = device;
  // Numbers 1 to 1000 are tried in order, each giving its own name for the same second.
  for (int number = 1; number <= 1000; ++number) {
    const fs::path target = folder / BackupFileName(prefix, now, number);
    switch (CopyFileAtomically(file.string(), target.string(), options, &out.error)) {
      case CopyStatus::TargetExists:
        continue;
      case CopyStatus::Failed:
        return out;
      case CopyStatus::Copied:
        // The error may still hold text from the copies tried on taken names.
        out.error.clear();
        out.made = true;
        out.backup = target;
        // Rotation runs only after a successful copy, so a failed backup never costs an older one.
        out.removed = Rotate(folder, prefix, numBackups, target);
        return out;
    }
  }
  out.error = "every backup name of " + BackupFileName(prefix, now) + " is taken";
  return out;
}

}  // namespace

BackupOutcome BackupPDB(const fs::path& file, BackupSide side, int numBackups,
                        const fs::path& backupFolder, const LocalTime& now, const WriteDevice* device) {
  std::string name;
  if (!ReadDatabaseName(file, &name)) {
    BackupOutcome out;
    out.error = "cannot read the database header of " + file.string();
    return out;
  }
  return Backup(file, MakePDBFilename(name), numBackups, side, backupFolder, now, device);
}

BackupOutcome BackupFormPDB(const fs::path& file, BackupSide side, int numBackups,
                            const fs::path& backupFolder, const LocalTime& now, const WriteDevice* device) {
  std::string name;
  if (!ReadFormsFileName(file, &name)) {
    BackupOutcome out;
    out.error = "cannot read the forms header of " + file.string();
    return out;
  }
  return Backup(file, MakePDBBaseName(name), numBackups, side, backupFolder, now, device);
}

bool ArchiveDatabase(const fs::path& file, const fs::path& archiveFolder, fs::path* archived,
                     std::string* error, const WriteDevice* device) {
  std::string name;
  if (!ReadDatabaseName(file, &name)) {
    if (error) *error = "cannot read the database header of " + file.string();
    return false;
  }
  const fs::path target = archiveFolder / ArchiveFileName(name);
  CopyOptions options;
  options.device = device;
  // The copy replaces an earlier archive; on failure the source is left as it was and `error`
  // holds the copy's reason.
  if (CopyFileAtomically(file.string(), target.string(), options, error) != CopyStatus::Copied) return false;
  // Set before the removal, so a caller still learns where the copy is when the source cannot be
  // removed.
  if (archived) *archived = target;
  if (!RemoveFile(file)) {
    if (error) *error = "archived " + file.string() + " but cannot remove it";
    return false;
  }
  return true;
}

}  // namespace corvane
