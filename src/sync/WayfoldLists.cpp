/*
 * Parses the three lists the device sends: databases, images and forms files. ForEachListLine
 * feeds the answer to the engine's line reader and passes each record's first two fields to a
 * callback until it answers false. Names that fail the WayfoldText checks are reported through a
 * LeftOutLog, whose destructor writes the closing count line when the parser returns. Only the
 * database list can stop early, when the list is full.
 */
#include "sync/WayfoldLists.h"

#include <functional>

#include "engine/DelimitedReader.h"
#include "sync/WayfoldText.h"

namespace corvane {
namespace {

// Hands each record's first two values to `onLine` until it answers false.
// The one place the lists meet the engine's line reader.
void ForEachListLine(std::string_view answer, char delimiter,
                     const std::function<bool(std::string_view, std::string_view)>& onLine) {
  // ReadNextBufferLine advances position through the answer, and the record and field count are
  // reused for every line.
  std::size_t position = 0;
  DelimitedRecord record;
  int fieldCount = 0;
  while (ReadNextBufferLine(answer, position, record, fieldCount, delimiter))
    if (!onLine(GetRecordItem(record, 0), GetRecordItem(record, 1))) return;
}

// Logs left-out names, the first few one by one.
class LeftOutLog {
 public:
  LeftOutLog(const char* list, const LogFunction& log) : list_(list), log_(log) {}
  // The summary is written when the parser's LeftOutLog goes out of scope, after its last Add.
  // With 23 left out, 20 lines are logged one by one, then "3 more entries of the device's … left
  // out".
  ~LeftOutLog() {
    if (count_ > kMaxLoggedLeftOut && log_)
      log_(std::to_string(count_ - kMaxLoggedLeftOut) + " more entries of the device's " + list_ +
           " left out");
  }
  void Add(std::string_view name, const std::string& why) {
    // The count keeps rising past the limit so that the destructor can report how many were not
    // logged.
    if (++count_ <= kMaxLoggedLeftOut && log_)
      log_("Left out of the device's " + std::string(list_) + ": \"" + PrintableName(name) + "\" (" +
           why + ")");
  }

 private:
  const char* list_;
  // Only a reference is held, which works because the LogFunction is the parser's own argument and
  // outlives this object.
  const LogFunction& log_;
  int count_ = 0;
};

}  // namespace

void ParseDatabaseList(std::string_view answer, char delimiter, PDBFileList& list,
                       const LogFunction& log) {
  list.Clear();
  LeftOutLog leftOut("database list", log);
  ForEachListLine(answer, delimiter, [&](std::string_view name, std::string_view path) {
    std::string why;
    // Only the text after the last "/" is kept, so "/var/db/Contacts.pdb" becomes "Contacts.pdb".
    if (auto file = DeviceFileName(path, &why)) {
      list.Add(std::move(*file), std::string(name));
    } else {
      // The log shows the device path, while leftOut keeps the database name, capped at
      // kMaxPDBFiles entries.
      leftOut.Add(path, why);
      if (list.leftOut.size() < static_cast<std::size_t>(kMaxPDBFiles)) list.leftOut.emplace_back(name);
    }
    // Answering false stops reading, so lines after a full list are neither parsed nor logged.
    return !list.Full();
  });
}

std::vector<std::string> ParseImageList(std::string_view answer, char delimiter, const LogFunction& log) {
  std::vector<std::string> names;
  LeftOutLog leftOut("image list", log);
  ForEachListLine(answer, delimiter, [&](std::string_view name, std::string_view) {
    std::string why;
    // Image names are used whole, not cut at "/", so a name holding a separator is left out.
    if (IsUsableDeviceFileName(name, &why)) names.emplace_back(name);
    else leftOut.Add(name, why);
    return true;
  });
  return names;
}

std::vector<DeviceFormsFile> ParseFormsList(std::string_view answer, char delimiter,
                                            const LogFunction& log) {
  std::vector<DeviceFormsFile> files;
  LeftOutLog leftOut("forms list", log);
  ForEachListLine(answer, delimiter, [&](std::string_view name, std::string_view path) {
    std::string why;
    if (auto file = DeviceFileName(path, &why)) files.push_back({std::string(name), std::move(*file)});
    else leftOut.Add(path, why);
    return true;
  });
  return files;
}

}  // namespace corvane
