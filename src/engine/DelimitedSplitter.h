// Splitting delimited text into records and values, one character or one
// chunk at a time, so that a file is read in a single pass whatever its size.
//
// The format: records end at CR, LF or NUL outside quotes, and a CR or LF
// right after the line end belongs to it (CR LF, LF CR, CR CR and LF LF are
// one line end). Values are separated by the delimiter. A value that starts
// with a quote is quoted: inside it the delimiter and line breaks are data
// (each CR or LF is kept as CR) and a doubled quote is one literal quote;
// the closing quote ends the value, and text right after it starts the next
// value. Inside an unquoted value a doubled quote is one quote and a single
// quote is kept as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// A parsed record holds at least this many values (empty past the fields found).
inline constexpr int kMinRecordValues = 100;
// No field of a database can hold more: longer values are cut to this.
inline constexpr std::size_t kMaxKeptValueChars = 65535;
// Values past this many fields are counted but not kept.
inline constexpr int kMaxKeptFields = 1024;

struct DelimitedRecord {
  std::vector<std::string> values;  // at least kMinRecordValues entries
  int fieldCount = 0;               // fields found on the line
  long line = 0;                    // line of the text on which the record starts (from 1)
  bool unterminatedQuote = false;   // the text ended inside a quoted value
};

// Item n of a record (empty past the values kept).
std::string_view GetRecordItem(const DelimitedRecord& record, int n);
// A copy of item n.
std::string GetFieldPtr(const DelimitedRecord& record, int n);
// atol of item n.
long GetFieldLongValue(const DelimitedRecord& record, int n);
// The length of item n.
int GetFieldSize(const DelimitedRecord& record, int n);

class DelimitedSplitter {
 public:
  // What a character did to the record being read.
  enum class Step {
    kConsumed,        // part of the record, which goes on
    kEndsWith,        // part of the record, which is now complete
    kEndsBefore,      // the record is complete; the character starts the next one
  };

  explicit DelimitedSplitter(char delimiter);

  char Delimiter() const { return delimiter_; }

  // Reads one character of the record.
  Step Feed(char c);
  // The end of the text. True when a record was being read: it is now
  // complete, its last value counted even without a line end.
  bool Finish();

  // The record read so far (complete after kEndsWith, kEndsBefore or a
  // true Finish).
  const DelimitedRecord& Record() const { return record_; }
  // Characters of the text the current record has taken, its line end
  // included.
  std::size_t RecordLength() const { return length_; }
  // Starts the next record; the values of the last one are dropped.
  void NextRecord();

  // Feeds a whole chunk. `sink(const DelimitedRecord&)` receives each
  // record as it completes and answers false to stop; FeedChunk then answers
  // false and the remaining characters are not read.
  template <class Sink>
  bool FeedChunk(std::string_view chunk, Sink&& sink);

 private:
  enum class State {
    kFieldStart,     // start of the line, or after a closing quote
    kAfterDelimiter, // a value begins right after a delimiter
    kUnquoted,
    kUnquotedQuote,  // a quote inside an unquoted value
    kQuoted,
    kQuotedQuote,    // a quote inside a quoted value
    kLineEnd,        // after the line end's first character
  };

  void Append(char c) {
    if (current_.size() < kMaxKeptValueChars) current_.push_back(c);
  }
  void AppendRun(std::string_view run);
  void EndField();
  void Consume(char c);
  // The length of the run of plain data characters at the start of `text`
  // in the current state (0 outside a value).
  std::size_t PlainRun(std::string_view text) const;

  char delimiter_;
  State state_ = State::kFieldStart;
  bool started_ = false;
  bool previousCR_ = false;
  long line_ = 1;
  std::size_t length_ = 0;
  std::string current_;
  DelimitedRecord record_;
  bool special_[2][256] = {};  // [0] unquoted, [1] quoted: characters that end a plain run
};

template <class Sink>
bool DelimitedSplitter::FeedChunk(std::string_view chunk, Sink&& sink) {
  std::size_t i = 0;
  while (i < chunk.size()) {
    const std::size_t run = PlainRun(chunk.substr(i));
    if (run > 0) {
      AppendRun(chunk.substr(i, run));
      i += run;
      continue;
    }
    const Step step = Feed(chunk[i]);
    if (step != Step::kEndsBefore) ++i;
    if (step != Step::kConsumed) {
      if (!sink(static_cast<const DelimitedRecord&>(record_))) return false;
      NextRecord();
    }
  }
  return true;
}

}  // namespace corvane
