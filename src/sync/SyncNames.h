// The file names a sync session builds from database names: the desktop
// file of a database, its dated backups and its archived copy.
//
// Names are UTF-8 here, as the file system and the settings store hold
// them (sync/DatabaseWork.h converts the engine's Windows-1252 names when it
// reads a header). Only ASCII characters are replaced, so a name made here
// never holds a folder separator and lands in the folder it was made for.
#pragma once

#include <string>
#include <string_view>

#include "storage/Clock.h"

namespace corvane {

// The database name with each space, double quote, ampersand, asterisk, full
// stop, slash, colon, less-than, greater-than, question mark, backslash and
// vertical bar replaced by "_".
std::string MakePDBBaseName(std::string_view name);
// MakePDBBaseName + ".PDB".
std::string MakePDBFilename(std::string_view name);

enum class BackupSide { Desktop, Handheld };

// "<base>  desktop " or "<base>  handheld ": the start shared by every backup
// of one side of one file. `base` is MakePDBFilename(name) for databases and
// MakePDBBaseName(name) for forms files.
std::string BackupPrefix(std::string_view base, BackupSide side);
// prefix + "# YYYY-MM-DD HH-MM-SS.PDB" at the given local time; a second
// backup of the same second (`number` 2, 3, ...) is
// prefix + "# YYYY-MM-DD HH-MM-SS-2.PDB" and so on.
std::string BackupFileName(std::string_view prefix, const LocalTime& time, int number = 1);
// True when `name` starts with `prefix`, ASCII letters compared without
// case (the backups of a file are found by their prefix whatever the case
// a file system or an earlier version gave their names).
bool StartsWithIgnoringCase(std::string_view name, std::string_view prefix);

// A name a device gave for a file: a plain file name that stays in the
// folder it is meant for.
bool IsPlainFileName(std::string_view name);

// GetFriendlyFolderName(name) + ".PDB": one archived copy per database.
std::string ArchiveFileName(std::string_view name);

// The temporary copy of a device database during a merge: the desktop file
// name + ".HH", kept in the user's folder.
inline constexpr std::string_view kHandheldTempSuffix = ".HH";
// The temporary copy of a desktop database (one-way merge, emptying).
inline constexpr std::string_view kDesktopTempSuffix = ".TMP";

}  // namespace corvane
