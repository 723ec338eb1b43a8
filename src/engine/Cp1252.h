// Conversion between the engine's Windows-1252 text and UTF-8, used at the
// user interface and in JSON output. The five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 control
// characters of the same value, so every byte string survives a round trip.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

std::string Cp1252ToUtf8(std::string_view text);

// False when the text is not valid UTF-8 or holds a character Windows-1252
// cannot represent; `badOffset` (if given) then receives the byte offset of
// the offending sequence and `out` is left unchanged.
bool Utf8ToCp1252(std::string_view text, std::string& out, std::size_t* badOffset);

}  // namespace corvane
