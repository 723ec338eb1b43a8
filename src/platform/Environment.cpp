/*
 * Reads one environment variable by name, giving no value when it is unset.
 */
#include "platform/Environment.h"

#include <cstdlib>

namespace corvane {

std::optional<std::string> ProcessEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace corvane
