/*
 * Builds the lists of database files that a session works from. A folder's files with the database
 * extension are gathered and sorted, then each is read for the name in its header. A desktop list
 * keeps only files whose header gives a database name. An install list keeps every such file,
 * classed as a database, a forms file or another file. Both lists stop at kMaxSyncFiles entries.
 * FindDatabase and HasUserFiles search a list by name and look only at Database entries.
 */
#include "sync/SyncFileList.h"

#include <algorithm>

#include "sync/DatabaseWork.h"
#include "sync/FileOps.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

// A folder that cannot be opened, or a failed step of the walk, ends it quietly with the files
// found so far, which may be none.
std::vector<fs::path> FilesWithDatabaseExtension(const fs::path& folder, bool followLinks) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kindError;
    // Without followLinks a link is skipped before its kind is read, so its target is never
    // opened. A kind that cannot be read counts as false, so the next check skips that entry.
    if (!followLinks && it->is_symlink(kindError)) continue;
    if (!it->is_regular_file(kindError)) continue;
    if (HasDatabaseExtension(it->path())) files.push_back(it->path());
  }
  // All paths share the folder, so sorting them gives file-name order.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

SyncFileList ReadDesktopFiles(const fs::path& folder, bool followLinks) {
  SyncFileList list;
  for (const fs::path& file : FilesWithDatabaseExtension(folder, followLinks)) {
    // The cap counts entries kept, so files whose header cannot be read do not use up a place.
    if (list.size() == kMaxSyncFiles) break;
    std::string name;
    if (ReadDatabaseName(file, &name)) list.push_back({file, name, SyncFileKind::Database, false});
  }
  return list;
}

SyncFileList ReadInstallFiles(const fs::path& folder) {
  SyncFileList list;
  for (const fs::path& file : FilesWithDatabaseExtension(folder, true)) {
    if (list.size() == kMaxSyncFiles) break;
    // Each file starts out as "other file". It becomes a database when its database header reads,
    // and a forms file only when that fails.
    SyncFileEntry entry{file, "other file", SyncFileKind::Other, false};
    std::string name;
    if (ReadDatabaseName(file, &name)) {
      entry.name = name;
      entry.kind = SyncFileKind::Database;
    } else if (ReadFormsFileName(file, &name)) {
      entry.name = name;
      entry.kind = SyncFileKind::Forms;
    }
    list.push_back(std::move(entry));
  }
  return list;
}

// Compares exactly, with case. Forms and other entries never match, even under the same name.
int FindDatabase(const SyncFileList& list, std::string_view name) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].kind == SyncFileKind::Database && list[i].name == name) return static_cast<int>(i);
  return -1;
}

// False for an empty list, and for a list that holds only built-in names.
bool HasUserFiles(const SyncFileList& list, const std::vector<std::string>& builtIn) {
  return std::any_of(list.begin(), list.end(), [&](const SyncFileEntry& e) {
    return e.kind == SyncFileKind::Database &&
           std::find(builtIn.begin(), builtIn.end(), e.name) == builtIn.end();
  });
}

// A volume gets ReadDesktopFiles with links followed (its default), so forms and other files are
// left out.
SyncFileList WaitingInstallFiles(const std::filesystem::path& folder, bool volume) {
  return volume ? ReadDesktopFiles(folder) : ReadInstallFiles(folder);
}

}  // namespace corvane
