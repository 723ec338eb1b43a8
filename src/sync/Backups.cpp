#include "sync/Backups.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "sync/DatabaseWork.h"
#include "sync/FileOps.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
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
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (!HasDatabaseExtension(path)) continue;
    if (!StartsWithIgnoringCase(path.filename().string(), prefix)) continue;
    std::error_code timeError;
    const auto time = fs::last_write_time(path, timeError);
    if (timeError) continue;
    found.push_back({time, path});
  }
  if (found.size() <= static_cast<std::size_t>(std::max(keep, 0))) return {};
  // The earliest modification; equal times fall back to the dated names,
  // which sort in time order.
  std::vector<Found> candidates;
  for (const Found& f : found)
    if (f.path != made) candidates.push_back(f);
  if (candidates.empty()) return {};
  const auto oldest = std::min_element(candidates.begin(), candidates.end(), [](const Found& a, const Found& b) {
    return a.time != b.time ? a.time < b.time : a.path.filename() < b.path.filename();
  });
  return RemoveFile(oldest->path) ? oldest->path : fs::path();
}

BackupOutcome Backup(const fs::path& file, const std::string& base, int numBackups,
                     BackupSide side, const fs::path& folder, const LocalTime& now) {
  BackupOutcome out;
  const std::string prefix = BackupPrefix(base, side);
  const fs::path target = folder / BackupFileName(prefix, now);
  if (!CopyFileReplacing(file, target, &out.error)) return out;
  out.made = true;
  out.backup = target;
  out.removed = Rotate(folder, prefix, numBackups, target);
  return out;
}

}  // namespace

BackupOutcome BackupPDB(const fs::path& file, BackupSide side, int numBackups,
                        const fs::path& backupFolder, const LocalTime& now) {
  std::string name;
  if (!ReadDatabaseName(file, &name)) {
    BackupOutcome out;
    out.error = "cannot read the database header of " + file.string();
    return out;
  }
  return Backup(file, MakePDBFilename(name), numBackups, side, backupFolder, now);
}

BackupOutcome BackupFormPDB(const fs::path& file, BackupSide side, int numBackups,
                            const fs::path& backupFolder, const LocalTime& now) {
  std::string name;
  if (!ReadFormsFileName(file, &name)) {
    BackupOutcome out;
    out.error = "cannot read the forms header of " + file.string();
    return out;
  }
  return Backup(file, MakePDBBaseName(name), numBackups, side, backupFolder, now);
}

bool ArchiveDatabase(const fs::path& file, const fs::path& archiveFolder, fs::path* archived,
                     std::string* error) {
  std::string name;
  if (!ReadDatabaseName(file, &name)) {
    if (error) *error = "cannot read the database header of " + file.string();
    return false;
  }
  const fs::path target = archiveFolder / ArchiveFileName(name);
  if (!CopyFileReplacing(file, target, error)) return false;
  if (archived) *archived = target;
  if (!RemoveFile(file)) {
    if (error) *error = "archived " + file.string() + " but cannot remove it";
    return false;
  }
  return true;
}

}  // namespace corvane
