// Record streams: RecordIO serialises one record at a time in a memory
// buffer; RecordIOFile reads records through a file's record list and writes
// them to an open file.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "storage/RecordBytes.h"

namespace corvane {

class UIDMap;

inline constexpr std::size_t kMaxRecordSize = 65535;

class RecordIO {
 public:
  RecordIO() = default;
  virtual ~RecordIO() = default;
  RecordIO(const RecordIO&) = delete;
  RecordIO& operator=(const RecordIO&) = delete;

  // Hands the first GetBufLen() bytes to the sink; the base class drops them.
  virtual int DumpRecord(std::uint8_t attr, const std::uint8_t uid[3]);
  // Fills the buffer with the next record; 1, or 0 when none is left.
  virtual int GetRecord(std::uint8_t* attr, std::uint8_t uid[3]);

  void Init();
  void Reset() { position_ = 0; overflow_ = false; }
  void SetLineLen(std::size_t n) { length_ = n < kMaxRecordSize ? n : kMaxRecordSize; }
  void SetUIDMap(UIDMap* map) { map_ = map; }

  // Writers. A record that grows past 65535 bytes is marked overflowed and
  // WriteRecord refuses it.
  void Putc(std::uint8_t byte);
  void Write(const void* bytes, std::size_t n);
  void WriteShort(std::uint16_t v);
  void WriteLong(std::int32_t v);
  void WriteULong(std::uint32_t v);

  // Readers: each advances the position and returns CheckReadError(). Bytes
  // past the valid length read as zero.
  int ReadChar(signed char* out);
  int ReadByte(std::uint8_t* out);
  int ReadShort(std::uint16_t* out);
  int ReadShort(std::int32_t* out);  // sign-extended from 16 bits
  int ReadLong(std::int32_t* out);
  int ReadULong(std::uint32_t* out);
  int Read(void* target, std::size_t n);
  int CheckReadError() const { return position_ <= length_ ? 1 : 0; }

  const std::uint8_t* GetBuf() const { return buffer_.data(); }
  std::uint8_t* GetBuf() { return buffer_.data(); }
  std::size_t GetBufLen() const { return position_; }
  std::size_t GetReadLen() const { return position_ <= length_ ? length_ - position_ : 0; }
  std::size_t GetLength() const { return length_; }
  std::uint8_t GetAttr() const { return attr_; }
  void GetUID(std::uint8_t out[3]) const;
  int RecordCount() const { return recordCount_; }
  bool Overflowed() const { return overflow_; }

  // Ends a written record: DumpRecord, then Reset. 0 when the record
  // overflowed or the sink failed.
  int WriteRecord(std::uint8_t attr, const std::uint8_t uid[3]);
  // Reads the next record and reports its ID to the attached map.
  int ReadRecord(std::uint8_t* attr = nullptr, std::uint8_t uid[3] = nullptr);
  // ReadRecord, with the record's bytes copied into `out` (emptied when
  // there is no record). A stream may hand them over without the buffer, which
  // is then left empty.
  virtual int ReadRecordBytes(RecordBytes& out, std::uint8_t* attr, std::uint8_t uid[3]);

 protected:
  std::vector<std::uint8_t> buffer_;
  std::size_t position_ = 0;
  std::size_t length_ = 0;
  int recordCount_ = 0;
  bool overflow_ = false;
  UIDMap* map_ = nullptr;
  std::uint8_t attr_ = 0;
  std::array<std::uint8_t, 3> uid_{};
};

// One record-list entry; the unique ID is held least significant byte first.
struct RecordEntry {
  std::uint32_t offset = 0;
  std::uint8_t attr = 0;
  std::array<std::uint8_t, 3> uid{};
};

class RecordIOFile : public RecordIO {
 public:
  RecordIOFile() = default;
  ~RecordIOFile() override;

  // Adopts an open file for writing; the caller keeps ownership.
  void InitWrite(std::FILE* file);
  // Opens the file and reads `entryCount` record-list entries at
  // `listOffset`. 0 when the file cannot be opened or the list is cut off.
  int InitRead(const std::string& path, int entryCount, long listOffset);
  // InitRead, and then every byte that the records can take is read at once
  // into one image: the whole file, unless it runs further past the last
  // record's start than a record can be long (a file that cannot be read
  // then). The records handed out by ReadRecordBytes share that image.
  int InitReadWhole(const std::string& path, int entryCount, long listOffset);

  int GetRecord(std::uint8_t* attr, std::uint8_t uid[3]) override;
  int DumpRecord(std::uint8_t attr, const std::uint8_t uid[3]) override;
  // Hands over the bytes straight from the file's window: a range of the
  // shared image after InitReadWhole, else a copy.
  int ReadRecordBytes(RecordBytes& out, std::uint8_t* attr, std::uint8_t uid[3]) override;
  // The bytes InitReadWhole read, from the start of the file; empty after
  // InitRead.
  std::span<const std::uint8_t> Image() const;

  const std::vector<RecordEntry>& Entries() const { return entries_; }
  // Why the last InitRead or GetRecord failed.
  const std::string& LastError() const { return error_; }
  // Index of the next record GetRecord reads.
  int NextIndex() const { return next_; }

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  int Open(const std::string& path, int entryCount, long listOffset, bool whole);
  // Fills the window with the file's bytes from `start` on, at least
  // `want` of them when the file holds them; false when the read fails.
  bool FillWindow(std::uint64_t start, std::size_t want);
  // Reads `size` bytes from `start` into a window of its own when records
  // share the current one.
  bool ReadIntoWindow(std::uint64_t start, std::size_t size);

  std::unique_ptr<std::FILE, Closer> owned_;
  std::FILE* file_ = nullptr;
  std::vector<RecordEntry> entries_;
  // Records are read through a window of the file: records lie one after
  // another, so one read serves many of them. After InitReadWhole the
  // window is the image of the whole file.
  std::shared_ptr<std::uint8_t[]> window_;
  std::size_t windowCapacity_ = 0;
  std::size_t windowLength_ = 0;  // bytes of the window that hold the file
  std::uint64_t windowStart_ = 0;
  bool shared_ = false;  // the window is handed out to records
  RecordBytes* direct_ = nullptr;  // set while ReadRecordBytes reads
  int next_ = 0;
  std::uint64_t fileSize_ = 0;
  std::string error_;
};

}  // namespace corvane
