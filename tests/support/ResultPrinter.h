// How a failed expectation on a Result prints it: its code and its reason.
#pragma once

#include <ostream>

#include "base/Result.h"

namespace corvane {

inline void PrintTo(const Result& result, std::ostream* os) {
  *os << "code " << result.code;
  if (!result.message.empty()) *os << " (" << result.message << ")";
}

}  // namespace corvane
