// An expanded cipher key made from a password, wiped when it goes out of
// scope so that no key material outlives the operation that needed it.
#pragma once

#include <string>

#include "crypto/Safer.h"
#include "storage/SecureString.h"

namespace corvane {

class PasswordKey {
 public:
  explicit PasswordKey(const std::string& password) { saferMakeKey(key_, password.c_str()); }
  ~PasswordKey() { SecureWipe(key_.data(), key_.size()); }
  PasswordKey(const PasswordKey&) = delete;
  PasswordKey& operator=(const PasswordKey&) = delete;

  const SaferKey& get() const { return key_; }
  operator const SaferKey&() const { return key_; }

 private:
  SaferKey key_{};
};

}  // namespace corvane
