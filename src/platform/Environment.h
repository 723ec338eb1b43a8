// Where the platform classes read environment variables, so that tests can
// hand them a made-up environment instead of the process's own.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace corvane {

// The value of a variable, or nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The process's environment.
std::optional<std::string> ProcessEnvironment(const char* name);

}  // namespace corvane
