// Small helpers shared by the cipher tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::testutil {

using Bytes = std::vector<std::uint8_t>;

// Two digits per byte, high nibble first, in either case; "A5" gives 0xA5. An odd length or a
// non-hex character throws invalid_argument.
inline Bytes fromHex(std::string_view hex) {
  auto nibble = [](char c) -> std::uint8_t {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    throw std::invalid_argument("bad hex digit");
  };
  if (hex.size() % 2 != 0) throw std::invalid_argument("odd hex length");
  Bytes out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
  }
  return out;
}

// Copies the characters as bytes, without a terminating zero.
inline Bytes fromText(std::string_view text) { return Bytes(text.begin(), text.end()); }

template <std::size_t N>
std::array<std::uint8_t, N> toArray(const Bytes& bytes) {
  // Requires exactly N bytes and throws otherwise, so a mistyped vector fails the test instead of
  // being padded or cut.
  if (bytes.size() != N) throw std::invalid_argument("wrong size");
  std::array<std::uint8_t, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = bytes[i];
  return out;
}

// Deterministic, non-trivial filler bytes.
inline Bytes pattern(std::size_t length, std::uint8_t seed) {
  Bytes out(length);
  std::uint8_t v = seed;
  for (auto& b : out) {
    // The next value is v * 29 + 71 mod 256, taken before the first store: seed 0 gives 71, then
    // 82, and the same seed always gives the same bytes.
    v = static_cast<std::uint8_t>(v * 29 + 71);
    b = v;
  }
  return out;
}

}  // namespace corvane::testutil
