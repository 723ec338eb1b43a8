/*
 * Builds the file names of a database's desktop copy, its dated backups and its archive, and
 * checks names that a device gives. Replacements work byte by byte on ASCII only. Every byte of a
 * multibyte UTF-8 character is 0x80 or above, so such characters pass through unchanged.
 */
#include "sync/SyncNames.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "sync/WayfoldText.h"

namespace corvane {

std::string MakePDBBaseName(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    switch (c) {
      // For example, "My Notes.v2" becomes "My_Notes_v2".
      case ' ': case '"': case '&': case '*': case '.': case '/':
      case ':': case '<': case '>': case '?': case '\\': case '|':
        c = '_';
        break;
      default:
        break;
    }
  }
  return out;
}

std::string MakePDBFilename(std::string_view name) { return MakePDBBaseName(name) + ".PDB"; }

std::string BackupPrefix(std::string_view base, BackupSide side) {
  std::string prefix(base);
  prefix += ' ';
  // With the space added above, this gives two spaces before the side: "Notes.PDB" becomes
  // "Notes.PDB  desktop ".
  prefix += side == BackupSide::Desktop ? " desktop " : " handheld ";
  return prefix;
}

std::string BackupFileName(std::string_view prefix, const LocalTime& t, int number) {
  char stamp[64];
  // The modulos keep each field within a bounded width, so the stamp always fits the buffer. A
  // number of 1 or less adds no suffix, and 3 adds "-3".
  std::snprintf(stamp, sizeof stamp, "# %4d-%02d-%02d %02d-%02d-%02d", t.year % 100000,
                t.month % 100, t.day % 100, t.hour % 100, t.minute % 100, t.second % 100);
  std::string name = std::string(prefix) + stamp;
  if (number > 1) name += "-" + std::to_string(number);
  return name + ".PDB";
}

bool IsPlainFileName(std::string_view name) {
  // Refuses the empty name, any name starting with "." (which covers "." and ".."), and any name
  // holding a separator, a control byte or DEL.
  if (name.empty() || name.front() == '.') return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
  });
}

std::string ArchiveFileName(std::string_view name) { return GetFriendlyFolderName(name) + ".PDB"; }

bool StartsWithIgnoringCase(std::string_view name, std::string_view prefix) {
  // A name shorter than the prefix cannot start with it. This check also keeps the loop inside
  // `name`.
  if (name.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

}  // namespace corvane
