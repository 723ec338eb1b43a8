// Whole-file writes that never leave a half-written file behind: the bytes go
// to a temporary file in the same folder, which replaces the target only once
// every byte was written and flushed.
#pragma once

#include <cstdio>
#include <string>

#include "storage/RecordLayout.h"

namespace corvane {

// The low-level write; tests substitute one that fails part way.
class WriteDevice {
 public:
  virtual ~WriteDevice() = default;
  virtual std::size_t Write(std::FILE* file, const std::uint8_t* bytes, std::size_t n) const;
  static const WriteDevice& Default();
};

// True on success; on failure the target is untouched and `error` says why.
bool WriteFileAtomically(const std::string& path, ByteView bytes, const WriteDevice& device,
                         std::string* error);
// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, Bytes& out);

}  // namespace corvane
