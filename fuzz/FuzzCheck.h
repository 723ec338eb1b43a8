// Checks of what must hold after a fuzz input was read. A failed check prints
// what went wrong and aborts, so that the fuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace corvane::fuzz {

[[noreturn]] inline void CheckFailed(const char* condition, const std::string& detail,
                                     const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n  %s\n", file, line, condition, detail.c_str());
  std::abort();
}

}  // namespace corvane::fuzz

#define CORVANE_FUZZ_CHECK(condition, detail)                                          \
  do {                                                                                 \
    if (!(condition))                                                                  \
      ::corvane::fuzz::CheckFailed(#condition, (detail), __FILE__, __LINE__);          \
  } while (false)
