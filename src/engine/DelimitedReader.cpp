/*
 * Reads delimited records by driving a DelimitedSplitter in one of two ways: chunk by chunk from a
 * TextSource with progress and cancel, or character by character from a stream or from text in
 * memory. The stream and in-memory helpers share two ReadRecord overloads. Each feeds one record
 * and stops at its end, leaving unread the character that starts the next record. The counting and
 * column-width scans rewind the stream before and after their pass, while GetLineLength puts the
 * stream back where it found it. In-memory text is cut at its first NUL before it is read.
 */
#include "engine/DelimitedReader.h"

#include <algorithm>
#include <vector>

namespace corvane {
namespace {

// Bytes asked of the source per read. A record may span two chunks, since the splitter keeps its
// state between FeedChunk calls.
constexpr std::size_t kReadChunk = 64 * 1024;

// Feeds characters of the stream to the splitter until a record is
// complete; false when the stream held no further record.
bool ReadRecord(std::istream& file, DelimitedSplitter& splitter) {
  // Reading through the buffer with sgetc lets a character that starts the next record stay in the
  // stream. It is only taken with sbumpc once the splitter has kept it.
  std::streambuf* buffer = file.rdbuf();
  if (!buffer) return false;
  for (;;) {
    const int ch = buffer->sgetc();
    // At the end of the stream Finish decides: true only when some character of the record was
    // consumed, so an empty remainder answers false.
    if (ch == std::char_traits<char>::eof()) return splitter.Finish();
    const auto step = splitter.Feed(static_cast<char>(ch));
    // On kEndsBefore the character belongs to the next record, so it is left for the next call.
    if (step != DelimitedSplitter::Step::kEndsBefore) buffer->sbumpc();
    if (step != DelimitedSplitter::Step::kConsumed) return true;
  }
}

// Reads the record at `position` of the text; false at its end.
bool ReadRecord(std::string_view text, std::size_t& position, DelimitedSplitter& splitter) {
  // The same as the stream version, with `position` standing in for the stream position: it is not
  // moved past a character that starts the next record.
  while (position < text.size()) {
    const auto step = splitter.Feed(text[position]);
    if (step != DelimitedSplitter::Step::kEndsBefore) ++position;
    if (step != DelimitedSplitter::Step::kConsumed) return true;
  }
  // The text ran out inside a record. For example, "a,b" with no line end gets here, and Finish
  // counts "b" as the second field.
  return splitter.Finish();
}

bool Rewind(std::istream& file) {
  // Clearing first lets a stream already at eof or in a fail state seek again.
  file.clear();
  file.seekg(0);
  return !file.fail();
}

// The text up to its first NUL.
std::string_view UpToNul(std::string_view text) {
  // find answers npos when there is no NUL, so min keeps the whole text.
  return text.substr(0, std::min(text.size(), text.find('\0')));
}

// An empty record still has kMinRecordValues empty values, the same size a fresh splitter's record
// starts with.
DelimitedRecord EmptyRecord() {
  DelimitedRecord record;
  record.values.resize(kMinRecordValues);
  return record;
}

}  // namespace

DelimitedReadResult ReadDelimitedRecords(
    TextSource& source, char delimiter,
    const std::function<bool(const DelimitedRecord&)>& onRecord, DelimitedProgress* progress) {
  std::vector<char> chunk(kReadChunk);
  DelimitedSplitter splitter(delimiter);
  DelimitedReadResult result = DelimitedReadResult::kDone;
  if (progress) progress->Start(source.SizeHint());
  for (;;) {
    const std::size_t n = source.Read(chunk.data(), chunk.size());
    if (n == 0) break;
    // Complete records go to onRecord as they end. A record still open at the end of the chunk
    // waits in the splitter for the next chunk.
    if (!splitter.FeedChunk(std::string_view(chunk.data(), n), onRecord)) {
      result = DelimitedReadResult::kStopped;
      break;
    }
    // Progress is reported after each chunk, with the source's position.
    if (progress && !progress->Update(source.Position())) {
      result = DelimitedReadResult::kCancelled;
      break;
    }
  }
  // The last record without a final line end is handed over through Finish only after a full read.
  // After a stop, a cancel or a failed source it is not delivered.
  if (result == DelimitedReadResult::kDone) {
    if (source.Failed())
      result = DelimitedReadResult::kFailed;
    else if (splitter.Finish() && !onRecord(splitter.Record()))
      result = DelimitedReadResult::kStopped;
  }
  // End is called whatever the result, pairing with Start.
  if (progress) progress->End();
  return result;
}

std::size_t GetLineLength(std::istream& file, char delimiter) {
  // Clearing first matters because tellg answers -1 on a stream in a failed state.
  file.clear();
  const auto start = file.tellg();
  DelimitedSplitter splitter(delimiter);
  // RecordLength counts the line end too: "ab\r\n" gives 4.
  const std::size_t length = ReadRecord(file, splitter) ? splitter.RecordLength() : 0;
  file.clear();
  // The stream seeks back only when the start was known. Otherwise it is left after the record.
  if (start != std::istream::pos_type(-1)) file.seekg(start);
  return length;
}

bool ReadNextLine(std::istream& file, DelimitedRecord& record, int& fieldCount, char delimiter) {
  // A fresh splitter per call carries no state from one call to the next.
  DelimitedSplitter splitter(delimiter);
  if (!ReadRecord(file, splitter)) {
    record = EmptyRecord();
    fieldCount = 0;
    return false;
  }
  record = splitter.Record();
  fieldCount = record.fieldCount;
  return true;
}

int GetNumberOfRecords(std::istream& file, bool firstLineHasFieldNames, char delimiter) {
  if (!Rewind(file)) return -1;
  int count = 0;
  DelimitedSplitter splitter(delimiter);
  while (ReadRecord(file, splitter)) {
    ++count;
    // NextRecord clears the values but keeps the line count running.
    splitter.NextRecord();
  }
  if (!Rewind(file)) return -1;
  // For example, a header plus 3 data lines counts 4 and returns 3. An empty stream returns 0.
  return (firstLineHasFieldNames && count > 0) ? count - 1 : count;
}

int GetLargestSizeOfField(std::istream& file, int column, bool firstLineHasFieldNames,
                          char delimiter) {
  if (!Rewind(file)) return -1;
  int largest = 0;
  bool first = true;
  DelimitedSplitter splitter(delimiter);
  while (ReadRecord(file, splitter)) {
    // Skips only the first record, and only when it holds field names.
    if (!(first && firstLineHasFieldNames))
      largest = std::max(largest, GetFieldSize(splitter.Record(), column));
    first = false;
    splitter.NextRecord();
  }
  if (!Rewind(file)) return -1;
  return largest;
}

std::size_t GetBufferLineLength(std::string_view text, char delimiter) {
  DelimitedSplitter splitter(delimiter);
  std::size_t position = 0;
  // `position` starts at 0, so this measures the first record of the text.
  return ReadRecord(UpToNul(text), position, splitter) ? splitter.RecordLength() : 0;
}

bool ReadNextBufferLine(std::string_view text, std::size_t& position, DelimitedRecord& record,
                        int& fieldCount, char delimiter) {
  const std::string_view all = UpToNul(text);
  DelimitedSplitter splitter(delimiter);
  // A position past the end of the NUL-cut text answers false, like the end itself.
  if (position > all.size() || !ReadRecord(all, position, splitter)) {
    record = EmptyRecord();
    fieldCount = 0;
    return false;
  }
  record = splitter.Record();
  fieldCount = record.fieldCount;
  return true;
}

int GetNumberOfRecordsInBuffer(std::string_view text, char delimiter) {
  const std::string_view all = UpToNul(text);
  DelimitedSplitter splitter(delimiter);
  std::size_t position = 0;
  int count = 0;
  // Unlike the stream count, no header line is taken off here.
  while (ReadRecord(all, position, splitter)) {
    ++count;
    splitter.NextRecord();
  }
  return count;
}

}  // namespace corvane
