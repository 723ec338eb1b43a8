// Case-insensitive search used by the storage layer.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace corvane {

// Position of `find` in `text` ignoring ASCII case, or npos.
inline std::size_t strstri(std::string_view text, std::string_view find) {
  if (find.empty()) return 0;
  if (find.size() > text.size()) return std::string::npos;
  for (std::size_t i = 0; i + find.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < find.size() &&
           std::tolower(static_cast<unsigned char>(text[i + k])) ==
               std::tolower(static_cast<unsigned char>(find[k])))
      ++k;
    if (k == find.size()) return i;
  }
  return std::string::npos;
}

}  // namespace corvane
