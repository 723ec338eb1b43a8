/*
 * Stores a password check in the schema and tests a candidate password against it. Nine random
 * bytes have their 8-bit sum kept in clear and are stored enciphered. A candidate matches when
 * deciphering those stored bytes gives the same sum. Each call builds its own key, which
 * PasswordKey wipes when it leaves scope.
 */
#include "crypto/Verifier.h"

#include <array>
#include <cstdint>
#include <random>

#include "crypto/PasswordKey.h"

namespace corvane {
namespace {

constexpr std::size_t kVerifierBytes = 9;

std::uint8_t Sum(const std::uint8_t* bytes, std::size_t n) {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
  return sum;
}

}  // namespace

void SetPreviousPassword(MasterRecord& master, const std::string& password) {
  const PasswordKey key(password);
  std::array<std::uint8_t, kVerifierBytes> bytes{};
  std::random_device random;
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random() & 0xFF);
  master.encryptiontestchecksum = Sum(bytes.data(), bytes.size());
  saferEncrypt(bytes.data(), bytes.size(), key);
  for (std::size_t i = 0; i < kVerifierBytes; ++i) master.encryptionteststr[i] = bytes[i];
  // Setting this flag is what makes MatchesPreviousPassword compare at all.
  master.anyencryptedrecords = 1;
}

int MatchesPreviousPassword(const MasterRecord& master, const std::string& password) {
  // When no verifier has been stored, any password is accepted.
  if (master.anyencryptedrecords == 0) return 1;
  const PasswordKey key(password);
  std::array<std::uint8_t, kVerifierBytes> bytes{};
  for (std::size_t i = 0; i < kVerifierBytes; ++i) bytes[i] = master.encryptionteststr[i];
  saferDecrypt(bytes.data(), bytes.size(), key);
  const bool match = Sum(bytes.data(), bytes.size()) == master.encryptiontestchecksum;
  SecureWipe(bytes.data(), bytes.size());
  return match ? 1 : 0;
}

}  // namespace corvane
