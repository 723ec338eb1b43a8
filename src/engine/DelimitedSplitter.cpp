/*
 * Implements the record accessors and the splitter's state machine. Feed moves through the states
 * one character at a time. Consume keeps the line and length counts. EndField moves the value
 * built so far into the record. Finish closes the record at the end of the text. FeedChunk copies
 * runs of plain characters in one step, using the special_ tables built in the constructor, and
 * falls back to Feed at each character that can change state. NextRecord must follow each
 * completed record, to clear its values while keeping the line count.
 */
#include "engine/DelimitedSplitter.h"

#include <algorithm>
#include <climits>

#include "engine/NumberText.h"

namespace corvane {

std::string_view GetRecordItem(const DelimitedRecord& record, int n) {
  // A negative index, or one past the values kept, answers an empty view.
  if (n < 0 || static_cast<std::size_t>(n) >= record.values.size()) return {};
  return record.values[static_cast<std::size_t>(n)];
}

std::string GetFieldPtr(const DelimitedRecord& record, int n) {
  return std::string(GetRecordItem(record, n));
}

long GetFieldLongValue(const DelimitedRecord& record, int n) {
  return AtoL(GetRecordItem(record, n));
}

int GetFieldSize(const DelimitedRecord& record, int n) {
  return static_cast<int>(GetRecordItem(record, n).size());
}

DelimitedSplitter::DelimitedSplitter(char delimiter) : delimiter_(delimiter) {
  // Values start at kMinRecordValues, so the first 100 fields need no growth of the vector.
  record_.values.resize(kMinRecordValues);
  // Both tables stop a run at a quote, CR, LF and NUL. Only the unquoted table, set below, also
  // stops at the delimiter, because inside quotes the delimiter is data.
  for (int q = 0; q < 2; ++q) {
    special_[q][static_cast<unsigned char>('"')] = true;
    special_[q][static_cast<unsigned char>('\r')] = true;
    special_[q][static_cast<unsigned char>('\n')] = true;
    special_[q][0] = true;
  }
  special_[0][static_cast<unsigned char>(delimiter)] = true;
}

std::size_t DelimitedSplitter::PlainRun(std::string_view text) const {
  int table;
  // Only inside a value. At a field start, after a delimiter, after a quote or at a line end, any
  // character may change state, so the run is 0 and Feed takes it.
  if (state_ == State::kUnquoted)
    table = 0;
  else if (state_ == State::kQuoted)
    table = 1;
  else
    return 0;
  std::size_t n = 0;
  while (n < text.size() && !special_[table][static_cast<unsigned char>(text[n])]) ++n;
  return n;
}

void DelimitedSplitter::AppendRun(std::string_view run) {
  // `room` is what current_ may still take. For example, with 65530 kept, a run of 10 keeps 5, yet
  // length_ still counts all 10 because it measures the text, not the value.
  const std::size_t room = kMaxKeptValueChars - std::min(kMaxKeptValueChars, current_.size());
  current_.append(run.substr(0, room));
  length_ += run.size();
  // A run holds no CR or LF, so the CR LF pairing of the line count starts over.
  previousCR_ = false;
}

void DelimitedSplitter::EndField() {
  const int k = record_.fieldCount;
  // Fields past kMaxKeptFields are counted but their text is dropped. Before that, values grows
  // one field at a time past kMinRecordValues.
  if (k < kMaxKeptFields) {
    if (static_cast<std::size_t>(k) >= record_.values.size()) record_.values.emplace_back();
    record_.values[static_cast<std::size_t>(k)].swap(current_);
  }
  current_.clear();
  // The count stops at INT_MAX so that an endless run of delimiters cannot overflow it.
  if (record_.fieldCount < INT_MAX) ++record_.fieldCount;
}

void DelimitedSplitter::Consume(char c) {
  // The first character consumed fixes the line on which the record starts.
  if (!started_) {
    started_ = true;
    record_.line = line_;
  }
  ++length_;
  if (c == '\r') {
    ++line_;
    previousCR_ = true;
  } else {
    if (c == '\n' && !previousCR_) ++line_;
    previousCR_ = false;
  }
}

DelimitedSplitter::Step DelimitedSplitter::Feed(char c) {
  // Outside quotes, a NUL ends a line just as CR and LF do.
  const bool lineEnd = c == '\r' || c == '\n' || c == '\0';
  // The loop lets a state hand the same character on to the next state with continue. Every other
  // path consumes the character once, or returns.
  for (;;) {
    switch (state_) {
      // The first line-end character was already consumed. One more CR or LF joins it; anything
      // else, NUL included, starts the next record and is left unconsumed.
      case State::kLineEnd:
        if (c == '\r' || c == '\n') {
          Consume(c);
          return Step::kEndsWith;
        }
        return Step::kEndsBefore;
      case State::kFieldStart:
        // A line end at the field start ends the record with no new field, so an empty line has 0
        // fields.
        if (lineEnd)
          state_ = State::kLineEnd;
        else if (c == '"')
          state_ = State::kQuoted;
        else if (c == delimiter_) {
          EndField();
          state_ = State::kAfterDelimiter;
        } else {
          Append(c);
          state_ = State::kUnquoted;
        }
        break;
      case State::kAfterDelimiter:
        // A line end after a delimiter still ends a field, so "a," has two fields, the second one
        // empty.
        if (lineEnd) {
          EndField();
          state_ = State::kLineEnd;
        } else if (c == '"') {
          state_ = State::kQuoted;
        } else if (c == delimiter_) {
          EndField();
        } else {
          Append(c);
          state_ = State::kUnquoted;
        }
        break;
      case State::kUnquoted:
        if (lineEnd) {
          EndField();
          state_ = State::kLineEnd;
        } else if (c == delimiter_) {
          EndField();
          state_ = State::kAfterDelimiter;
        } else if (c == '"') {
          state_ = State::kUnquotedQuote;
        } else {
          Append(c);
        }
        break;
      // The held quote is appended before c is looked at. So a""b stores a"b; for a"b, the b is
      // examined again in kUnquoted and a"b is kept.
      case State::kUnquotedQuote:
        // A doubled quote is one quote; a single one is kept as written.
        Append('"');
        state_ = State::kUnquoted;
        if (c == '"') break;
        continue;  // examine c again inside the value
      case State::kQuoted:
        // Inside quotes, CR and LF are data and both are stored as CR. A NUL is consumed but not
        // stored, and it does not end the record.
        if (c == '"')
          state_ = State::kQuotedQuote;
        else if (c == '\r' || c == '\n')
          Append('\r');
        else if (c != '\0')  // a NUL can't be part of a text value
          Append(c);
        break;
      case State::kQuotedQuote:
        // After a closing quote, any other character ends the value and is handed to kFieldStart.
        // So "ab"c gives two fields, ab and c.
        if (c == '"') {
          Append('"');
          state_ = State::kQuoted;
        } else if (c == delimiter_) {
          EndField();
          state_ = State::kAfterDelimiter;
        } else {
          // The closing quote ends the value; c starts what follows.
          EndField();
          state_ = State::kFieldStart;
          continue;
        }
        break;
    }
    // Every state that keeps the character ends here; only kLineEnd returns on its own.
    Consume(c);
    return Step::kConsumed;
  }
}

bool DelimitedSplitter::Finish() {
  // Nothing was consumed since the last record, so there is no record to finish.
  if (!started_) return false;
  // A quote opened and never closed took the rest of the text as one value.
  record_.unterminatedQuote = state_ == State::kQuoted;
  switch (state_) {
    // The quote held in kUnquotedQuote was not yet appended, so it is added before the value ends.
    case State::kUnquotedQuote:
      Append('"');
      EndField();
      break;
    case State::kAfterDelimiter:
    case State::kUnquoted:
    case State::kQuoted:
    case State::kQuotedQuote:
      // The last value of a text without a final line end counts too.
      EndField();
      break;
    case State::kFieldStart:
    case State::kLineEnd:
      break;
  }
  // After this, feeding anything but CR or LF answers kEndsBefore until NextRecord.
  state_ = State::kLineEnd;
  return true;
}

void DelimitedSplitter::NextRecord() {
  // Only values that may have been filled are cleared. The vector keeps its size, so it never
  // drops below kMinRecordValues.
  const int kept = std::min(record_.fieldCount, kMaxKeptFields);
  for (int k = 0; k < kept; ++k) record_.values[static_cast<std::size_t>(k)].clear();
  record_.fieldCount = 0;
  // line_ carries on, so the lines of later records count from the start of the whole text.
  record_.line = line_;
  record_.unterminatedQuote = false;
  current_.clear();
  state_ = State::kFieldStart;
  // With started_ false, Finish on an empty remainder answers false.
  started_ = false;
  length_ = 0;
}

}  // namespace corvane
