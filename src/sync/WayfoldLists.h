// Reading the lists the handheld sends (databases, images, forms files):
// delimited text, one entry a line, read with the engine's in-memory line
// reader. Device-supplied file names that could not name a file inside the
// folder they are meant for are left out with a log line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/SystemLog.h"
#include "sync/PDBFileList.h"

namespace corvane {

// The list's delimiter when the caller names none (the in-memory reader's
// default).
inline constexpr char kDefaultListDelimiter = ',';

// At most this many left-out names are logged one by one; the rest are
// counted in one line.
inline constexpr int kMaxLoggedLeftOut = 20;

// Database list: field 1 the database name, field 2 the file's path on the
// device (only its name is kept). Fills at most kMaxPDBFiles entries.
void ParseDatabaseList(std::string_view answer, char delimiter, PDBFileList& list,
                       const LogFunction& log);

// Image list: field 1 an image file name.
std::vector<std::string> ParseImageList(std::string_view answer, char delimiter, const LogFunction& log);

struct DeviceFormsFile {
  std::string name;  // field 1
  std::string file;  // the name of the path in field 2
};
// Forms list: field 2 a forms file's path on the device.
std::vector<DeviceFormsFile> ParseFormsList(std::string_view answer, char delimiter,
                                            const LogFunction& log);

}  // namespace corvane
