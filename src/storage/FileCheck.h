// Structural validation of a database file: offsets, sizes, record forms,
// popup records, the deleted-record log and the display order.
#pragma once

#include <string>
#include <vector>

namespace corvane {

// One line per problem; empty when the file is sound.
std::vector<std::string> CheckDatabaseFile(const std::string& path);

}  // namespace corvane
