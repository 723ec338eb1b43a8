/*
 * Collects the backups of one database file and returns them newest first. Backups taken before a
 * merge are found beside the file as its name, a dot, a stamp and ".bak". Sync backups carry a
 * desktop or handheld prefix followed by "# " and a stamp, and are searched in a "Backup" folder
 * beside the file and in the given folders, each distinct folder once. Names whose stamp does not
 * parse are skipped. Every match is then opened to record its record count or what stops it being
 * read.
 */
#include "sync/BackupHistory.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "engine/EngineContext.h"
#include "storage/CorvanePDB.h"
#include "sync/DatabaseWork.h"
#include "sync/FileOps.h"
#include "sync/SyncNames.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects digits already checked by AllDigits; callers pass at most four, so the sum stays small.
int Number(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

// "-N" after a stamp: N (from 2), or 1 when `rest` is empty; 0 when it is
// anything else.
int Sequence(std::string_view rest) {
  // An empty rest gives 1, "-2" to "-9999" give that number, and "-0", "-1" or any longer or other
  // suffix give 0, which the parsers reject.
  if (rest.empty()) return 1;
  if (rest.size() < 2 || rest.size() > 5 || rest[0] != '-' || !AllDigits(rest.substr(1))) return 0;
  const int n = Number(rest.substr(1));
  return n >= 2 ? n : 0;
}

bool PlausibleTime(const LocalTime& t) {
  // Checks ranges only, so a 31st of February passes and a second of 60 is accepted.
  return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour <= 23 &&
         t.minute <= 59 && t.second <= 60;
}

// "YYYYMMDD-HHMMSS[-N]" of a backup made before a merge.
bool ParseMergeStamp(std::string_view text, LocalTime& t, int& sequence) {
  // Needs eight digits, a dash and six digits; anything after the first 15 characters must be
  // empty or a valid "-N" suffix.
  if (text.size() < 15 || text[8] != '-' || !AllDigits(text.substr(0, 8)) || !AllDigits(text.substr(9, 6)))
    return false;
  t.year = Number(text.substr(0, 4));
  t.month = Number(text.substr(4, 2));
  t.day = Number(text.substr(6, 2));
  t.hour = Number(text.substr(9, 2));
  t.minute = Number(text.substr(11, 2));
  t.second = Number(text.substr(13, 2));
  sequence = Sequence(text.substr(15));
  return sequence > 0 && PlausibleTime(t);
}

// "YYYY-MM-DD HH-MM-SS[-N]" of a sync's backup.
bool ParseSyncStamp(std::string_view text, LocalTime& t, int& sequence) {
  // Checks dashes at offsets 4, 7, 13 and 16 and a space at 10, then the digit groups, before any
  // number is taken.
  if (text.size() < 19) return false;
  const std::string_view d = text.substr(0, 19);
  for (std::size_t i : {4u, 7u, 13u, 16u})
    if (d[i] != '-') return false;
  if (d[10] != ' ') return false;
  for (std::size_t i : {0u, 5u, 8u, 11u, 14u, 17u}) {
    const std::size_t n = i == 0 ? 4 : 2;
    if (!AllDigits(d.substr(i, n))) return false;
  }
  t.year = Number(d.substr(0, 4));
  t.month = Number(d.substr(5, 2));
  t.day = Number(d.substr(8, 2));
  t.hour = Number(d.substr(11, 2));
  t.minute = Number(d.substr(14, 2));
  t.second = Number(d.substr(17, 2));
  sequence = Sequence(text.substr(19));
  return sequence > 0 && PlausibleTime(t);
}

// Reads the backup: its record count, or why it is damaged.
void Inspect(DatabaseBackup& backup, EngineContext& context) {
  CorvanePDB pdb(&context.identities);
  std::vector<std::string> problems;
  const Result read = pdb.Read(backup.path.string(), &problems);
  if (!read) {
    backup.damaged = true;
    backup.problem = read.message.empty() ? "cannot be read (error " + std::to_string(read.code) + ")"
                                          : read.message;
  } else if (!problems.empty()) {
    backup.damaged = true;
    backup.problem = problems.front();
  } else {
    backup.records = pdb.GetNumRecords();
  }
  while (!backup.problem.empty() && backup.problem.back() == '\n') backup.problem.pop_back();
}

bool IsRegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

void ListMergeBackups(const fs::path& file, std::vector<DatabaseBackup>& out) {
  // The size test leaves room for ".bak" plus at least one stamp character after the prefix.
  const std::string start = file.filename().string() + ".";
  fs::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  // Any directory error ends this listing without reporting it.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= start.size() + 4 || name.compare(0, start.size(), start) != 0) continue;
    if (name.compare(name.size() - 4, 4, ".bak") != 0) continue;
    DatabaseBackup backup;
    const std::string_view stamp(name.data() + start.size(), name.size() - start.size() - 4);
    if (!ParseMergeStamp(stamp, backup.taken, backup.sequence) || !IsRegularFile(it->path())) continue;
    backup.path = it->path();
    backup.origin = BackupOrigin::kBeforeMerge;
    out.push_back(std::move(backup));
  }
}

void ListSyncBackups(const fs::path& folder, const std::string& base, std::vector<DatabaseBackup>& out) {
  const std::string prefixes[2] = {BackupPrefix(base, BackupSide::Desktop) + "# ",
                                   BackupPrefix(base, BackupSide::Handheld) + "# "};
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The prefix is matched ignoring case, and the last four characters are dropped as the
    // extension before the stamp is parsed.
    if (!HasDatabaseExtension(it->path())) continue;
    for (int side = 0; side < 2; ++side) {
      const std::string& prefix = prefixes[side];
      if (name.size() <= prefix.size() + 4 || !StartsWithIgnoringCase(name, prefix)) continue;
      DatabaseBackup backup;
      const std::string_view stamp(name.data() + prefix.size(), name.size() - prefix.size() - 4);
      if (!ParseSyncStamp(stamp, backup.taken, backup.sequence) || !IsRegularFile(it->path())) continue;
      backup.path = it->path();
      backup.origin = side == 0 ? BackupOrigin::kDesktop : BackupOrigin::kHandheld;
      out.push_back(std::move(backup));
    }
  }
}

// Folders are compared by their weakly canonical form, so "x/./Backup" and "x/Backup" are searched
// once; on error, lexical normalisation is used.
fs::path SameFolderKey(const fs::path& folder) {
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(folder, ec);
  return ec ? folder.lexically_normal() : canonical;
}

}  // namespace

// The trailing return covers values outside the three enumerators.
const char* BackupOriginName(BackupOrigin origin) {
  switch (origin) {
    case BackupOrigin::kBeforeMerge: return "merge";
    case BackupOrigin::kDesktop: return "desktop";
    case BackupOrigin::kHandheld: return "handheld";
  }
  return "merge";
}

// Each modulo keeps a field within its printed width; for example, year 12345 prints as 2345.
std::string BackupTimeText(const LocalTime& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year % 10000, t.month % 100,
                t.day % 100, t.hour % 100, t.minute % 100, t.second % 100);
  return text;
}

std::vector<DatabaseBackup> ListDatabaseBackups(const fs::path& file, std::span<const fs::path> backupFolders,
                                                EngineContext& context) {
  std::vector<DatabaseBackup> backups;
  ListMergeBackups(file, backups);

  std::string name;
  // Sync backup names are built from the stored database name, so they are searched only when that
  // name can be read.
  if (ReadDatabaseName(file, &name)) {
    std::vector<fs::path> folders;
    const fs::path beside = (file.parent_path().empty() ? fs::path(".") : file.parent_path()) / "Backup";
    std::error_code ec;
    // The folder beside the file is listed first, so it wins when a given folder is the same
    // directory.
    if (fs::is_directory(beside, ec)) folders.push_back(beside);
    folders.insert(folders.end(), backupFolders.begin(), backupFolders.end());
    std::vector<fs::path> seen;
    const std::string base = MakePDBFilename(name);
    for (const fs::path& folder : folders) {
      const fs::path key = SameFolderKey(folder);
      if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
      seen.push_back(key);
      ListSyncBackups(folder, base, backups);
    }
  }

  for (DatabaseBackup& backup : backups) Inspect(backup, context);
  auto when = [](const DatabaseBackup& b) {
    const LocalTime& t = b.taken;
    return std::tuple(t.year, t.month, t.day, t.hour, t.minute, t.second, b.sequence);
  };
  // Sorts newest first by time and then by sequence, so within one second "-2" comes before no
  // suffix; a full tie falls back to ascending path.
  std::sort(backups.begin(), backups.end(), [&](const DatabaseBackup& a, const DatabaseBackup& b) {
    if (when(a) != when(b)) return when(a) > when(b);
    return a.path < b.path;
  });
  return backups;
}

}  // namespace corvane
