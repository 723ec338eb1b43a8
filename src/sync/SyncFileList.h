// Lists of database files: those of a desktop folder, of an install folder
// and of a device. Each entry carries a processed flag that the session sets
// once it has dealt with the database.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// No list holds more entries; the rest of a folder is left alone.
inline constexpr std::size_t kMaxSyncFiles = 300;

enum class SyncFileKind { Database, Forms, Other };

struct SyncFileEntry {
  std::filesystem::path file;  // full path (desktop, volume) or the device's file name
  std::string name;            // database name (UTF-8); "other file" for other files
  SyncFileKind kind = SyncFileKind::Database;
  bool processed = false;
};

using SyncFileList = std::vector<SyncFileEntry>;

// The database files of a folder (extension "PDB" or "pdb", header readable),
// named by their headers, in file-name order. Without `followLinks` a
// symbolic link is left out unread (a device's volume).
SyncFileList ReadDesktopFiles(const std::filesystem::path& folder, bool followLinks = true);
// Every file of a folder with that extension: databases, forms files and
// other files, in file-name order.
SyncFileList ReadInstallFiles(const std::filesystem::path& folder);

// The files a session installs from the user's "Install" folder: every
// file for the network, the databases for a volume.
SyncFileList WaitingInstallFiles(const std::filesystem::path& folder, bool volume);

// The index of the first entry with the database name (exact), or -1.
int FindDatabase(const SyncFileList& list, std::string_view name);

// Whether the list holds a database whose name is none of `builtIn`, the
// databases the handheld application installs by itself.
bool HasUserFiles(const SyncFileList& list, const std::vector<std::string>& builtIn);

}  // namespace corvane
