// Structural validation of a database file: offsets, sizes, record forms,
// popup records, the deleted-record log and the display order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvane {

// One line per problem; empty when the file is sound.
std::vector<std::string> CheckDatabaseFile(const std::string& path);
// The same check of a file's bytes already read (the whole file).
std::vector<std::string> CheckDatabaseBytes(std::span<const std::uint8_t> file);

}  // namespace corvane
