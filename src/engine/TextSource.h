// Where delimited text comes from: a file read in chunks, or text held in
// memory. Readers pull chunks until the source answers 0.
#pragma once

#include <cstdint>
#include <cstdio>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The characters of a UTF-8 text that Windows-1252 cannot hold, as met
// while it was read: how many, and the line and code point of the first few.
struct UnmappableCharacters {
  static constexpr std::size_t kKeep = 5;
  struct At {
    long line = 0;
    char32_t character = 0;
  };
  long count = 0;
  std::vector<At> first;  // at most kKeep, in the order met

  void Note(long line, char32_t character);
};

// The line a reader stands on, counted as the importer counts: CR, LF and
// CR LF each end one line.
class LineCounter {
 public:
  void Count(std::string_view text);
  long Line() const { return line_; }

 private:
  long line_ = 1;
  bool previousCR_ = false;
};

class TextSource {
 public:
  virtual ~TextSource() = default;
  // Copies up to `size` bytes into `buffer`; 0 at the end of the text or
  // after a failure (see Failed).
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // True once reading failed; FailureText says why and FailureLine (when
  // not 0) on which line of the text.
  bool Failed() const { return failed_; }
  const std::string& FailureText() const { return failureText_; }
  long FailureLine() const { return failureLine_; }
  // The size of the whole text when known (for progress), else 0, and how
  // much of it was read so far.
  virtual std::uint64_t SizeHint() const { return 0; }
  virtual std::uint64_t Position() const = 0;

 protected:
  void Fail(std::string why, long line = 0) {
    failed_ = true;
    failureText_ = std::move(why);
    failureLine_ = line;
  }

 private:
  bool failed_ = false;
  std::string failureText_;
  long failureLine_ = 0;
};

// A file opened for reading.
class FileTextSource final : public TextSource {
 public:
  explicit FileTextSource(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  std::size_t Read(char* buffer, std::size_t size) override;
  std::uint64_t SizeHint() const override { return size_; }
  std::uint64_t Position() const override { return position_; }

 private:
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
};

// Text in memory; the caller keeps it alive while it is read.
class MemoryTextSource final : public TextSource {
 public:
  explicit MemoryTextSource(std::string_view text) : text_(text) {}
  std::size_t Read(char* buffer, std::size_t size) override;
  std::uint64_t SizeHint() const override { return text_.size(); }
  std::uint64_t Position() const override { return position_; }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

// A stream read from where it stands.
class StreamTextSource final : public TextSource {
 public:
  explicit StreamTextSource(std::istream& in) : in_(in) {}
  std::size_t Read(char* buffer, std::size_t size) override;
  std::uint64_t Position() const override { return position_; }

 private:
  std::istream& in_;
  std::uint64_t position_ = 0;
};

// UTF-8 text read through another source and handed on as Windows-1252. A
// byte-order mark at the start is skipped. A byte sequence that is not
// UTF-8 fails the source with the line on which it stands. A character
// that Windows-1252 cannot hold fails it too, unless a replacement byte is
// given: then each such character becomes that byte and is counted.
class Utf8TextSource final : public TextSource {
 public:
  explicit Utf8TextSource(TextSource& inner, char replacement = '\0')
      : inner_(inner), replacement_(replacement) {}
  std::size_t Read(char* buffer, std::size_t size) override;
  std::uint64_t SizeHint() const override { return inner_.SizeHint(); }
  std::uint64_t Position() const override { return inner_.Position(); }
  // The characters replaced so far (none without a replacement byte).
  const UnmappableCharacters& Replaced() const { return replaced_; }

 private:
  // Converts pending_ up to its last complete sequence into ready_.
  bool ConvertPending(bool atEnd);

  TextSource& inner_;
  char replacement_;
  UnmappableCharacters replaced_;
  std::string pending_;  // UTF-8 bytes not yet converted
  std::string ready_;    // converted bytes not yet handed on
  std::size_t readyPos_ = 0;
  bool started_ = false;
  bool innerDone_ = false;
  LineCounter lines_;
};

}  // namespace corvane
