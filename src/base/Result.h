// The answer of an operation that another module asks for: opening, saving,
// importing, exporting, merging, finding a linked database, storing
// settings, copying to or from a device. A code (1 for success, otherwise
// the operation's failure code) and, on failure, why in words: Windows-1252
// engine text from storage, forms and the engine; UTF-8 from the settings
// store and the devices, as their own texts are.
#pragma once

#include <string>
#include <utility>

namespace corvane {

inline constexpr int kResultOK = 1;

struct [[nodiscard]] Result {
  int code = kResultOK;
  std::string message;

  bool ok() const { return code == kResultOK; }
  explicit operator bool() const { return ok(); }

  static Result Ok() { return {}; }
  static Result Fail(int code, std::string message) { return {code, std::move(message)}; }

  // Lets a result be compared with a code as the integer answers were.
  friend bool operator==(const Result& r, int code) { return r.code == code; }
};

}  // namespace corvane
