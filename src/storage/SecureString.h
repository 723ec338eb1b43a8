// A secret held in memory only, wiped when released.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Overwrites memory in a way the optimiser keeps.
void SecureWipe(void* data, std::size_t n);

class SecureString {
 public:
  SecureString() = default;
  explicit SecureString(std::string_view text) : text_(text) {}
  ~SecureString() { Clear(); }
  SecureString(const SecureString&) = delete;
  SecureString& operator=(const SecureString&) = delete;

  const std::string& str() const { return text_; }
  const char* c_str() const { return text_.c_str(); }
  bool empty() const { return text_.empty(); }
  // Replaces the text; the old one is wiped first.
  void Assign(std::string_view text) {
    Clear();
    text_.assign(text);
  }
  void Clear() {
    SecureWipe(text_.data(), text_.size());
    text_.clear();
  }

 private:
  std::string text_;
};

}  // namespace corvane
