// The stored bytes of one record. A record read from a file starts as a
// range of the file's image, which every record read with it shares and
// nobody writes; the first change gives the record bytes of its own.
// Opening a large file then costs one read and no allocation per record.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace corvane {

class RecordBytes {
 public:
  using Image = std::shared_ptr<const std::uint8_t[]>;

  RecordBytes() = default;
  RecordBytes(std::vector<std::uint8_t> bytes) : own_(std::move(bytes)) {}  // NOLINT: a record's bytes
  // `size` bytes at `offset` of `image`; the caller has checked the range.
  static RecordBytes Shared(Image image, std::size_t offset, std::size_t size) {
    RecordBytes r;
    r.view_ = image.get() + offset;
    r.viewSize_ = size;
    r.image_ = std::move(image);
    return r;
  }

  RecordBytes(const RecordBytes&) = default;
  RecordBytes& operator=(const RecordBytes&) = default;
  RecordBytes(RecordBytes&& other) noexcept { *this = std::move(other); }
  RecordBytes& operator=(RecordBytes&& other) noexcept {
    if (this == &other) return *this;
    own_ = std::move(other.own_);
    other.own_.clear();
    image_ = std::move(other.image_);
    view_ = std::exchange(other.view_, nullptr);
    viewSize_ = std::exchange(other.viewSize_, 0);
    return *this;
  }
  RecordBytes& operator=(std::vector<std::uint8_t> bytes) {
    own_ = std::move(bytes);
    Release();
    return *this;
  }

  std::size_t size() const { return image_ ? viewSize_ : own_.size(); }
  bool empty() const { return size() == 0; }
  const std::uint8_t* data() const { return image_ ? view_ : own_.data(); }
  const std::uint8_t* begin() const { return data(); }
  const std::uint8_t* end() const { return data() + size(); }
  std::uint8_t operator[](std::size_t i) const { return data()[i]; }
  operator std::span<const std::uint8_t>() const { return {data(), size()}; }  // NOLINT

  // Whether the bytes are still those of the file's image.
  bool IsShared() const { return image_ != nullptr; }
  // The bytes to change in place; from here on the record owns them.
  std::vector<std::uint8_t>& Mutable() {
    if (image_) {
      own_.assign(view_, view_ + viewSize_);
      Release();
    }
    return own_;
  }
  std::vector<std::uint8_t> ToBytes() const { return {begin(), end()}; }
  friend bool operator==(const RecordBytes& a, const RecordBytes& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const RecordBytes& a, const std::vector<std::uint8_t>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  template <typename It>
  void assign(It first, It last) {
    own_.assign(first, last);
    Release();
  }
  void clear() {
    own_.clear();
    Release();
  }

 private:
  void Release() {
    image_.reset();
    view_ = nullptr;
    viewSize_ = 0;
  }

  std::vector<std::uint8_t> own_;
  Image image_;
  const std::uint8_t* view_ = nullptr;
  std::size_t viewSize_ = 0;
};

}  // namespace corvane
