// Small text helpers shared by the engine. Texts are Windows-1252 bytes; a
// NUL inside a text ends it, as it does in the stored record form.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "storage/StringsCI.h"  // strstri(text, find): position ignoring case, or npos

namespace corvane {

// The text up to its first NUL.
std::string_view CText(std::string_view text);

// Item n (from 0) of a sep-separated text. Leading separators and runs of
// separators are skipped, so empty items don't count. -1 when the text has
// fewer items (out untouched), else 0.
int GetItem(std::string_view text, std::string& out, int n, char sep);
// The same, but the copied item runs from its start up to `stop` (or the end
// of the text) instead of up to the next separator.
int GetItem(std::string_view text, std::string& out, int n, char sep, char stop);

// Fixed-buffer copies. `dst` is the whole buffer; n is cut to dst.size() - 1
// so that nothing is written past it. Each returns the characters copied.
// strcpymax: at most n characters, NUL padding up to n, then one more NUL.
std::size_t strcpymax(std::span<char> dst, std::string_view src, std::size_t n);
// The same result as strcpymax.
std::size_t strcpymaxwithnull(std::span<char> dst, std::string_view src, std::size_t n);
// min(strlen, n) characters and a terminating NUL; the rest is left alone.
std::size_t strcpymaxnopadding(std::span<char> dst, std::string_view src, std::size_t n);
std::size_t strcpymaxwithnullnopadding(std::span<char> dst, std::string_view src,
                                       std::size_t n);

// The text without its leading spaces.
std::string strcpystrip(std::string_view src);

// Replaces every occurrence of `find` (exact, or ignoring ASCII case when
// caseSensitive is false), left to right, without rescanning replaced text.
// -1 with dst untouched when the result would be longer than `capacity`
// characters; 0 on success. An empty `find` replaces nothing.
int StringReplace(std::string_view src, std::string& dst, std::size_t capacity,
                  std::string_view find, std::string_view repl, bool caseSensitive);

// Line breaks. At most capacity - 1 source characters are read (pass
// std::string::npos for all). A CR or LF is one break, and a CR or LF right
// after it belongs to the same break (CR LF, LF CR, CR CR, LF LF).
// ChangeLFToCRLF writes every break as CR LF, GetRidOfExtraCRs as LF.
std::string ChangeLFToCRLF(std::string_view src, std::size_t capacity);
std::string GetRidOfExtraCRs(std::string_view src, std::size_t capacity);
// Every CR and LF becomes a space.
void ChangeLFToSpace(std::string& text);

// 1 when the text is non-empty and all decimal digits, else 0.
int isalldigit(std::string_view text);

// Result bits of myfnsplit.
inline constexpr int kFnWildcards = 1;
inline constexpr int kFnExtension = 2;
inline constexpr int kFnFilename = 4;
inline constexpr int kFnDirectory = 8;
inline constexpr int kFnDrive = 16;
// Splits a path (cut to 260 characters) at "/" and "\\" and a drive colon in
// second position. Each part is cut to 255 characters; missing parts are
// empty. Returns the kFn bits of the parts present.
int myfnsplit(std::string_view path, std::string& drive, std::string& dir, std::string& name,
              std::string& ext);

// Every space becomes "_".
void AdjustDatabaseFileName(std::string& name);

}  // namespace corvane
