// The inputs kept from fuzzing: every file of tests/data/fuzz/<target>/,
// each an input that once made that target fail.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::testing {

// One kept input: its file name, which also orders the list, and the file's exact bytes.
struct FuzzInput {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// Reads every regular file in the target's folder into memory, then sorts by name, since
// directory_iterator gives no order and tests should meet the inputs in the same order on every
// system.
inline std::vector<FuzzInput> FuzzInputs(std::string_view target) {
  const std::filesystem::path dir =
      std::filesystem::path(CORVANE_TEST_DATA_DIR) / "fuzz" / std::string(target);
  std::vector<FuzzInput> inputs;
  // With the error_code overload a missing or unreadable folder throws nothing and simply yields
  // an empty list.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // Binary mode and istreambuf_iterator copy the file byte for byte, with no newline translation
    // and no skipped whitespace.
    FuzzInput input{entry.path().filename().string(),
                    {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
    inputs.push_back(std::move(input));
  }
  std::sort(inputs.begin(), inputs.end(),
            [](const FuzzInput& a, const FuzzInput& b) { return a.name < b.name; });
  return inputs;
}

}  // namespace corvane::testing
