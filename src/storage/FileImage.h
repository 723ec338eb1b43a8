// The bytes of a database file as a save lays them out, built in one
// buffer: records are placed one after another in file order, each one's
// record-list entry (offset, attributes, ID) noted as it is placed, and the
// header and the record list are written in front of them once every
// offset is known.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "storage/PdbHeader.h"
#include "storage/RecordLayout.h"

namespace corvane {

class RecordIO;

class FileImage {
 public:
  // `front` bytes are kept (zero) for the header, the record list and the
  // gap after it; `entries` and `size` are what the file is expected to
  // hold, so that nothing is copied as it grows.
  FileImage(std::size_t front, std::size_t entries, std::size_t size);
  ~FileImage();
  FileImage(const FileImage&) = delete;
  FileImage& operator=(const FileImage&) = delete;

  // Starts the next record with the given attributes and ID (least
  // significant byte first); the offset it starts at.
  std::uint32_t Place(std::uint8_t attr, const std::array<std::uint8_t, 3>& uid);
  // A record stream whose WriteRecord appends the record written to it.
  RecordIO& Stream() { return *stream_; }
  // Appends the bytes of a stored record.
  void Append(ByteView bytes);

  // The file, `header` and the record list written in front of the records;
  // empty when the space kept in front cannot hold them.
  Bytes Finish(const PDBHeader& header) &&;

 private:
  struct Entry {
    std::uint32_t offset;
    std::uint8_t attr;
    std::array<std::uint8_t, 3> uid;
  };
  Bytes file_;
  std::vector<Entry> entries_;
  std::unique_ptr<RecordIO> stream_;
};

}  // namespace corvane
