// Reading delimited text record by record: the streaming reader used by
// import (one pass, with progress and cancel), the line reader and
// line-length scanner over a stream, and their twins over text in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string_view>
#include <utility>

#include "engine/DelimitedSettings.h"
#include "engine/DelimitedSplitter.h"
#include "engine/TextSource.h"

namespace corvane {

// Told how far a long read has come; may cancel it.
class DelimitedProgress {
 public:
  virtual ~DelimitedProgress() = default;
  // `total` is the size of the text in bytes, 0 when unknown.
  virtual void Start(std::uint64_t total) { (void)total; }
  // Bytes read so far; false cancels the read.
  virtual bool Update(std::uint64_t done) {
    (void)done;
    return true;
  }
  virtual void End() {}
};

// A progress that calls a function: `update(done, total)` after each part
// read (total 0 when unknown); false cancels.
class DelimitedProgressCallback : public DelimitedProgress {
 public:
  using Function = std::function<bool(std::uint64_t done, std::uint64_t total)>;
  explicit DelimitedProgressCallback(Function update) : update_(std::move(update)) {}
  void Start(std::uint64_t total) override { total_ = total; }
  bool Update(std::uint64_t done) override { return !update_ || update_(done, total_); }

 private:
  Function update_;
  std::uint64_t total_ = 0;
};

enum class DelimitedReadResult {
  kDone,       // every record was read
  kStopped,    // the record handler asked to stop
  kCancelled,  // the progress asked to stop
  kFailed,     // the source could not be read (see TextSource::Failed)
};

// Reads every record of the source in one pass, handing each to onRecord
// (which answers false to stop).
DelimitedReadResult ReadDelimitedRecords(
    TextSource& source, char delimiter,
    const std::function<bool(const DelimitedRecord&)>& onRecord,
    DelimitedProgress* progress = nullptr);

// ---- line reader over a stream -------

// Characters of the next record, its line end included; the stream
// position is left where it was. 0 at the end of the text.
std::size_t GetLineLength(std::istream& file, char delimiter);
// Reads the next record into `record`; false (record emptied) at the end
// of the text.
bool ReadNextLine(std::istream& file, DelimitedRecord& record, int& fieldCount, char delimiter);
// Records of the whole stream, less one when the first line holds field
// names; -1 when the stream can't be rewound. The stream is left rewound.
int GetNumberOfRecords(std::istream& file, bool firstLineHasFieldNames, char delimiter);
// The longest value of a column over all records (the first line excluded
// when it holds field names); -1 when the stream can't be rewound. The
// stream is left rewound.
int GetLargestSizeOfField(std::istream& file, int column, bool firstLineHasFieldNames, char delimiter);

// ---- the same over text in memory -------------
// A NUL ends the text.

std::size_t GetBufferLineLength(std::string_view text, char delimiter);
// Reads the record at `position` and moves `position` past it; false at
// the end of the text.
bool ReadNextBufferLine(std::string_view text, std::size_t& position, DelimitedRecord& record,
                        int& fieldCount, char delimiter);
int GetNumberOfRecordsInBuffer(std::string_view text, char delimiter);

}  // namespace corvane
