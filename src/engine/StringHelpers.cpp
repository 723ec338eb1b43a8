/*
 * Text helpers over byte strings in which a NUL ends the text; most of them first cut their input
 * with CText, then split, copy, replace or reshape it. Item lookup runs through ItemStart and
 * CopyItem, and the fixed-buffer copies share the bound that CopyLimit computes. Both line-break
 * conversions share ConvertBreaks and differ only in what they write for a break. Path splitting
 * and the small predicates stand alone.
 */
#include "engine/StringHelpers.h"

#include <algorithm>
#include <cctype>

namespace corvane {

std::string_view CText(std::string_view text) {
  const std::size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

namespace {

// Start of item n, or npos when the text has fewer items.
std::size_t ItemStart(std::string_view text, int n, char sep) {
  // Each pass skips a run of separators and then one item, so empty items are never counted: in
  // ",,a,,b", item 1 starts at b.
  if (n < 0) return std::string_view::npos;
  std::size_t pos = 0;
  for (int item = 0;; ++item) {
    while (pos < text.size() && text[pos] == sep) ++pos;
    if (pos >= text.size()) return std::string_view::npos;
    if (item == n) return pos;
    while (pos < text.size() && text[pos] != sep) ++pos;
  }
}

int CopyItem(std::string_view text, std::string& out, int n, char sep, char stop) {
  text = CText(text);
  const std::size_t start = ItemStart(text, n, sep);
  if (start == std::string_view::npos) return -1;
  // When stop differs from sep, the item may run past separators: "a,b;c" with sep ',' and stop
  // ';' gives "a,b" for item 0.
  std::size_t end = text.find(stop, start);
  if (end == std::string_view::npos) end = text.size();
  out.assign(text.substr(start, end - start));
  return 0;
}

// The count is the smallest of n, dst.size() - 1 and the text's length up to its first NUL, which
// always leaves room for one NUL.
std::size_t CopyLimit(std::span<char> dst, std::string_view src, std::size_t n) {
  if (dst.empty()) return 0;
  n = std::min(n, dst.size() - 1);
  return std::min(CText(src).size(), n);
}

// The casts keep bytes above 127, which are negative in a signed char, inside the range that
// std::tolower accepts.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

template <typename WriteBreak>
std::string ConvertBreaks(std::string_view src, std::size_t capacity, WriteBreak writeBreak) {
  src = CText(src);
  // A capacity of 0 reads nothing, and std::string::npos reads the whole text.
  const std::size_t limit = capacity == 0 ? 0 : std::min(src.size(), capacity - 1);
  std::string out;
  // The extra eighth leaves room for breaks that grow from one byte to CR LF.
  out.reserve(limit + limit / 8);
  auto isBreak = [](char c) { return c == '\r' || c == '\n'; };
  // The text between breaks is copied a run at a time.
  for (std::size_t i = 0; i < limit;) {
    std::size_t end = i;
    while (end < limit && !isBreak(src[end])) ++end;
    out.append(src.substr(i, end - i));
    if (end == limit) break;
    writeBreak(out);
    // Only one following break character is swallowed. So "\n\n\n" makes two breaks, and
    // "a\r\n\nb" gives a, break, break, b.
    if (end + 1 < limit && isBreak(src[end + 1])) ++end;
    i = end + 1;
  }
  return out;
}

}  // namespace

int GetItem(std::string_view text, std::string& out, int n, char sep) {
  return CopyItem(text, out, n, sep, sep);
}

int GetItem(std::string_view text, std::string& out, int n, char sep, char stop) {
  return CopyItem(text, out, n, sep, stop);
}

std::size_t strcpymax(std::span<char> dst, std::string_view src, std::size_t n) {
  if (dst.empty()) return 0;
  n = std::min(n, dst.size() - 1);
  const std::size_t count = CopyLimit(dst, src, n);
  std::copy_n(src.data(), count, dst.data());
  // The fill runs through index n inclusive, which the cut on n keeps inside dst. A 10-byte dst
  // with n 20 and src "abc" copies 3 characters and zeroes bytes 3 to 9.
  std::fill(dst.begin() + static_cast<std::ptrdiff_t>(count),
            dst.begin() + static_cast<std::ptrdiff_t>(n + 1), '\0');
  return count;
}

std::size_t strcpymaxwithnull(std::span<char> dst, std::string_view src, std::size_t n) {
  return strcpymax(dst, src, n);
}

std::size_t strcpymaxnopadding(std::span<char> dst, std::string_view src, std::size_t n) {
  if (dst.empty()) return 0;
  const std::size_t count = CopyLimit(dst, src, n);
  std::copy_n(src.data(), count, dst.data());
  // The count is at most dst.size() - 1, so this NUL stays inside dst.
  dst[count] = '\0';
  return count;
}

std::size_t strcpymaxwithnullnopadding(std::span<char> dst, std::string_view src,
                                       std::size_t n) {
  return strcpymaxnopadding(dst, src, n);
}

std::string strcpystrip(std::string_view src) {
  src = CText(src);
  const std::size_t first = src.find_first_not_of(' ');
  // A text that is empty or holds only spaces gives an empty string.
  return first == std::string_view::npos ? std::string() : std::string(src.substr(first));
}

int StringReplace(std::string_view src, std::string& dst, std::size_t capacity,
                  std::string_view find, std::string_view repl, bool caseSensitive) {
  src = CText(src);
  std::string result;
  if (find.empty()) {
    result.assign(src);
  } else {
    std::size_t pos = 0;
    while (pos < src.size()) {
      // A match is tried at each position, left to right, and the scan moves past each match, so
      // "aaa" with find "aa" and repl "b" gives "ba".
      if (src.size() - pos >= find.size() &&
          (caseSensitive ? src.compare(pos, find.size(), find) == 0
                         : EqualIgnoringCase(src.substr(pos, find.size()), find))) {
        result.append(repl);
        pos += find.size();
      } else {
        result += src[pos++];
      }
      // The length is checked after each step, so an oversized result stops the scan early instead
      // of being built in full.
      if (result.size() > capacity) return -1;
    }
  }
  // This check covers the empty-find path, which copies src without the check inside the loop.
  if (result.size() > capacity) return -1;
  dst = std::move(result);
  return 0;
}

std::string ChangeLFToCRLF(std::string_view src, std::size_t capacity) {
  return ConvertBreaks(src, capacity, [](std::string& out) { out += "\r\n"; });
}

std::string GetRidOfExtraCRs(std::string_view src, std::size_t capacity) {
  return ConvertBreaks(src, capacity, [](std::string& out) { out += '\n'; });
}

void ChangeLFToSpace(std::string& text) {
  // This works on the whole string, NULs included, and keeps its length.
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
}

int isalldigit(std::string_view text) {
  text = CText(text);
  if (text.empty()) return 0;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })
             ? 1
             : 0;
}

int myfnsplit(std::string_view path, std::string& drive, std::string& dir, std::string& name,
              std::string& ext) {
  constexpr std::size_t kMaxPath = 260;
  constexpr std::size_t kMaxPart = 255;
  path = CText(path).substr(0, std::min(CText(path).size(), kMaxPath));
  drive.clear();
  dir.clear();
  name.clear();
  ext.clear();
  int bits = 0;

  // Any character before a colon in second place counts as a drive, so "x:name" gives the drive
  // "x:".
  if (path.size() >= 2 && path[1] == ':') {
    drive.assign(path.substr(0, 2));
    path.remove_prefix(2);
    bits |= kFnDrive;
  }
  const std::size_t lastSep = path.find_last_of("/\\");
  std::string_view last = lastSep == std::string_view::npos ? path : path.substr(lastSep + 1);
  std::string_view directory =
      lastSep == std::string_view::npos ? std::string_view() : path.substr(0, lastSep + 1);
  // A final "." or ".." names a directory: the whole remaining path goes to dir, and there is no
  // name.
  if (last == "." || last == "..") {
    directory = path;
    last = {};
  }
  if (!directory.empty()) {
    dir.assign(directory.substr(0, std::min(directory.size(), kMaxPart)));
    bits |= kFnDirectory;
  }
  const std::size_t dot = last.find_last_of('.');
  // The extension keeps its dot and starts at the last dot. So ".profile" gives an empty name and
  // ext ".profile", and "a.tar.gz" gives the name "a.tar".
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : last.substr(dot);
  std::string_view filename = dot == std::string_view::npos ? last : last.substr(0, dot);
  if (!extension.empty()) {
    ext.assign(extension.substr(0, std::min(extension.size(), kMaxPart)));
    bits |= kFnExtension;
  }
  if (!filename.empty()) {
    name.assign(filename.substr(0, std::min(filename.size(), kMaxPart)));
    bits |= kFnFilename;
  }
  // Wildcards count only in the name and the extension. For "C:\d\f.txt" the result is 16 + 8 + 4
  // + 2 = 30.
  if (name.find_first_of("*?") != std::string::npos || ext.find_first_of("*?") != std::string::npos)
    bits |= kFnWildcards;
  return bits;
}

void AdjustDatabaseFileName(std::string& name) { std::replace(name.begin(), name.end(), ' ', '_'); }

}  // namespace corvane
