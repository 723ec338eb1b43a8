// SAFER SK-128 block cipher and the 64-bit cipher-feedback stream used to
// encipher field values and record bodies in place.
//
// Everything works on caller-owned byte buffers: nothing allocates, nothing
// fails, any length (including 0) and any password are valid.
//
// The stream wrapping is not textbook CFB: the feedback register starts from
// the first 8 bytes of the expanded key (round count + first subkey) and is
// reset on every call.  The handheld application does exactly the same, so
// these choices belong to the database file format and must not change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace corvane {

inline constexpr std::size_t kSaferBlockSize = 8;
inline constexpr std::size_t kSaferUserKeySize = 16;
// Round count used for everything stored in a database.
inline constexpr unsigned kSaferDefaultRounds = 10;
// Larger requests are clipped to this.
inline constexpr unsigned kSaferMaxRounds = 13;
// Round-count byte followed by 2 * rounds + 1 subkeys of 8 bytes each.
// Sized for the maximum round count (217 bytes), so that no requested round
// count can write past the end; 10 rounds use the first 169 bytes.
inline constexpr std::size_t kSaferKeySize = 1 + kSaferBlockSize * (2 * kSaferMaxRounds + 1);

// Expanded key (key schedule).  Byte 0 holds the round count.
using SaferKey = std::array<std::uint8_t, kSaferKeySize>;

// Key schedule.  The first 8 bytes of `userKey` are the half that is rotated
// left by 5 bits, the last 8 bytes the half that becomes the first subkey
// unchanged.  `rounds` is clipped to kSaferMaxRounds; `strengthened` selects
// the SK schedule.
void saferExpandKey(SaferKey& key, std::span<const std::uint8_t, kSaferUserKeySize> userKey,
                    unsigned rounds, bool strengthened);

// Builds the key from a NUL-terminated password: the password, a space, the
// password again, a space, ... cut at 16 bytes, expanded with 10 rounds and
// the SK schedule.  Bytes are taken unchanged.  A null pointer is treated as
// the empty password.
void saferMakeKey(SaferKey& key, const char* password);

// One 8-byte block in place.  The round count is taken from key[0].
void saferEncryptBlock(std::span<std::uint8_t, kSaferBlockSize> block, const SaferKey& key);
void saferDecryptBlock(std::span<std::uint8_t, kSaferBlockSize> block, const SaferKey& key);

// Enciphers / deciphers `length` bytes at `data` in place; output length
// equals input length.  `data` may be null when `length` is 0.
void saferEncrypt(std::uint8_t* data, std::size_t length, const SaferKey& key);
void saferDecrypt(std::uint8_t* data, std::size_t length, const SaferKey& key);

// saferEncrypt / saferDecrypt applied to record[offset, offset + length).
// Only that range is written.  A range reaching past the end of the record is
// cut at the end of the record (the stream is prefix-stable, so the bytes
// that are processed come out as they would for the full range).
void DmSaferEncrypt(std::span<std::uint8_t> record, std::size_t offset, std::size_t length,
                    const SaferKey& key);
void DmSaferDecrypt(std::span<std::uint8_t> record, std::size_t offset, std::size_t length,
                    const SaferKey& key);

}  // namespace corvane
