// Laying out a database file's bytes in one buffer.
#include "storage/FileImage.h"

#include "storage/RecordIO.h"

namespace corvane {
namespace {

// Appends each record written to it to the image's buffer.
class RecordIOMemory : public RecordIO {
 public:
  explicit RecordIOMemory(Bytes& out) : out_(out) { Init(); }
  int DumpRecord(std::uint8_t, const std::uint8_t*) override {
    out_.insert(out_.end(), GetBuf(), GetBuf() + GetBufLen());
    return 1;
  }

 private:
  Bytes& out_;
};

}  // namespace

FileImage::FileImage(std::size_t front, std::size_t entries, std::size_t size)
    : file_(front, 0), stream_(std::make_unique<RecordIOMemory>(file_)) {
  file_.reserve(size);
  entries_.reserve(entries);
}

FileImage::~FileImage() = default;

std::uint32_t FileImage::Place(std::uint8_t attr, const std::array<std::uint8_t, 3>& uid) {
  const auto offset = static_cast<std::uint32_t>(file_.size());
  entries_.push_back({offset, attr, uid});
  return offset;
}

void FileImage::Append(ByteView bytes) { file_.insert(file_.end(), bytes.begin(), bytes.end()); }

Bytes FileImage::Finish(const PDBHeader& header) && {
  // The space kept in front must hold the header and every entry placed.
  if (file_.size() < kPdbHeaderSize + kRecordEntrySize * entries_.size()) return {};
  EncodeHeader(header, file_.data());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    std::uint8_t* e = file_.data() + kPdbHeaderSize + kRecordEntrySize * i;
    e[0] = static_cast<std::uint8_t>(entry.offset >> 24);
    e[1] = static_cast<std::uint8_t>(entry.offset >> 16);
    e[2] = static_cast<std::uint8_t>(entry.offset >> 8);
    e[3] = static_cast<std::uint8_t>(entry.offset);
    e[4] = entry.attr;
    e[5] = entry.uid[2];
    e[6] = entry.uid[1];
    e[7] = entry.uid[0];
  }
  return std::move(file_);
}

}  // namespace corvane
