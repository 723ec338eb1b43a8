// Diagnostic lines: the platform classes report through a LogFunction that
// their owner chooses; SystemLog writes to the system log.
#pragma once

#include <functional>
#include <string>

namespace corvane {

using LogFunction = std::function<void(const std::string& line)>;

// Writes one line to the system log (syslog, facility user).
void SystemLog(const std::string& line);

}  // namespace corvane
